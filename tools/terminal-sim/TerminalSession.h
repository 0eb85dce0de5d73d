#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SimOptions.h"
#include "TerminalProtocol.h"
#include "TerminalState.h"

namespace oxt::sim {

// The protocol with the faults of the command line around it: counts the commands, refuses, drops,
// garbles, inserts unsolicited and overlong lines, echoes, falls silent or asks for a hang-up. Still no
// I/O: the pty loop sends what Handle returns.
class TerminalSession {
  public:
    struct Response {
        std::vector<std::string> lines;  // to send in order, each followed by CR LF
        std::string noise;               // raw bytes to send in place of the lines
        int delayMs = 0;                 // extra wait before the answer goes out
        std::vector<std::string> notes;  // faults that fired, for the transcript
        bool hangUp = false;             // close the pty now, without answering
        bool kill = false;               // end now as a killed process does, without answering
        std::optional<int> killAfterMs;  // end this long after the answer went out
        bool stateChanged = false;       // save the state before answering
    };

    TerminalSession(TerminalState& state, FaultOptions faults);

    // One command line (CR, LF and NUL removed); overlong when the framer had to cut it.
    Response Handle(std::string_view command, bool overlong, std::int64_t nowUtcSeconds);

    int CommandCount() const { return m_count; }
    const TerminalProtocol& Protocol() const { return m_protocol; }

  private:
    bool Refused(std::string_view command, int number) const;
    std::string RefusalLine() const;
    // A write of a parameter the terminal answers OK to but does not keep (--ignore-write).
    bool IgnoredWrite(std::string_view command) const;

    TerminalProtocol m_protocol;
    FaultOptions m_faults;
    int m_count = 0;
};

}  // namespace oxt::sim
