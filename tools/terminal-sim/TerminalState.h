#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace oxt::sim {

// Everything the simulated terminal remembers: the parameter table, the passwords, the SIM PIN, call
// waiting, the four call forwards and the clock. Plain data; TerminalProtocol gives it meaning.
struct TerminalState {
    // GSM call forwarding reason 0 unconditional, 1 busy, 2 no reply, 3 not reachable.
    struct Forward {
        bool active = false;
        std::string number;
        int type = 129;
    };

    std::map<int, std::string> params;  // every parameter id the terminal knows, with its value
    std::string softwarePassword = "1234";
    std::string pin = "1234";
    bool callWaiting = false;
    std::array<Forward, 4> forwards;
    int noReplyTime = 20;               // seconds, for the no-reply forward
    std::int64_t clockOffset = -10800;  // terminal time minus UTC, in seconds
    std::string clockZone = "-12";      // quarter hours, as the terminal reports it
    std::string firmwareVersion = "B02.13.07";

    // A fresh terminal: every known id with a plausible factory value.
    static TerminalState Defaults();

    // The state file: one "key=value" line each, values escaped (TextEscape), '#' lines are comments.
    // Keys: software_password, pin, call_waiting, forwardN.active/number/type (N 0..3), no_reply_time,
    // clock.offset, clock.zone, firmware, param.ID.
    std::string Serialize() const;
    // Reads a state file's text over the defaults; false with a reason for an unknown key or a bad value.
    bool Parse(const std::string& text, std::string* error);

    // Load: a missing file leaves the state as it is. Save writes a temporary file and renames it into
    // place, so a crash never leaves half a state file.
    bool Load(const std::string& path, std::string* error);
    bool Save(const std::string& path, std::string* error) const;
};

}  // namespace oxt::sim
