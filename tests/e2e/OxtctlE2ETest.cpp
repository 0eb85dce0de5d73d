/*
 * Runs the built oxtctl end to end against simulated terminals over pseudo-terminals. It covers
 * receive/transmit round trips and verify and diff after changes made behind oxtctl's back. It
 * also covers input refused before any port opens, exit codes per failure, unwritable outputs,
 * random settings, several ports in one run, password change, and port faults seen by an
 * unprivileged user. Most tests first receive a populated terminal into a file and use it as a
 * setting every page accepts. SendBehindItsBack talks to the simulator directly through
 * SerialDevice, so oxtctl cannot know about those changes. Results are judged by exit codes,
 * output text, JSON fields, and the simulator's recorded commands and state.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <array>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TerminalState.h"
#include "platform/PortNames.h"
#include "platform/ProfileDocument.h"
#include "platform/SerialDevice.h"
#include "support/OtherProcess.h"
#include "support/OxtctlProcess.h"
#include "support/PopulatedTerminal.h"
#include "support/SettingEntries.h"
#include "support/SimProcess.h"
#include "support/TestCommandGap.h"

// oxtctl, the built program, against the simulated terminal over real pseudo-terminals.
namespace oxt {
namespace {

using namespace std::chrono_literals;
using test::OxtctlRun;
using test::SimProcess;

const std::vector<std::string> kFast = test::FastOxtctlTimings();

// more defaults to the fast timings. The ports run further down calls Run without Args, so it gets
// no timings.
std::vector<std::string> Args(std::vector<std::string> args, const std::vector<std::string>& more = kFast) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Sends commands to the terminal the way a technician with a serial terminal would, so the terminal
// changes without oxtctl knowing; each must be answered "OK".
void SendBehindItsBack(const SimProcess& sim, const std::vector<std::string>& commands) {
    // Each command is written with a CR at its end. Lines ending in CRLF are then consumed until
    // an OK or ERROR line ends the answer; any other line, such as a value, is skipped. Bytes
    // after that line stay in pending for the next command.
    SerialDevice device;
    ASSERT_TRUE(device.Open(sim.PtyPath(), "19200")) << device.LastError().text;
    std::string pending;
    auto command = [&](const std::string& text) {
        const std::string line = text + "\r";
        // A failed ASSERT inside the lambda returns only from the lambda. The loop below still
        // sends the remaining commands.
        ASSERT_EQ(device.WriteAll(line.data(), line.size(), 5000), line.size());
        for (;;) {
            const size_t end = pending.find("\r\n");
            if (end != std::string::npos) {
                const std::string answer = pending.substr(0, end);
                pending.erase(0, end + 2);
                if (answer == "OK" || answer == "ERROR") {
                    ASSERT_EQ(answer, "OK") << text;
                    return;
                }
                continue;
            }
            // The port is read only when no complete line is pending. Each wait is bounded by the
            // 5000 passed to Wait.
            ASSERT_EQ(device.Wait(5000), SerialDevice::WaitResult::Readable) << text;
            char buffer[256];
            const ssize_t n = device.Read(buffer, sizeof buffer);
            // A read of 0 bytes appends nothing and goes back to waiting.
            ASSERT_GE(n, 0);
            pending.append(buffer, static_cast<size_t>(n));
        }
    };
    for (const std::string& text : commands) {
        command(text);
    }
    device.Close();
}

void ChangeBehindItsBack(const SimProcess& sim, int id, const std::string& value) {
    // Logs in, writes one parameter, then sends 9999, 9995 and AT&W, the same closing order a
    // Transmit uses. An empty value is sent as "".
    SendBehindItsBack(sim, {"AT+WPAR=9996,\"1234\"", "AT+WPAR=" + std::to_string(id) + ",\"" + value + "\"",
                            "AT+WPAR=9999", "AT+WPAR=9995", "AT&W"});
}

class OxtctlE2E : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    OxtctlRun Run(const std::vector<std::string>& args, const std::string& stdinText = {}) {
        // Each run has up to 120s. run.finished is false when oxtctl did not end in that time.
        OxtctlRun run = test::RunOxtctl(args, Dir(), 120s, stdinText);
        EXPECT_TRUE(run.finished) << run.err;
        return run;
    }
    std::string Dir() const { return m_dir.path().toStdString(); }
    std::string Path(const std::string& name) const { return Dir() + "/" + name; }

    // Receives a populated terminal into a file.
    std::string ReceivePopulated(const std::string& name) {
        // Also requires that no Warning was printed, so every page accepts the file's values.
        SimProcess populated(test::PopulatedTerminalArgs());
        EXPECT_TRUE(populated.Started());
        const std::string file = Path(name);
        const OxtctlRun run =
            Run(Args({"receive", "--port", populated.PtyPath(), "--password", "1234", "--out", file}));
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.err.find("Warning"), std::string::npos) << run.err;
        return file;
    }

  private:
    QTemporaryDir m_dir;
};

// The populated file is transmitted to a fresh simulator and received again. The second file must
// equal the first entry for entry.
TEST_F(OxtctlE2E, ReceiveThenTransmitRoundTripsAPopulatedTerminal) {
    const std::string received = ReceivePopulated("populated.txt");
    const auto original = test::SettingEntries(received);
    ASSERT_EQ(original.at("PARA.3005"), "300155104");
    ASSERT_EQ(original.at("PARA.17599"), "11991599");

    SimProcess fresh;
    ASSERT_TRUE(fresh.Started());
    const OxtctlRun transmit =
        Run(Args({"transmit", "--port", fresh.PtyPath(), "--password", "1234", "--in", received}));
    ASSERT_EQ(transmit.exitCode, 0) << transmit.out << transmit.err;
    EXPECT_EQ(fresh.State().at("param.3005"), "300155104");
    EXPECT_EQ(fresh.State().at("param.17599"), "11991599");

    const std::string again = Path("again.txt");
    const OxtctlRun receive =
        Run(Args({"receive", "--port", fresh.PtyPath(), "--password", "1234", "--out", again}));
    ASSERT_EQ(receive.exitCode, 0) << receive.err;
    EXPECT_EQ(test::SettingEntries(again), original);
}

TEST_F(OxtctlE2E, VerifyPassesAfterTransmitAndNamesWhatChangedBehindItsBack) {
    const std::string file = ReceivePopulated("settings.txt");
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    const std::vector<std::string> port = {"--port", sim.PtyPath(), "--password", "1234", "--in", file};
    auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), port.begin(), port.end());
        return Args(args);
    };
    ASSERT_EQ(Run(with({"transmit"})).exitCode, 0);

    const OxtctlRun same = Run(with({"verify"}));
    EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
    EXPECT_NE(same.out.find("The terminal holds the settings of"), std::string::npos) << same.out;

    // The 3005 change shows as terminal "999" against the file's value. 17010 set to empty shows
    // as (absent) on the terminal side.
    ChangeBehindItsBack(sim, 3005, "999");
    ChangeBehindItsBack(sim, 17010, "");
    const OxtctlRun changed = Run(with({"verify"}));
    EXPECT_EQ(changed.exitCode, 1) << changed.out << changed.err;
    EXPECT_NE(changed.out.find("2 items differ from"), std::string::npos) << changed.out;
    EXPECT_NE(
        changed.out.find("Forbids(Outgoing calls) / Enable Black List(Outgoing), position 0815: terminal "
                         "\"999\", file \"300155104\""),
        std::string::npos)
        << changed.out;
    EXPECT_NE(changed.out.find("Call Back / Call Back Number List, position 1521: terminal (absent), file "
                               "\"11991010\""),
              std::string::npos)
        << changed.out;

    // diff says the same in the operator's language, and ends with status 1 as diff(1) does.
    const OxtctlRun diff = Run(with({"diff", "--language", "3", "--json"}));
    EXPECT_EQ(diff.exitCode, 1) << diff.err;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(diff.out)).object();
    const QJsonArray differences = root["ports"].toArray().at(0).toObject()["differences"].toArray();
    ASSERT_EQ(differences.size(), 2) << diff.out;
    const QJsonObject first = differences.at(0).toObject();
    // The differences come in order, 3005 first. The terminal side of 17010 is JSON null, not an
    // empty string.
    EXPECT_EQ(first["key"].toString(), "3005");
    EXPECT_EQ(first["page"].toString(), "Bloqueo(Salientes)");
    EXPECT_EQ(first["item"].toString(), "Black List, posición 0815");
    EXPECT_EQ(first["terminal"].toString(), "999");
    EXPECT_EQ(first["file"].toString(), "300155104");
    EXPECT_TRUE(differences.at(1).toObject()["terminal"].isNull());
}

// The file holds 3000 as 01 and 3005 as 12a4, which is not a number. Exit 2 must name the page and
// position 0815, and no command, not even the login, may reach the simulator.
TEST_F(OxtctlE2E, ABadNumberIsRefusedBeforeThePortOpens) {
    ProfileDocument bad;
    bad.WriteString("PARA", "3000", "\"01\"");
    bad.WriteString("PARA", "3005", "\"12a4\"");
    const std::string file = Path("bad.txt");
    ASSERT_TRUE(bad.Save(file));
    SimProcess sim;
    ASSERT_TRUE(sim.Started());

    const OxtctlRun run =
        Run(Args({"transmit", "--port", sim.PtyPath(), "--password", "1234", "--in", file}));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.out.find("Forbids(Outgoing calls): "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("0815"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("0815"), std::string::npos) << run.err;
    EXPECT_TRUE(sim.Commands().empty()) << "nothing reached the terminal, not even the login";
}

// One failure case. The simulator's options and oxtctl's extra options go on the receive command
// line. noSuchPort swaps in a device path that does not exist. The expected exit code, message and
// JSON outcome follow.
struct FailureCase {
    const char* name;
    std::vector<std::string> simArgs;
    std::vector<std::string> extraArgs;
    bool noSuchPort;
    int exitCode;
    const char* message;
    const char* outcome;
};

class OxtctlFailures : public OxtctlE2E, public testing::WithParamInterface<FailureCase> {};

TEST_P(OxtctlFailures, EachGivesItsExitCodeAndMessage) {
    const FailureCase& c = GetParam();
    SimProcess sim(c.simArgs);
    ASSERT_TRUE(sim.Started());
    // The simulator is started even when its path is not used, so every case has the same setup.
    const std::string port = c.noSuchPort ? "/dev/oxt-no-such-port" : sim.PtyPath();
    std::vector<std::string> args = {"receive", "--port",        port,    "--password", "1234",
                                     "--out",   Path("out.txt"), "--json"};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    const OxtctlRun run = Run(Args(args));
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;

    const QJsonObject result = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    EXPECT_EQ(result["exitCode"].toInt(), c.exitCode) << run.out;
    const QJsonObject portResult = result["ports"].toArray().at(0).toObject();
    EXPECT_EQ(portResult["outcome"].toString(), c.outcome);
    EXPECT_NE(portResult["failure"].toObject()["text"].toString().toStdString().find(c.message),
              std::string::npos);
    // No case may leave an output file, whatever the stage at which it failed.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("out.txt"))))
        << "no file from a failed receive";
    // Exit 2 is refused input, which must be caught before the port is used. Other codes may
    // follow commands the terminal received.
    if (c.exitCode == 2) {
        EXPECT_TRUE(sim.Commands().empty()) << "refused before anything was sent";
    }
}

// Terminal refusals and silence give 1, bad password arguments give 2, and an unavailable port
// gives 3. loginTimer and responseWatchdog are shortened so the silent cases time out quickly.
INSTANTIATE_TEST_SUITE_P(
    Oxtctl, OxtctlFailures,
    testing::Values(FailureCase{"RefusedPassword",
                                {"--password", "4321"},
                                {},
                                false,
                                1,
                                "ERROR:Software Password invalid!",
                                "refused"},
                    FailureCase{"SilentAtLogin",
                                {"--silent-after", "0"},
                                {"--test-timing", "loginTimer=300"},
                                false,
                                1,
                                "Error: Timeout, check the COM Port!",
                                "no-answer"},
                    FailureCase{"SilentAfterLogin",
                                {"--silent-after", "3"},
                                {"--test-timing", "responseWatchdog=500"},
                                false,
                                1,
                                "Error:Overtime!",
                                "no-answer"},
                    FailureCase{"RefusedParameter",
                                {"--refuse-id", "3005"},
                                {},
                                false,
                                1,
                                "Error:Fail to read Please input a number in the position 0815!",
                                "refused"},
                    FailureCase{"UnavailablePort",
                                {},
                                {},
                                true,
                                3,
                                "Error: Can`t open Port:  /dev/oxt-no-such-port !",
                                "port-unavailable"},
                    FailureCase{
                        "PasswordWithALineBreak",
                        {},
                        {"--password", "12\r34"},
                        false,
                        2,
                        "Error: A password must not hold a line break, a NUL character or a double quote!",
                        "bad-input"},
                    FailureCase{"PasswordTooShort",
                                {},
                                {"--password", "12"},
                                false,
                                2,
                                "Error: The Software Password must be between 4 and 12 characters!",
                                "bad-input"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(OxtctlE2E, AnOutputThatCannotBeWrittenIsRefusedBeforeThePortOpens) {
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("a-folder"))));
    // A folder and a path inside a missing folder are both refused with exit 2, naming the path.
    // Across both runs the simulator records no command.
    for (const std::string& out : {Path("a-folder"), Path("no-such-folder/site.txt")}) {
        const OxtctlRun run =
            Run(Args({"receive", "--port", sim.PtyPath(), "--password", "1234", "--out", out}));
        EXPECT_EQ(run.exitCode, 2) << out << run.err;
        EXPECT_NE(run.err.find(out), std::string::npos) << run.err;
    }
    EXPECT_TRUE(sim.Commands().empty()) << "nothing reached the terminal";
}

TEST_F(OxtctlE2E, AReportThatCannotReachStandardOutputIsAnError) {
    // Writes to /dev/full fail, so printing the help cannot succeed. oxtctl must then exit 4
    // instead of 0.
    const int status = std::system((test::OxtctlPath() + " --help > /dev/full 2>/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4);
}

TEST_F(OxtctlE2E, AParameterFileThatCannotBeWrittenFailsTheReadInsteadOfPassingForSuccess) {
    const std::string file = ReceivePopulated("site.txt");
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    // A folder in the parameter file's place: neither deleted nor written as a file.
    const std::string blocked = Path("data/" + FilePrefix(sim.PtyPath()) + "ParaFile.txt/x");
    // The first receive's file may be there: pseudo-terminal numbers are reused.
    QFile::remove(QString::fromStdString(Path("data/" + FilePrefix(sim.PtyPath()) + "ParaFile.txt")));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(blocked))) << blocked;
    const std::string out = Path("out.txt");
    const OxtctlRun receive =
        Run(Args({"receive", "--port", sim.PtyPath(), "--password", "1234", "--out", out, "--json"}));
    // The parameter file cannot be written, so the receive ends with exit 4 and file-error, names
    // ParaFile.txt, and leaves no output file.
    EXPECT_EQ(receive.exitCode, 4) << receive.out << receive.err;
    const QJsonObject result = QJsonDocument::fromJson(QByteArray::fromStdString(receive.out)).object();
    EXPECT_EQ(result["ports"].toArray().at(0).toObject()["outcome"].toString(), "file-error") << receive.out;
    EXPECT_NE(result["ports"]
                  .toArray()
                  .at(0)
                  .toObject()["failure"]
                  .toObject()["text"]
                  .toString()
                  .toStdString()
                  .find("ParaFile.txt"),
              std::string::npos)
        << receive.out;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(out)));

    const OxtctlRun verify =
        Run(Args({"verify", "--port", sim.PtyPath(), "--password", "1234", "--in", file}));
    // Verify against the same terminal also ends with exit 4.
    EXPECT_EQ(verify.exitCode, 4) << "the terminal's settings are unknown: " << verify.out << verify.err;
}

// A terminal with random settings of the kinds the pages keep: every master box on or off, number lists
// full, empty or partly filled, the call back list likewise.
std::vector<std::string> RandomTerminalArgs(unsigned seed) {
    // Seeded, so each seed gives the same terminal on every run.
    std::mt19937 random(seed);
    // Returns 0 to n-1 by taking the generator's output modulo n. For example, pick(2) chooses
    // between 0 and 1.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<std::string> args = test::PopulatedTerminalArgs();
    auto param = [&](int id, const std::string& value) {
        args.push_back("--param");
        args.push_back(std::to_string(id) + "=" + value);
    };
    for (int id : {33, 5, 35, 3000, 16560, 5000, 18004, 8000, 9000, 4000, 1001, 9400, 16541, 16546, 18007,
                   16517, 9600, 18000, 18001}) {
        // Each listed id is set to 01 or 00 according to pick(2).
        param(id, pick(2) != 0 ? "01" : "00");
    }
    auto fill = [&](int first, int size, int least) {
        // The filled count is 0, the whole list, or a random count from 0 to size, and is never
        // below least. For example, with size 50 and the third choice, it is pick(51).
        const int count = std::max(least, std::array{0, size, pick(size + 1)}[static_cast<size_t>(pick(3))]);
        for (int i = 0; i < size; ++i) {
            // The first count positions get a value made of 1000 to 9999 followed by 0 to 99999,
            // both as decimal text. The remaining positions are written empty.
            param(first + i,
                  i < count ? std::to_string(1000 + pick(9000)) + std::to_string(pick(100000)) : "");
        }
    };
    for (int first : {3001, 8001, 9001, 4001}) {
        fill(first, 50, 0);
    }
    fill(17000, 600, 1);  // the Call Back page refuses an empty list while it is on
    return args;
}

// What a Transmit of a file writes, a verify of the same file against the same terminal must find.
TEST_F(OxtctlE2E, VerifyAfterTransmitPassesForEveryValidSetting) {
    // (tests/data/params/full_export.txt is the engine's file, not a setting: its PIN entries are empty.)
    std::vector<std::string> files = {ReceivePopulated("populated.txt")};
    // Six seeded terminals are received. A file whose receive printed a Warning is dropped,
    // because some page refuses it.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SimProcess source(RandomTerminalArgs(seed));
        ASSERT_TRUE(source.Started());
        const std::string file = Path("random-" + std::to_string(seed) + ".txt");
        const OxtctlRun received =
            Run(Args({"receive", "--port", source.PtyPath(), "--password", "1234", "--out", file}));
        ASSERT_EQ(received.exitCode, 0) << received.out << received.err;
        if (received.err.find("Warning") == std::string::npos) {
            files.push_back(file);  // a setting every page accepts
        }
    }
    // At least four files are needed, counting the populated one, so a run where most random
    // settings were rejected still fails.
    ASSERT_GE(files.size(), 4u) << "too few generated settings were accepted by every page";
    // Each file goes to its own fresh terminal. A verify of the same file must then find no
    // difference.
    for (const std::string& file : files) {
        SimProcess terminal;
        ASSERT_TRUE(terminal.Started());
        const OxtctlRun transmit =
            Run(Args({"transmit", "--port", terminal.PtyPath(), "--password", "1234", "--in", file}));
        ASSERT_EQ(transmit.exitCode, 0) << file << transmit.out << transmit.err;
        const OxtctlRun verify =
            Run(Args({"verify", "--port", terminal.PtyPath(), "--password", "1234", "--in", file}));
        EXPECT_EQ(verify.exitCode, 0) << file << "\n" << verify.out << verify.err;
    }
}

// With 3005 refused, the transmit output must name the page and position 0815 and exit with 1. The
// last command must still be AT&W.
TEST_F(OxtctlE2E, ARefusedWriteIsNamedWithItsPage) {
    const std::string file = ReceivePopulated("refused.txt");
    SimProcess sim({"--refuse-id", "3005"});
    ASSERT_TRUE(sim.Started());
    const OxtctlRun run =
        Run(Args({"transmit", "--port", sim.PtyPath(), "--password", "1234", "--in", file}));
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.out.find(
                  "  refused  firmware B02.13.07  Forbids(Outgoing calls): Error: Fail to write parameter ["),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("].Error Please input a number in the position 0815!"), std::string::npos)
        << run.out;
    EXPECT_EQ(sim.Commands().back(), "AT&W") << "the write was brought to its end before oxtctl left";
}

TEST_F(OxtctlE2E, APortHeldByAnotherProgramIsUnavailable) {
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    // Another process keeps the device open. Both login and ports must report it, with exit 3.
    test::DeviceHolder holder(sim.PtyPath());
    ASSERT_TRUE(holder.Holding());
    const OxtctlRun login = Run(Args({"login", "--port", sim.PtyPath(), "--password", "1234"}));
    EXPECT_EQ(login.exitCode, 3);
    EXPECT_NE(login.out.find("is held by another program"), std::string::npos) << login.out;

    // The held device must be the last entry of the JSON list, marked as not usable with the fault
    // busy.
    const OxtctlRun ports = Run({"ports", "--port", sim.PtyPath(), "--json"});
    EXPECT_EQ(ports.exitCode, 3);
    const QJsonArray list =
        QJsonDocument::fromJson(QByteArray::fromStdString(ports.out)).object()["ports"].toArray();
    ASSERT_FALSE(list.isEmpty()) << ports.out;
    const QJsonObject last = list.last().toObject();
    EXPECT_EQ(last["device"].toString().toStdString(), sim.PtyPath());
    EXPECT_FALSE(last["usable"].toBool());
    EXPECT_EQ(last["fault"].toString(), "busy");
}

// The three ports run in one command. The second expects another password, so its login is refused
// and the run exits with 1, while the other two are written.
TEST_F(OxtctlE2E, SeveralPortsRunAtOnceAndTheReportNamesEach) {
    const std::string file = ReceivePopulated("one-setting.txt");
    std::vector<std::unique_ptr<SimProcess>> sims;
    sims.push_back(std::make_unique<SimProcess>());
    sims.push_back(std::make_unique<SimProcess>(std::vector<std::string>{"--password", "4321"}));
    sims.push_back(std::make_unique<SimProcess>(std::vector<std::string>{"--firmware", "B03.00.01"}));
    std::vector<std::string> args = {"transmit", "--password", "1234", "--in", file};
    for (const auto& sim : sims) {
        ASSERT_TRUE(sim->Started());
        args.push_back("--port");
        args.push_back(sim->PtyPath());
    }
    const OxtctlRun run = Run(Args(args));
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.out.find(sims[0]->PtyPath() + "  ok  firmware B02.13.07\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(sims[1]->PtyPath() + "  refused  firmware -  ERROR:Software Password invalid!\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(sims[2]->PtyPath() + "  ok  firmware B03.00.01\n"), std::string::npos) << run.out;
    EXPECT_EQ(sims[0]->State().at("param.3005"), "300155104");
    EXPECT_EQ(sims[2]->State().at("param.3005"), "300155104");
    // The refused terminal still holds the simulator's default value for 3005.
    EXPECT_EQ(sims[1]->State().at("param.3005"), sim::TerminalState::Defaults().params.at(3005))
        << "the refusing terminal was not written";
}

// A value the page refuses, 12a4 for 3005, is kept as read. A Warning names the page, and the exit
// is 0.
TEST_F(OxtctlE2E, ReceiveKeepsWhatAPageRefusesAndNamesThePage) {
    SimProcess sim({"--param", "3005=12a4"});
    ASSERT_TRUE(sim.Started());
    const std::string out = Path("as-read.txt");
    const OxtctlRun run = Run(Args({"receive", "--port", sim.PtyPath(), "--password", "1234", "--out", out}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Warning: the page Forbids(Outgoing calls) refuses what the terminal holds"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(test::SettingEntries(out).at("PARA.3005"), "12a4");
}

TEST_F(OxtctlE2E, PasswdChangesTheSoftwarePassword) {
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    // The current password comes from standard input through "-". The new password's file does not
    // exist yet, so the command must exit 2.
    const OxtctlRun change = Run(Args({"passwd", "--port", sim.PtyPath(), "--password-file", "-",
                                       "--new-password-file", Path("new.txt")}),
                                 "1234\n");
    EXPECT_EQ(change.exitCode, 2) << "the new password's file is missing";

    FILE* f = std::fopen(Path("new.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("5678\n", f);
    std::fclose(f);
    const OxtctlRun changed = Run(Args({"passwd", "--port", sim.PtyPath(), "--password-file", "-",
                                        "--new-password-file", Path("new.txt")}),
                                  "1234\n");
    EXPECT_EQ(changed.exitCode, 0) << changed.out << changed.err;
    EXPECT_NE(changed.err.find("Successfully changed password!"), std::string::npos) << changed.err;
    EXPECT_EQ(sim.State().at("software_password"), "5678");
    // The new password must appear in neither output stream.
    EXPECT_EQ(changed.out.find("5678"), std::string::npos);
    EXPECT_EQ(changed.err.find("5678"), std::string::npos);

    // The changed password is now the only one the terminal accepts, so a login with it must
    // succeed.
    EXPECT_EQ(Run(Args({"login", "--port", sim.PtyPath(), "--password", "5678"})).exitCode, 0);
}

// Root opens any device and ignores a held one's exclusive mode, so these run oxtctl as an
// unprivileged user (through setpriv when the tests run as root).
class OxtctlUnprivileged : public OxtctlE2E {
  protected:
    // The test is skipped when no unprivileged identity is available. When privileges are dropped,
    // the test folder is handed to that user so oxtctl can write its logs and files there.
    void SetUp() override {
        OxtctlE2E::SetUp();
        const auto who = test::UnprivilegedIdentity();
        if (!who) {
            GTEST_SKIP() << "running as root and no unprivileged user exists";
        }
        m_who = *who;
        if (m_who.drop) {
            ASSERT_EQ(::chown(Dir().c_str(), m_who.uid, m_who.gid), 0) << "its logs and files land there";
        }
    }

    OxtctlRun RunAsUser(const std::vector<std::string>& args) {
        // The uid and gid are passed only when privileges must be dropped. Otherwise oxtctl runs
        // as the current, already unprivileged, user.
        std::optional<std::pair<unsigned, unsigned>> as;
        if (m_who.drop) {
            as = std::make_pair(static_cast<unsigned>(m_who.uid), static_cast<unsigned>(m_who.gid));
        }
        OxtctlRun run = test::RunOxtctl(args, Dir(), 60s, {}, as);
        EXPECT_TRUE(run.finished) << run.err;
        return run;
    }

    // Lets the user open the device, so that only the fault under test stands in the way.
    void LetUse(const std::string& device) {
        if (m_who.drop) {
            ASSERT_EQ(::chown(device.c_str(), m_who.uid, m_who.gid), 0);
        }
    }

    // Set in SetUp. drop tells whether oxtctl is run through another uid and gid.
    test::Identity m_who{};
};

TEST_F(OxtctlUnprivileged, APortHeldByAnotherProcessIsNamedAsHeld) {
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    LetUse(sim.PtyPath());
    // The device is handed to the user first, so the holder is the only fault in the way.
    test::DeviceHolder holder(sim.PtyPath());
    ASSERT_TRUE(holder.Holding());
    const OxtctlRun run = RunAsUser(Args({"login", "--port", sim.PtyPath(), "--password", "1234"}));
    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    EXPECT_NE(run.out.find("The serial port " + sim.PtyPath() + " is held by another program."),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(sim.Commands().empty());
}

TEST_F(OxtctlUnprivileged, APortWithoutPermissionIsNamedWithTheCause) {
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    // Mode 0 takes every permission away, and LetUse is not called. The unprivileged oxtctl cannot
    // open the device and must exit 3 with Permission denied.
    ASSERT_EQ(::chmod(sim.PtyPath().c_str(), 0), 0);
    const OxtctlRun run = RunAsUser(Args({"login", "--port", sim.PtyPath(), "--password", "1234"}));
    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    EXPECT_NE(run.out.find("Permission denied on " + sim.PtyPath() + "."), std::string::npos) << run.out;
    EXPECT_TRUE(sim.Commands().empty());
}

TEST_F(OxtctlUnprivileged, APortThatHasDisappearedIsNamedAsMissing) {
    // The port is named through a link to the device, as a by-id link names an adapter; unplugging
    // takes the device's entry away (the pty's own number may be reused at once by another test).
    const std::string link = Path("terminal");
    const std::string device = Path("adapter");
    // The link points at adapter before adapter exists. adapter is then pointed at the pty, so the
    // chain terminal → adapter → pty resolves only while the simulator runs.
    ASSERT_EQ(::symlink(device.c_str(), link.c_str()), 0);
    {
        SimProcess sim;
        ASSERT_TRUE(sim.Started());
        ASSERT_EQ(::symlink(sim.PtyPath().c_str(), device.c_str()), 0);
        LetUse(sim.PtyPath());
        // The same link works while the device is there, so the later failure can only come from
        // its removal.
        const OxtctlRun before = RunAsUser(Args({"login", "--port", link, "--password", "1234"}));
        EXPECT_EQ(before.exitCode, 0) << before.out << before.err;
    }
    ASSERT_EQ(::unlink(device.c_str()), 0);  // unplugged
    const OxtctlRun run = RunAsUser(Args({"login", "--port", link, "--password", "1234"}));
    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    EXPECT_NE(run.out.find("The serial port " + link + " does not exist."), std::string::npos) << run.out;
}

TEST_F(OxtctlUnprivileged, APortThatDisappearsDuringAReceiveEndsItAtOnceNamingThePort) {
    // --latency 5 slows the simulator's answers, so the receive is still under way when the wait
    // below returns.
    auto sim = std::make_unique<SimProcess>(std::vector<std::string>{"--latency", "5"});
    ASSERT_TRUE(sim->Started());
    const std::string port = sim->PtyPath();
    LetUse(port);
    auto running = std::async(std::launch::async, [&] {
        return RunAsUser(Args({"receive", "--port", port, "--password", "1234", "--out", Path("out.txt")}));
    });
    // Once more than 20 transcript entries exist, the receive is in the middle of reading.
    // Destroying the simulator there removes the pty.
    ASSERT_TRUE(sim->WaitForTranscript([](const auto& t) { return t.size() > 20; }));
    sim.reset();  // unplugged in the middle of the read
    const OxtctlRun run = running.get();
    // The receive must end with exit 3, naming the port as gone. No partial output file may be
    // left.
    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    EXPECT_NE(run.out.find(port), std::string::npos) << run.out;
    EXPECT_NE(
        run.out.find("Error: The serial port " + port + " is gone: the terminal hung up or was unplugged!"),
        std::string::npos)
        << run.out;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("out.txt"))));
}

}  // namespace
}  // namespace oxt
