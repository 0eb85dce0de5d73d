#pragma once

#include <string>
#include <string_view>

namespace oxt {

// The operations the login dialog and the main window run for the operator.
enum class Operation {
    Login,
    Receive,         // the whole parameter set
    Transmit,        // the whole setting
    PasswordChange,  // the Passwords page's software password change
    PageRefresh,     // one page's read of its own items (Status page's Verify)
    PageWrite,       // one page's immediate write (PIN page, general password)
    OpenFile,        // a setting file into the pages
    SaveFile,        // the pages into a setting file
    Compare,         // the terminal read into a scratch store and compared with the pages
};

// How an operation ended.
enum class Outcome {
    Done,
    TerminalRefused,  // the terminal answered with an error, or with an answer that cannot be used
    NoAnswer,         // the terminal stayed silent (login timer, response watchdog)
    PortUnavailable,  // the port could not be opened, or went away during the operation
    FileError,        // a file of the program or the operator's could not be written or read
    InputRefused,     // a page, entry or file was refused before anything was sent
    Interrupted,      // stopped on request (a signal) before it was done, the port released
};

// The one statement of how an operation ended; every view takes its result from it.
struct OperationReport {
    Operation operation = Operation::Receive;
    Outcome outcome = Outcome::Done;
    std::string text;  // what the operator was shown last for it (empty when nothing was)
    int page = -1;     // the index in the page table of the page brought up, -1 when none
};

// Stable English names, for machine-readable output and logs.
constexpr std::string_view OperationName(Operation operation) {
    switch (operation) {
        case Operation::Login:
            return "login";
        case Operation::Receive:
            return "receive";
        case Operation::Transmit:
            return "transmit";
        case Operation::PasswordChange:
            return "password-change";
        case Operation::PageRefresh:
            return "page-refresh";
        case Operation::PageWrite:
            return "page-write";
        case Operation::OpenFile:
            return "open-file";
        case Operation::SaveFile:
            return "save-file";
        case Operation::Compare:
            return "compare";
    }
    return "";
}

constexpr std::string_view OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Done:
            return "done";
        case Outcome::TerminalRefused:
            return "refused";
        case Outcome::NoAnswer:
            return "no-answer";
        case Outcome::PortUnavailable:
            return "port-unavailable";
        case Outcome::FileError:
            return "file-error";
        case Outcome::InputRefused:
            return "input-refused";
        case Outcome::Interrupted:
            return "interrupted";
    }
    return "";
}

}  // namespace oxt
