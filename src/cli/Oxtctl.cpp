#include "cli/Oxtctl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <cstdio>
#include <memory>

#include "cli/CliOptions.h"
#include "cli/CliTexts.h"
#include "cli/Console.h"
#include "cli/PortCheck.h"
#include "cli/PortSession.h"
#include "cli/ResultReport.h"
#include "cli/SecretInput.h"

namespace oxt {
namespace {

void PrintOut(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

int UsageError(const std::string& error) {
    std::fprintf(stderr, "oxtctl: %s\nTry 'oxtctl --help'.\n", error.c_str());
    return kExitUsage;
}

int RunPorts(const CliOptions& options) {
    const std::vector<PortStatus> ports = PortCheck::CheckAll(options.ports);
    PrintOut(options.json ? ResultReport::PortsJson(ports) : ResultReport::PortsText(ports));
    // Ports named on the command line are the ones the caller wants to use.
    for (const PortStatus& p : ports) {
        for (const std::string& wanted : options.ports) {
            if (!p.usable && PortCheck::Check(wanted).devicePath == p.devicePath) {
                return kExitPort;
            }
        }
    }
    return kExitOk;
}

bool GatherSecrets(const CliOptions& options, PortSession::Secrets& secrets, std::string& error) {
    const int language = options.language;
    auto password = SecretInput::Get(options.password, cli_texts::kPasswordPrompt(language), error);
    if (!password) {
        return false;
    }
    secrets.password = *password;
    if (options.command != CliCommand::Passwd) {
        return true;
    }
    auto newPassword = SecretInput::Get(options.newPassword, cli_texts::kNewPasswordPrompt(language), error);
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
        PrintOut(CliHelpText());
        return kExitOk;
    }
    if (options.command == CliCommand::Ports) {
        return RunPorts(options);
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
    PrintOut(options.json ? ResultReport::Json(options, results) : ResultReport::Text(options, results));
    return ResultReport::ExitCode(results);
}

}  // namespace oxt
