/*
 * Turns the results of a run into what oxtctl prints or writes. It builds text or a JSON object
 * with one entry per port for standard output, a CSV or JSON units report for --report, and a list
 * of serial ports. The helpers in the anonymous namespace map enum values to the fixed ids the
 * JSON carries, and shape CSV cells so a spreadsheet opens them as text. The builders only return
 * strings; WriteReportFile alone touches the file system, handing the chosen text to
 * OutputFile::Write. Json puts the same value that ExitCode computes at its root.
 */
#include "cli/ResultReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/CliTexts.h"
#include "platform/OutputFile.h"

namespace oxt {
namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// These are fixed names for the JSON "command" field; a value the switch does not list falls
// through to an empty string.
const char* CommandName(CliCommand command) {
    switch (command) {
        case CliCommand::Help:
            return "help";
        case CliCommand::Version:
            return "version";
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

// These are ids for a port's fault in PortsJson; a value the switch does not list maps to "other",
// the same as SerialFault::Other.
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
        case SerialFault::Unreachable:
            return "unreachable";
        case SerialFault::Other:
            return "other";
    }
    return "other";
}

// Copies each text in order into a JSON array; an empty vector gives [].
QJsonArray Strings(const std::vector<std::string>& texts) {
    QJsonArray array;
    for (const std::string& text : texts) {
        array.append(Q(text));
    }
    return array;
}

// The first failed item as the result line gives it.
std::string FirstFailure(const PortResult& r) {
    // The page prefix is left off when there is no failure text, when there is no page, and for a
    // Differs outcome. Otherwise page "Limits" and failure "out of range" give "Limits: out of
    // range".
    if (r.failure.empty() || r.failurePage.empty() || r.outcome == PortOutcome::Differs) {
        return r.failure;
    }
    return r.failurePage + ": " + r.failure;
}

// A number, as a spreadsheet reads one: an optional minus, digits, and an optional fraction.
bool IsNumber(std::string_view text) {
    if (text.starts_with('-')) {
        text.remove_prefix(1);
    }
    // With no point, find returns npos, substr(0, npos) keeps the whole text, and the fraction
    // stays empty.
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // all_of is true on an empty part, so the explicit empty checks below do the rejecting.
    auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // "-12.5" gives whole "12" and fraction "5", so it passes. "-12." fails because a point is
    // followed by nothing. "-.5" and a bare "-" fail because the whole part is empty.
    return !whole.empty() && digits(whole) && digits(fraction) &&
           (point == std::string_view::npos || !fraction.empty());
}

// A cell a spreadsheet would take for a formula: its first character starts one, unless the cell is a
// plain negative number (a signal level).
bool StartsFormula(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    // A '-' counts only when the text is not a plain number, so "-73" stays as is while "-A1" is
    // marked.
    switch (text.front()) {
        case '=':
        case '+':
        case '@':
        case '\t':
        case '\r':
            return true;
        case '-':
            return !IsNumber(text);
        default:
            return false;
    }
}

std::string CsvField(const std::string& text) {
    // Text from a terminal or a port name must stay text: a leading quote inside the quoted cell keeps
    // a spreadsheet from running it.
    const bool formula = StartsFormula(text);
    // A cell is quoted when it starts a formula or holds a comma, a double quote or a line end;
    // any other text goes out unchanged.
    if (!formula && text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    // Each double quote inside is doubled, so a"b becomes "a""b". A formula cell also gets an
    // apostrophe after the opening quote, so =SUM(A1) becomes "'=SUM(A1)".
    std::string quoted = formula ? "\"'" : "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// Fixed notation with one decimal, rounded by QString::number: 2.46 gives "2.5".
std::string Seconds(double seconds) {
    return QString::number(seconds, 'f', 1).toStdString();
}

}  // namespace

// Rows end in CRLF, the header included, and the nine header names line up with the nine fields
// built below. An empty results vector gives just the header line.
std::string ResultReport::UnitsCsv(const std::vector<PortResult>& results) {
    std::string out = "port,firmware,signal,start,duration_s,outcome,first_failure,verify,backup\r\n";
    for (const PortResult& r : results) {
        const std::vector<std::string> fields = {r.port,
                                                 r.firmware,
                                                 r.signal,
                                                 r.startTime,
                                                 Seconds(r.durationSeconds),
                                                 OutcomeId(r.outcome),
                                                 FirstFailure(r),
                                                 VerifyId(r.verify),
                                                 r.backupPath};
        for (size_t i = 0; i < fields.size(); ++i) {
            // The comma goes before every field but the first, so a row never starts or ends with
            // a separator.
            out += (i == 0 ? "" : ",") + CsvField(fields[i]);
        }
        out += "\r\n";
    }
    return out;
}

std::string ResultReport::UnitsJson(const std::vector<PortResult>& results) {
    // Empty strings become JSON null rather than "", so a consumer can test for absence; port and
    // start are written as strings even when empty.
    auto orNull = [](const std::string& text) { return text.empty() ? QJsonValue() : QJsonValue(Q(text)); };
    QJsonArray units;
    for (const PortResult& r : results) {
        // durationSeconds is rounded through Seconds and parsed back, so the JSON number matches
        // the CSV column: 3.14159 gives 3.1.
        units.append(QJsonObject{
            {"port", Q(r.port)},
            {"firmware", orNull(r.firmware)},
            {"signal", orNull(r.signal)},
            {"start", Q(r.startTime)},
            {"durationSeconds", QString::fromStdString(Seconds(r.durationSeconds)).toDouble()},
            {"outcome", OutcomeId(r.outcome)},
            {"firstFailure", orNull(FirstFailure(r))},
            {"verify", orNull(VerifyId(r.verify))},
            {"backup", orNull(r.backupPath)},
        });
    }
    return QJsonDocument(QJsonObject{{"units", units}}).toJson(QJsonDocument::Indented).toStdString();
}

bool ResultReport::WriteReportFile(const std::string& path, const std::vector<PortResult>& results,
                                   std::string& error) {
    // The format follows only the path's ending, compared case-sensitively: "out.json" gives JSON,
    // while "out.JSON" or "out.csv" gives CSV.
    const std::string text = path.ends_with(".json") ? UnitsJson(results) : UnitsCsv(results);
    // errno is cleared first, so a failure that leaves it untouched is reported as EIO rather than
    // as an earlier, unrelated error.
    errno = 0;
    if (!OutputFile::Write(path, text, FileAccess::kShared)) {
        error = std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

int ResultReport::ExitCode(const std::vector<PortResult>& results) {
    // Starts from kExitOk and keeps the largest ExitCodeOf, whichever port it came from; an empty
    // list yields kExitOk.
    int code = kExitOk;
    for (const PortResult& r : results) {
        code = std::max(code, ExitCodeOf(r.outcome));
    }
    return code;
}

// For each port, the first line gives the port, the outcome in options.language, the firmware ("-"
// when unknown), and the failure under the same page rule as FirstFailure. Indented lines follow
// for the comparison, the saved output and the backup, each only when present.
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
        // A compared port with no differences gets the same-as-file line naming options.inPath;
        // otherwise it gets a count line and then one further-indented line per difference.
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
        if (!r.backupPath.empty()) {
            out += "  " + Format(cli_texts::kBackupSaved(language), r.backupPath.c_str()) + "\n";
        }
    }
    return out;
}

std::string ResultReport::Json(const CliOptions& options, const std::vector<PortResult>& results) {
    QJsonArray ports;
    for (const PortResult& r : results) {
        // Unlike the text, each port carries its own exit code, messages and warnings.
        QJsonObject port{
            {"port", Q(r.port)},
            {"outcome", OutcomeId(r.outcome)},
            {"exitCode", ExitCodeOf(r.outcome)},
            {"firmware", r.firmware.empty() ? QJsonValue() : QJsonValue(Q(r.firmware))},
            {"messages", Strings(r.messages)},
            {"warnings", Strings(r.warnings)},
        };
        // failure is always present, as null when there is none; it is an object, so scripts get
        // text and page apart, and page is null when none was given.
        port["failure"] =
            r.failure.empty()
                ? QJsonValue()
                : QJsonValue(QJsonObject{
                      {"text", Q(r.failure)},
                      {"page", r.failurePage.empty() ? QJsonValue() : QJsonValue(Q(r.failurePage))}});
        if (!r.outputPath.empty()) {
            port["output"] = Q(r.outputPath);
        }
        // The verify and backup keys appear only when the run asked for them. Their absence means
        // the feature was not requested, while null means it did not happen for this port.
        if (options.verify) {
            port["verify"] = r.verify == VerifyResult::NotRun ? QJsonValue() : QJsonValue(VerifyId(r.verify));
        }
        if (!options.backupDir.empty()) {
            port["backup"] = r.backupPath.empty() ? QJsonValue() : QJsonValue(Q(r.backupPath));
        }
        // differences appears only for a compared port, so an empty array then means no
        // difference. terminal or file is null when the parameter exists only on the other side.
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
    // file is added only when an input file was given; exitCode above uses the same fold as
    // ExitCode.
    if (!options.inPath.empty()) {
        root["file"] = Q(options.inPath);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

std::string ResultReport::PortsText(const std::vector<PortStatus>& ports) {
    // An empty list gives a fixed English message; otherwise each port gets one line from
    // PortCheck::Describe.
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
        // fault and reason are null for a usable port, and friendlyName is null when empty.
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
