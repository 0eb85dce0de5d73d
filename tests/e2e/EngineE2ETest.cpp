/*
 * Runs the link's read, write and password tasks through a LinkStandIn on a simulator pty, without
 * the main window. Each test checks the commands the simulator received, its stored state, the
 * parameter file, the notes sent to the recording window, and the AT log. The EngineE2E fixture
 * starts the simulator with per-test options and opens the port. It then offers helpers to load or
 * save the parameter file, read the log and collect progress notes, all going through the link
 * that Start creates. ItemCommands rebuilds from a parameter file the commands a write should
 * send, so the write test compares against the file rather than a fixed list.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "link/CCommThread.h"
#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "params/ParameterFile.h"
#include "params/ValueStore.h"
#include "platform/Messages.h"
#include "platform/ProfileDocument.h"
#include "support/EventLoop.h"
#include "support/LinkScenarios.h"
#include "support/LinkStandIn.h"
#include "support/SimProcess.h"

namespace oxt {
namespace {

using test::LinkStandIn;
using test::ProcessEventsFor;
using test::SimProcess;
using Note = test::RecordingWindow::Note;
using Lines = std::vector<std::string>;

// List begin and end entries in a read request are never sent; the tests skip them when building
// expected commands and counting ids.
bool IsMarker(const std::string& entry) {
    return entry == kListBegin || entry == kListEnd;
}

// The PARA and ATCMD commands a write of this file sends, in file order.
Lines ItemCommands(const ProfileDocument& file) {
    Lines out;
    std::vector<std::string> keys;
    file.GetKeys(kParaSection, keys);
    for (const std::string& k : keys) {
        out.push_back("AT+WPAR=" + k + ",\"" + file.GetString(kParaSection, k) + "\"");
    }
    keys.clear();
    file.GetKeys(kAtSection, keys);
    for (const std::string& k : keys) {
        // An AT key may end in a digit that numbers repeats of one command, AT+CCFC0 to AT+CCFC3.
        // The digit is dropped, so AT+CCFC0 becomes AT+CCFC=value.
        std::string name = k;
        if (std::isdigit(static_cast<unsigned char>(name.back()))) {
            name.pop_back();
        }
        const std::string value = file.GetString(kAtSection, k);
        // Only the clock value is quoted; other AT values go out as stored.
        out.push_back(name + "=" + (name == "AT+CCLK" ? "\"" + value + "\"" : value));
    }
    return out;
}

class EngineE2E : public ::testing::Test {
  protected:
    // Starts the simulator with the options and a link on its pty, port open.
    void Start(std::vector<std::string> simArgs) {
        // Replaces any earlier simulator and link; the link is bound to this simulator's pty.
        sim = std::make_unique<SimProcess>(std::move(simArgs));
        ASSERT_TRUE(sim->Started());
        link = std::make_unique<LinkStandIn>(sim->PtyPath());
        ASSERT_TRUE(link->OpenPort());
    }
    LinkContext& Context() { return link->Context(); }
    test::RecordingWindow& Window() { return link->Window(); }
    // Collects the lParam of each note of message msg whose wParam equals kind, in arrival order.
    // The read tests use kind 3 for id positions and 4 for AT query positions.
    std::vector<intptr_t> Progress(uint32_t msg, uintptr_t kind) const {
        std::vector<intptr_t> out;
        for (const Note& n : link->Window().Of({msg})) {
            if (n.wParam == kind) {
                out.push_back(n.lParam);
            }
        }
        return out;
    }
    ProfileDocument ParameterFile() {
        ProfileDocument file;
        // EXPECT rather than ASSERT, since the helper returns a value; a failed load is reported
        // but the document is still returned.
        EXPECT_TRUE(file.Load(Context().ParameterFilePath()));
        return file;
    }
    void SaveParameterFile(const std::vector<std::pair<std::string, std::string>>& para) {
        // Builds a PARA-only file from scratch and overwrites the link's parameter file with it.
        ProfileDocument file;
        for (const auto& [k, v] : para) {
            file.WriteString(kParaSection, k, QuotedValue(v));
        }
        ASSERT_TRUE(file.Save(Context().ParameterFilePath()));
    }
    std::string LogText() {
        // Reads the whole AT log in binary, so the secret checks see every byte.
        std::ifstream in(Context().AtLogPath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<LinkStandIn> link;
};

TEST_F(EngineE2E, FullReadFillsTheParameterFileWithEveryValueTheTerminalHolds) {
    // Distinct values on every list, so a value in the wrong place shows.
    std::vector<std::string> args = {"--param", "33=01",        "--param", "1000=0055",
                                     "--param", "9630=5551234", "--param", "6002=4321"};
    // Each of these ids gets 555 followed by itself, e.g. 3001 gets 5553001.
    for (int id : {3001, 3050, 8001, 9050, 4025, 17000, 17599}) {
        args.insert(args.end(), {"--param", std::to_string(id) + "=555" + std::to_string(id)});
    }
    Start(args);
    Context().ReadRequest().ids = test::FullReadIds();
    Context().ReadRequest().atQueries = test::FullAtQueries();
    ASSERT_TRUE(link->Run(TASK_READ_PARA, WM_READ_PARA_SUCCESS_NOTIFY, 4));
    EXPECT_FALSE(Window().Has(WM_READ_PARA_ERR_NOTIFY));
    ASSERT_TRUE(link->WaitUntilIdle());

    // Every id and query reached the terminal, in list order, markers never.
    Lines expected;
    for (const std::string& id : test::FullReadIds()) {
        if (!IsMarker(id)) {
            expected.push_back("AT+RPAR=" + id);
        }
    }
    for (const AtQuery& q : test::FullAtQueries()) {
        expected.push_back(q.command + q.argument);
    }
    const Lines commands = sim->Commands();
    EXPECT_EQ(commands, expected);

    // Every answer the terminal gave is in the file under its id.
    const std::vector<test::TranscriptEntry> transcript = sim->Transcript();
    std::map<std::string, std::string> answers;
    std::string current;
    for (const test::TranscriptEntry& e : transcript) {
        // Each read command sets the current id, and the reply after it is stored under that id.
        // The id goes through TextToInt and back, so it matches the file's key form; the +RPAR:
        // prefix and the two-byte line ending are cut off, and EMPTY stands for an empty value.
        if (e.direction == '<' && e.text.starts_with("AT+RPAR=")) {
            current = std::to_string(TextToInt(e.text.substr(8)));
        } else if (e.direction == '>' && e.text.starts_with("+RPAR: ")) {
            std::string value = e.text.substr(7, e.text.size() - 7 - 2);
            answers[current] = value == "EMPTY" ? "" : value;
        }
    }
    const ProfileDocument file = ParameterFile();
    std::size_t ids = 0;
    for (const std::string& id : test::FullReadIds()) {
        if (IsMarker(id)) {
            continue;
        }
        ++ids;
        const std::string key = std::to_string(TextToInt(id));
        ASSERT_TRUE(answers.contains(key)) << key;
        // The <absent> default tells a missing key from an empty value.
        EXPECT_EQ(file.GetString(kParaSection, key, "<absent>"), answers[key]) << key;
    }
    // The terminal answered as many distinct ids as the list holds, no more.
    EXPECT_EQ(answers.size(), ids);
    EXPECT_EQ(file.GetString(kParaSection, "33"), "01");
    EXPECT_EQ(file.GetString(kParaSection, "1000"), "0055");
    EXPECT_EQ(file.GetString(kParaSection, "4025"), "5554025");
    EXPECT_EQ(file.GetString(kParaSection, "17599"), "55517599");
    EXPECT_EQ(file.GetString(kParaSection, "6002"), "4321");
    for (const char* key : {"AT+CCWA", "AT+CCFC0", "AT+CCFC1", "AT+CCFC2", "AT+CCFC3", "AT+CCLK"}) {
        EXPECT_FALSE(file.GetString(kAtSection, key).empty()) << key;
    }

    // Progress counted the ids only: 1, 1, 2, ..., n-1, then the queries 1 to 6.
    const std::vector<intptr_t> positions = Progress(WM_READ_PARA_PROGRESS_NOTIFY, 3);
    ASSERT_EQ(positions.size(), ids);
    EXPECT_EQ(positions.back(), static_cast<intptr_t>(ids - 1));
    EXPECT_EQ(Progress(WM_READ_PARA_PROGRESS_NOTIFY, 4), (std::vector<intptr_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(link->Faults().empty());
    // The PIN read is in the log only masked.
    EXPECT_EQ(LogText().find("4321"), std::string::npos);
}

TEST_F(EngineE2E, WriteOfAFullyExportedStoreReachesTheTerminalInFileOrder) {
    Start({});
    const ValueStore store = test::FullLinkStore();
    // The full store is exported and then read back, so the expected commands come from the same
    // file the task sends.
    ASSERT_TRUE(ExportParameterFile(store, Context().ParameterFilePath(), false).ok);
    const ProfileDocument file = ParameterFile();

    ASSERT_TRUE(link->Run(TASK_WRITE_PARA, WM_WRITE_PARA_SUCCESS_NOTIFY, 7));
    ASSERT_TRUE(link->WaitUntilIdle());
    EXPECT_FALSE(Window().Has(WM_WRITE_PARA_ERR_NOTIFY));
    EXPECT_FALSE(Context().Port().IsOpen()) << "the write task closes the port";

    Lines expected = {"AT+WPAR=9996,\"1234\""};
    const Lines items = ItemCommands(file);
    expected.insert(expected.end(), items.begin(), items.end());
    expected.insert(expected.end(), {"AT+WPAR=9999", "AT+WPAR=9995", "AT&W"});
    EXPECT_EQ(sim->Commands(), expected);
    // A floor on the item count keeps a short or empty export from making the order check pass
    // trivially.
    EXPECT_GT(items.size(), 800u);

    // The terminal now holds the store.
    const std::map<std::string, std::string> state = sim->State();
    std::vector<std::string> keys;
    file.GetKeys(kParaSection, keys);
    for (const std::string& key : keys) {
        if (key == "16547") {
            continue;  // the reset marker is an operation, not a setting
        }
        const auto it = state.find("param." + key);
        ASSERT_NE(it, state.end()) << key;
        EXPECT_EQ(it->second, file.GetString(kParaSection, key)) << key;
    }
    EXPECT_EQ(state.at("param.3001"), store.Get(3001));
    EXPECT_EQ(state.at("param.17599"), store.Get(17599));
    // The AT section's effects show up as named simulator state rather than param entries.
    EXPECT_EQ(state.at("call_waiting"), "1");
    EXPECT_EQ(state.at("forward0.active"), "1");
    EXPECT_EQ(state.at("forward0.number"), "5550100");
    EXPECT_EQ(state.at("forward1.active"), "0");
    EXPECT_EQ(state.at("forward2.number"), "+5550102");
    EXPECT_EQ(state.at("no_reply_time"), "20");
    EXPECT_NE(LogText().find("comm closed after writing"), std::string::npos);
}

TEST_F(EngineE2E, PasswordChangeChangesTheTerminalsPassword) {
    Start({});
    // The new password and its confirmation, which the change command carries after the old one.
    Context().SetNewPasswords("4321", "4321");
    ASSERT_TRUE(link->Run(TASK_MODIFY_PASSWORD, WM_MODIFY_PASSWORD_SUCCESS_NOTIFY, 3));
    EXPECT_EQ(sim->Commands(),
              (Lines{"AT+WPAR=9996,\"1234\"", "AT+WPAR=1,\"1234\",\"4321\",\"4321\"", "AT+WPAR=9995"}));
    EXPECT_EQ(sim->State().at("software_password"), "4321");
    EXPECT_TRUE(Context().Port().IsOpen()) << "a successful change leaves the port to the main window";
    const std::string log = LogText();
    EXPECT_EQ(log.find("4321"), std::string::npos);
    EXPECT_EQ(log.find("\"1234\""), std::string::npos);
}

TEST_F(EngineE2E, RefusedPasswordEndsTheWrite) {
    // The terminal expects 9999 while the task sends the default 1234, so the first write is
    // refused.
    Start({"--password", "9999"});
    SaveParameterFile({{"33", "01"}});
    ASSERT_TRUE(link->Run(TASK_WRITE_PARA, WM_WRITE_PARA_ERR_NOTIFY, 1));
    ASSERT_TRUE(link->WaitUntilIdle());
    // The task stops at the password: no item or closing commands, one error note with wParam 1,
    // and the port is closed.
    EXPECT_EQ(sim->Commands(), (Lines{"AT+WPAR=9996,\"1234\""}));
    EXPECT_EQ(Window().Results(), (std::vector<Note>{{WM_WRITE_PARA_ERR_NOTIFY, 1, 0, {}}}));
    EXPECT_FALSE(Context().Port().IsOpen());
}

TEST_F(EngineE2E, RefusedParameterStillEndsWritingAndQuitsAndStores) {
    // The simulator refuses the write of 35 with CME error 3.
    Start({"--refuse-id", "35:write", "--cme-error", "3"});
    SaveParameterFile({{"33", "01"}, {"5", "00"}, {"35", "01"}, {"3000", "01"}});
    ASSERT_TRUE(link->Run(TASK_WRITE_PARA, WM_WRITE_PARA_SUCCESS_NOTIFY, 7));
    // Writing stops at the refused item, so 3000 is never sent, yet end-writing, quit and store
    // still follow.
    EXPECT_EQ(sim->Commands(), (Lines{"AT+WPAR=9996,\"1234\"", "AT+WPAR=33,\"01\"", "AT+WPAR=5,\"00\"",
                                      "AT+WPAR=35,\"01\"", "AT+WPAR=9999", "AT+WPAR=9995", "AT&W"}));
    // One error note, then success notes with wParam 6 and 7; the last is the one Run was given.
    EXPECT_EQ(Window().Results(), (std::vector<Note>{{WM_WRITE_PARA_ERR_NOTIFY, 3, 3, {}},
                                                     {WM_WRITE_PARA_SUCCESS_NOTIFY, 6, 0, {}},
                                                     {WM_WRITE_PARA_SUCCESS_NOTIFY, 7, 0, {}}}));
    EXPECT_EQ(Context().LastCommand().substr(0, 11), "AT+WPAR=999") << Context().LastCommand();
}

TEST_F(EngineE2E, Refused16550IsToleratedAnd16551Skipped) {
    Start({});  // the start-up lock is off, so the terminal refuses 16550
    SaveParameterFile({{"16550", "5678"}, {"16551", "5678"}, {"1000", "021"}});
    ASSERT_TRUE(link->Run(TASK_WRITE_PARA, WM_WRITE_PARA_SUCCESS_NOTIFY, 7));
    // 16550 is refused and the write goes on, 16551 is never sent, and no error note appears.
    EXPECT_EQ(sim->Commands(), (Lines{"AT+WPAR=9996,\"1234\"", "AT+WPAR=16550,\"5678\"",
                                      "AT+WPAR=1000,\"021\"", "AT+WPAR=9999", "AT+WPAR=9995", "AT&W"}));
    EXPECT_FALSE(Window().Has(WM_WRITE_PARA_ERR_NOTIFY));
}

TEST_F(EngineE2E, PinChangeWaitsForTheSecondFinalLineThenSendsTheLockPin) {
    Start({"--param", "16550=01", "--pin", "1234"});
    // The lock PIN that must follow the change.
    Context().SetPinLockValue("5678");
    ValueStore store;
    store.Set(16207, "01");
    store.pin.operation = kPinChange;
    store.pin.oldPin = "1234";
    store.pin.newPin = "5678";
    ProfileDocument file;
    // ExportParameters turns the store's PIN operation and 16207 into the file entries the write
    // sends.
    ExportParameters(store, file);
    ASSERT_TRUE(file.Save(Context().ParameterFilePath()));

    ASSERT_TRUE(link->Run(TASK_WRITE_PARA, WM_WRITE_PARA_SUCCESS_NOTIFY, 7));
    const Lines commands = sim->Commands();
    // The lock PIN must be the very next command after the change.
    const auto pinChange = std::find(commands.begin(), commands.end(), "AT+WPAR=16548,\"1234\",\"5678\"");
    ASSERT_NE(pinChange, commands.end());
    ASSERT_NE(pinChange + 1, commands.end());
    EXPECT_EQ(*(pinChange + 1), "AT+WPAR=16553,\"5678\"");
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "AT+WPAR=16551,\"5678\""), 0)
        << "16551 is skipped";
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "AT+WPAR=16549,\"1234\""), 0)
        << "16549 is skipped";
    EXPECT_EQ(sim->State().at("pin"), "5678");
    EXPECT_FALSE(Window().Has(WM_WRITE_PARA_ERR_NOTIFY));
    const std::string log = LogText();
    EXPECT_EQ(log.find("5678"), std::string::npos);
    // Masked, the 16553 send still shows in the log.
    EXPECT_NE(log.find("Send: AT+WPAR=16553,\"****\""), std::string::npos);
}

TEST_F(EngineE2E, RefusedReadNamesTheId) {
    Start({"--refuse-id", "3005:read"});
    // The markers are never sent, so the refused 3005 is the sixth command.
    Context().ReadRequest().ids = {"3000", kListBegin, "3001", "3002",  "3003",
                                   "3004", "3005",     "3006", kListEnd};
    Context().ReadRequest().atQueries = test::FullAtQueries();
    ASSERT_TRUE(link->Run(TASK_READ_PARA, WM_READ_PARA_ERR_NOTIFY, 3));
    // The error note names the refused id in its lParam.
    EXPECT_EQ(Window().Results(), (std::vector<Note>{{WM_READ_PARA_ERR_NOTIFY, 3, 3005, {}}}));
    EXPECT_EQ(sim->Commands().back(), "AT+RPAR=3005");
    EXPECT_EQ(sim->Commands().size(), 6u);
    std::vector<std::string> keys;
    EXPECT_TRUE(ParameterFile().GetKeys(kParaSection, keys));
    // The file keeps what was read before the refusal, 3000 to 3004, and nothing after it.
    EXPECT_EQ(keys, (std::vector<std::string>{"3000", "3001", "3002", "3003", "3004"}));
}

TEST_F(EngineE2E, RefusedAtQueryNamesItsIndex) {
    Start({"--refuse-command", "AT+CCFC=1,2"});
    Context().ReadRequest().ids = {"33"};
    Context().ReadRequest().atQueries = test::FullAtQueries();
    ASSERT_TRUE(link->Run(TASK_READ_PARA, WM_READ_PARA_ERR_NOTIFY, 4));
    // lParam 2 is the refused query's position counted from zero: AT+CCWA=1,2 is 0, AT+CCFC=0,2 is
    // 1, AT+CCFC=1,2 is 2.
    EXPECT_EQ(Window().Results(), (std::vector<Note>{{WM_READ_PARA_ERR_NOTIFY, 4, 2, {}}}));
    // Reading stops at the refusal; the later queries are not sent.
    EXPECT_EQ(sim->Commands(), (Lines{"AT+RPAR=33", "AT+CCWA=1,2", "AT+CCFC=0,2", "AT+CCFC=1,2"}));
}

TEST_F(EngineE2E, SilentTerminalGetsNoEndNotification) {
    Start({"--silent-after", "2"});
    Context().ReadRequest().ids = {"33", "5", "35", "3000"};
    Context().SubmitTask(TASK_READ_PARA);
    ASSERT_TRUE(
        test::ProcessEventsUntil([&] { return Progress(WM_READ_PARA_PROGRESS_NOTIFY, 3).size() == 3; }));
    ProcessEventsFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(Window().Has(WM_READ_PARA_SUCCESS_NOTIFY));
    EXPECT_FALSE(Window().Has(WM_READ_PARA_ERR_NOTIFY));
    EXPECT_TRUE(Context().CommBusy()) << "only the main window's watchdog ends it";
    EXPECT_EQ(Progress(WM_READ_PARA_PROGRESS_NOTIFY, 3).size(), 3u) << "nothing sent without an answer";
    // What the watchdog does; then the link takes the next task from its first step.
    Context().CommThread()->Post(WM_RESET_TASK_NOTIFY);
    Context().ReadyEvent().Set();
    Context().PostToFifo(Message{WM_SEND_FINISH_NOTIFY, 2, 0, {}});
    // Passing means the link goes idle after the watchdog's steps instead of staying busy.
    ASSERT_TRUE(link->WaitUntilIdle());
}

TEST_F(EngineE2E, EchoUnsolicitedLinesAndByteByByteAnswersDoNotDisturbARead) {
    Start({"--echo", "--unsolicited", "*:RDY", "--byte-delay", "1"});
    Context().ReadRequest().ids = {"33", kListBegin, "3001", kListEnd, "16560"};
    Context().ReadRequest().atQueries = {{"AT+CCLK", "?", "clock"}};
    ASSERT_TRUE(link->Run(TASK_READ_PARA, WM_READ_PARA_SUCCESS_NOTIFY, 4));
    // Echoes and unsolicited lines cause no resent or skipped command: exactly the four commands.
    EXPECT_EQ(sim->Commands(), (Lines{"AT+RPAR=33", "AT+RPAR=3001", "AT+RPAR=16560", "AT+CCLK?"}));
    const ProfileDocument file = ParameterFile();
    // The value stored for 33 is 00, not an echo or an unsolicited line.
    EXPECT_EQ(file.GetString(kParaSection, "33", "<absent>"), "00");
    EXPECT_FALSE(file.GetString(kAtSection, "AT+CCLK").empty());
    EXPECT_TRUE(link->Faults().empty());
}

}  // namespace
}  // namespace oxt
