/*
 * Tests the CCommThread engine at two levels: first the pure helpers that classify terminal answer
 * lines, pull the value out of a line and build commands into the send buffer; then whole read,
 * write and password-change tasks run against ScriptedPort. ScriptedPort is a CommandPort that
 * answers each written command with the lines its script returns, posting them back as
 * WM_COMM_RECV_NOTIFY messages. EngineTest wires a started LinkContext with zero delays to that
 * port, a RecordingWindow and a temporary folder. Each task test submits a task code, pumps the
 * event loop until a result note arrives, then checks the commands sent, the notes, the parameter
 * file, the log and the close count.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "link/CCommThread.h"
#include "link/CommandPort.h"
#include "link/LinkContext.h"
#include "link/TaskRequest.h"
#include "params/ParameterFile.h"
#include "platform/Messages.h"
#include "platform/ProfileDocument.h"
#include "support/EventLoop.h"
#include "support/RecordingWindow.h"

namespace oxt {
namespace {

using test::ProcessEventsUntil;
using test::RecordingWindow;
using Note = RecordingWindow::Note;
using Lines = std::vector<std::string>;

// --- Answer classification and command building: pure.

TEST(CCommThreadAnswers, FinalAndErrorLines) {
    // One line with the expected verdicts; the quoted line is streamed on failure so that leading
    // or trailing spaces show up in the message.
    struct Case {
        const char* line;
        bool final;
        bool error;
    };
    // The table pins the rules: the match ignores case but covers the whole line, so a space or
    // extra letters make a line neither final nor an error; "+CME ERROR:" counts as an error with
    // or without a code after the colon, but not without the colon; a value line that happens to
    // contain OK is not final. Every error line here is also final.
    const Case cases[] = {
        {"OK", true, false},
        {"ok", true, false},
        {"ERROR", true, true},
        {"error", true, true},
        {"+CME ERROR: 10", true, true},
        {"+cme error:3", true, true},
        {"+CME ERROR:", true, true},
        {"OK ", false, false},
        {" OK", false, false},
        {"OKAY", false, false},
        {"ERRORS", false, false},
        {"+CME ERROR 3", false, false},
        {"+RPAR: OK", false, false},
        {"", false, false},
        {"RDY", false, false},
    };
    // Both helpers are checked on every line, so a line that is final but not an error tests the
    // two separately.
    for (const Case& c : cases) {
        EXPECT_EQ(CCommThread::IsFinal(c.line), c.final) << '"' << c.line << '"';
        EXPECT_EQ(CCommThread::IsError(c.line), c.error) << '"' << c.line << '"';
    }
}

// The value starts after the first colon only ("a:b" keeps its inner colon). Spaces and tabs right
// after it are dropped, trailing ones are kept, and a line with no colon yields the whole line
// minus its leading spaces.
TEST(CCommThreadAnswers, ValueAfterColon) {
    const std::pair<const char*, const char*> cases[] = {
        {"+RPAR:   12", "12"},
        {"+rpar: 5", "5"},
        {"+RPAR:", ""},
        {"+RPAR: a:b", "a:b"},
        {"  no colon", "no colon"},
        {"+CCLK: \"13/05/01,10:00:00-12\"", "\"13/05/01,10:00:00-12\""},
        {"+RPAR: 1 ", "1 "},
        {"+RPAR:\t7", "7"},
    };
    // The line itself is the failure message, since the expected value alone does not tell the
    // cases apart.
    for (const auto& [line, value] : cases) {
        EXPECT_EQ(CCommThread::ValueAfterColon(line), value) << line;
    }
}

// The context here is never started and has no port, so building a command only fills the engine's
// send buffer and nothing is written anywhere.
class CommandBuilding : public ::testing::Test {
  protected:
    LinkContext context;
    CCommThread engine{context};
};

// Each builder must return true and leave exactly the full command followed by a single CR in the
// buffer.
TEST_F(CommandBuilding, BuildsEachCommandWithOneTrailingCr) {
    struct Case {
        std::function<bool(CCommThread&)> build;
        std::string sent;
    };
    // The cases show the builders' rules: BuildParaWrite wraps the value in quotes as given, so a
    // value holding "," in quotes yields several quoted fields (the 16548 case); BuildAtWrite
    // drops the digit after AT+CCFC in the key, passes most values bare but quotes the AT+CCLK
    // value; BuildPasswordChange sends the new password twice.
    const Case cases[] = {
        {[](CCommThread& e) { return e.BuildSingle("AT&W"); }, "AT&W\r"},
        {[](CCommThread& e) { return e.BuildPair("AT+WPAR=", "9995"); }, "AT+WPAR=9995\r"},
        {[](CCommThread& e) { return e.BuildParaRead("1000"); }, "AT+RPAR=1000\r"},
        {[](CCommThread& e) { return e.BuildParaWrite("33", "01"); }, "AT+WPAR=33,\"01\"\r"},
        {[](CCommThread& e) { return e.BuildParaWrite("3001", ""); }, "AT+WPAR=3001,\"\"\r"},
        {[](CCommThread& e) { return e.BuildParaWrite("16548", "1234\",\"5678"); },
         "AT+WPAR=16548,\"1234\",\"5678\"\r"},
        {[](CCommThread& e) { return e.BuildAtWrite("AT+CCWA", "1,2"); }, "AT+CCWA=1,2\r"},
        {[](CCommThread& e) { return e.BuildAtWrite("AT+CCFC0", "0,3,\"123\",129"); },
         "AT+CCFC=0,3,\"123\",129\r"},
        {[](CCommThread& e) { return e.BuildAtWrite("AT+CCFC4", "4,4"); }, "AT+CCFC=4,4\r"},
        {[](CCommThread& e) { return e.BuildAtWrite("AT+CCLK", "13/05/01,10:00:00"); },
         "AT+CCLK=\"13/05/01,10:00:00\"\r"},
        {[](CCommThread& e) { return e.BuildPasswordCommand("1234"); }, "AT+WPAR=9996,\"1234\"\r"},
        {[](CCommThread& e) { return e.BuildPasswordChange("1234", "5678"); },
         "AT+WPAR=1,\"1234\",\"5678\",\"5678\"\r"},
    };
    // ASSERT stops at the first builder that refuses, so the buffer compared below is the one that
    // builder has just written.
    for (const Case& c : cases) {
        ASSERT_TRUE(c.build(engine)) << c.sent;
        EXPECT_EQ(engine.SendBuffer(), c.sent);
    }
}

// Every refused build must leave the previous command in the buffer untouched.
TEST_F(CommandBuilding, RefusesLineBreaksNulAndOverlongCommandsAndKeepsTheBuffer) {
    // A known command is placed first so each refusal below can be checked against it at the end.
    ASSERT_TRUE(engine.BuildParaRead("1000"));
    // "\000" is an octal escape for NUL followed by '2'; the explicit length 3 is needed because
    // the char* constructor alone would stop at the NUL and give just "1".
    const std::string nul("1\0002", 3);
    // A CR inside a value would end the command early and let the rest go out as a second command,
    // so the whole build is refused.
    EXPECT_FALSE(engine.BuildParaWrite("33", "01\rAT+WPAR=9995"));
    EXPECT_FALSE(engine.BuildParaWrite("33", "01\n"));
    EXPECT_FALSE(engine.BuildParaWrite("33", nul));
    EXPECT_FALSE(engine.BuildAtWrite("AT+CCLK", "x\r"));
    EXPECT_FALSE(engine.BuildPasswordCommand("12\r34"));
    EXPECT_FALSE(engine.BuildPasswordChange("1234", "56\n78"));
    // "AT+WPAR=17000,\"" is 15 characters, the 1020 digits and the closing quote bring it to 1036,
    // well past the 1022 that fit, so this fails on length alone.
    EXPECT_FALSE(engine.BuildParaWrite("17000", std::string(1020, '1')));
    EXPECT_EQ(engine.SendBuffer(), "AT+RPAR=1000\r");
    // The longest command that fits: 1022 characters, the CR and the closing NUL.
    EXPECT_TRUE(engine.BuildSingle(std::string(1022, 'A')));
    // 1023 characters plus CR and NUL need 1025 bytes, one more than fits.
    EXPECT_FALSE(engine.BuildSingle(std::string(1023, 'A')));
}

// The record of the last command follows parameter writes only: the single and pair builds that
// come after a write leave the failed write's text in place.
TEST_F(CommandBuilding, LastCommandRecordKeepsTheFailedWriteAcrossEndOfWriting) {
    ASSERT_TRUE(engine.BuildParaWrite("1504", "17"));
    // The record keeps the command without its CR.
    EXPECT_EQ(context.LastCommand(), "AT+WPAR=1504,\"17\"");
    ASSERT_TRUE(engine.BuildSingle("AT+WPAR=9999"));
    EXPECT_EQ(context.LastCommand(), "AT+WPAR=1504,\"17\"");
    ASSERT_TRUE(engine.BuildPair("AT+WPAR=", "9995"));
    EXPECT_EQ(context.LastCommand(), "AT+WPAR=1504,\"17\"");
    // Secrets are masked in the record as in the log.
    ASSERT_TRUE(engine.BuildParaWrite("32", "8888"));
    // For id 32 the value in the record is replaced by asterisks.
    EXPECT_EQ(context.LastCommand(), "AT+WPAR=32,\"****\"");
}

// --- The tasks, against a scripted terminal.

// Plays the terminal: every command written gets the lines the script returns for it, posted to the
// engine as received lines. Records the commands and the closes.
class ScriptedPort final : public CommandPort {
  public:
    using Script = std::function<Lines(const std::string& command)>;

    // The context is kept so that replies can be posted back to the engine's queue.
    explicit ScriptedPort(LinkContext& context) : m_context(context) {}

    // Guarded because the test thread swaps scripts while the engine thread may be inside
    // WriteAsync.
    void SetScript(Script script) {
        std::lock_guard lock(m_mutex);
        m_script = std::move(script);
    }
    // Runs on the engine's side: records the command with its CR, asks the script for a reply
    // using the command without that CR, then posts each reply line to the engine as a received
    // line.
    void WriteAsync(std::string command) override {
        Lines reply;
        {
            std::lock_guard lock(m_mutex);
            m_commands.push_back(command);
            if (m_script) {
                // The script runs under the lock, so a script that blocks (as in the queued-lines
                // test) also holds off Commands() until it returns.
                reply = m_script(command.substr(0, command.size() - 1));
            }
        }
        // Lines are posted after the lock is released and in script order, so the engine sees them
        // as the terminal's answer in sequence; an empty reply posts nothing and leaves the engine
        // waiting.
        for (std::string& line : reply) {
            m_context.PostToComm(Message::With(WM_COMM_RECV_NOTIFY, std::move(line)));
        }
    }
    // Closing only counts; it does not stop later writes from being recorded.
    void Close() override {
        std::lock_guard lock(m_mutex);
        ++m_closes;
    }
    // The commands as written, without their CR.
    Lines Commands() const {
        std::lock_guard lock(m_mutex);
        Lines out;
        for (const std::string& c : m_commands) {
            out.push_back(c.substr(0, c.size() - 1));
        }
        return out;
    }
    // True when every command's only CR or LF is its last character, which catches both a missing
    // terminator and a line break inside the command.
    bool AllEndWithOneCr() const {
        std::lock_guard lock(m_mutex);
        for (const std::string& c : m_commands) {
            // find_first_of returns the first CR or LF; it equals size()-1 only when the final CR
            // is the sole line break.
            if (c.empty() || c.back() != '\r' || c.find_first_of("\r\n") != c.size() - 1) {
                return false;
            }
        }
        return true;
    }
    int Closes() const {
        std::lock_guard lock(m_mutex);
        return m_closes;
    }

  private:
    // The context must outlive the port; EngineTest declares the context first for that reason.
    LinkContext& m_context;
    // Mutable so the const readers can lock it.
    mutable std::mutex m_mutex;
    Script m_script;
    // Kept exactly as written, CR included, so AllEndWithOneCr can inspect the raw bytes.
    std::vector<std::string> m_commands;
    int m_closes = 0;
};

// Sets every delay the engine would wait between and around commands to zero so the tests run
// without sleeping, keeping only a 5000 ms allowance for the worker's shutdown.
Timing FastTiming() {
    Timing t;
    t.commandGap = Timing::ms(0);
    t.beforeStoreNoAt = Timing::ms(0);
    t.beforeStoreAfterAt = Timing::ms(0);
    t.afterPinLock = Timing::ms(0);
    t.closeSettle = Timing::ms(0);
    t.workerShutdown = Timing::ms(5000);
    return t;
}

// "OK" to everything, "+RPAR: v<id>" before it for reads.
Lines AcceptAll(const std::string& command) {
    if (command.starts_with("AT+RPAR=")) {
        return {"+RPAR: v" + command.substr(8), "OK"};
    }
    return {"OK"};
}

class EngineTest : public ::testing::Test {
  protected:
    // Folders, password, port and window are all set before Start, so the engine never runs
    // without them; the password "1234" is what every write's first command carries.
    void SetUp() override {
        // QTemporaryDir can fail to create its folder; without it the parameter file and log paths
        // would point nowhere.
        ASSERT_TRUE(dir.isValid());
        context.SetPortName("COM1");
        context.SetProgramFolder(dir.path().toStdString());
        context.SetLogFolder(dir.path().toStdString());
        context.SetSoftwarePassword("1234");
        context.SetCommandPort(&port);
        context.SetMainWindow(&window);
        port.SetScript(AcceptAll);
        context.Start();
    }
    // Stops the engine so no thread outlives the port and window, which are destroyed after this.
    void TearDown() override { context.Stop(); }

    // Submits the task and waits for the queue to report its end (WM_TASK_END_NOTIFY after the
    // result) or for the given result message.
    bool RunTask(int code, uint32_t until) {
        context.SubmitTask(code);
        return ProcessEventsUntil([&] { return window.Has(until); });
    }
    // Waits for either read outcome, so a refused read ends the wait as well as a successful one.
    bool RunRead() {
        context.SubmitTask(TASK_READ_PARA);
        return ProcessEventsUntil(
            [&] { return window.Has(WM_READ_PARA_SUCCESS_NOTIFY) || window.Has(WM_READ_PARA_ERR_NOTIFY); });
    }
    // Writes the PARA entries (and ATCMD entries) to the parameter file, in this order.
    void WriteParameterFile(const std::vector<std::pair<std::string, std::string>>& para,
                            const std::vector<std::pair<std::string, std::string>>& at = {}) {
        // Values go through QuotedValue and keys keep the order given, which is the order the
        // write sends them in.
        ProfileDocument file;
        for (const auto& [k, v] : para) {
            file.WriteString(kParaSection, k, QuotedValue(v));
        }
        for (const auto& [k, v] : at) {
            file.WriteString(kAtSection, k, QuotedValue(v));
        }
        // An ASSERT here only leaves this helper; the calling test goes on after a failed save.
        ASSERT_TRUE(file.Save(context.ParameterFilePath()));
    }
    // Waits until the link is free and the engine has finished the handler that ended the task (the
    // write tasks close the port and write the log note after their last notification).
    bool WaitForIdle() {
        // First waits until the link is free and the ready event is set.
        if (!ProcessEventsUntil([&] { return !context.CommBusy() && context.ReadyEvent().IsSet(); })) {
            return false;
        }
        // Shared so the flag stays alive for the posted call even if this wait times out and
        // returns first.
        auto passed = std::make_shared<std::atomic<bool>>(false);
        // The comm thread handles its queue in order, so this call runs only after whatever
        // handler was still finishing the task, such as the close and log note that follow a
        // write's last notification.
        context.CommThread()->PostCall([passed] { passed->store(true); });
        return ProcessEventsUntil([&] { return passed->load(); });
    }
    std::string LogText() const {
        // Opened in binary so the CR LF line ends stay intact for the searches that include
        // "\r\n".
        std::ifstream in(context.AtLogPath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Collects, in arrival order, the lParam of each note of message msg whose wParam equals kind;
    // the tests use it to read one stage's progress out of a mixed stream.
    std::vector<intptr_t> Progress(uintptr_t kind, uint32_t msg) const {
        std::vector<intptr_t> out;
        for (const Note& n : window.Of({msg})) {
            if (n.wParam == kind) {
                out.push_back(n.lParam);
            }
        }
        return out;
    }

    // Declaration order matters: the folder outlives the context that writes into it, and the
    // context is built before the port that holds a reference to it; members are destroyed in
    // reverse.
    QTemporaryDir dir;
    // Built with FastTiming so no step waits.
    LinkContext context{FastTiming()};
    ScriptedPort port{context};
    RecordingWindow window;
};

// Ids starting with a "-O" marker are not sent; every other id gets one read command, in list
// order.
TEST_F(EngineTest, ReadSendsEveryIdSkippingMarkersAndReportsPositions) {
    context.ReadRequest().ids = {"1000", "-O -B", "1001", "-O\t-E", "1002", "1003"};
    ASSERT_TRUE(RunRead());
    EXPECT_EQ(port.Commands(), (Lines{"AT+RPAR=1000", "AT+RPAR=1001", "AT+RPAR=1002", "AT+RPAR=1003"}));
    // Four progress notes of kind 3, one for each of the four reads.
    EXPECT_EQ(Progress(3, WM_READ_PARA_PROGRESS_NOTIFY), (std::vector<intptr_t>{1, 1, 2, 3}));
    // A successful read ends with one result note, wParam 4 and lParam 0.
    EXPECT_EQ(window.Results(), (std::vector<Note>{{WM_READ_PARA_SUCCESS_NOTIFY, 4, 0, {}}}));
    EXPECT_TRUE(window.Has(WM_STOP_LINK_TIMER_NOTIFY));
    EXPECT_TRUE(port.AllEndWithOneCr());

    // Each id read must be stored in the parameter file with the value the script returned for it.
    ProfileDocument file;
    ASSERT_TRUE(file.Load(context.ParameterFilePath()));
    for (const char* id : {"1000", "1001", "1002", "1003"}) {
        EXPECT_EQ(file.GetString(kParaSection, id), std::string("v") + id);
    }
    EXPECT_EQ(port.Closes(), 0) << "a read leaves the port to the main window";
}

// Markers at the start, the end, in pairs or repeated must still leave every real id read exactly
// once.
TEST_F(EngineTest, AMarkerInAnyPlaceLeavesNoIdUnread) {
    const std::vector<Lines> lists = {
        {"1000", "-O -B", "1001"},
        {"1000", "-O\t-E", "1001"},
        {"-O -B", "1001"},
        {"-O -B", "-O\t-E", "1001"},
        {"1000", "-O -B", "-O\t-E", "1001", "-O\t-E"},
    };
    // Each round's expected list is built from its own ids by dropping those that start with "-O".
    for (const Lines& ids : lists) {
        // Cleared so RunRead waits on this round's result and not on the previous one's.
        window.notes.clear();
        context.ReadRequest().ids = ids;
        // The port's record spans all rounds, so the count before this round marks where its
        // commands start.
        const std::size_t before = port.Commands().size();
        ASSERT_TRUE(RunRead());
        // The next round must not be submitted while the engine is still finishing this one.
        ASSERT_TRUE(WaitForIdle());
        Lines sent = port.Commands();
        sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before));
        Lines expected;
        for (const std::string& id : ids) {
            if (!id.starts_with("-O")) {
                expected.push_back("AT+RPAR=" + id);
            }
        }
        EXPECT_EQ(sent, expected);
    }
}

// With no ids and no AT queries the read sends nothing and still reports success.
TEST_F(EngineTest, ReadOfEmptyListsEndsAtOnceWithSuccess) {
    ASSERT_TRUE(RunRead());
    EXPECT_TRUE(port.Commands().empty());
    EXPECT_EQ(window.Results(), (std::vector<Note>{{WM_READ_PARA_SUCCESS_NOTIFY, 4, 0, {}}}));
}

// For 33 the reply echoes the command and adds an "RDY" line before the value; only the "+RPAR:"
// line is stored, with the spaces after its colon dropped.
TEST_F(EngineTest, ReadStoresAnswersWhateverTheirCaseAndSpacingAndIgnoresOtherLines) {
    port.SetScript([](const std::string& c) -> Lines {
        if (c == "AT+RPAR=33") {
            return {"AT+RPAR=33", "RDY", "+RPAR:   12", "OK"};
        }
        if (c == "AT+RPAR=05") {
            return {"+rpar: 01", "ok"};
        }
        return {"+RPAR: EMPTY", "OK"};
    });
    // "05" is stored under the key "5", as the check below shows; "34" gets "+RPAR: EMPTY".
    context.ReadRequest().ids = {"33", "05", "34"};
    ASSERT_TRUE(RunRead());
    EXPECT_EQ(window.Results(), (std::vector<Note>{{WM_READ_PARA_SUCCESS_NOTIFY, 4, 0, {}}}));
    ProfileDocument file;
    ASSERT_TRUE(file.Load(context.ParameterFilePath()));
    EXPECT_EQ(file.GetString(kParaSection, "33"), "12");
    EXPECT_EQ(file.GetString(kParaSection, "5"), "01");
    // The "absent" default is not returned, so key 34 exists with an empty value.
    EXPECT_EQ(file.GetString(kParaSection, "34", "absent"), "");
}

// A refused read stops at that id: 3006 and the AT query are never sent, and the result names the
// id.
TEST_F(EngineTest, RefusedReadEndsWithTheIdAndKeepsWhatWasRead) {
    port.SetScript([](const std::string& c) -> Lines {
        if (c == "AT+RPAR=3005") {
            return {"+CME ERROR: 3"};
        }
        return AcceptAll(c);
    });
    context.ReadRequest().ids = {"3000", "-O -B", "3001", "3005", "3006", "-O\t-E"};
    context.ReadRequest().atQueries = {{"AT+CCLK", "?", "clock"}};
    ASSERT_TRUE(RunRead());
    EXPECT_EQ(port.Commands(), (Lines{"AT+RPAR=3000", "AT+RPAR=3001", "AT+RPAR=3005"}));
    // wParam 3 marks a refused parameter read and lParam carries the id itself, 3005.
    EXPECT_EQ(window.Results(), (std::vector<Note>{{WM_READ_PARA_ERR_NOTIFY, 3, 3005, {}}}));
    ProfileDocument file;
    ASSERT_TRUE(file.Load(context.ParameterFilePath()));
    // Values read before the refusal are still saved.
    EXPECT_EQ(file.GetString(kParaSection, "3001"), "v3001");
    // Lets the engine finish before teardown.
    ASSERT_TRUE(WaitForIdle());
}

// Each AT query is three strings: the command, what follows it, and a label; the command sent is
// the first two joined, such as "AT+CCWA" and "=1,2" giving "AT+CCWA=1,2".
TEST_F(EngineTest, AtQueriesRecordTheirAnswersAndARefusedQueryNamesItsIndex) {
    port.SetScript([](const std::string& c) -> Lines {
        if (c == "AT+CCWA=1,2") {
            return {"+CCWA: 1,1", "OK"};
        }
        if (c == "AT+CCFC=0,2") {
            return {"+CCFC: 1,1,\"5551234\",129", "OK"};
        }
        if (c == "AT+CCFC=1,2") {
            return {"ERROR"};
        }
        return AcceptAll(c);
    });
    context.ReadRequest().ids = {"33"};
    context.ReadRequest().atQueries = {
        {"AT+CCWA", "=1,2", "w"}, {"AT+CCFC", "=0,2", "u"}, {"AT+CCFC", "=1,2", "b"}, {"AT+CCLK", "?", "c"}};
    ASSERT_TRUE(RunRead());
    // The AT+CCLK query after the refused one is never sent.
    EXPECT_EQ(port.Commands(), (Lines{"AT+RPAR=33", "AT+CCWA=1,2", "AT+CCFC=0,2", "AT+CCFC=1,2"}));
    // Three progress notes of kind 4, one for each query that was sent.
    EXPECT_EQ(Progress(4, WM_READ_PARA_PROGRESS_NOTIFY), (std::vector<intptr_t>{1, 2, 3}));
    // For queries the lParam is the index of the refused query counted from zero: AT+CCFC=1,2 is
    // the third query, so 2.
    EXPECT_EQ(window.Results(), (std::vector<Note>{{WM_READ_PARA_ERR_NOTIFY, 4, 2, {}}}));
    ProfileDocument file;
    ASSERT_TRUE(file.Load(context.ParameterFilePath()));
    // The stored values are not the raw reply text, and the forward query's key gains the digit 0
    // from its command.
    EXPECT_EQ(file.GetString(kAtSection, "AT+CCWA"), "1,2");
    EXPECT_EQ(file.GetString(kAtSection, "AT+CCFC0"), "0,3,\"5551234\",129");
}

// A final line with no value in front of it ends the read naming the item: whether the value line
// was lost or garbled, or an "OK" that answers nothing came before or after it. No value ever lands
// on another id.
TEST_F(EngineTest, AnAnswerWithoutItsValueEndsTheReadNamingTheItemAndShiftsNoValue) {
    struct Case {
        const char* name;
        std::map<std::string, Lines> answers;  // in place of the terminal's own answer
        Note result;
    };
    const std::vector<Case> cases = {
        {"value line lost", {{"AT+RPAR=1001", {"OK"}}}, {WM_READ_PARA_ERR_NOTIFY, 3, 1001, {}}},
        {"value line garbled",
         {{"AT+RPAR=1001", {"+#PAR: v1001", "OK"}}},
         {WM_READ_PARA_ERR_NOTIFY, 3, 1001, {}}},
        {"stray OK before the value",
         {{"AT+RPAR=1001", {"OK", "+RPAR: v1001", "OK"}}},
         {WM_READ_PARA_ERR_NOTIFY, 3, 1001, {}}},
        {"stray OK after the value",
         {{"AT+RPAR=1001", {"+RPAR: v1001", "OK", "OK"}}},
         {WM_READ_PARA_ERR_NOTIFY, 3, 1002, {}}},
        {"stray OK on the last id",
         {{"AT+RPAR=1002", {"+RPAR: v1002", "OK", "OK"}}},
         {WM_READ_PARA_ERR_NOTIFY, 4, 0, {}}},
        {"forward query without its status", {{"AT+CCFC=0,2", {"OK"}}}, {WM_READ_PARA_ERR_NOTIFY, 4, 1, {}}},
        {"call waiting query without its status",
         {{"AT+CCWA=1,2", {"OK"}}},
         {WM_READ_PARA_ERR_NOTIFY, 4, 0, {}}},
        {"clock query without the clock", {{"AT+CCLK?", {"OK"}}}, {WM_READ_PARA_ERR_NOTIFY, 4, 2, {}}},
        {"version query without the version", {{"AT+CVERSION", {"OK"}}}, {WM_READ_PARA_ERR_NOTIFY, 4, 3, {}}},
        {"stray OK before a query's answer",
         {{"AT+CCLK?", {"OK", "+CCLK: \"13/05/01,10:00:00-03\"", "OK"}}},
         {WM_READ_PARA_ERR_NOTIFY, 4, 2, {}}},
    };
    // The cases share the fixture, so each one clears the notes, deletes the parameter file and
    // sets its own script.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.notes.clear();
        // Deleting the file means the check at the end sees only values stored in this case.
        std::remove(context.ParameterFilePath().c_str());
        // Captured by reference: c lives in the vector, which outlasts each task.
        port.SetScript([&c](const std::string& command) -> Lines {
            if (auto it = c.answers.find(command); it != c.answers.end()) {
                return it->second;
            }
            // Worked example: for "AT+CCWA=1,2", substr(2, 5) is "+CCWA", so the default reply is
            // "+CCWA: 1,1,\"5551234\",129" then "OK".
            if (command.starts_with("AT+CC")) {
                return {command.substr(2, 5) + ": 1,1,\"5551234\",129", "OK"};
            }
            // The version reply carries no colon and no "+" prefix.
            if (command == "AT+CVERSION") {
                return {"B02.13.07", "OK"};
            }
            return AcceptAll(command);
        });
        context.ReadRequest().ids = {"1000", "1001", "1002"};
        context.ReadRequest().atQueries = {{"AT+CCWA", "=1,2", "w"},
                                           {"AT+CCFC", "=0,2", "u"},
                                           {"AT+CCLK", "?", "c"},
                                           {"AT+CVERSION", "", ""}};
        ASSERT_TRUE(RunRead());
        ASSERT_TRUE(WaitForIdle());
        EXPECT_EQ(window.Results(), (std::vector<Note>{c.result}));
        ProfileDocument file;
        // Load is not asserted, so the loop checks whatever keys the file holds, possibly none.
        file.Load(context.ParameterFilePath());
        std::vector<std::string> ids;
        file.GetKeys(kParaSection, ids);
        for (const std::string& id : ids) {
            // AcceptAll gives each id the value "v" plus that id, so any value moved to another id
            // would show here.
            EXPECT_EQ(file.GetString(kParaSection, id), "v" + id) << "no value moves to another id";
        }
    }
}

// The parameter file is what the main window imports: a read whose file cannot be written fails with
// the system's reason, unless it failed already.
TEST_F(EngineTest, AReadWhoseFileCannotBeSavedFailsWithTheSystemsReason) {
    struct Case {
        const char* name;
        std::function<void()> breakTheFile;
        int error;
    };
    // The folder path is taken once so the second case can put it back after the first one moved
    // it.
    const std::string folder = dir.path().toStdString();
    const std::vector<Case> cases = {
        {"folder gone", [&] { context.SetProgramFolder(folder + "/gone"); }, ENOENT},
        {"a folder in the file's place",
         [&] {
             // The first case left the program folder pointing at a folder that does not exist;
             // this restores it before placing a directory at the file's path.
             context.SetProgramFolder(folder);
             std::filesystem::create_directory(context.ParameterFilePath());
         },
         EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakTheFile();
        // The second half of the previous round left a refusing script, which must not carry over.
        port.SetScript(AcceptAll);
        window.notes.clear();
        context.ReadRequest().ids = {"1000"};
        ASSERT_TRUE(RunRead());
        ASSERT_TRUE(WaitForIdle());
        // wParam 5 marks a save failure, with the errno as lParam.
        EXPECT_EQ(window.Results(), (std::vector<Note>{{WM_READ_PARA_ERR_NOTIFY, 5, c.error, {}}}));

        // With every read refused, the read fails on its id first, so the broken file does not
        // replace that failure.
        port.SetScript([](const std::string&) -> Lines { return {"ERROR"}; });
        window.notes.clear();
        ASSERT_TRUE(RunRead());
        ASSERT_TRUE(WaitForIdle());
        EXPECT_EQ(window.Results(), (std::vector<Note>{{WM_READ_PARA_ERR_NOTIFY, 3, 1000, {}}}))
            << "a refused read keeps its own failure";
    }
}

// The replies for 6002 and 32 must appear in the log only masked, never as their real text.
TEST_F(EngineTest, SecretReadAnswersAreMaskedInTheLog) {
    port.SetScript([](const std::string& c) -> Lines {
        if (c == "AT+RPAR=6002") {
            return {"+RPAR: 4321", "OK"};
        }
        if (c == "AT+RPAR=32") {
            return {"+RPAR: 9876", "OK"};
        }
        return {"+RPAR: 5555", "OK"};
    });
    // 6000, 6003 and 6004 all get the reply "+RPAR: 5555".
    context.ReadRequest().ids = {"6000", "6002", "32", "6003", "6004"};
    ASSERT_TRUE(RunRead());
    const std::string log = LogText();
    EXPECT_EQ(log.find("4321"), std::string::npos);
    EXPECT_EQ(log.find("9876"), std::string::npos);
    EXPECT_NE(log.find("Recv: +RPAR: ****"), std::string::npos);
    // 6000 is no secret: its answer is logged; 6003 and 6004 are (same answer text 5555).
    std::size_t plain = 0;
    // Counts every occurrence by restarting the search one character past the last hit; exactly
    // one means only 6000's reply was logged as it came.
    for (std::size_t at = log.find("+RPAR: 5555"); at != std::string::npos;
         at = log.find("+RPAR: 5555", at + 1)) {
        ++plain;
    }
    EXPECT_EQ(plain, 1u);
    // And the file still holds the real values.
    ProfileDocument file;
    ASSERT_TRUE(file.Load(context.ParameterFilePath()));
    // Masking touches only the log: the file keeps the value the terminal sent.
    EXPECT_EQ(file.GetString(kParaSection, "6002"), "4321");
}

// A write sends the password command, then the file's PARA entries in file order, then its AT
// entries, then AT+WPAR=9999, AT+WPAR=9995 and AT&W.
TEST_F(EngineTest, WriteSendsPasswordItemsAtCommandsAndClosesInOrder) {
    WriteParameterFile(
        {{"33", "01"}, {"3001", ""}, {"16547", "CLEAR"}},
        {{"AT+CCWA", "1,1"}, {"AT+CCFC2", "2,3,\"555\",129,7,,,20"}, {"AT+CCLK", "13/05/01,10:00:00-03"}});
    // RunTask returns at the first success note, wParam 6; the second wait is for the one with
    // wParam 7, which ends the task.
    ASSERT_TRUE(RunTask(TASK_WRITE_PARA, WM_WRITE_PARA_SUCCESS_NOTIFY));
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.Has(WM_WRITE_PARA_SUCCESS_NOTIFY, 7); }));
    EXPECT_EQ(port.Commands(),
              (Lines{"AT+WPAR=9996,\"1234\"", "AT+WPAR=33,\"01\"", "AT+WPAR=3001,\"\"",
                     "AT+WPAR=16547,\"CLEAR\"", "AT+CCWA=1,1", "AT+CCFC=2,3,\"555\",129,7,,,20",
                     "AT+CCLK=\"13/05/01,10:00:00-03\"", "AT+WPAR=9999", "AT+WPAR=9995", "AT&W"}));
    // Kinds 3 and 4 number the parameters and the AT commands from 1, one note each.
    EXPECT_EQ(Progress(3, WM_WRITE_PARA_PROGRESS_NOTIFY), (std::vector<intptr_t>{1, 2, 3}));
    EXPECT_EQ(Progress(4, WM_WRITE_PARA_PROGRESS_NOTIFY), (std::vector<intptr_t>{1, 2, 3}));
    EXPECT_EQ(Progress(5, WM_WRITE_PARA_PROGRESS_NOTIFY).size(), 2u);
    EXPECT_EQ(Progress(7, WM_WRITE_PARA_PROGRESS_NOTIFY).size(), 1u);
    EXPECT_EQ(window.Results(), (std::vector<Note>{{WM_WRITE_PARA_SUCCESS_NOTIFY, 6, 0, {}},
                                                   {WM_WRITE_PARA_SUCCESS_NOTIFY, 7, 0, {}}}));
    // Waits for the close and the log note that come after the last notification.
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(port.Closes(), 1);
    const std::string log = LogText();
    EXPECT_NE(log.find("comm closed after writing\r\n"), std::string::npos);
    // The close note is logged only after AT&W was sent.
    EXPECT_LT(log.find("Send: AT&W"), log.find("comm closed after writing"));
}

// With no PARA entries the AT command follows the password command directly.
TEST_F(EngineTest, WriteWithoutParametersGoesStraightToTheAtStage) {
    WriteParameterFile({}, {{"AT+CCFC4", "4,4"}});
    ASSERT_TRUE(RunTask(TASK_WRITE_PARA, WM_WRITE_PARA_SUCCESS_NOTIFY));
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.Has(WM_WRITE_PARA_SUCCESS_NOTIFY, 7); }));
    EXPECT_EQ(port.Commands(),
              (Lines{"AT+WPAR=9996,\"1234\"", "AT+CCFC=4,4", "AT+WPAR=9999", "AT+WPAR=9995", "AT&W"}));
}

// A refused password command sends nothing more: no items and no closing commands, and the port is
// closed once.
TEST_F(EngineTest, RefusedPasswordEndsTheWriteAndClosesThePort) {
    WriteParameterFile({{"33", "01"}});
    port.SetScript([](const std::string&) -> Lines { return {"ERROR"}; });
    ASSERT_TRUE(RunTask(TASK_WRITE_PARA, WM_WRITE_PARA_ERR_NOTIFY));
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(port.Commands(), (Lines{"AT+WPAR=9996,\"1234\""}));
    // wParam 1 marks the refused password.
    EXPECT_EQ(window.Results(), (std::vector<Note>{{WM_WRITE_PARA_ERR_NOTIFY, 1, 0, {}}}));
    EXPECT_EQ(port.Closes(), 1);
    EXPECT_NE(LogText().find("comm closed because of software password error while writing\r\n"),
              std::string::npos);
}

// A refused parameter skips every item after it but still sends the three closing commands.
TEST_F(EngineTest, RefusedParameterStillClosesWriteAccessAndNamesItsPosition) {
    WriteParameterFile({{"33", "01"}, {"5", "00"}, {"1504", "17"}, {"35", "00"}}, {{"AT+CCWA", "1,1"}});
    port.SetScript([](const std::string& c) -> Lines {
        if (c.starts_with("AT+WPAR=1504,")) {
            return {"+CME ERROR: 3"};
        }
        return {"OK"};
    });
    ASSERT_TRUE(RunTask(TASK_WRITE_PARA, WM_WRITE_PARA_ERR_NOTIFY));
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.Has(WM_WRITE_PARA_SUCCESS_NOTIFY, 7); }));
    EXPECT_EQ(port.Commands(), (Lines{"AT+WPAR=9996,\"1234\"", "AT+WPAR=33,\"01\"", "AT+WPAR=5,\"00\"",
                                      "AT+WPAR=1504,\"17\"", "AT+WPAR=9999", "AT+WPAR=9995", "AT&W"}));
    // The lParam 3 is the refused item's position counted from 1: 33 is 1, 5 is 2, 1504 is 3; the
    // two success notes of the closing stage follow the error.
    EXPECT_EQ(window.Results(), (std::vector<Note>{{WM_WRITE_PARA_ERR_NOTIFY, 3, 3, {}},
                                                   {WM_WRITE_PARA_SUCCESS_NOTIFY, 6, 0, {}},
                                                   {WM_WRITE_PARA_SUCCESS_NOTIFY, 7, 0, {}}}));
    EXPECT_EQ(context.LastCommand(), "AT+WPAR=9995") << "AT&W records the command it replaced";
}

// An interrupt that arrives while a command is in progress: the write stops after that command's
// answer and goes on to the closing commands, as after a refused item; with nothing left to send it
// ends as it would have.
struct InterruptCase {
    const char* name;
    const char* during;  // the command in progress, by its beginning
    Lines sent;          // after the password, in order
    bool stopped;        // the engine skipped items and said so (progress stage 8)
};

// Runs the EngineTest fixture once for each InterruptCase below.
class WriteInterrupt : public EngineTest, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(WriteInterrupt, StopsAfterTheItemInProgressThenEndsWritingQuitsAndStores) {
    const InterruptCase& c = GetParam();
    // Three PARA entries and two AT entries, so a full write sends nine commands: password, five
    // items and three closing commands.
    WriteParameterFile({{"33", "01"}, {"5", "00"}, {"35", "00"}}, {{"AT+CCWA", "1,1"}, {"AT+CCFC4", "4,4"}});
    const std::string during = c.during;
    // The interrupt is posted from inside WriteAsync, before the script's "OK" is posted, so it
    // sits in the queue ahead of the answer.
    port.SetScript([this, during](const std::string& command) -> Lines {
        if (command.starts_with(during)) {
            // Queued before the answer, as a signal handled while the terminal thinks.
            context.PostToComm(Message{WM_INTERRUPT_TASK_NOTIFY, 0, 0, {}});
        }
        return {"OK"};
    });
    ASSERT_TRUE(RunTask(TASK_WRITE_PARA, WM_WRITE_PARA_SUCCESS_NOTIFY));
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.Has(WM_WRITE_PARA_SUCCESS_NOTIFY, 7); }));
    // The expected commands are the password command, the case's items, then the three closing
    // commands.
    Lines expected = {"AT+WPAR=9996,\"1234\""};
    expected.insert(expected.end(), c.sent.begin(), c.sent.end());
    expected.insert(expected.end(), {"AT+WPAR=9999", "AT+WPAR=9995", "AT&W"});
    EXPECT_EQ(port.Commands(), expected);
    // A progress note of kind 8 appears only when items were left unsent.
    EXPECT_EQ(Progress(8, WM_WRITE_PARA_PROGRESS_NOTIFY).size(), c.stopped ? 1u : 0u);
    EXPECT_EQ(window.Results(), (std::vector<Note>{{WM_WRITE_PARA_SUCCESS_NOTIFY, 6, 0, {}},
                                                   {WM_WRITE_PARA_SUCCESS_NOTIFY, 7, 0, {}}}));
    // The write must also close the port once, as an uninterrupted one does.
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(port.Closes(), 1);

    // The interrupt went with that write: the next one runs whole.
    port.SetScript(AcceptAll);
    window.notes.clear();
    ASSERT_TRUE(RunTask(TASK_WRITE_PARA, WM_WRITE_PARA_SUCCESS_NOTIFY));
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.Has(WM_WRITE_PARA_SUCCESS_NOTIFY, 7); }));
    // The second write runs whole: nine more commands.
    EXPECT_EQ(port.Commands().size(), expected.size() + 9);
}

// The cases go through the write in order: an interrupt during the password skips every item, one
// during a parameter skips the items after it, and one during the last item or the closing
// commands leaves nothing to skip, so no stage 8 note.
INSTANTIATE_TEST_SUITE_P(
    EveryStage, WriteInterrupt,
    ::testing::Values(
        InterruptCase{"WriteAccess", "AT+WPAR=9996", {}, true},
        InterruptCase{"SecondItem", "AT+WPAR=5,", {"AT+WPAR=33,\"01\"", "AT+WPAR=5,\"00\""}, true},
        InterruptCase{"LastParameter",
                      "AT+WPAR=35,",
                      {"AT+WPAR=33,\"01\"", "AT+WPAR=5,\"00\"", "AT+WPAR=35,\"00\""},
                      true},
        InterruptCase{"FirstAtCommand",
                      "AT+CCWA",
                      {"AT+WPAR=33,\"01\"", "AT+WPAR=5,\"00\"", "AT+WPAR=35,\"00\"", "AT+CCWA=1,1"},
                      true},
        InterruptCase{
            "LastItem",
            "AT+CCFC",
            {"AT+WPAR=33,\"01\"", "AT+WPAR=5,\"00\"", "AT+WPAR=35,\"00\"", "AT+CCWA=1,1", "AT+CCFC=4,4"},
            false},
        InterruptCase{
            "EndOfWriting",
            "AT+WPAR=9999",
            {"AT+WPAR=33,\"01\"", "AT+WPAR=5,\"00\"", "AT+WPAR=35,\"00\"", "AT+CCWA=1,1", "AT+CCFC=4,4"},
            false}),
    [](const ::testing::TestParamInfo<InterruptCase>& info) { return std::string(info.param.name); });

// A value holding a NUL is refused before it is sent and counted as a failed write of its item.
TEST_F(EngineTest, ValueWithALineBreakIsRefusedAsAFailedWriteWithoutReachingTheTerminal) {
    WriteParameterFile({{"33", "01"}, {"34", "12"}});
    // A value the file cannot carry is put into the lists directly by a broken file: emulate it with a
    // value holding NUL, which the document keeps.
    ProfileDocument file;
    ASSERT_TRUE(file.Load(context.ParameterFilePath()));
    // Worked count: quote, '1', '2', NUL, 'A', 'T', '&', 'F', quote make 9 characters; the
    // explicit length keeps the bytes after the NUL.
    ASSERT_TRUE(file.WriteString(kParaSection, "34", std::string("\"12\0AT&F\"", 9)));
    ASSERT_TRUE(file.Save(context.ParameterFilePath()));

    ASSERT_TRUE(RunTask(TASK_WRITE_PARA, WM_WRITE_PARA_ERR_NOTIFY));
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.Has(WM_WRITE_PARA_SUCCESS_NOTIFY, 7); }));
    EXPECT_EQ(port.Commands(),
              (Lines{"AT+WPAR=9996,\"1234\"", "AT+WPAR=33,\"01\"", "AT+WPAR=9999", "AT+WPAR=9995", "AT&W"}));
    // The refused value is the second parameter, so the error note carries position 2.
    EXPECT_EQ(window.Results().front(), (Note{WM_WRITE_PARA_ERR_NOTIFY, 3, 2, {}}));
    EXPECT_TRUE(port.AllEndWithOneCr());
}

// A refused 16550 produces no error note, and 16551 is then not sent at all.
TEST_F(EngineTest, Refused16550IsToleratedAndSkips16551) {
    WriteParameterFile({{"16550", "01"}, {"16551", "1111"}, {"1000", "55"}});
    port.SetScript([](const std::string& c) -> Lines {
        if (c.starts_with("AT+WPAR=16550,")) {
            return {"ERROR"};
        }
        return {"OK"};
    });
    ASSERT_TRUE(RunTask(TASK_WRITE_PARA, WM_WRITE_PARA_SUCCESS_NOTIFY));
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.Has(WM_WRITE_PARA_SUCCESS_NOTIFY, 7); }));
    EXPECT_EQ(port.Commands(), (Lines{"AT+WPAR=9996,\"1234\"", "AT+WPAR=16550,\"01\"", "AT+WPAR=1000,\"55\"",
                                      "AT+WPAR=9999", "AT+WPAR=9995", "AT&W"}));
    // Kind 3 numbers positions in the file: 16550 is 1 and 1000 is 3; the skipped 16551 at
    // position 2 gets no note.
    EXPECT_EQ(Progress(3, WM_WRITE_PARA_PROGRESS_NOTIFY), (std::vector<intptr_t>{1, 3}));
    EXPECT_FALSE(window.Has(WM_WRITE_PARA_ERR_NOTIFY));
}

// 16549 and 16551 are not sent; after the 16548 command's two "OK" lines the engine sends 16553
// with the pin lock value set here before moving on to 18006.
TEST_F(EngineTest, PinChangeWaitsForTheSecondFinalLineThenLocksWithTheConfiguredPin) {
    context.SetPinLockValue("2468");
    WriteParameterFile({{"16207", "01"},
                        {"16550", "5678"},
                        {"16549", "1234"},
                        {"16548", "1234\",\"5678"},
                        {"16551", "5678"},
                        {"18006", "00"}});
    // A single "OK" for 16548 would leave its second final line to answer the following command.
    port.SetScript([](const std::string& c) -> Lines {
        if (c.starts_with("AT+WPAR=16548,")) {
            return {"OK", "OK"};  // the terminal's second final line after a PIN change
        }
        return {"OK"};
    });
    ASSERT_TRUE(RunTask(TASK_WRITE_PARA, WM_WRITE_PARA_SUCCESS_NOTIFY));
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.Has(WM_WRITE_PARA_SUCCESS_NOTIFY, 7); }));
    EXPECT_EQ(port.Commands(),
              (Lines{"AT+WPAR=9996,\"1234\"", "AT+WPAR=16207,\"01\"", "AT+WPAR=16550,\"5678\"",
                     "AT+WPAR=16548,\"1234\",\"5678\"", "AT+WPAR=16553,\"2468\"", "AT+WPAR=18006,\"00\"",
                     "AT+WPAR=9999", "AT+WPAR=9995", "AT&W"}));

    // Nothing secret reaches the log: passwords, PINs and the lock value are masked.
    const std::string log = LogText();
    for (const char* secret : {"\"1234\"", "5678", "2468"}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
    EXPECT_NE(log.find("Send: AT+WPAR=9996,\"****\""), std::string::npos);
    EXPECT_NE(log.find("Send: AT+WPAR=16553,\"****\""), std::string::npos);
    EXPECT_NE(log.find("Send: AT+WPAR=16207,\"01\""), std::string::npos);
}

// With 16548 last in the file, 16553 still follows it, and the closing commands wait for its
// second "OK".
TEST_F(EngineTest, PinChangeAsTheLastWriteStillWaitsForTheSecondFinalLine) {
    // What the PIN page writes with "on the start up" ticked: 16548 ends the file.
    WriteParameterFile({{"16207", "01"}, {"16550", "5678"}, {"16549", "1234"}, {"16548", "1234\",\"5678"}});
    port.SetScript([](const std::string& c) -> Lines {
        return c.starts_with("AT+WPAR=16548,") ? Lines{"OK", "OK"} : Lines{"OK"};
    });
    ASSERT_TRUE(RunTask(TASK_WRITE_PARA, WM_WRITE_PARA_SUCCESS_NOTIFY));
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.Has(WM_WRITE_PARA_SUCCESS_NOTIFY, 7); }));
    // This test sets no pin lock value, so the value in the 16553 command comes from the context
    // itself.
    EXPECT_EQ(port.Commands(), (Lines{"AT+WPAR=9996,\"1234\"", "AT+WPAR=16207,\"01\"",
                                      "AT+WPAR=16550,\"5678\"", "AT+WPAR=16548,\"1234\",\"5678\"",
                                      "AT+WPAR=16553,\"7391\"", "AT+WPAR=9999", "AT+WPAR=9995", "AT&W"}));
    EXPECT_FALSE(window.Has(WM_WRITE_PARA_ERR_NOTIFY));
}

// After a refused 16550, 16548 is still sent and no 16553 command follows it.
TEST_F(EngineTest, PinLockWithoutChangeSleepsInsteadOfWaitingWhen16550Failed) {
    WriteParameterFile({{"16550", "01"}, {"16548", "1\",\"2"}, {"1000", "7"}});
    port.SetScript([](const std::string& c) -> Lines {
        return c.starts_with("AT+WPAR=16550,") ? Lines{"ERROR"} : Lines{"OK"};
    });
    ASSERT_TRUE(RunTask(TASK_WRITE_PARA, WM_WRITE_PARA_SUCCESS_NOTIFY));
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.Has(WM_WRITE_PARA_SUCCESS_NOTIFY, 7); }));
    EXPECT_EQ(port.Commands(),
              (Lines{"AT+WPAR=9996,\"1234\"", "AT+WPAR=16550,\"01\"", "AT+WPAR=16548,\"1\",\"2\"",
                     "AT+WPAR=1000,\"7\"", "AT+WPAR=9999", "AT+WPAR=9995", "AT&W"}));
}

// A refused AT write is reported with its position and the closing commands still follow; a
// refused AT+WPAR=9995 ends the write without AT&W; a refused AT&W fails only the last note. Each
// case closes the port once.
TEST_F(EngineTest, RefusedAtWriteAndRefusedQuitAndStore) {
    struct Case {
        const char* refused;
        std::vector<Note> results;
        Lines tail;
    };
    const Case cases[] = {
        {"AT+CCWA=",
         {{WM_WRITE_PARA_ERR_NOTIFY, 4, 1, {}},
          {WM_WRITE_PARA_SUCCESS_NOTIFY, 6, 0, {}},
          {WM_WRITE_PARA_SUCCESS_NOTIFY, 7, 0, {}}},
         {"AT+CCWA=1,1", "AT+WPAR=9999", "AT+WPAR=9995", "AT&W"}},
        {"AT+WPAR=9995",
         {{WM_WRITE_PARA_ERR_NOTIFY, 6, 0, {}}},
         {"AT+CCWA=1,1", "AT+WPAR=9999", "AT+WPAR=9995"}},
        {"AT&W",
         {{WM_WRITE_PARA_SUCCESS_NOTIFY, 6, 0, {}}, {WM_WRITE_PARA_ERR_NOTIFY, 7, 0, {}}},
         {"AT+CCWA=1,1", "AT+WPAR=9999", "AT+WPAR=9995", "AT&W"}},
    };
    // Written once: every case writes the same single AT command.
    WriteParameterFile({}, {{"AT+CCWA", "1,1"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        window.notes.clear();
        const std::size_t before = port.Commands().size();
        const int closes = port.Closes();
        const std::string refused = c.refused;
        port.SetScript([refused](const std::string& cmd) -> Lines {
            return cmd.starts_with(refused) ? Lines{"ERROR"} : Lines{"OK"};
        });
        context.SubmitTask(TASK_WRITE_PARA);
        // Waits on the count of result notes, since some cases end on an error note that RunTask
        // would not wait for.
        ASSERT_TRUE(ProcessEventsUntil([&] { return window.Results().size() == c.results.size(); }));
        ASSERT_TRUE(WaitForIdle());
        EXPECT_EQ(window.Results(), c.results);
        Lines sent = port.Commands();
        // One more than the earlier count also drops this round's password command, so the tail
        // starts at the AT command.
        sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before) + 1);
        EXPECT_EQ(sent, c.tail);
        EXPECT_EQ(port.Closes(), closes + 1);
    }
}

// Changing the password sends the password command, the change command and AT+WPAR=9995; the cases
// refuse each in turn and check what is sent, the notes, the closes and the log note.
TEST_F(EngineTest, ModifyPasswordPaths) {
    struct Case {
        const char* refused;  // command prefix the terminal refuses, or ""
        Lines sent;
        std::vector<Note> results;
        int closes;
        const char* note;
    };
    const Case cases[] = {
        {"",
         {"AT+WPAR=9996,\"1234\"", "AT+WPAR=1,\"1234\",\"4321\",\"4321\"", "AT+WPAR=9995"},
         {{WM_MODIFY_PASSWORD_SUCCESS_NOTIFY, 2, 0, {}}, {WM_MODIFY_PASSWORD_SUCCESS_NOTIFY, 3, 0, {}}},
         0,
         nullptr},
        {"AT+WPAR=9996",
         {"AT+WPAR=9996,\"1234\""},
         {{WM_MODIFY_PASSWORD_ERR_NOTIFY, 1, 0, {}}},
         1,
         "com closed because software password isn`t correct while changing password!\r\n"},
        {"AT+WPAR=1,",
         {"AT+WPAR=9996,\"1234\"", "AT+WPAR=1,\"1234\",\"4321\",\"4321\"", "AT+WPAR=9995"},
         {{WM_MODIFY_PASSWORD_ERR_NOTIFY, 2, 0, {}}, {WM_MODIFY_PASSWORD_SUCCESS_NOTIFY, 3, 0, {}}},
         0,
         nullptr},
        {"AT+WPAR=9995",
         {"AT+WPAR=9996,\"1234\"", "AT+WPAR=1,\"1234\",\"4321\",\"4321\"", "AT+WPAR=9995"},
         {{WM_MODIFY_PASSWORD_SUCCESS_NOTIFY, 2, 0, {}}, {WM_MODIFY_PASSWORD_ERR_NOTIFY, 3, 0, {}}},
         1,
         "com closed because of ending writing operation error while changing password!\r\n"},
    };
    // The change command carries the old password and this new one twice.
    context.SetNewPasswords("4321", "4321");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        window.notes.clear();
        const std::size_t before = port.Commands().size();
        const int closes = port.Closes();
        const std::string refused = c.refused;
        port.SetScript([refused](const std::string& cmd) -> Lines {
            // starts_with with an empty prefix matches every command, so the empty case has to be
            // excluded by hand to accept everything.
            return !refused.empty() && cmd.starts_with(refused) ? Lines{"ERROR"} : Lines{"OK"};
        });
        context.SubmitTask(TASK_MODIFY_PASSWORD);
        ASSERT_TRUE(ProcessEventsUntil([&] { return window.Results().size() == c.results.size(); }));
        ASSERT_TRUE(WaitForIdle());
        EXPECT_EQ(window.Results(), c.results);
        Lines sent = port.Commands();
        sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(sent, c.sent);
        // Compared as a difference, since the close count runs across all cases.
        EXPECT_EQ(port.Closes() - closes, c.closes);
        if (c.note != nullptr) {
            EXPECT_NE(LogText().find(c.note), std::string::npos);
        }
    }
    // Across every case, neither the new password nor the quoted old one reached the log.
    const std::string log = LogText();
    EXPECT_EQ(log.find("4321"), std::string::npos);
    EXPECT_EQ(log.find("\"1234\""), std::string::npos);
}

// Code 14 is posted straight to the engine; it answers with a message box, sends nothing and
// leaves the link free.
TEST_F(EngineTest, UnexpectedTaskCodeShowsTheBoxAndChangesNothing) {
    // Posted as the queue would hand it over.
    TaskRequest request{14};
    // The request's address travels as the wParam, so the request must stay alive on this stack
    // until the engine has handled it.
    context.CommThread()->Post(WM_START_TASK_NOTIFY, reinterpret_cast<uintptr_t>(&request), 0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.Has(WM_SHOW_MESSAGE_BOX_NOTIFY); }));
    // The box text is compared exactly as the engine sends it.
    EXPECT_EQ(window.Of({WM_SHOW_MESSAGE_BOX_NOTIFY}).front().boxText, "Comm Thread 收到未期望消息");
    EXPECT_FALSE(context.CommBusy());
    EXPECT_TRUE(port.Commands().empty());
}

// A line that arrives with no task running is dropped: an "RDY" gives an end, begin and end note,
// while an "ERROR" gives only two notes.
TEST_F(EngineTest, IdleLinesAreDroppedAndOnlyNonErrorsStopTheWatchdog) {
    context.PostToComm(Message::With(WM_COMM_RECV_NOTIFY, std::string("RDY")));
    // Exactly three notes are expected, so the wait is on that count.
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.notes.size() == 3; }));
    EXPECT_EQ(window.notes, (std::vector<Note>{{WM_TASK_END_NOTIFY, 0, 0, {}},
                                               {WM_TASK_BEGIN_NOTIFY, 0, 0, {}},
                                               {WM_TASK_END_NOTIFY, 0, 0, {}}}));
    window.notes.clear();
    context.PostToComm(Message::With(WM_COMM_RECV_NOTIFY, std::string("ERROR")));
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.notes.size() == 2; }));
    // Pumps a further 50 ms to show that no third note follows the error line.
    test::ProcessEventsFor(std::chrono::milliseconds(50));
    EXPECT_EQ(window.notes.size(), 2u) << "an error line leaves the watchdog armed";
    EXPECT_TRUE(port.Commands().empty());
}

TEST_F(EngineTest, LinesQueuedBeforeATaskSentAnythingAreNotTakenAsItsAnswers) {
    // A reply to an abandoned command is still queued when the next task starts: it must not answer
    // the new task's password command. The engine is held inside a write of the abandoned read
    // while the reset, the new start and the late reply queue up behind it.
    WriteParameterFile({{"33", "01"}});
    // held tells the test the engine is inside the read's write; gate keeps it there until the
    // test has queued everything behind it.
    ManualResetEvent gate;
    ManualResetEvent held;
    // The blocked write returns no lines, so the read is left without an answer.
    port.SetScript([&](const std::string& c) -> Lines {
        if (c == "AT+RPAR=1") {
            held.Set();
            gate.Wait();
        }
        return {};
    });
    context.ReadRequest().ids = {"1"};
    context.SubmitTask(TASK_READ_PARA);
    // Up to 10 s for the engine thread to reach the write.
    ASSERT_TRUE(held.Wait(std::chrono::milliseconds(10000)));
    // Lives on this stack until the engine has started the write task below.
    TaskRequest request{TASK_WRITE_PARA};
    context.CommThread()->Post(WM_RESET_TASK_NOTIFY);
    context.CommThread()->Post(WM_START_TASK_NOTIFY, reinterpret_cast<uintptr_t>(&request), 0);
    // This "OK" is queued after the reset and the new start, as a late reply to the abandoned
    // read.
    context.PostToComm(Message::With(WM_COMM_RECV_NOTIFY, std::string("OK")));
    gate.Set();
    // The password command goes out but the late "OK" does not answer it; otherwise 33 would
    // already have been sent.
    ASSERT_TRUE(ProcessEventsUntil([&] { return port.Commands().size() == 2; }));
    EXPECT_EQ(port.Commands(), (Lines{"AT+RPAR=1", "AT+WPAR=9996,\"1234\""}));
    // The password step is still waiting for its own answer.
    context.PostToComm(Message::With(WM_COMM_RECV_NOTIFY, std::string("OK")));
    ASSERT_TRUE(ProcessEventsUntil([&] { return port.Commands().size() == 3; }));
    // A fresh "OK" after the password command moves the write on to its first parameter.
    EXPECT_EQ(port.Commands().back(), "AT+WPAR=33,\"01\"");
    // The write is left waiting on 33's answer; a reset ends it so the test finishes with the link
    // free.
    context.CommThread()->Post(WM_RESET_TASK_NOTIFY);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !context.CommBusy(); }));
}

// A task abandoned by a reset sends no result, and the next read starts again from its first id.
TEST_F(EngineTest, ResetAbandonsTheTaskAndTheNextTaskStartsFromItsFirstStep) {
    context.ReadRequest().ids = {"1000", "1001"};
    // No reply to anything, so the read stays on its first command.
    port.SetScript([](const std::string&) -> Lines { return {}; });  // silence
    context.SubmitTask(TASK_READ_PARA);
    ASSERT_TRUE(ProcessEventsUntil([&] { return port.Commands().size() == 1; }));
    EXPECT_TRUE(context.CommBusy());
    // What the watchdog does.
    context.CommThread()->Post(WM_RESET_TASK_NOTIFY);
    context.ReadyEvent().Set();
    context.PostToFifo(Message{WM_SEND_FINISH_NOTIFY, 2, 0, {}});
    ASSERT_TRUE(ProcessEventsUntil([&] { return !context.CommBusy(); }));
    // The abandoned read produces no result note of either kind.
    EXPECT_FALSE(window.Has(WM_READ_PARA_SUCCESS_NOTIFY));
    EXPECT_FALSE(window.Has(WM_READ_PARA_ERR_NOTIFY));

    port.SetScript(AcceptAll);
    window.notes.clear();
    ASSERT_TRUE(RunRead());
    // The first entry is the abandoned read's command; the new read sends 1000 again before 1001.
    EXPECT_EQ(port.Commands(), (Lines{"AT+RPAR=1000", "AT+RPAR=1000", "AT+RPAR=1001"}));
    EXPECT_EQ(window.Results(), (std::vector<Note>{{WM_READ_PARA_SUCCESS_NOTIFY, 4, 0, {}}}));
}

}  // namespace
}  // namespace oxt
