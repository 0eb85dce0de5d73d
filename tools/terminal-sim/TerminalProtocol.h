#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "TerminalState.h"

namespace oxt::sim {

// The terminal's side of the AT dialogue, without any I/O: one command line in (CR, LF and NUL already
// removed), the answer lines out (without their CR LF), the last of them the final result. The caller
// passes the time so the clock can be tested.
class TerminalProtocol {
  public:
    struct Reply {
        std::vector<std::string> lines;
        bool stateChanged = false;  // an accepted write: the caller saves the state
    };

    explicit TerminalProtocol(TerminalState& state) : m_state(state) {}

    Reply Handle(std::string_view command, std::int64_t nowUtcSeconds);

    // Write access is opened by the software password (9996) and closed by quitting write mode (9995).
    bool WriteAccess() const { return m_writeAccess; }

  private:
    Reply WriteParameter(std::string_view args);
    Reply ReadParameter(std::string_view args) const;
    Reply CallWaiting(std::string_view args);
    Reply CallForwarding(std::string_view args);
    Reply SetClock(std::string_view args, std::int64_t now);
    std::string ClockText(std::int64_t now) const;

    TerminalState& m_state;
    bool m_writeAccess = false;
    bool m_lockSwitchedOnInSession = false;
};

}  // namespace oxt::sim
