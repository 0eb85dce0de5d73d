#include "cli/Oxtctl.h"

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "OxtVersion.h"
#include "cli/CliOptions.h"
#include "cli/CliTexts.h"
#include "cli/Console.h"
#include "cli/PortCheck.h"
#include "cli/PortSession.h"
#include "cli/ResultReport.h"
#include "cli/SecretInput.h"
#include "cli/UnitsFile.h"
#include "platform/OutputFile.h"
#include "platform/PortNames.h"
#include "platform/ProfileDocument.h"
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

// A terminal to work on and the setting file it gets.
struct Job {
    std::string port;
    std::string inPath;  // empty: --in
    int row = 0;         // --units: its row
    const Unit* unit = nullptr;
};

void RunUntilFinished(std::vector<std::unique_ptr<PortSession>>& sessions) {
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
}

// transmit --units: one setting file per unit, written in folder, each checked by every page before
// any port opens. An empty text when all pass; else why, naming the row and, when it can be told,
// the column whose cell the refusing page owns.
std::string PrepareUnits(const CliOptions& options, const QTemporaryDir& folder, UnitsFile& units,
                         std::vector<Job>& jobs) {
    const int language = options.language;
    const QFileInfo in(QString::fromStdString(options.inPath));
    if (!in.isFile() || in.isSymLink()) {
        const LocalText& why =
            in.exists() || in.isSymLink() ? cli_texts::kNotRegularFile : cli_texts::kFileMissing;
        return Format(why(language), options.inPath.c_str());
    }
    ProfileDocument site;
    if (!site.Load(options.inPath)) {
        return Format(cli_texts::kCannotRead(language), options.inPath.c_str(), std::strerror(errno));
    }
    std::string error;
    auto read = UnitsFile::Read(options.unitsPath, site, language, error);
    if (!read) {
        return error;
    }
    units = std::move(*read);
    // --port picks units out of the file; each must be one of its rows.
    for (const std::string& port : options.ports) {
        const bool listed = std::any_of(units.units.begin(), units.units.end(), [&](const Unit& u) {
            return DevicePath(u.port) == DevicePath(port);
        });
        if (!listed) {
            return Format(cli_texts::kUnitsPortsDiffer(language), port.c_str(), options.unitsPath.c_str());
        }
    }
    if (!folder.isValid()) {
        return "cannot create a temporary folder";
    }
    for (const Unit& unit : units.units) {
        const bool picked =
            options.ports.empty() ||
            std::any_of(options.ports.begin(), options.ports.end(),
                        [&](const std::string& p) { return DevicePath(p) == DevicePath(unit.port); });
        if (!picked) {
            continue;
        }
        // Settings hold passwords and PINs: Save makes the file the owner's only.
        const std::string path =
            folder.filePath(QString::fromStdString(FilePrefix(unit.port) + ".txt")).toStdString();
        if (!units.SettingOf(site, unit).Save(path)) {
            return Format(cli_texts::kCannotWrite(language), path.c_str(), std::strerror(errno));
        }
        jobs.push_back(Job{unit.port, path, unit.row, &unit});
    }

    Console console = Console::ForStandardError();
    std::vector<std::unique_ptr<PortSession>> checks;
    for (const Job& job : jobs) {
        checks.push_back(std::make_unique<PortSession>(options, job.port, PortSession::Secrets{}, console,
                                                       job.port, job.inPath));
        checks.back()->SetCheckOnly();
    }
    RunUntilFinished(checks);
    console.Finish();
    for (size_t i = 0; i < jobs.size(); ++i) {
        const PortResult& result = checks[i]->Result();
        if (result.outcome == PortOutcome::Ok) {
            continue;
        }
        const std::string why =
            result.failurePage.empty() ? result.failure : result.failurePage + ": " + result.failure;
        const Unit& unit = *jobs[i].unit;
        for (size_t c = 0; c < units.columns.size(); ++c) {
            const UnitColumn& column = units.columns[c];
            if (!unit.values[c].empty() && !result.failurePage.empty() &&
                ParameterDiff::PageOf(column.section, column.key, language) == result.failurePage) {
                return Format(cli_texts::kUnitsCell(language), options.unitsPath.c_str(), unit.row,
                              column.header.c_str(), why.c_str());
            }
        }
        return Format(cli_texts::kUnitsRow(language), options.unitsPath.c_str(), unit.row, why.c_str());
    }
    return {};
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
    if (options.command == CliCommand::Version) {
        return PrintResult(std::string("oxtctl ") + OXT_VERSION + "\n", kExitOk);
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

    std::vector<Job> jobs;
    UnitsFile units;
    QTemporaryDir unitsFolder;
    if (!options.unitsPath.empty()) {
        if (const std::string refused = PrepareUnits(options, unitsFolder, units, jobs); !refused.empty()) {
            std::fprintf(stderr, "oxtctl: %s\n", refused.c_str());
            return kExitUsage;
        }
    } else {
        for (const std::string& port : options.ports) {
            jobs.push_back(Job{port, {}, 0, nullptr});
        }
    }

    PortSession::Secrets secrets;
    std::string error;
    if (!GatherSecrets(options, secrets, error)) {
        return UsageError(error);
    }

    Console console = Console::ForStandardError();
    const bool several = jobs.size() > 1;
    std::vector<std::unique_ptr<PortSession>> sessions;
    sessions.reserve(jobs.size());
    for (const Job& job : jobs) {
        sessions.push_back(std::make_unique<PortSession>(options, job.port, secrets, console,
                                                         several ? job.port : std::string(), job.inPath));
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
    RunUntilFinished(sessions);
    console.Finish();

    std::vector<PortResult> results;
    results.reserve(sessions.size());
    for (const auto& session : sessions) {
        results.push_back(session->Result());
    }
    sessions.clear();
    int code = ResultReport::ExitCode(results);
    // The report is written whatever the ports' outcomes, so a run that failed on some is on record.
    if (!options.reportPath.empty() && !ResultReport::WriteReportFile(options.reportPath, results, error)) {
        std::fprintf(stderr, "oxtctl: %s\n",
                     Format(cli_texts::kCannotWrite(options.language),
                            OutputFile::FullPath(options.reportPath).c_str(), error.c_str())
                         .c_str());
        code = std::max(code, kExitFile);
    }
    return PrintResult(
        options.json ? ResultReport::Json(options, results) : ResultReport::Text(options, results), code);
}

}  // namespace oxt
