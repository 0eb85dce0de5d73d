#include "cli/ResultReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "cli/CliTexts.h"

namespace oxt {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

const char* CommandName(CliCommand command) {
    switch (command) {
        case CliCommand::Help:
            return "help";
        case CliCommand::Ports:
            return "ports";
        case CliCommand::Login:
            return "login";
        case CliCommand::Receive:
            return "receive";
        case CliCommand::Transmit:
            return "transmit";
        case CliCommand::Verify:
            return "verify";
        case CliCommand::Diff:
            return "diff";
        case CliCommand::Passwd:
            return "passwd";
    }
    return "";
}

const char* FaultId(SerialFault fault) {
    switch (fault) {
        case SerialFault::None:
            return "none";
        case SerialFault::Absent:
            return "absent";
        case SerialFault::PermissionDenied:
            return "permission";
        case SerialFault::Busy:
            return "busy";
        case SerialFault::NotSerial:
            return "not-serial";
        case SerialFault::OwnTerminal:
            return "own-terminal";
        case SerialFault::BadSetting:
            return "bad-setting";
        case SerialFault::Io:
            return "io";
        case SerialFault::Other:
            return "other";
    }
    return "other";
}

QJsonArray Strings(const std::vector<std::string>& texts) {
    QJsonArray array;
    for (const std::string& text : texts) {
        array.append(Q(text));
    }
    return array;
}

}  // namespace

int ResultReport::ExitCode(const std::vector<PortResult>& results) {
    int code = kExitOk;
    for (const PortResult& r : results) {
        code = std::max(code, ExitCodeOf(r.outcome));
    }
    return code;
}

std::string ResultReport::Text(const CliOptions& options, const std::vector<PortResult>& results) {
    const int language = options.language;
    std::string out;
    for (const PortResult& r : results) {
        out += r.port + "  " + std::string(OutcomeText(r.outcome, language));
        out += "  " + std::string(cli_texts::kFirmware(language)) + " " +
               (r.firmware.empty() ? "-" : r.firmware);
        if (!r.failure.empty()) {
            out += "  " + (r.failurePage.empty() || r.outcome == PortOutcome::Differs
                               ? r.failure
                               : r.failurePage + ": " + r.failure);
        }
        out += "\n";
        if (r.compared) {
            if (r.differences.empty()) {
                out += "  " + Format(cli_texts::kSame(language), options.inPath.c_str()) + "\n";
            } else {
                out += "  " +
                       Format(cli_texts::kDifferences(language), static_cast<int>(r.differences.size()),
                              options.inPath.c_str()) +
                       "\n";
                for (const ParameterDifference& d : r.differences) {
                    out += "    " + ParameterDiff::Describe(d, language) + "\n";
                }
            }
        }
        if (!r.outputPath.empty()) {
            out += "  " + Format(cli_texts::kSaved(language), r.outputPath.c_str()) + "\n";
        }
    }
    return out;
}

std::string ResultReport::Json(const CliOptions& options, const std::vector<PortResult>& results) {
    QJsonArray ports;
    for (const PortResult& r : results) {
        QJsonObject port{
            {"port", Q(r.port)},
            {"outcome", OutcomeId(r.outcome)},
            {"exitCode", ExitCodeOf(r.outcome)},
            {"firmware", r.firmware.empty() ? QJsonValue() : QJsonValue(Q(r.firmware))},
            {"messages", Strings(r.messages)},
            {"warnings", Strings(r.warnings)},
        };
        port["failure"] =
            r.failure.empty()
                ? QJsonValue()
                : QJsonValue(QJsonObject{
                      {"text", Q(r.failure)},
                      {"page", r.failurePage.empty() ? QJsonValue() : QJsonValue(Q(r.failurePage))}});
        if (!r.outputPath.empty()) {
            port["output"] = Q(r.outputPath);
        }
        if (r.compared) {
            QJsonArray differences;
            for (const ParameterDifference& d : r.differences) {
                differences.append(QJsonObject{
                    {"section", Q(d.section)},
                    {"key", Q(d.key)},
                    {"page", d.page.empty() ? QJsonValue() : QJsonValue(Q(d.page))},
                    {"item", Q(d.item)},
                    {"terminal", d.inTerminal ? QJsonValue(Q(d.terminalValue)) : QJsonValue()},
                    {"file", d.inFile ? QJsonValue(Q(d.fileValue)) : QJsonValue()},
                });
            }
            port["differences"] = differences;
        }
        ports.append(port);
    }
    QJsonObject root{
        {"command", CommandName(options.command)},
        {"exitCode", ExitCode(results)},
        {"ports", ports},
    };
    if (!options.inPath.empty()) {
        root["file"] = Q(options.inPath);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

std::string ResultReport::PortsText(const std::vector<PortStatus>& ports) {
    if (ports.empty()) {
        return "No serial ports found.\n";
    }
    std::string out;
    for (const PortStatus& p : ports) {
        out += PortCheck::Describe(p) + "\n";
    }
    return out;
}

std::string ResultReport::PortsJson(const std::vector<PortStatus>& ports) {
    QJsonArray array;
    for (const PortStatus& p : ports) {
        array.append(QJsonObject{
            {"name", Q(p.name)},
            {"friendlyName", p.friendlyName.empty() ? QJsonValue() : QJsonValue(Q(p.friendlyName))},
            {"device", Q(p.devicePath)},
            {"usable", p.usable},
            {"fault", p.usable ? QJsonValue() : QJsonValue(FaultId(p.fault))},
            {"reason", p.usable ? QJsonValue() : QJsonValue(Q(p.reason))},
        });
    }
    return QJsonDocument(QJsonObject{{"command", "ports"}, {"ports", array}})
        .toJson(QJsonDocument::Indented)
        .toStdString();
}

}  // namespace oxt
