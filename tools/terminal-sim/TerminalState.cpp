#include "TerminalState.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "TextEscape.h"

namespace oxt::sim {

namespace {

struct ParamDefault {
    int first;
    int last;  // equal to first for a single id
    const char* value;
};

// Every id the configuration program reads or writes, with a factory value. Flags are "00"/"01";
// the five number lists start empty; 16547..16553 are PIN and list operations that hold no setting.
constexpr ParamDefault kParamDefaults[] = {
    {2, 2, "5"},            // dial timeout, seconds
    {5, 5, "00"},           // long distance call block
    {32, 32, "000000"},     // general password
    {33, 33, "00"},         // local call block
    {34, 34, ""},           // pre-number
    {35, 35, "00"},         // international call block
    {1000, 1000, ""},       // prefix
    {1001, 1001, "00"},     // add prefix
    {3000, 3000, "00"},     // outgoing black list on
    {3001, 3050, ""},       // outgoing black list
    {4000, 4000, "00"},     // incoming white list on
    {4001, 4050, ""},       // incoming white list
    {5000, 5000, "00"},     // incoming call block
    {6000, 6000, "00"},     // start-up PIN lock (as the PIN page's hidden copy)
    {6001, 6001, "04"},     // random PIN length
    {6002, 6002, ""},       // PIN
    {6003, 6004, ""},       // random PIN, fixed PIN
    {6005, 6005, "00"},     // use random PIN
    {7000, 7000, "00"},     // bind SIM card
    {7001, 7001, ""},       // bound SIM card serial number
    {8000, 8000, "00"},     // incoming black list on
    {8001, 8050, ""},       // incoming black list
    {9000, 9000, "00"},     // outgoing white list on
    {9001, 9050, ""},       // outgoing white list
    {9200, 9200, "0"},      // number of digits
    {9400, 9400, "00"},     // add CSP except call back
    {9500, 9500, "00"},     // change CSP except call back
    {9600, 9600, "00"},     // hot line on
    {9610, 9610, "10"},     // hot line time
    {9620, 9620, "3"},      // hot line number count
    {9630, 9630, ""},       // hot line number
    {16207, 16207, "00"},   // PIN settings on
    {16208, 16208, "0"},    // restrict outgoing time
    {16209, 16209, "60"},   // outgoing limit
    {16210, 16210, "100"},  // flash time, ms
    {16512, 16513, ""},     // call back header texts
    {16515, 16515, "0"},    // restrict incoming time
    {16516, 16516, "60"},   // incoming limit
    {16517, 16517, "00"},   // call back on
    {16539, 16539, "30"},   // call back time
    {16540, 16540, "3"},    // call back number count
    {16541, 16541, "00"},   // add CSP only to call back
    {16542, 16542, "11"},   // CSP number
    {16543, 16543, "4"},    // RX volume
    {16544, 16544, "3"},    // TX volume
    {16545, 16545, "30"},   // time to answer call back
    {16546, 16546, "00"},   // restricted ID
    {16547, 16549, ""},     // reset call back list, change PIN, lock with PIN
    {16550, 16550, "00"},   // start-up PIN lock state
    {16551, 16551, ""},     // unlock with PIN
    {16553, 16553, ""},     // PIN confirmation after a change
    {16560, 16560, "00"},   // roaming call block (outgoing)
    {17000, 17599, ""},     // call back list
    {18000, 18001, "00"},   // polarity inversion out, in
    {18002, 18002, "75"},   // signal level (dBm without its sign)
    {18004, 18004, "00"},   // roaming call block (incoming)
    {18005, 18005, "00"},   // caller ID signalling: FSK
    {18006, 18006, "00"},   // line impedance: 600 ohm
    {18007, 18007, "00"},   // caller ID on
};

bool ParseInt(const std::string& text, long long* value) {
    auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

TerminalState TerminalState::Defaults() {
    TerminalState state;
    for (const auto& row : kParamDefaults) {
        for (int id = row.first; id <= row.last; ++id) {
            state.params[id] = row.value;
        }
    }
    return state;
}

std::string TerminalState::Serialize() const {
    std::ostringstream out;
    out << "# oxt-terminal-sim state\n";
    out << "software_password=" << EscapeText(softwarePassword) << "\n";
    out << "pin=" << EscapeText(pin) << "\n";
    out << "call_waiting=" << (callWaiting ? 1 : 0) << "\n";
    for (size_t reason = 0; reason < forwards.size(); ++reason) {
        const auto& forward = forwards[reason];
        out << "forward" << reason << ".active=" << (forward.active ? 1 : 0) << "\n";
        out << "forward" << reason << ".number=" << EscapeText(forward.number) << "\n";
        out << "forward" << reason << ".type=" << forward.type << "\n";
    }
    out << "no_reply_time=" << noReplyTime << "\n";
    out << "clock.offset=" << clockOffset << "\n";
    out << "clock.zone=" << EscapeText(clockZone) << "\n";
    out << "firmware=" << EscapeText(firmwareVersion) << "\n";
    for (const auto& [id, value] : params) {
        out << "param." << id << "=" << EscapeText(value) << "\n";
    }
    return out.str();
}

bool TerminalState::Parse(const std::string& text, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        *error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string::npos) {
            return fail("expected key=value");
        }
        std::string key = line.substr(0, eq);
        auto value = UnescapeText(std::string_view(line).substr(eq + 1));
        if (!value) {
            return fail("bad escape in the value of " + key);
        }
        long long number = 0;
        auto needNumber = [&]() { return ParseInt(*value, &number); };
        if (key == "software_password") {
            softwarePassword = *value;
        } else if (key == "pin") {
            pin = *value;
        } else if (key == "call_waiting") {
            if (!needNumber()) {
                return fail("call_waiting must be 0 or 1");
            }
            callWaiting = number != 0;
        } else if (key == "no_reply_time") {
            if (!needNumber()) {
                return fail("no_reply_time must be a number");
            }
            noReplyTime = static_cast<int>(number);
        } else if (key == "clock.offset") {
            if (!needNumber()) {
                return fail("clock.offset must be a number");
            }
            clockOffset = number;
        } else if (key == "clock.zone") {
            clockZone = *value;
        } else if (key == "firmware") {
            firmwareVersion = *value;
        } else if (key.rfind("param.", 0) == 0) {
            long long id = 0;
            if (!ParseInt(key.substr(6), &id) || id < 0 || id > 65535) {
                return fail("bad parameter id in " + key);
            }
            params[static_cast<int>(id)] = *value;
        } else if (key.size() > 9 && key.rfind("forward", 0) == 0 && key[7] >= '0' && key[7] <= '3' &&
                   key[8] == '.') {
            auto& forward = forwards[static_cast<size_t>(key[7] - '0')];
            std::string field = key.substr(9);
            if (field == "number") {
                forward.number = *value;
            } else if (field == "active" && needNumber()) {
                forward.active = number != 0;
            } else if (field == "type" && needNumber()) {
                forward.type = static_cast<int>(number);
            } else {
                return fail("bad forward entry " + key);
            }
        } else {
            return fail("unknown key " + key);
        }
    }
    return true;
}

bool TerminalState::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errno == ENOENT) {
            return true;
        }
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!Parse(text.str(), error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

bool TerminalState::Save(const std::string& path, std::string* error) const {
    std::string temp = path + ".tmp";
    std::string text = Serialize();
    // The state holds the terminal's passwords and PIN: readable by the owner only.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = temp + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            *error = temp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
        *error = path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace oxt::sim
