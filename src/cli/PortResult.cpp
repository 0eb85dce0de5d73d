/*
 * Keeps the one table from which every outcome lookup, exit status and help line is read. Each
 * function scans kOutcomes in order and returns the first row that matches, so the table's order
 * is also the order of the --help lines.
 */
#include "cli/PortResult.h"

#include <array>

#include "cli/CliOptions.h"
#include "cli/CliTexts.h"

namespace oxt {
namespace {

// The Differs row has no report, because it comes from oxtctl's own comparison; a std::nullopt
// report never compares equal to an Outcome, so PortOutcomeOf can never return Differs.
constexpr std::array<OutcomeRow, 8> kOutcomes{{
    {Outcome::Done, PortOutcome::Ok, "ok", kExitOk, cli_texts::kOutcomeOk, "success"},
    {Outcome::TerminalRefused, PortOutcome::Refused, "refused", kExitTerminal, cli_texts::kOutcomeRefused,
     "the terminal refused an item, or answered without a usable value"},
    {Outcome::NoAnswer, PortOutcome::NoAnswer, "no-answer", kExitTerminal, cli_texts::kOutcomeNoAnswer,
     "the terminal did not answer"},
    {std::nullopt, PortOutcome::Differs, "differs", kExitTerminal, cli_texts::kOutcomeDiffers,
     "verify, transmit --verify, diff: the terminal does not hold the file's settings"},
    {Outcome::InputRefused, PortOutcome::BadInput, "bad-input", kExitUsage, cli_texts::kOutcomeBadInput,
     "bad usage, or a file or entry refused before the port opens"},
    {Outcome::PortUnavailable, PortOutcome::PortUnavailable, "port-unavailable", kExitPort,
     cli_texts::kOutcomePort, "the serial port could not be opened, or went away during the operation"},
    {Outcome::FileError, PortOutcome::FileError, "file-error", kExitFile, cli_texts::kOutcomeFile,
     "a file could not be written or read back (parameter file, --out, --backup, --report, standard "
     "output)"},
    {Outcome::Interrupted, PortOutcome::Interrupted, "interrupted", kExitInterrupted,
     cli_texts::kOutcomeInterrupted,
     "stopped by SIGINT, SIGTERM or SIGHUP: a transmit ends after the item in progress with the closing "
     "commands, the port is released, receive writes no --out file"},
}};

// For an outcome that is in no row, this falls back to kOutcomes[1], the Refused row, so its exit
// code, id and text are returned instead.
const OutcomeRow& RowOf(PortOutcome outcome) {
    for (const OutcomeRow& row : kOutcomes) {
        if (row.outcome == outcome) {
            return row;
        }
    }
    return kOutcomes[1];
}

}  // namespace

std::span<const OutcomeRow> OutcomeTable() {
    return kOutcomes;
}

// An Outcome that no row names maps to Refused, the same row RowOf falls back to.
PortOutcome PortOutcomeOf(Outcome report) {
    for (const OutcomeRow& row : kOutcomes) {
        if (row.report == report) {
            return row.outcome;
        }
    }
    return PortOutcome::Refused;
}

int ExitCodeOf(PortOutcome outcome) {
    return RowOf(outcome).exitCode;
}

const char* OutcomeId(PortOutcome outcome) {
    return RowOf(outcome).id;
}

std::string_view OutcomeText(PortOutcome outcome, int language) {
    return RowOf(outcome).text(language);
}

// NotRun gives the empty string, and so does any value outside the three named ones.
const char* VerifyId(VerifyResult verify) {
    switch (verify) {
        case VerifyResult::Passed:
            return "passed";
        case VerifyResult::Failed:
            return "failed";
        case VerifyResult::NotRun:
            break;
    }
    return "";
}

// Each row gives one line such as "  <exit code>  ok: success", in table order.
std::string ExitStatusHelp() {
    std::string help;
    for (const OutcomeRow& row : kOutcomes) {
        help += "  " + std::to_string(row.exitCode) + "  " + row.id + ": " + row.meaning + "\n";
    }
    return help;
}

}  // namespace oxt
