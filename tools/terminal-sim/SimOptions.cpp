/*
 * Turns the command-line words into SimOptions, or into a help, version or error result, and holds
 * the usage text. ParseSimOptions builds a table that maps each option name to a handler; the
 * handler checks one value and stores it into a local SimOptions. The main loop splits each word
 * into a name and a value, dispatches it, and stops at the first failure. The helpers in the
 * anonymous namespace do the strict number parsing and read the compound values of --drop,
 * --garble and --refuse-id.
 */
#include "SimOptions.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>

namespace oxt::sim {

namespace {

// Parses the whole string as a decimal integer within [min, max], else returns nullopt: "42"
// passes, while "42x", " 42", "+42" and an empty string fail. from_chars accepts a leading minus,
// so a negative value passes only where min allows it.
std::optional<long long> ToNumber(const std::string& text, long long min, long long max) {
    long long value = 0;
    auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

std::optional<LineFault> ToLineFault(const std::string& text) {
    LineFault fault;
    auto colon = text.find(':');
    // With no colon, find returns npos and substr takes the whole text as the command number.
    auto command = ToNumber(text.substr(0, colon), 1, 1000000000);
    if (!command) {
        return std::nullopt;
    }
    fault.command = static_cast<int>(*command);
    if (colon == std::string::npos) {
        return fault;
    }
    std::string which = text.substr(colon + 1);
    if (which == "all") {
        fault.which = LineFault::Which::All;
    } else if (which == "final") {
        fault.which = LineFault::Which::Final;
    } else if (auto line = ToNumber(which, 1, 1000)) {
        fault.which = LineFault::Which::Line;
        fault.line = static_cast<int>(*line);
    } else {
        return std::nullopt;
    }
    return fault;
}

// Parses ID[-LAST][:read|:write]. The suffix names what is refused, so ":read" clears writes and
// ":write" clears reads; without a suffix both stay set. Example: "100-200:read" refuses reads of
// ids 100 to 200, and "300" refuses both reads and writes of id 300 alone.
std::optional<RefusedId> ToRefusedId(const std::string& text) {
    RefusedId refused;
    auto colon = text.find(':');
    std::string range = text.substr(0, colon);
    if (colon != std::string::npos) {
        std::string kind = text.substr(colon + 1);
        if (kind == "read") {
            refused.writes = false;
        } else if (kind == "write") {
            refused.reads = false;
        } else {
            return std::nullopt;
        }
    }
    auto dash = range.find('-');
    auto first = ToNumber(range.substr(0, dash), 0, 65535);
    // A single id serves as both ends of the range; "100-" fails because its empty last part is no
    // number.
    auto last = dash == std::string::npos ? first : ToNumber(range.substr(dash + 1), 0, 65535);
    // A reversed range such as "200-100" is refused rather than swapped.
    if (!first || !last || *last < *first) {
        return std::nullopt;
    }
    refused.first = static_cast<int>(*first);
    refused.last = static_cast<int>(*last);
    return refused;
}

}  // namespace

// One raw string literal, so the text appears exactly as laid out, backslashes included.
std::string SimHelpText() {
    return R"(Usage: oxt-terminal-sim [OPTION]...
Plays the GSM desk terminal on a pseudo-terminal for OXT Manager. Prints the device path (for
example /dev/pts/4) as its first line of output and answers AT commands on it until it is killed.

  --link PATH              keep a symbolic link PATH to the device, for a stable port name
  --state FILE             load the terminal's state from FILE at start (when it exists) and save it
                           there at start and after every accepted change
  --transcript FILE        append every received command and every sent line to FILE (format below)
  --verbose                also write the transcript to standard error
  --exit-after-idle SECS   end after SECS seconds without a received byte
  --password PW            the software password (default 1234; overrides the state file)
  --pin PIN                the SIM PIN (default 1234; overrides the state file)
  --firmware TEXT          the firmware version that AT+CVERSION reports (default B02.13.07)
  --param ID=VALUE         start with parameter ID set to VALUE (repeatable; overrides the state file)

Timing:
  --baud RATE              emulate the wire time of RATE bit/s, 10 bits per byte, both directions
  --latency MS             wait MS milliseconds before each answer
  --byte-delay MS          send answers byte by byte, MS milliseconds apart

Faults (N counts the non-empty command lines received, from 1):
  --refuse-id ID[-LAST][:read|:write]
                           refuse AT+RPAR and AT+WPAR for these ids (reads, writes or both)
  --refuse-command PREFIX  refuse every command that begins with PREFIX (case ignored), e.g. AT&W
  --refuse-at N            refuse command N, whatever it is (repeatable)
  --ignore-write ID        answer OK to writes of parameter ID but keep its old value, as a
                           terminal that silently drops a setting does (repeatable)
  --cme-error CODE         refuse with "+CME ERROR: CODE" instead of "ERROR"
  --silent-after N         answer N commands, then stay silent for good
  --hangup-after N         answer N commands; at the next one close the pty (the program sees a
                           hang-up) and end
  --kill-at N[:MS]         end at command N as a killed process does (SIGKILL: no answer, no
                           clean-up; the program sees its port vanish); with MS, answer command N
                           and end MS milliseconds after the answer went out
  --drop N[:all|final|L]   do not send the answer to command N: all of it (default), its final
                           result only, or its line L
  --garble N[:all|final|L] send those lines with their second character replaced by '#'
  --unsolicited N:TEXT     send the line TEXT before the final result of the answer to command N
                           ("*" for N: every answer), e.g. "*:RDY", "3:+CPIN: READY",
                           '2:+CMTI: "SM",1' (repeatable)
  --after-final N:TEXT     send the line TEXT after the final result of the answer to command N,
                           as a spare "OK" or "ERROR" that answers nothing ("*" for N: every answer)
  --overlong N[:LENGTH]    send a line of LENGTH (default 4096) 'X' characters before answer N
  --noise N[:COUNT]        answer command N with COUNT (default 64) random bytes instead of its
                           answer, as a line at the wrong baud rate looks (fixed seed per N)
  --late N:MS              send the answer to command N only MS milliseconds late (later answers
                           wait behind it)
  --echo                   send every command back (text, CR LF) before its answer

  --help                   show this text and end
  --version                show the version and end

Protocol: commands end with CR; LF and NUL bytes are ignored, BS and DEL erase the last character.
Every line sent ends with CR LF.
  AT+WPAR=9996,"pw"   open write access        AT+WPAR=ID,"value"   write a parameter
  AT+WPAR=9999        end of writing           AT+WPAR=9995          quit write mode
  AT+WPAR=1,"old","new","new"  change the software password
  AT+WPAR=16548,"old","new"    change the PIN (answers a second OK once the SIM has it)
  AT+WPAR=16547,"CLEAR"        empty the call back list (17000-17599)
  AT+RPAR=ID          "+RPAR: value" (EMPTY for an empty value) then OK; ERROR for an unknown id
  AT+CCWA=1,2  AT+CCWA=n,0|1   AT+CCFC=r,2  AT+CCFC=r,3,"number",type[,7,,,time]  AT+CCFC=r,4
  AT+CCLK?  AT+CCLK="YY/MM/DD,HH:MM:SS"  AT+CVERSION  AT&W  AT     anything else: ERROR

Transcript: one line per event, "SECONDS DIR TEXT": SECONDS since start (6 decimals); DIR "<" for
a received command (text up to and including its CR) or stray LF/NUL bytes between commands, ">" for a
line sent (recorded before it is sent; CR LF included), "#" for a note (a fault that fired). Control
bytes in TEXT are escaped: \r \n \0 \\ and \xHH.

Exit status: 0 when killed, idle or hung up; 1 when the pty or a file cannot be used; 2 for a bad
command line.
)";
}

// Returns at the first problem. --help or --version ends parsing with only that flag set, and any
// bad word gives an error with options left empty, so a SimOptions comes back only when every word
// was accepted.
ParsedOptions ParseSimOptions(const std::vector<std::string>& args) {
    ParsedOptions result;
    SimOptions options;
    // Returns a copy of result with the error set; result.options is still empty here, because
    // options is moved in only at the end.
    auto fail = [&](const std::string& why) {
        result.error = why;
        return result;
    };
    using Handler = std::function<bool(const std::string&)>;
    // Wraps a store callback in a Handler that accepts only integers in [min, max] and calls store
    // just when the value passes.
    auto number = [](long long min, long long max, auto store) {
        return Handler([=](const std::string& value) {
            auto parsed = ToNumber(value, min, max);
            if (parsed) {
                store(*parsed);
            }
            return parsed.has_value();
        });
    };
    // Accepts any value, the empty string included; for --link, --state and --transcript an empty
    // value has the same effect as giving none.
    auto text = [](auto store) {
        return Handler([=](const std::string& value) {
            store(value);
            return true;
        });
    };
    // "N[:VALUE]": a command number and a number for it; without a default the VALUE is required.
    // N:TEXT, N a command number or "*" for every command (stored as 0), TEXT a line to send.
    auto commandAndLine = [](std::vector<std::pair<int, std::string>>& store) {
        // Captures the target vector by reference; it lives in options, which outlives the handler
        // table. Example: "*:RDY" stores (0, "RDY") and "3:+CPIN: READY" stores (3, "+CPIN:
        // READY"), since only the first colon splits. "3:" and "RDY" are refused.
        return Handler([&store](const std::string& v) {
            const auto colon = v.find(':');
            if (colon == std::string::npos || colon + 1 >= v.size()) {
                return false;
            }
            const std::string at = v.substr(0, colon);
            // The range refuses an explicit 0, so 0 can only come from "*".
            const auto command = at == "*" ? std::optional<long long>(0) : ToNumber(at, 1, 1000000000);
            if (!command) {
                return false;
            }
            store.emplace_back(static_cast<int>(*command), v.substr(colon + 1));
            return true;
        });
    };
    auto commandAndNumber = [](std::optional<long long> byDefault, long long min, long long max,
                               std::vector<std::pair<int, int>>& store) {
        // Example for --overlong, whose default is 4096: "5" stores (5, 4096) and "5:80" stores
        // (5, 80). --late has no default, so "5" is refused and "5:300" is needed.
        return Handler([=, &store](const std::string& v) {
            const auto colon = v.find(':');
            const auto command = ToNumber(v.substr(0, colon), 1, 1000000000);
            // A colon with nothing after it parses the empty string and fails, even when a default
            // exists.
            const auto number =
                colon == std::string::npos ? byDefault : ToNumber(v.substr(colon + 1), min, max);
            if (!command || !number) {
                return false;
            }
            store.emplace_back(static_cast<int>(*command), static_cast<int>(*number));
            return true;
        });
    };
    auto& faults = options.faults;
    // Holds every option that takes a value; the flags without one are handled in the loop below.
    // A handler that returns false ends the whole parse with an error.
    const std::map<std::string, Handler> withValue = {
        {"--link", text([&](const std::string& v) { options.link = v; })},
        {"--state", text([&](const std::string& v) { options.statePath = v; })},
        {"--transcript", text([&](const std::string& v) { options.transcriptPath = v; })},
        {"--password", text([&](const std::string& v) { options.password = v; })},
        {"--pin", text([&](const std::string& v) { options.pin = v; })},
        {"--firmware", text([&](const std::string& v) { options.firmware = v; })},
        {"--exit-after-idle", Handler([&](const std::string& v) {
             // strtod takes decimals and exponents such as "0.5" or "1e2". The end check refuses
             // trailing text, and the !(seconds > 0) form also refuses NaN, zero and negatives.
             char* end = nullptr;
             double seconds = std::strtod(v.c_str(), &end);
             if (v.empty() || *end != '\0' || !(seconds > 0)) {
                 return false;
             }
             options.exitAfterIdle = seconds;
             return true;
         })},
        {"--param", Handler([&](const std::string& v) {
             // Only the first '=' splits, so "--param=5=a=b" sets id 5 to "a=b", and the value may
             // be empty. The main loop has already split off the option name at the word's own
             // first '='.
             auto eq = v.find('=');
             auto id = ToNumber(v.substr(0, eq), 0, 65535);
             // A word with no '=' is refused even when it is a valid id.
             if (eq == std::string::npos || !id) {
                 return false;
             }
             options.params.emplace_back(static_cast<int>(*id), v.substr(eq + 1));
             return true;
         })},
        {"--baud", number(1, 10000000, [&](long long v) { options.baud = static_cast<int>(v); })},
        {"--latency", number(0, 600000, [&](long long v) { options.latencyMs = static_cast<int>(v); })},
        {"--byte-delay", number(0, 60000, [&](long long v) { options.byteDelayMs = static_cast<int>(v); })},
        {"--cme-error", number(0, 65535, [&](long long v) { faults.cmeError = static_cast<int>(v); })},
        {"--silent-after",
         number(0, 1000000000, [&](long long v) { faults.silentAfter = static_cast<int>(v); })},
        {"--hangup-after",
         number(0, 1000000000, [&](long long v) { faults.hangUpAfter = static_cast<int>(v); })},
        {"--kill-at", Handler([&](const std::string& v) {
             // "7" ends at command 7 and stores no delay, while "7:250" also stores 250 ms. "7:"
             // is refused, because a colon demands a valid millisecond count.
             const auto colon = v.find(':');
             const auto command = ToNumber(v.substr(0, colon), 1, 1000000000);
             const auto ms = colon == std::string::npos ? std::optional<long long>()
                                                        : ToNumber(v.substr(colon + 1), 0, 600000);
             if (!command || (colon != std::string::npos && !ms)) {
                 return false;
             }
             faults.killAt = static_cast<int>(*command);
             if (ms) {
                 faults.killAfterAnswerMs = static_cast<int>(*ms);
             }
             return true;
         })},
        {"--refuse-id", Handler([&](const std::string& v) {
             auto refused = ToRefusedId(v);
             if (refused) {
                 faults.refusedIds.push_back(*refused);
             }
             return refused.has_value();
         })},
        {"--refuse-at",
         number(1, 1000000000, [&](long long v) { faults.refusedAt.push_back(static_cast<int>(v)); })},
        {"--ignore-write",
         number(0, 65535, [&](long long v) { faults.ignoredWrites.push_back(static_cast<int>(v)); })},
        {"--refuse-command", Handler([&](const std::string& v) {
             // The value is pushed before the empty check. An empty prefix still fails the
             // handler, and the parse then discards all of options.
             faults.refusedCommands.push_back(v);
             return !v.empty();
         })},
        {"--drop", Handler([&](const std::string& v) {
             auto fault = ToLineFault(v);
             if (fault) {
                 faults.drops.push_back(*fault);
             }
             return fault.has_value();
         })},
        {"--garble", Handler([&](const std::string& v) {
             auto fault = ToLineFault(v);
             if (fault) {
                 faults.garbles.push_back(*fault);
             }
             return fault.has_value();
         })},
        {"--unsolicited", commandAndLine(faults.unsolicited)},
        {"--after-final", commandAndLine(faults.trailing)},
        {"--overlong", commandAndNumber(4096, 1, 1000000, faults.overlong)},
        {"--noise", commandAndNumber(64, 1, 1000000, faults.noise)},
        {"--late", commandAndNumber(std::nullopt, 0, 600000, faults.late)},
    };

    // Each word is either a name with its value after '=', or a name whose value is the next word.
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Only words that start with "--" are split at '=', so "-h=1" stays whole and is reported
        // as unknown.
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name == "--help" || name == "-h") {
            result.help = true;
            return result;
        }
        if (name == "--version") {
            result.version = true;
            return result;
        }
        // These flags take no value: "--echo=1" is an error, not a silent true.
        if (name == "--echo" || name == "--verbose") {
            if (value) {
                return fail("option " + name + " takes no value");
            }
            (name == "--echo" ? faults.echo : options.verbose) = true;
            continue;
        }
        // The lookup uses the bare name, but the error message quotes the full word as typed.
        auto handler = withValue.find(name);
        if (handler == withValue.end()) {
            return fail("unknown option '" + args[i] + "'");
        }
        // The next word is taken as the value whatever it looks like, so "--link --echo" sets the
        // link to "--echo".
        if (!value) {
            if (i + 1 >= args.size()) {
                return fail("option " + name + " needs a value");
            }
            value = args[++i];
        }
        // The value quoted here is the one just consumed, taken either from after '=' or from the
        // next word.
        if (!handler->second(*value)) {
            return fail("bad value '" + *value + "' for " + name);
        }
    }
    result.options = std::move(options);
    return result;
}

}  // namespace oxt::sim
