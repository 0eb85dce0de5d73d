/*
 * Wraps the protocol with the fault options of one simulator run. Handle numbers each command from
 * 1 and first decides whether the command is answered at all (hang-up, kill or silence). It then
 * picks the answer's source: ERROR for an overlong line, a refusal, OK for an ignored write, or
 * TerminalProtocol. Finally it reshapes the answer lines with drops, garbles, unsolicited and
 * trailing lines, an overlong line, the echo, noise and extra delay. Every fault option keyed to a
 * command number is compared with the count kept in m_count across calls.
 */
#include "TerminalSession.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <random>

namespace oxt::sim {

namespace {

std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// The id of an AT+RPAR or AT+WPAR command, or -1.
int ParameterId(const std::string& upper, std::string_view prefix) {
    if (upper.rfind(prefix, 0) != 0) {
        return -1;
    }
    const char* begin = upper.data() + prefix.size();
    const char* end = upper.data() + upper.size();
    int id = -1;
    auto [ptr, ec] = std::from_chars(begin, end, id);
    if (ec != std::errc() || (ptr != end && *ptr != ',')) {
        return -1;
    }
    return id;
}

// Replaces the second character, so OK becomes O#; a line shorter than two characters becomes #.
std::string Garbled(std::string line) {
    if (line.size() >= 2) {
        line[1] = '#';
    } else {
        line = "#";
    }
    return line;
}

// line is the 0-based index in the answer; Final hits only the last line, and Line counts from 1,
// so a fault line of 1 hits the first.
bool Hits(const LineFault& fault, int command, size_t line, size_t lineCount) {
    if (fault.command != command) {
        return false;
    }
    switch (fault.which) {
        case LineFault::Which::All:
            return true;
        case LineFault::Which::Final:
            return line + 1 == lineCount;
        case LineFault::Which::Line:
            return static_cast<size_t>(fault.line) == line + 1;
    }
    return false;
}

}  // namespace

TerminalSession::TerminalSession(TerminalState& state, FaultOptions faults)
    : m_protocol(state), m_faults(std::move(faults)) {}

bool TerminalSession::Refused(std::string_view command, int number) const {
    // A command is refused by its number, by a case-blind prefix, or by a read or write id range;
    // a line that is neither a read nor a write gives the id -1.
    if (std::find(m_faults.refusedAt.begin(), m_faults.refusedAt.end(), number) != m_faults.refusedAt.end()) {
        return true;
    }
    std::string upper = Upper(command);
    for (const auto& prefix : m_faults.refusedCommands) {
        if (upper.rfind(Upper(prefix), 0) == 0) {
            return true;
        }
    }
    int readId = ParameterId(upper, "AT+RPAR=");
    int writeId = ParameterId(upper, "AT+WPAR=");
    for (const auto& refused : m_faults.refusedIds) {
        if ((refused.reads && readId >= refused.first && readId <= refused.last) ||
            (refused.writes && writeId >= refused.first && writeId <= refused.last)) {
            return true;
        }
    }
    return false;
}

bool TerminalSession::IgnoredWrite(std::string_view command) const {
    const int writeId = ParameterId(Upper(command), "AT+WPAR=");
    return std::find(m_faults.ignoredWrites.begin(), m_faults.ignoredWrites.end(), writeId) !=
           m_faults.ignoredWrites.end();
}

std::string TerminalSession::RefusalLine() const {
    return m_faults.cmeError ? "+CME ERROR: " + std::to_string(*m_faults.cmeError) : std::string("ERROR");
}

TerminalSession::Response TerminalSession::Handle(std::string_view command, bool overlong,
                                                  std::int64_t nowUtcSeconds) {
    Response response;
    // A bare CR is not counted, so fault numbers count only non-empty lines; a line the framer cut
    // counts even if nothing of it is left.
    if (command.empty() && !overlong) {
        return response;  // a bare CR: nothing to answer, as a modem does
    }
    const int number = ++m_count;
    // A hang-up applies to every command after the given count and takes precedence over all other
    // faults.
    if (m_faults.hangUpAfter && number > *m_faults.hangUpAfter) {
        response.hangUp = true;
        response.notes.push_back("hang-up at command " + std::to_string(number));
        return response;
    }
    if (m_faults.killAt && number == *m_faults.killAt) {
        // Without a delay the kill replaces the answer; with one, the command is answered and the
        // end comes after that answer.
        if (!m_faults.killAfterAnswerMs) {
            response.kill = true;
            response.notes.push_back("killed at command " + std::to_string(number));
            return response;
        }
        response.killAfterMs = m_faults.killAfterAnswerMs;
    }
    // Silence still counts the command and keeps a killAfterMs already set, but sends nothing.
    if (m_faults.silentAfter && number > *m_faults.silentAfter) {
        response.notes.push_back("silent at command " + std::to_string(number));
        return response;
    }

    std::vector<std::string> answer;
    // Overlong, refused and ignored lines never reach the protocol and so change no state; an
    // ignored write answers OK while stateChanged stays false.
    if (overlong) {
        answer = {"ERROR"};
    } else if (Refused(command, number)) {
        answer = {RefusalLine()};
        response.notes.push_back("refused command " + std::to_string(number));
    } else if (IgnoredWrite(command)) {
        answer = {"OK"};
        response.notes.push_back("ignored write " + std::to_string(number));
    } else {
        auto reply = m_protocol.Handle(command, nowUtcSeconds);
        answer = std::move(reply.lines);
        response.stateChanged = reply.stateChanged;
    }

    // Drop and garble pick lines of the terminal's own answer, before anything is added to it.
    std::vector<std::string> kept;
    for (size_t i = 0; i < answer.size(); ++i) {
        auto hits = [&](const LineFault& fault) { return Hits(fault, number, i, answer.size()); };
        // Drops are tested before garbles, so a line hit by both is dropped; the indexes refer to
        // the terminal's own answer.
        if (std::any_of(m_faults.drops.begin(), m_faults.drops.end(), hits)) {
            response.notes.push_back("dropped \"" + answer[i] + "\"");
        } else if (std::any_of(m_faults.garbles.begin(), m_faults.garbles.end(), hits)) {
            kept.push_back(Garbled(answer[i]));
            response.notes.push_back("garbled \"" + answer[i] + "\"");
        } else {
            kept.push_back(answer[i]);
        }
    }
    // Unsolicited lines go in before the final result, i.e. between the answer's lines.
    for (const auto& [at, text] : m_faults.unsolicited) {
        if (at == 0 || at == number) {
            // Inserted before the current last line, so an answer of just OK becomes the text then
            // OK; an at of 0 means every command.
            kept.insert(kept.empty() ? kept.end() : kept.end() - 1, text);
        }
    }
    for (const auto& [at, text] : m_faults.trailing) {
        if (at == 0 || at == number) {
            kept.push_back(text);
        }
    }
    for (const auto& [at, length] : m_faults.overlong) {
        if (at == number) {
            // Inserted at the front before the echo is added, so the echo still comes first.
            kept.insert(kept.begin(), std::string(static_cast<size_t>(length), 'X'));
        }
    }
    if (m_faults.echo) {
        kept.insert(kept.begin(), std::string(command));
    }
    response.lines = std::move(kept);
    for (const auto& [at, count] : m_faults.noise) {
        if (at == number) {
            // What a terminal at another baud rate sends: any byte, CR and LF included.
            std::mt19937 random(static_cast<std::mt19937::result_type>(number));
            std::uniform_int_distribution<int> byte(0, 255);
            response.noise.resize(static_cast<size_t>(count));
            for (char& c : response.noise) {
                c = static_cast<char>(byte(random));
            }
            response.lines.clear();
            response.notes.push_back("noise for command " + std::to_string(number));
        }
    }
    for (const auto& [at, delayMs] : m_faults.late) {
        if (at == number) {
            // Several late entries for the same command add up.
            response.delayMs += delayMs;
            response.notes.push_back("answer to command " + std::to_string(number) + " late by " +
                                     std::to_string(delayMs) + " ms");
        }
    }
    return response;
}

}  // namespace oxt::sim
