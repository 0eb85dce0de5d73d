/*
 * Tests for how a run's results are reported. They check the outcome table against the README, the
 * exit code over several ports, the text and JSON forms of per-port results, and the port listing.
 * They also check how HeadlessLoginView picks a port and baud rate by exact name, and that CSV
 * cells taken from outside never begin a spreadsheet formula. Results are built with the Result
 * helper and read back with Qt's JSON parser or with CsvTable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/CsvTable.h"
#include "cli/HeadlessLoginView.h"
#include "cli/ResultReport.h"

namespace oxt {
namespace {

// Sets only the port and outcome; each test fills in the other fields it needs.
PortResult Result(std::string port, PortOutcome outcome) {
    PortResult r;
    r.port = std::move(port);
    r.outcome = outcome;
    return r;
}

TEST(OutcomeTable, EveryReportOutcomeMapsOnceAndTheReadmeListsEveryRow) {
    // OXT_SOURCE_DIR is a string literal joined to the file name at compile time, so the README of
    // the source tree is read, not one in the build folder.
    std::ifstream readme(OXT_SOURCE_DIR "/README.md");
    const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    for (const OutcomeRow& row : OutcomeTable()) {
        // Each row must appear verbatim as a Markdown table row: exit code, id in backticks, then
        // meaning.
        const std::string line =
            "| " + std::to_string(row.exitCode) + " | `" + row.id + "` | " + row.meaning + " |";
        EXPECT_NE(text.find(line), std::string::npos) << "README lacks: " << line;
        // ExitCodeOf must agree with the table's code, so the table and the function cannot drift
        // apart.
        EXPECT_EQ(ExitCodeOf(row.outcome), row.exitCode);
    }
    // Every report outcome must have exactly one row; a missing row and a doubled row both fail.
    for (Outcome outcome :
         {Outcome::Done, Outcome::TerminalRefused, Outcome::NoAnswer, Outcome::PortUnavailable,
          Outcome::FileError, Outcome::InputRefused, Outcome::Interrupted}) {
        const auto rows = std::count_if(OutcomeTable().begin(), OutcomeTable().end(),
                                        [&](const OutcomeRow& row) { return row.report == outcome; });
        EXPECT_EQ(rows, 1) << OutcomeName(outcome);
    }
}

// The run's code is the highest-ranked of its ports. Ok with NoAnswer gives 1, BadInput with
// Refused gives 2, and PortUnavailable with Ok gives 3.
TEST(ResultReport, TheExitCodeIsTheWorstOfAnyPort) {
    EXPECT_EQ(ResultReport::ExitCode({Result("a", PortOutcome::Ok), Result("b", PortOutcome::Ok)}), 0);
    EXPECT_EQ(ResultReport::ExitCode({Result("a", PortOutcome::Ok), Result("b", PortOutcome::NoAnswer)}), 1);
    EXPECT_EQ(ResultReport::ExitCode({Result("a", PortOutcome::Differs)}), 1);
    EXPECT_EQ(ResultReport::ExitCode({Result("a", PortOutcome::BadInput), Result("b", PortOutcome::Refused)}),
              2);
    EXPECT_EQ(
        ResultReport::ExitCode({Result("a", PortOutcome::PortUnavailable), Result("b", PortOutcome::Ok)}), 3);
    // An interrupt outweighs any fault: the run as a whole was stopped.
    EXPECT_EQ(
        ResultReport::ExitCode({Result("a", PortOutcome::Interrupted), Result("b", PortOutcome::FileError)}),
        130);
}

TEST(ResultReport, OneLinePerPortWithOutcomeFirmwareAndFirstFailure) {
    CliOptions options;
    options.command = CliCommand::Transmit;
    // With Portuguese chosen, the outcome word is translated (recusado), while the Ok outcome
    // still reads ok.
    options.language = kPortuguese;
    PortResult ok = Result("/dev/pts/3", PortOutcome::Ok);
    ok.firmware = "B02.13.07";
    PortResult bad = Result("/dev/pts/4", PortOutcome::Refused);
    bad.firmware = "B02.13.07";
    bad.failure = "Erro: Falha ao escrever parâmetro [5].Erro Por favor, insira um número na posição 0815!";
    bad.failurePage = "Bloqueios(saintes)";
    // Each line is port, outcome, and firmware. For a failure, it then adds the page name, a colon
    // and the first failure text, with two spaces between fields.
    EXPECT_EQ(
        ResultReport::Text(options, {ok, bad}),
        "/dev/pts/3  ok  firmware B02.13.07\n"
        "/dev/pts/4  recusado  firmware B02.13.07  Bloqueios(saintes): Erro: Falha ao escrever parâmetro "
        "[5].Erro Por favor, insira um número na posição 0815!\n");
}

TEST(ResultReport, JsonCarriesTheSameFacts) {
    CliOptions options;
    options.command = CliCommand::Verify;
    options.inPath = "site.txt";
    PortResult r = Result("ttyUSB0", PortOutcome::Differs);
    r.firmware = "B02.13.07";
    r.compared = true;
    r.differences.push_back({"PARA", "3005", "Forbids(Outgoing calls)",
                             "Enable Black List(Outgoing), position 0815", true, true, "999", "555", "999",
                             "555"});
    // This difference has an empty terminal value, which the JSON form gives as null rather than
    // as an empty string.
    r.differences.push_back(
        {"PARA", "9630", "Hot Line", "Hot Line Number", false, true, "", "123", "", "123"});
    // The first failure is the first difference described. The text line then reads "page / item:
    // terminal …, file …".
    r.failure = ParameterDiff::Describe(r.differences[0], kEnglish);
    r.messages = {"a box"};
    PortResult down = Result("ttyUSB1", PortOutcome::PortUnavailable);
    down.failure = "Error: Can`t open Port:  ttyUSB1 !";

    const std::string text = ResultReport::Text(options, {r, down});
    // A compared port also gets an indented line counting its differences from the named input
    // file.
    EXPECT_NE(
        text.find(
            "ttyUSB0  differs  firmware B02.13.07  Forbids(Outgoing calls) / Enable Black List(Outgoing), "
            "position 0815: terminal \"999\", file \"555\"\n  2 items differ from site.txt:\n"),
        std::string::npos)
        << text;
    // A port without firmware shows a dash in its place.
    EXPECT_NE(text.find("ttyUSB1  port unavailable  firmware -  Error: Can`t open Port:  ttyUSB1 !\n"),
              std::string::npos)
        << text;

    QJsonParseError error{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromStdString(ResultReport::Json(options, {r, down})), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    const QJsonObject root = doc.object();
    EXPECT_EQ(root["command"].toString(), "verify");
    // The document's exitCode is the worst over both ports: 3 from the unavailable port outranks
    // the 1 from the difference.
    EXPECT_EQ(root["exitCode"].toInt(), 3);
    EXPECT_EQ(root["file"].toString(), "site.txt");
    const QJsonArray ports = root["ports"].toArray();
    ASSERT_EQ(ports.size(), 2);
    const QJsonObject first = ports[0].toObject();
    EXPECT_EQ(first["port"].toString(), "ttyUSB0");
    EXPECT_EQ(first["outcome"].toString(), "differs");
    EXPECT_EQ(first["exitCode"].toInt(), 1);
    EXPECT_EQ(first["firmware"].toString(), "B02.13.07");
    EXPECT_EQ(first["messages"].toArray().size(), 1);
    const QJsonArray differences = first["differences"].toArray();
    ASSERT_EQ(differences.size(), 2);
    EXPECT_EQ(differences[0].toObject()["item"].toString(), "Enable Black List(Outgoing), position 0815");
    EXPECT_EQ(differences[0].toObject()["terminal"].toString(), "999");
    EXPECT_TRUE(differences[1].toObject()["terminal"].isNull());
    const QJsonObject second = ports[1].toObject();
    // Outcome ids in JSON use hyphens where the text form uses spaces.
    EXPECT_EQ(second["outcome"].toString(), "port-unavailable");
    EXPECT_TRUE(second["firmware"].isNull());
    EXPECT_EQ(second["failure"].toObject()["text"].toString(), "Error: Can`t open Port:  ttyUSB1 !");
    // A port that was never compared has no differences key at all.
    EXPECT_FALSE(second.contains("differences"));
}

TEST(ResultReport, PortsListsEachWithItsReason) {
    // Fields in order: name, friendly name, device path, usable, fault, reason.
    PortStatus free{"ttyUSB0", "USB Serial (ttyUSB0)", "/dev/ttyUSB0", true, SerialFault::None, ""};
    PortStatus denied{"ttyS1",
                      "",
                      "/dev/ttyS1",
                      false,
                      SerialFault::PermissionDenied,
                      "Permission denied on /dev/ttyS1. Join the group \"dialout\"."};
    // A port without a friendly name leaves that field out of its text line. An unusable port
    // prints "unavailable:" and its reason instead of ok.
    EXPECT_EQ(ResultReport::PortsText({free, denied}),
              "ttyUSB0  USB Serial (ttyUSB0)  ok\n"
              "ttyS1  unavailable: Permission denied on /dev/ttyS1. Join the group \"dialout\".\n");
    const QJsonArray ports =
        QJsonDocument::fromJson(QByteArray::fromStdString(ResultReport::PortsJson({free, denied})))
            .object()["ports"]
            .toArray();
    ASSERT_EQ(ports.size(), 2);
    EXPECT_TRUE(ports[0].toObject()["usable"].toBool());
    EXPECT_TRUE(ports[0].toObject()["fault"].isNull());
    // Faults are named by short ids in JSON, and an empty friendly name becomes null.
    EXPECT_EQ(ports[1].toObject()["fault"].toString(), "permission");
    EXPECT_TRUE(ports[1].toObject()["friendlyName"].isNull());
    // An empty list gives a sentence rather than empty output.
    EXPECT_EQ(ResultReport::PortsText({}), "No serial ports found.\n");
}

TEST(HeadlessLoginView, PicksExactlyTheNamedPortAndBaudRate) {
    // The view is given the names to look for and two callbacks that these tests leave doing
    // nothing.
    HeadlessLoginView view(
        {"ttyUSB1", "9600", "1234", 3}, [](std::string_view, int) {}, [](const OperationReport&) {});
    view.SetPortList({"ttyUSB1", "ttyUSB10"}, 1);  // the dialog's own rule would pick the last match
    view.SetBaudList({"2400", "4800", "9600", "19200"}, 3);
    // The exact name ttyUSB1 wins at index 0 over ttyUSB10, whatever index the list offers as its
    // own choice.
    EXPECT_EQ(view.PortSelection(), 0);
    // 9600 is at index 2 of the baud list.
    EXPECT_EQ(view.BaudSelection(), 2);
    EXPECT_EQ(view.LanguageSelection(), 2);
    view.SetPortList({"ttyUSB10"}, 0);
    // The exact name is required: ttyUSB10 alone does not match ttyUSB1.
    EXPECT_EQ(view.PortSelection(), -1) << "no entry is the named port: none is chosen";
}

}  // namespace
}  // namespace oxt

namespace oxt {
namespace {

// The data row of a one-unit CSV report, parsed back as a spreadsheet's import would split it.
std::vector<std::string> CsvRow(const PortResult& r) {
    // The report holds a header row and one unit row, which is why exactly two records are
    // expected.
    const CsvTable table = CsvTable::Parse(ResultReport::UnitsCsv({r}));
    EXPECT_EQ(table.fault, CsvTable::Fault::None);
    EXPECT_EQ(table.records.size(), 2u);
    // On a wrong count, an empty row is returned so the caller's size assertion fails instead of
    // indexing past the end.
    return table.records.size() == 2 ? table.records[1] : std::vector<std::string>();
}

TEST(UnitsCsv, CellsFromOutsideNeverStartAFormula) {
    struct Case {
        std::string text;
        std::string cell;  // as the CSV holds it, unquoted
    };
    // Text beginning with =, +, -, @, tab or CR gets a leading apostrophe. A minus that begins a
    // plain number such as -73 or -7.5 is left alone, as is any text where such a character is not
    // first.
    const Case cases[] = {
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
        {"+1+2", "'+1+2"},
        {"-1+2", "'-1+2"},
        {"-cmd", "'-cmd"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tB02", "'\tB02"},
        {"\rB02", "'\rB02"},
        {"-73", "-73"},
        {"-7.5", "-7.5"},
        {"B02.13.07", "B02.13.07"},
        {"a=b", "a=b"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The same text is fed into every column that comes from outside, so one case checks them
        // all at once.
        PortResult r = Result(c.text, PortOutcome::Refused);
        r.firmware = c.text;
        r.failure = c.text;
        r.signal = c.text;
        const std::vector<std::string> row = CsvRow(r);
        // The unit row has nine columns; the four checked here are the ones that carry outside
        // text.
        ASSERT_EQ(row.size(), 9u);
        for (int column : {0, 1, 2, 6}) {  // port, firmware, signal, first failure
            EXPECT_EQ(row[column], c.cell) << "column " << column;
        }
    }
}

}  // namespace
}  // namespace oxt
