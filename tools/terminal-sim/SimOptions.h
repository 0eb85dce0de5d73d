#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace oxt::sim {

// Which lines of one answer a drop or garble fault hits.
struct LineFault {
    enum class Which { All, Final, Line };
    int command = 0;  // 1-based number of the command whose answer is hit
    Which which = Which::All;
    int line = 0;  // 1-based line of the answer, for Which::Line
};

struct RefusedId {
    int first = 0;
    int last = 0;
    bool reads = true;
    bool writes = true;
};

// Faults on demand. Command numbers count the non-empty command lines received, from 1.
struct FaultOptions {
    std::vector<RefusedId> refusedIds;
    std::vector<std::string> refusedCommands;  // prefixes, compared without case
    std::vector<int> refusedAt;                // command numbers
    std::vector<int> ignoredWrites;            // ids whose writes are answered OK and not kept
    std::optional<int> cmeError;               // refuse with "+CME ERROR: n" instead of "ERROR"
    std::optional<int> silentAfter;            // answer this many commands, then nothing
    std::optional<int> hangUpAfter;            // answer this many, close the pty at the next one
    std::optional<int> killAt;                 // end as a killed process does at this command
    std::optional<int> killAfterAnswerMs;      // ... this long after its answer went out, if given
    std::vector<LineFault> drops;
    std::vector<LineFault> garbles;
    std::vector<std::pair<int, std::string>> unsolicited;  // command number (0: every command), line
    std::vector<std::pair<int, std::string>> trailing;     // the same, sent after the final result
    std::vector<std::pair<int, int>> overlong;             // command number, length
    std::vector<std::pair<int, int>> noise;                // command number, byte count
    std::vector<std::pair<int, int>> late;                 // command number, milliseconds
    bool echo = false;
};

struct SimOptions {
    std::string link;
    std::string statePath;
    std::string transcriptPath;
    bool verbose = false;
    std::optional<double> exitAfterIdle;  // seconds
    std::optional<std::string> password;
    std::optional<std::string> pin;
    std::optional<std::string> firmware;
    std::vector<std::pair<int, std::string>> params;
    int baud = 0;         // 0: no wire time
    int latencyMs = 0;    // before each answer
    int byteDelayMs = 0;  // 0: answers go out in one piece
    FaultOptions faults;
};

struct ParsedOptions {
    std::optional<SimOptions> options;  // empty after --help, --version or an error
    bool help = false;
    bool version = false;
    std::string error;  // set for a bad command line
};

ParsedOptions ParseSimOptions(const std::vector<std::string>& args);
std::string SimHelpText();

}  // namespace oxt::sim
