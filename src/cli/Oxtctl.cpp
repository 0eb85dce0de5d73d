#include "cli/Oxtctl.h"

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "cli/CliOptions.h"
#include "cli/CliTexts.h"
#include "cli/Console.h"
#include "cli/PortCheck.h"
#include "cli/PortSession.h"
#include "cli/ResultReport.h"
#include "cli/SecretInput.h"
#include "platform/SignalNotifier.h"

namespace oxt {
namespace {

// False, with errno set, when standard output did not take the whole text (a full disk, a closed pipe).
bool PrintOut(const std::string& text) {
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return std::fflush(stdout) == 0 && written;
}

// The report is the result: output that did not arrive makes the run a failure.
int PrintResult(const std::string& text, int exitCode) {
    if (PrintOut(text)) {
        return exitCode;
    }
    const int error = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "oxtctl: cannot write to standard output: %s\n", std::strerror(error));
    return std::max(exitCode, kExitFile);
}

// Why the receive output of this port cannot be written, or nothing when it can; checked before any
// port opens, so that a terminal is not read for a file that cannot be kept.
std::optional<std::string> OutputProblem(const std::string& path) {
    const QFileInfo target(QString::fromStdString(path));
    if (target.isDir()) {
        return std::strerror(EISDIR);
    }
    const std::string folder = target.absolutePath().toStdString();
    if (!QFileInfo(QString::fromStdString(folder)).isDir()) {
        return std::strerror(ENOENT);
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return std::strerror(errno);
    }
    if (target.exists() && ::access(path.c_str(), W_OK) != 0) {
        return std::strerror(errno);
    }
    return std::nullopt;
}

int UsageError(const std::string& error) {
    std::fprintf(stderr, "oxtctl: %s\nTry 'oxtctl --help'.\n", error.c_str());
    return kExitUsage;
}

int RunPorts(const CliOptions& options) {
    const std::vector<PortStatus> ports = PortCheck::CheckAll(options.ports);
    int code = kExitOk;
    // Ports named on the command line are the ones the caller wants to use.
    for (const PortStatus& p : ports) {
        for (const std::string& wanted : options.ports) {
            if (!p.usable && PortCheck::Check(wanted).devicePath == p.devicePath) {
                code = kExitPort;
            }
        }
    }
    return PrintResult(options.json ? ResultReport::PortsJson(ports) : ResultReport::PortsText(ports), code);
}

bool GatherSecrets(const CliOptions& options, PortSession::Secrets& secrets, std::string& error) {
    const int language = options.language;
    auto password = SecretInput::Get(options.password, cli_texts::kPasswordPrompt(language), language, error);
    if (!password) {
        return false;
    }
    secrets.password = *password;
    if (options.command != CliCommand::Passwd) {
        return true;
    }
    auto newPassword =
        SecretInput::Get(options.newPassword, cli_texts::kNewPasswordPrompt(language), language, error);
    if (!newPassword) {
        return false;
    }
    secrets.newPassword = *newPassword;
    // Typed on the terminal it is asked twice; given otherwise the one value stands for both.
    if (!options.newPassword.value && options.newPassword.file.empty()) {
        auto again = SecretInput::Ask(cli_texts::kNewPasswordAgain(language), error);
        if (!again) {
            return false;
        }
        secrets.newPasswordConfirmation = *again;
    } else {
        secrets.newPasswordConfirmation = secrets.newPassword;
    }
    return true;
}

}  // namespace

int Oxtctl::Run(const std::vector<std::string>& args) {
    const CliParse parse = ParseCliArguments(args);
    if (!parse.options) {
        return UsageError(parse.error);
    }
    const CliOptions& options = *parse.options;
    if (options.command == CliCommand::Help) {
        return PrintResult(CliHelpText(), kExitOk);
    }
    if (options.command == CliCommand::Ports) {
        return RunPorts(options);
    }

    if (options.command == CliCommand::Receive) {
        for (const std::string& port : options.ports) {
            const std::string path = OutputPathFor(options.outPath, port);
            if (const auto problem = OutputProblem(path)) {
                std::fprintf(stderr, "oxtctl: %s\n",
                             Format(cli_texts::kCannotWrite(options.language), path.c_str(), problem->c_str())
                                 .c_str());
                return kExitUsage;
            }
        }
    }

    PortSession::Secrets secrets;
    std::string error;
    if (!GatherSecrets(options, secrets, error)) {
        return UsageError(error);
    }

    Console console = Console::ForStandardError();
    const bool several = options.ports.size() > 1;
    std::vector<std::unique_ptr<PortSession>> sessions;
    sessions.reserve(options.ports.size());
    for (const std::string& port : options.ports) {
        sessions.push_back(
            std::make_unique<PortSession>(options, port, secrets, console, several ? port : std::string()));
    }
    // The first signal stops every session safely (a Transmit still takes its terminal out of write
    // mode); a second one releases the ports and ends at once.
    int signalsSeen = 0;
    SignalNotifier signalNotifier({SIGINT, SIGTERM, SIGHUP}, [&](int /*signal*/) {
        if (++signalsSeen == 1) {
            for (auto& session : sessions) {
                session->Interrupt();
            }
            return;
        }
        for (auto& session : sessions) {
            session->ReleasePort();
        }
        console.Finish();
        const std::string text(cli_texts::kInterruptedAgain(options.language));
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
        std::_Exit(kExitInterrupted);
    });
    QEventLoop loop;
    size_t finished = 0;
    for (auto& session : sessions) {
        session->SetOnFinished([&] {
            if (++finished == sessions.size()) {
                loop.quit();
            }
        });
    }
    for (auto& session : sessions) {
        session->Start();
    }
    if (finished < sessions.size()) {
        loop.exec();
    }
    console.Finish();

    std::vector<PortResult> results;
    results.reserve(sessions.size());
    for (const auto& session : sessions) {
        results.push_back(session->Result());
    }
    sessions.clear();
    return PrintResult(
        options.json ? ResultReport::Json(options, results) : ResultReport::Text(options, results),
        ResultReport::ExitCode(results));
}

}  // namespace oxt
