#include "cli/PortResult.h"

#include "cli/CliOptions.h"

namespace oxt {

int ExitCodeOf(PortOutcome outcome) {
    switch (outcome) {
        case PortOutcome::Ok:
            return kExitOk;
        case PortOutcome::Refused:
        case PortOutcome::NoAnswer:
        case PortOutcome::Differs:
            return kExitTerminal;
        case PortOutcome::BadInput:
            return kExitUsage;
        case PortOutcome::PortUnavailable:
            return kExitPort;
    }
    return kExitTerminal;
}

const char* OutcomeId(PortOutcome outcome) {
    switch (outcome) {
        case PortOutcome::Ok:
            return "ok";
        case PortOutcome::Refused:
            return "refused";
        case PortOutcome::NoAnswer:
            return "no-answer";
        case PortOutcome::BadInput:
            return "bad-input";
        case PortOutcome::PortUnavailable:
            return "port-unavailable";
        case PortOutcome::Differs:
            return "differs";
    }
    return "refused";
}

}  // namespace oxt
