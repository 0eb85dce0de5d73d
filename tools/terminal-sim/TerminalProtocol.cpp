/*
 * Answers AT command lines as the simulated terminal does, reading and changing the shared
 * TerminalState. Handle upper-cases a copy of the line to pick the command, then passes the
 * original argument text to one handler per command. Each handler splits that text with
 * SplitFields, checks each field with ToInt or the digit helpers, and returns a Reply whose last
 * line is OK or ERROR. Parameter writes are gated by a write-access flag that only the password
 * write 9996 opens, and a second flag remembers whether a PIN lock was switched on since then.
 * Only accepted writes set Reply.stateChanged, so the caller saves the state just then.
 */
#include "TerminalProtocol.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <optional>

namespace oxt::sim {

namespace {

// Final result lines: every Reply built here ends with one of them, and a PIN change may end with
// two OKs.
constexpr const char* kOk = "OK";
constexpr const char* kError = "ERROR";

// Ids with a meaning of their own on a write.
constexpr int kIdChangeSoftwarePassword = 1;
constexpr int kIdSignalLevel = 18002;
constexpr int kIdResetCallBackList = 16547;
constexpr int kIdChangePin = 16548;
constexpr int kIdLockWithPin = 16549;
constexpr int kIdPinLockState = 16550;
constexpr int kIdUnlockWithPin = 16551;
constexpr int kIdQuitWriteMode = 9995;
constexpr int kIdOpenWriteAccess = 9996;
constexpr int kIdEndWriting = 9999;
// Inclusive bounds of the call-back list that a write to id 16547 clears: 600 ids in all.
constexpr int kFirstCallBackId = 17000;
constexpr int kLastCallBackId = 17599;

// One argument. The quoted flag matters because writes take only quoted values and ToInt takes
// only bare numbers.
struct Field {
    std::string text;
    bool quoted = false;
};

// Splits an argument list at commas; a field is either bare or one whole double-quoted string.
std::optional<std::vector<Field>> SplitFields(std::string_view args) {
    std::vector<Field> fields;
    size_t i = 0;
    for (;;) {
        Field field;
        // A quoted field runs to the next double quote, and there is no escape, so a value can
        // never hold a double quote itself.
        if (i < args.size() && args[i] == '"') {
            size_t close = args.find('"', i + 1);
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            field.text = std::string(args.substr(i + 1, close - i - 1));
            field.quoted = true;
            i = close + 1;
            // After the closing quote only a comma or the end may follow, so "a"b makes the whole
            // list invalid.
            if (i < args.size() && args[i] != ',') {
                return std::nullopt;
            }
        } else {
            size_t comma = args.find(',', i);
            // A bare field runs to the next comma or to the end; substr with npos as the length
            // takes the rest.
            field.text = std::string(args.substr(i, comma == std::string_view::npos ? comma : comma - i));
            // A stray quote inside a bare field, as in a"b, rejects the whole list.
            if (field.text.find('"') != std::string::npos) {
                return std::nullopt;
            }
            i = comma == std::string_view::npos ? args.size() : comma;
        }
        fields.push_back(std::move(field));
        // Because the loop only stops after reading a field, a trailing comma still yields an
        // empty last field: "1," gives the fields 1 and empty, and empty args give one empty bare
        // field.
        if (i >= args.size()) {
            return fields;
        }
        ++i;  // the comma
    }
}

std::optional<int> ToInt(const Field& field, int min, int max) {
    // Nine characters at most keep every accepted text, up to 999999999, within int range; quoted
    // or empty fields are never numbers.
    if (field.quoted || field.text.empty() || field.text.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    auto* end = field.text.data() + field.text.size();
    auto [ptr, ec] = std::from_chars(field.text.data(), end, value);
    // The whole text must parse, so 12a or a leading space fails; from_chars takes no plus sign,
    // and a minus fails the range check, since every caller here passes a minimum of 0 or 1.
    if (ec != std::errc() || ptr != end || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An optional leading plus, then 1 to 20 digits: +4912 passes, while + alone and 12-3 do not.
bool ValidForwardNumber(std::string_view number) {
    if (!number.empty() && number[0] == '+') {
        number.remove_prefix(1);
    }
    return !number.empty() && number.size() <= 20 && AllDigits(number);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

TerminalProtocol::Reply Lines(std::vector<std::string> lines, bool changed = false) {
    return TerminalProtocol::Reply{std::move(lines), changed};
}

TerminalProtocol::Reply Ok(bool changed = false) {
    return Lines({kOk}, changed);
}

TerminalProtocol::Reply Error() {
    return Lines({kError});
}

// Forward reasons 4 (all) and 5 (all conditional) stand for groups of the four single reasons.
std::vector<size_t> ReasonsOf(int reason) {
    if (reason == 4) {
        return {0, 1, 2, 3};
    }
    if (reason == 5) {
        return {1, 2, 3};
    }
    return {static_cast<size_t>(reason)};
}

}  // namespace

TerminalProtocol::Reply TerminalProtocol::Handle(std::string_view command, std::int64_t nowUtcSeconds) {
    // Only this copy is upper-cased, to match command names; argsAfter cuts the original line at
    // the same length, so quoted values such as passwords keep their case.
    std::string upper(command);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    auto argsAfter = [&](std::string_view prefix) { return command.substr(prefix.size()); };

    if (upper == "AT") {
        return Ok();
    }
    if (upper == "AT&W") {
        return Ok();  // every accepted setting is stored at once already
    }
    if (upper == "AT+CVERSION") {
        return Lines({m_state.firmwareVersion, kOk});
    }
    if (upper == "AT+CCLK?") {
        return Lines({"+CCLK: " + ClockText(nowUtcSeconds), kOk});
    }
    if (StartsWith(upper, "AT+RPAR=")) {
        return ReadParameter(argsAfter("AT+RPAR="));
    }
    if (StartsWith(upper, "AT+WPAR=")) {
        return WriteParameter(argsAfter("AT+WPAR="));
    }
    if (StartsWith(upper, "AT+CCWA=")) {
        return CallWaiting(argsAfter("AT+CCWA="));
    }
    if (StartsWith(upper, "AT+CCFC=")) {
        return CallForwarding(argsAfter("AT+CCFC="));
    }
    if (StartsWith(upper, "AT+CCLK=")) {
        return SetClock(argsAfter("AT+CCLK="), nowUtcSeconds);
    }
    // Any other line answers ERROR.
    return Error();
}

TerminalProtocol::Reply TerminalProtocol::ReadParameter(std::string_view args) const {
    auto fields = SplitFields(args);
    if (!fields || fields->size() != 1) {
        return Error();
    }
    auto id = ToInt((*fields)[0], 0, 65535);
    if (!id || !AllDigits((*fields)[0].text)) {
        return Error();
    }
    // Only ids already present in params can be read; the map's keys decide which parameters
    // exist.
    auto it = m_state.params.find(*id);
    if (it == m_state.params.end()) {
        return Error();
    }
    // The terminal reports an empty setting with the word EMPTY.
    return Lines({"+RPAR: " + (it->second.empty() ? std::string("EMPTY") : it->second), kOk});
}

TerminalProtocol::Reply TerminalProtocol::WriteParameter(std::string_view args) {
    auto fields = SplitFields(args);
    // The id must be bare digits, and each later field is a value that must be quoted;
    // AT+WPAR=9995 thus carries no values.
    if (!fields || fields->empty() || !AllDigits((*fields)[0].text)) {
        return Error();
    }
    auto id = ToInt((*fields)[0], 0, 65535);
    if (!id) {
        return Error();
    }
    std::vector<std::string> values;
    for (size_t i = 1; i < fields->size(); ++i) {
        if (!(*fields)[i].quoted) {
            return Error();  // values always travel between double quotes
        }
        values.push_back((*fields)[i].text);
    }

    // These three session ids are handled before the access check, since they work without write
    // access.
    switch (*id) {
        case kIdOpenWriteAccess:
            // A new password attempt forgets a lock switched on earlier, and a wrong or missing
            // password closes access that was already open.
            m_lockSwitchedOnInSession = false;
            m_writeAccess = values.size() == 1 && values[0] == m_state.softwarePassword;
            return m_writeAccess ? Ok() : Error();
        case kIdEndWriting:
            // Ending writing only confirms; write access stays open.
            return values.empty() && m_writeAccess ? Ok() : Error();
        case kIdQuitWriteMode:
            if (!values.empty() || !m_writeAccess) {
                return Error();
            }
            m_writeAccess = false;
            m_lockSwitchedOnInSession = false;
            return Ok();
        default:
            break;
    }
    // Every other id needs write access opened by 9996.
    if (!m_writeAccess) {
        return Error();
    }

    switch (*id) {
        case kIdChangeSoftwarePassword: {
            // Values are the old password, the new one and its repeat; the new one must be 4 to 12
            // characters.
            if (values.size() != 3 || values[0] != m_state.softwarePassword || values[1] != values[2] ||
                values[1].size() < 4 || values[1].size() > 12) {
                return Error();
            }
            m_state.softwarePassword = values[1];
            return Ok(true);
        }
        case kIdChangePin: {
            // Values are the current PIN and a new one of 4 to 8 digits.
            if (values.size() != 2 || values[0] != m_state.pin || values[1].size() < 4 ||
                values[1].size() > 8 || !AllDigits(values[1])) {
                return Error();
            }
            m_state.pin = values[1];
            // The SIM confirms a change with a second final line; right after the lock was switched on
            // in this session the terminal answers once only (the program waits a fixed time instead).
            if (m_lockSwitchedOnInSession) {
                return Ok(true);
            }
            return Lines({kOk, kOk}, true);
        }
        case kIdLockWithPin:
            if (values.size() != 1 || values[0] != m_state.pin) {
                return Error();
            }
            // Locking and unlocking both need the current PIN and store the result in parameter
            // 16550 as 01 or 00, which ReadParameter then reports.
            m_state.params[kIdPinLockState] = "01";
            m_lockSwitchedOnInSession = true;
            return Ok(true);
        case kIdUnlockWithPin:
            if (values.size() != 1 || values[0] != m_state.pin) {
                return Error();
            }
            m_state.params[kIdPinLockState] = "00";
            return Ok(true);
        case kIdPinLockState:
            // Written before a PIN change: accepted only while the start-up lock is on, since the SIM
            // changes its PIN only then. The value itself is not kept.
            if (values.size() != 1) {
                return Error();
            }
            // Any stored value other than 00 or empty counts as the lock being on.
            return m_state.params[kIdPinLockState] != "00" && !m_state.params[kIdPinLockState].empty()
                       ? Ok()
                       : Error();
        case kIdResetCallBackList:
            if (values.size() != 1 || values[0] != "CLEAR") {
                return Error();
            }
            // Clears all 600 entries and adds any that are absent from params, so each one then
            // reads back as EMPTY.
            for (int i = kFirstCallBackId; i <= kLastCallBackId; ++i) {
                m_state.params[i].clear();
            }
            return Ok(true);
        case kIdSignalLevel:
            return Error();  // measured by the terminal, not a setting
        default:
            break;
    }
    // Other ids are plain settings: only ids already in params with exactly one value are
    // accepted, and that value replaces the stored text.
    auto it = m_state.params.find(*id);
    if (it == m_state.params.end() || values.size() != 1) {
        return Error();
    }
    it->second = values[0];
    return Ok(true);
}

TerminalProtocol::Reply TerminalProtocol::CallWaiting(std::string_view args) {
    auto fields = SplitFields(args);
    // Fields are presentation 0 or 1, mode 0 to 2 and an optional class 1 to 255; presentation and
    // class are checked but not kept.
    if (!fields || fields->size() < 2 || fields->size() > 3) {
        return Error();
    }
    auto presentation = ToInt((*fields)[0], 0, 1);
    auto mode = ToInt((*fields)[1], 0, 2);
    if (!presentation || !mode || (fields->size() == 3 && !ToInt((*fields)[2], 1, 255))) {
        return Error();
    }
    // Mode 2 is a query: the answer gives the stored state with class 1, e.g. +CCWA: 1,1 when call
    // waiting is on.
    if (*mode == 2) {
        return Lines({std::string("+CCWA: ") + (m_state.callWaiting ? "1" : "0") + ",1", kOk});
    }
    // Mode 0 switches call waiting off and mode 1 on; both report a change.
    m_state.callWaiting = *mode == 1;
    return Ok(true);
}

TerminalProtocol::Reply TerminalProtocol::CallForwarding(std::string_view args) {
    auto fields = SplitFields(args);
    if (!fields || fields->size() < 2) {
        return Error();
    }
    // Reasons 0 to 3 are single reasons and 4 and 5 are groups; the modes are 0 disable, 1 enable,
    // 2 query, 3 register and 4 erase.
    auto reason = ToInt((*fields)[0], 0, 5);
    auto mode = ToInt((*fields)[1], 0, 4);
    if (!reason || !mode) {
        return Error();
    }
    auto& forwards = m_state.forwards;
    switch (*mode) {
        case 2: {  // query
            // A query takes exactly one single reason, never a group.
            if (fields->size() != 2 || *reason > 3) {
                return Error();
            }
            const auto& forward = forwards[static_cast<size_t>(*reason)];
            if (!forward.active) {
                // An inactive forward answers status 0 with class 7, even while a number is still
                // registered.
                return Lines({"+CCFC: 0,7", kOk});
            }
            std::string line = "+CCFC: 1,1,\"" + forward.number + "\"," + std::to_string(forward.type);
            // Reason 2 adds the no-reply time as the sixth field, e.g. +CCFC:
            // 1,1,"+4912",145,,,20.
            if (*reason == 2) {
                line += ",,," + std::to_string(m_state.noReplyTime);
            }
            return Lines({line, kOk});
        }
        case 3: {  // registration: r,3,"number"[,type[,class[,subaddr[,satype[,time]]]]]
            if (fields->size() < 3 || fields->size() > 8 || !(*fields)[2].quoted ||
                !ValidForwardNumber((*fields)[2].text)) {
                return Error();
            }
            const std::string& number = (*fields)[2].text;
            // Without a type field the plus decides: +4912 gives 145 and 4912 gives 129; a given
            // type must be one of these two.
            int type = number[0] == '+' ? 145 : 129;
            if (fields->size() > 3) {
                auto given = ToInt((*fields)[3], 0, 255);
                if (!given || (*given != 129 && *given != 145)) {
                    return Error();
                }
                type = *given;
            }
            // The class field may be left empty; fields five and six are not examined.
            if (fields->size() > 4 && !(*fields)[4].text.empty() && !ToInt((*fields)[4], 1, 255)) {
                return Error();
            }
            std::optional<int> time;
            // The time is read only from the eighth field, must be 1 to 30, and is stored once for
            // the whole group.
            if (fields->size() == 8) {
                time = ToInt((*fields)[7], 1, 30);
                if (!time) {
                    return Error();
                }
            }
            // Registering also activates the forward: each reason of the group gets the number and
            // type, replacing any earlier one.
            for (size_t r : ReasonsOf(*reason)) {
                forwards[r] = TerminalState::Forward{true, number, type};
            }
            if (time) {
                m_state.noReplyTime = *time;
            }
            return Ok(true);
        }
        case 4:  // erasure
            if (fields->size() != 2) {
                return Error();
            }
            for (size_t r : ReasonsOf(*reason)) {
                // Erasure resets the forward to its default and drops the number, so a later
                // enable fails until the number is registered again.
                forwards[r] = TerminalState::Forward{};
            }
            return Ok(true);
        default: {  // 0 disable, 1 enable a registered forward
            if (fields->size() != 2) {
                return Error();
            }
            auto reasons = ReasonsOf(*reason);
            // Enabling needs a registered number for every reason in the group; one gap refuses
            // the whole group and changes nothing.
            if (*mode == 1 && std::any_of(reasons.begin(), reasons.end(),
                                          [&](size_t r) { return forwards[r].number.empty(); })) {
                return Error();
            }
            for (size_t r : reasons) {
                // Disabling keeps the numbers, so mode 1 can switch them on again.
                forwards[r].active = *mode == 1;
            }
            return Ok(true);
        }
    }
}

std::string TerminalProtocol::ClockText(std::int64_t now) const {
    // The stored offset turns the real UTC time into the terminal's clock, and gmtime_r renders it
    // without the host's time zone; the zone text is appended as stored but not applied.
    std::time_t local = static_cast<std::time_t>(now + m_state.clockOffset);
    std::tm tm{};
    gmtime_r(&local, &tm);
    char text[32];
    // With a two-digit year the text is 17 characters before the zone, the same form that SetClock
    // accepts.
    std::snprintf(text, sizeof text, "%02d/%02d/%02d,%02d:%02d:%02d", tm.tm_year % 100, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text + m_state.clockZone;
}

TerminalProtocol::Reply TerminalProtocol::SetClock(std::string_view args, std::int64_t now) {
    auto fields = SplitFields(args);
    if (!fields || fields->size() != 1 || !(*fields)[0].quoted) {
        return Error();
    }
    // "YY/MM/DD,HH:MM:SS" with an optional zone "+zz"/"-zz" (quarter hours).
    const std::string& text = (*fields)[0].text;
    // 17 characters without a zone, 20 with one.
    if (text.size() != 17 && text.size() != 20) {
        return Error();
    }
    // Reads the two digits at the given index as a number, or returns -1 when either is not a
    // digit.
    auto two = [&](size_t at) -> int {
        if (!std::isdigit(static_cast<unsigned char>(text[at])) ||
            !std::isdigit(static_cast<unsigned char>(text[at + 1]))) {
            return -1;
        }
        return (text[at] - '0') * 10 + (text[at + 1] - '0');
    };
    if (text[2] != '/' || text[5] != '/' || text[8] != ',' || text[11] != ':' || text[14] != ':') {
        return Error();
    }
    int year = two(0), month = two(3), day = two(6), hour = two(9), minute = two(12), second = two(15);
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59) {
        return Error();
    }
    std::string zone = m_state.clockZone;
    if (text.size() == 20) {
        // The zone counts quarter hours from 0 to 48 and is kept only as text; it does not change
        // the offset.
        int quarters = two(18);
        if ((text[17] != '+' && text[17] != '-') || quarters < 0 || quarters > 48) {
            return Error();
        }
        zone = text.substr(17);
    }
    std::tm tm{};
    // Two-digit years are taken as 2000 to 2099.
    tm.tm_year = 100 + year;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC and normalizes them, so a day past the month's end changes
    // tm_mday and is caught below.
    std::time_t wanted = timegm(&tm);
    if (tm.tm_mday != day) {
        return Error();  // 31 of a 30-day month and the like
    }
    // Only the difference from the real time is stored; ClockText adds it back to each later time,
    // so the set clock keeps running.
    m_state.clockOffset = static_cast<std::int64_t>(wanted) - now;
    m_state.clockZone = zone;
    return Ok(true);
}

}  // namespace oxt::sim
