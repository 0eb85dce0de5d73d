/*
 * Runs the built oxtctl against simulated terminals for batch work: transmit with a read back
 * (--verify), backups taken before writing, per-unit values from a CSV file, and JSON or CSV
 * reports. The OxtctlBatch fixture first receives a populated terminal into site.txt in its own
 * folder. That file is the setting each test transmits, and SiteWith saves copies of it with one
 * parameter changed. Checks cover oxtctl's exit code and output, the report files, and what each
 * simulator received. CommandsFrom returns the simulator's 1-based command numbers, which the
 * tests compare to prove order, such as a read back after the last store, or a backup on disk
 * while write access is still pending.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/PortNames.h"
#include "platform/ProfileDocument.h"
#include "support/OxtctlFolderTest.h"
#include "support/OxtctlProcess.h"
#include "support/PopulatedTerminal.h"
#include "support/SettingEntries.h"
#include "support/SimProcess.h"

// oxtctl's batch work (transmit --verify, --backup, --units, --report) against simulated terminals.
namespace oxt {
namespace {

using namespace std::chrono_literals;
using test::OxtctlRun;
using test::SimProcess;

// Computed once, when the file's statics are initialised, and appended to every oxtctl command
// line in this file.
const std::vector<std::string> kFast = test::FastOxtctlTimings();

// The fast timings go after the caller's arguments, so the subcommand stays first on the command
// line.
std::vector<std::string> Args(std::vector<std::string> args) {
    args.insert(args.end(), kFast.begin(), kFast.end());
    return args;
}

// Only regular files directly inside folder are listed, each as folder/name. A folder that does
// not exist gives an empty list, so a size check then fails instead of throwing.
std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files)) {
        names.push_back(folder + "/" + name.toStdString());
    }
    return names;
}

// The indexes (from 1, as the simulator counts) of the commands that begin with prefix.
std::vector<size_t> CommandsFrom(const SimProcess& sim, const std::string& prefix) {
    const std::vector<std::string> commands = sim.Commands();
    std::vector<size_t> found;
    for (size_t i = 0; i < commands.size(); ++i) {
        if (commands[i].starts_with(prefix)) {
            // i + 1 converts to the simulator's numbering: the first command is reported as 1.
            // Results can then be compared with numbers passed to simulator options such as
            // --late.
            found.push_back(i + 1);
        }
    }
    return found;
}

// The login proves the password with the same command that opens write access: a write needs more.
bool WriteAccessAsked(const SimProcess& sim) {
    // One match is the login alone. A second AT+WPAR=9996 means oxtctl went on to ask for write
    // access, so more than one match means a write was attempted.
    return CommandsFrom(sim, "AT+WPAR=9996").size() > 1;
}

void WriteText(const std::string& path, const std::string& text) {
    QFile file(QString::fromStdString(path));
    // An ASSERT in a void helper returns only from this helper. The test goes on, with a fatal
    // failure recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

class OxtctlBatch : public test::OxtctlFolderTest {
  protected:
    void SetUp() override {
        OxtctlFolderTest::SetUp();
        // If the base SetUp already failed fatally, no receive is attempted and m_site stays
        // empty.
        if (!HasFatalFailure()) {
            m_site = ReceivePopulated();
        }
    }

    // A setting every page accepts: what a populated terminal holds.
    const std::string& Site() const { return m_site; }
    // The site's setting with one parameter changed.
    std::string SiteWith(const std::string& name, const std::string& id, const std::string& value) {
        // Loads site.txt, puts the value in double quotes under PARA, and saves the result under
        // name in the test folder. For example, SiteWith("changed.txt", "3005", "4444") stores
        // "4444" for 3005. Failures are EXPECTs, so the path is returned even when a step failed.
        ProfileDocument doc;
        EXPECT_TRUE(doc.Load(m_site));
        EXPECT_TRUE(doc.WriteString("PARA", id, "\"" + value + "\""));
        const std::string path = Path(name);
        EXPECT_TRUE(doc.Save(path));
        return path;
    }

  private:
    // Receives from a simulator that holds the populated-terminal settings. The path is returned
    // even if the receive failed, and the failure is recorded by EXPECT_EQ.
    std::string ReceivePopulated() {
        SimProcess populated(test::PopulatedTerminalArgs());
        EXPECT_TRUE(populated.Started());
        const std::string file = Path("site.txt");
        const OxtctlRun run =
            Run(Args({"receive", "--port", populated.PtyPath(), "--password", "1234", "--out", file}));
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        return file;
    }

    // Path of the received populated setting. It is empty if SetUp failed before the receive.
    std::string m_site;
};

// One row of the transmit --verify table. It holds the simulator's options, the expected exit
// code, the port's outcome and verify fields, and a text the failure must contain.
struct VerifyCase {
    const char* name;
    std::vector<std::string> simArgs;
    int exitCode;
    const char* outcome;
    const char* verify;
    const char* named;  // in the port's failure; empty: none
};

class OxtctlTransmitVerify : public OxtctlBatch, public testing::WithParamInterface<VerifyCase> {};

TEST_P(OxtctlTransmitVerify, ReadsTheTerminalBackAndNamesTheFirstDifference) {
    const VerifyCase& c = GetParam();
    SimProcess sim(c.simArgs);
    ASSERT_TRUE(sim.Started());
    const std::string report = Path("report.json");
    const OxtctlRun run = Run(Args({"transmit", "--verify", "--port", sim.PtyPath(), "--password", "1234",
                                    "--in", Site(), "--json", "--report", report}));
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    // The JSON on standard output has one entry per port under ports. With one port, its entry is
    // at(0).
    const QJsonObject port = QJsonDocument::fromJson(QByteArray::fromStdString(run.out))
                                 .object()["ports"]
                                 .toArray()
                                 .at(0)
                                 .toObject();
    EXPECT_EQ(port["outcome"].toString(), c.outcome) << run.out;
    EXPECT_EQ(port["verify"].toString(), c.verify) << run.out;
    const std::string failure = port["failure"].toObject()["text"].toString().toStdString();
    // An empty named requires an empty failure text. Otherwise the failure text only needs to
    // contain named.
    EXPECT_TRUE(std::string(c.named).empty() ? failure.empty() : failure.find(c.named) != std::string::npos)
        << run.out;
    const std::vector<size_t> stores = CommandsFrom(sim, "AT&W");
    const std::vector<size_t> reads = CommandsFrom(sim, "AT+RPAR=");
    ASSERT_FALSE(stores.empty() || reads.empty());
    // Only the last numbers are compared. This proves the final read came after the final AT&W,
    // even when reads also happened earlier, as in the login.
    EXPECT_GT(reads.back(), stores.back()) << "the read back came after the write";

    QFile file(QString::fromStdString(report));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The --report file is separate from standard output and must hold exactly one unit. Its
    // outcome, verify and firstFailure fields must match the port entry above.
    const QJsonArray units = QJsonDocument::fromJson(file.readAll()).object()["units"].toArray();
    ASSERT_EQ(units.size(), 1);
    const QJsonObject unit = units.at(0).toObject();
    EXPECT_EQ(unit["port"].toString().toStdString(), sim.PtyPath());
    // B02.13.07 and -75 are the values every simulator here reports when started without
    // --firmware.
    EXPECT_EQ(unit["firmware"].toString(), "B02.13.07");
    EXPECT_EQ(unit["signal"].toString(), "-75");
    EXPECT_EQ(unit["outcome"].toString(), c.outcome);
    EXPECT_EQ(unit["verify"].toString(), c.verify);
    EXPECT_EQ(unit["firstFailure"].toString(), port["failure"].toObject()["text"].toString());
}

// In the second row, the simulator is started with --ignore-write 3005. Verify then finds the old
// value of 3005 at position 0815, reports differs and failed, and exits with 1.
INSTANTIATE_TEST_SUITE_P(
    Oxtctl, OxtctlTransmitVerify,
    testing::Values(VerifyCase{"HoldsWhatWasSent", {}, 0, "ok", "passed", ""},
                    VerifyCase{
                        "SilentlyKeepsAnOldValue",
                        {"--ignore-write", "3005"},
                        1,
                        "differs",
                        "failed",
                        "Forbids(Outgoing calls) / Enable Black List(Outgoing), position 0815: terminal "}),
    [](const testing::TestParamInfo<VerifyCase>& info) { return std::string(info.param.name); });

// SiteWith sets 3005 to 4444 in a copy of the site. That copy is transmitted with --backup, and
// the backup must hold the values the terminal had before the write.
TEST_F(OxtctlBatch, BackupIsOnDiskBeforeTheFirstWriteAndWritingItBackRestoresTheTerminal) {
    const std::string changed = SiteWith("changed.txt", "3005", "4444");
    const std::string backups = Path("backups");
    SimProcess first(test::PopulatedTerminalArgs());
    ASSERT_TRUE(first.Started());
    const OxtctlRun run = Run(Args(
        {"transmit", "--port", first.PtyPath(), "--password", "1234", "--in", changed, "--backup", backups}));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // The terminal now holds the changed file's value, while the backup must still equal Site().
    EXPECT_EQ(first.State().at("param.3005"), "4444");
    const std::vector<std::string> saved = Files(backups);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_NE(run.out.find("Backup saved in " + saved[0]), std::string::npos) << run.out;
    EXPECT_EQ(test::SettingEntries(saved[0]), test::SettingEntries(Site()))
        << "the backup holds what the terminal held";
    // The type bits are masked off with 0777: the folder must be 0700 and the backup file 0600.
    struct stat info {};
    ASSERT_EQ(::stat(backups.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(saved[0].c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A second terminal holds its answer to write access back: while it waits, the backup is whole.
    const std::vector<size_t> writeAccess = CommandsFrom(first, "AT+WPAR=9996");
    ASSERT_EQ(writeAccess.size(), 2u) << "the login's and the write's";
    const std::string laterBackups = Path("later-backups");
    std::vector<std::string> args = test::PopulatedTerminalArgs();
    // The command number comes from the first terminal. The second terminal starts from the same
    // populated arguments and receives the same file, so the write's AT+WPAR=9996 has the same
    // number there.
    args.insert(args.end(), {"--late", std::to_string(writeAccess.back()) + ":1500"});
    SimProcess second(args);
    ASSERT_TRUE(second.Started());
    // oxtctl runs on another thread, so this thread can inspect the folder while the answer is
    // held back. running.get() joins that thread below.
    auto running = std::async(std::launch::async, [&] {
        return Run(Args({"transmit", "--port", second.PtyPath(), "--password", "1234", "--in", changed,
                         "--backup", laterBackups}));
    });
    // Waits until two AT+WPAR=9996 commands marked '<' are in the transcript. The second of them
    // is the write's request, whose answer is being held back.
    ASSERT_TRUE(second.WaitForTranscript([](const auto& transcript) {
        return std::count_if(transcript.begin(), transcript.end(), [](const auto& e) {
                   return e.direction == '<' && e.text.starts_with("AT+WPAR=9996");
               }) == 2;
    }));
    const std::vector<std::string> early = Files(laterBackups);
    ASSERT_EQ(early.size(), 1u) << "no backup when write access was asked for";
    EXPECT_EQ(test::SettingEntries(early[0]), test::SettingEntries(Site()));
    EXPECT_EQ(running.get().exitCode, 0);

    // Restore: the backup written back, read back and found equal.
    const OxtctlRun restore = Run(
        Args({"transmit", "--verify", "--port", first.PtyPath(), "--password", "1234", "--in", saved[0]}));
    EXPECT_EQ(restore.exitCode, 0) << restore.out << restore.err;
    EXPECT_EQ(first.State().at("param.3005"), "300155104");
}

// A --backup path that is an existing file cannot hold a backup folder. oxtctl must exit 4, naming
// the path with a trailing slash, and must never ask for write access.
TEST_F(OxtctlBatch, ABackupThatCannotBeWrittenKeepsThePortFromWriting) {
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    WriteText(Path("a-file"), "not a folder");
    const OxtctlRun run = Run(Args({"transmit", "--port", sim.PtyPath(), "--password", "1234", "--in", Site(),
                                    "--backup", Path("a-file")}));
    EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
    EXPECT_NE(run.out.find("Cannot write " + Path("a-file") + "/"), std::string::npos) << run.out;
    EXPECT_FALSE(WriteAccessAsked(sim)) << "nothing was written";
}

TEST_F(OxtctlBatch, PerUnitValuesReachTheirTerminalsAndTheReportSaysWhatEachGot) {
    std::vector<std::unique_ptr<SimProcess>> sims;
    sims.push_back(std::make_unique<SimProcess>());
    sims.push_back(std::make_unique<SimProcess>(std::vector<std::string>{"--firmware", "B03.00.01"}));
    // The third simulator refuses the write of 8001. Its row becomes refused, and the run as a
    // whole exits with 1.
    sims.push_back(std::make_unique<SimProcess>(std::vector<std::string>{"--refuse-id", "8001:write"}));
    for (const auto& sim : sims) {
        ASSERT_TRUE(sim->Started());
    }
    // Quoted cells, a doubled quote in none, an empty cell keeping the file's value.
    const std::string units = Path("units.csv");
    WriteText(units, "port,PARA:3005,\"PARA:8001\"\r\n" + sims[0]->PtyPath() + ",\"1111\",2221\r\n" +
                         sims[1]->PtyPath() + ",1112,\r\n" + sims[2]->PtyPath() + ",1113,2223\r\n");
    const std::string report = Path("report.csv");
    // No --port is given: the ports come from the first column of the units file.
    const OxtctlRun run = Run(Args({"transmit", "--password", "1234", "--in", Site(), "--units", units,
                                    "--verify", "--backup", Path("backups"), "--report", report}));
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;

    EXPECT_EQ(sims[0]->State().at("param.3005"), "1111");
    EXPECT_EQ(sims[0]->State().at("param.8001"), "2221");
    EXPECT_EQ(sims[1]->State().at("param.3005"), "1112");
    EXPECT_EQ(sims[1]->State().at("param.8001"), "800155100") << "an empty cell keeps the file's value";

    QFile file(QString::fromStdString(report));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Rows end in CRLF. SkipEmptyParts drops the empty piece after the last CRLF, which leaves the
    // header and three rows.
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << lines.join("\n").toStdString();
    EXPECT_EQ(lines[0], "port,firmware,signal,start,duration_s,outcome,first_failure,verify,backup");
    const std::vector<std::string> firmware = {"B02.13.07", "B03.00.01", "B02.13.07"};
    for (size_t i = 0; i < sims.size(); ++i) {
        const std::string line = lines[static_cast<int>(i) + 1].toStdString();
        EXPECT_TRUE(line.starts_with(sims[i]->PtyPath() + "," + firmware[i] + ",-75,")) << line;
        const bool refused = i == 2;
        // A passing row has ok, an empty first_failure and passed in adjacent columns. The refused
        // row only needs its refused outcome.
        EXPECT_NE(line.find(refused ? ",refused," : ",ok,,passed,"), std::string::npos) << line;
        EXPECT_EQ(line.find("Fail to write parameter") != std::string::npos, refused) << line;
        // Each row's backup is the file of its own port, made before its terminal was written.
        const std::string backup = line.substr(line.rfind(',') + 1);
        // A backup name holds its port's FilePrefix and its firmware. For example, the second
        // row's name contains "/<prefix>_B03.00.01_".
        EXPECT_NE(backup.find("/" + FilePrefix(sims[i]->PtyPath()) + "_" + firmware[i] + "_"),
                  std::string::npos)
            << line;
        EXPECT_TRUE(QFile::exists(QString::fromStdString(backup))) << backup;
        // All three terminals, the refused one included, got as far as asking for write access. So
        // each backup was taken before any write.
        EXPECT_TRUE(WriteAccessAsked(*sims[i]));
    }
    EXPECT_FALSE(CommandsFrom(*sims[2], "AT+WPAR=8001").empty()) << "the refused write the report names";
}

// The second data row holds 12a4 under PARA:3005. Counting the header, that is row 3. oxtctl must
// exit 2 and name the file, the row, the column and the page, before any port is opened.
TEST_F(OxtctlBatch, ABadCellIsRefusedByRowAndColumnBeforeAnyPortOpens) {
    std::vector<std::unique_ptr<SimProcess>> sims;
    std::string csv = "port,PARA:8001,PARA:3005\r\n";
    for (const char* value : {"1111", "12a4", "1113"}) {
        sims.push_back(std::make_unique<SimProcess>());
        ASSERT_TRUE(sims.back()->Started());
        csv += sims.back()->PtyPath() + ",2222," + value + "\r\n";
    }
    const std::string units = Path("units.csv");
    WriteText(units, csv);
    const OxtctlRun run = Run(Args({"transmit", "--password", "1234", "--in", Site(), "--units", units}));
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_NE(run.err.find(units + ", row 3, column PARA:3005: Forbids(Outgoing calls): "), std::string::npos)
        << run.err;
    for (const auto& sim : sims) {
        // Even the terminals whose rows are valid get no command: the whole file is checked first.
        EXPECT_TRUE(sim->Commands().empty()) << "nothing reached any terminal";
    }
}

}  // namespace
}  // namespace oxt
