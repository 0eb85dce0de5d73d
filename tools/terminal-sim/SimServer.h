#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "LineFramer.h"
#include "OutputPacer.h"
#include "SimOptions.h"
#include "TerminalSession.h"
#include "TerminalState.h"
#include "Transcript.h"

namespace oxt::sim {

// The pty side: opens the pseudo-terminal, announces it, frames what arrives, hands each command to
// the session and sends the answers through the pacer. Keeps its own descriptor of the device side
// open, so the program may open and close the device as often as it likes without a hang-up here.
class SimServer {
  public:
    SimServer(SimOptions options, TerminalState state);
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Runs until a signal (SIGTERM, SIGINT, SIGHUP), the idle time or a hang-up fault; returns the exit
    // status (0, or 1 when the pty or a file cannot be used).
    int Run();

  private:
    using Clock = std::chrono::steady_clock;

    bool OpenPty(std::string* error);
    bool MakeLink(std::string* error);
    void RemoveLink();
    void OnBytes(std::string_view bytes, Clock::time_point now);
    void OnCommand(const LineFramer::Event& event, Clock::time_point ready);
    bool FlushOutput(Clock::time_point now);
    double Seconds(Clock::time_point now) const;
    void Note(const std::string& text);
    [[noreturn]] void Die();

    SimOptions m_options;
    TerminalState m_state;
    TerminalSession m_session;
    LineFramer m_framer;
    OutputPacer m_pacer;
    Transcript m_transcript;
    Clock::time_point m_start;
    Clock::time_point m_lastActivity;
    int m_master = -1;
    int m_slave = -1;
    std::string m_ptyPath;
    bool m_linkMade = false;
    bool m_hangUpPending = false;
    std::optional<int> m_killAfterAnswerMs;       // end this long after the pending answer is out
    std::optional<Clock::time_point> m_killTime;  // when, once the answer went out
    std::string m_unsent;                         // due bytes the pty did not take yet
};

}  // namespace oxt::sim
