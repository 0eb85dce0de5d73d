#pragma once

#include <string>
#include <vector>

#include "cli/ParameterDiff.h"

namespace oxt {

// How an operation ended on one port.
enum class PortOutcome {
    Ok,
    Refused,          // the terminal answered with an error
    NoAnswer,         // the terminal stayed silent (login timer, response watchdog)
    BadInput,         // a bad file or entry, refused before the port was opened
    PortUnavailable,  // the serial port could not be opened
    Differs,          // verify: the terminal does not hold the file's settings
};

// The exit status of an outcome (0, 1, 2 or 3, as `oxtctl --help` lists them).
int ExitCodeOf(PortOutcome outcome);
// A stable English name for machine-readable output ("ok", "refused", "no-answer", ...).
const char* OutcomeId(PortOutcome outcome);

// The facts of one port's run, for the report.
struct PortResult {
    std::string port;
    PortOutcome outcome = PortOutcome::Ok;
    std::string firmware;               // empty when it was not read
    std::string failure;                // the first error the operator was shown
    std::string failurePage;            // the caption of the page it concerns, when one does
    std::vector<std::string> messages;  // every message box, in order
    std::vector<std::string> warnings;
    std::string outputPath;  // receive: the file written
    bool compared = false;   // verify, diff: the comparison ran
    std::vector<ParameterDifference> differences;
};

}  // namespace oxt
