#include <gtest/gtest.h>

#include <unistd.h>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "TerminalState.h"
#include "app/LoginController.h"
#include "app/MainWindow.h"
#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "pages/MemoryPageSet.h"
#include "platform/Messages.h"
#include "support/EventLoop.h"
#include "support/PopulatedTerminal.h"
#include "support/RecordingViews.h"
#include "support/SimProcess.h"
#include "support/TestCommandGap.h"

// Every operation that talks to the terminal (login, Receive, Transmit, password change) against a
// simulated terminal that fails at the first, a middle or the last command of the operation. Each cell
// checks what the operator sees and what is left behind: the message, the controls, the port, the
// terminal's state, the next operation, and the program's threads and descriptors.
namespace oxt {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kWatchdog = 1000ms;    // main window response watchdog
constexpr auto kLoginTimer = 1000ms;  // login dialog time-out
constexpr auto kMargin = 10000ms;     // on top of the watchdog, for a loaded machine
// What one command may take on a loaded machine, on top of the configured gap: a whole operation's
// bound grows with its length, so a full Receive is not held to the bound of a single answer.
constexpr auto kPerCommand = 15ms;
constexpr int kLateByMs = 1600;       // a late answer comes this long after its command
constexpr int kLongLine = 64 * 1024;  // a line without CR, far beyond the receive buffer
constexpr const char* kNewPassword = "5678";

Timing MatrixTiming() {
    Timing t;
    t.responseWatchdog = kWatchdog;
    t.loginTimer = kLoginTimer;
    t.commandGap = test::TestCommandGap(1ms);
    t.beforeStoreNoAt = 10ms;
    t.beforeStoreAfterAt = 10ms;
    t.afterPinLock = 10ms;
    t.closeSettle = 0ms;
    return t;
}

// The watchdog and margin, plus each of the operation's commands at the configured gap.
std::chrono::milliseconds OperationLimit(std::size_t commands) {
    return kWatchdog + kMargin + static_cast<int>(commands) * (MatrixTiming().commandGap + kPerCommand);
}

enum class Op { Login, Receive, Transmit, PasswordChange };
enum class Fault {
    Silence,
    HangUp,
    Killed,
    Refused,
    CmeError,
    Noise,
    LongLine,
    Unsolicited,
    Echo,
    ByteByByte,
    LateReply
};
enum class At { Start, Middle, End, Whole };

struct Cell {
    Op op;
    Fault fault;
    At at;
};

const char* OpName(Op op) {
    switch (op) {
        case Op::Login:
            return "Login";
        case Op::Receive:
            return "Receive";
        case Op::Transmit:
            return "Transmit";
        case Op::PasswordChange:
            return "PasswordChange";
    }
    return "?";
}

const char* FaultName(Fault fault) {
    switch (fault) {
        case Fault::Silence:
            return "Silence";
        case Fault::HangUp:
            return "HangUp";
        case Fault::Killed:
            return "Killed";
        case Fault::Refused:
            return "Refused";
        case Fault::CmeError:
            return "CmeError";
        case Fault::Noise:
            return "RandomBytes";
        case Fault::LongLine:
            return "LongLine";
        case Fault::Unsolicited:
            return "Unsolicited";
        case Fault::Echo:
            return "Echo";
        case Fault::ByteByByte:
            return "ByteByByte";
        case Fault::LateReply:
            return "LateReply";
    }
    return "?";
}

const char* AtName(At at) {
    switch (at) {
        case At::Start:
            return "AtStart";
        case At::Middle:
            return "InTheMiddle";
        case At::End:
            return "AtEnd";
        case At::Whole:
            return "Throughout";
    }
    return "?";
}

std::vector<Cell> AllCells() {
    std::vector<Cell> cells;
    for (Op op : {Op::Login, Op::Receive, Op::Transmit, Op::PasswordChange}) {
        for (Fault fault : {Fault::Silence, Fault::HangUp, Fault::Killed, Fault::Refused, Fault::CmeError,
                            Fault::Noise, Fault::LongLine, Fault::Unsolicited, Fault::LateReply}) {
            // The login is a single command: its start is its middle and its end.
            for (At at : op == Op::Login ? std::vector<At>{At::Start}
                                         : std::vector<At>{At::Start, At::Middle, At::End}) {
                cells.push_back({op, fault, at});
            }
        }
        for (Fault fault : {Fault::Echo, Fault::ByteByByte}) {
            cells.push_back({op, fault, At::Whole});
        }
    }
    return cells;
}

bool Succeeds(Fault fault) {
    return fault == Fault::Unsolicited || fault == Fault::Echo || fault == Fault::ByteByByte;
}

// The terminal's side of the pty closes: in order (a hang-up) or with the simulator killed.
bool PortGone(Fault fault) {
    return fault == Fault::HangUp || fault == Fault::Killed;
}

bool NoAnswer(Fault fault) {
    return fault == Fault::Silence || PortGone(fault) || fault == Fault::Noise || fault == Fault::LateReply;
}

// An over-long line is reported and dropped; the answer behind it still completes the operation.
bool CompletesAnyway(Fault fault) {
    return Succeeds(fault) || fault == Fault::LongLine;
}

// The outcome an operation that the fault stops reports.
Outcome ExpectedOutcome(Fault fault) {
    switch (fault) {
        case Fault::HangUp:
        case Fault::Killed:
            return Outcome::PortUnavailable;
        case Fault::Refused:
        case Fault::CmeError:
            return Outcome::TerminalRefused;
        default:
            return Outcome::NoAnswer;  // silence, random bytes, a reply after the watchdog
    }
}

// The simulator's options that put the fault on command n.
std::vector<std::string> FaultArgs(Fault fault, int n) {
    const std::string at = std::to_string(n);
    switch (fault) {
        case Fault::Silence:
            return {"--drop", at};
        case Fault::HangUp:
            return {"--hangup-after", std::to_string(n - 1)};
        case Fault::Killed:
            return {"--kill-at", at};
        case Fault::Refused:
            return {"--refuse-at", at};
        case Fault::CmeError:
            return {"--refuse-at", at, "--cme-error", "100"};
        case Fault::Noise:
            return {"--noise", at + ":256"};
        case Fault::LongLine:
            return {"--overlong", at + ":" + std::to_string(kLongLine)};
        case Fault::Unsolicited:
            return {"--unsolicited", at + ":+CMTI: \"SM\",1", "--unsolicited", at + ":RING"};
        case Fault::Echo:
            return {"--echo"};
        case Fault::ByteByByte:
            return {"--byte-delay", "1"};
        case Fault::LateReply:
            return {"--late", at + ":" + std::to_string(kLateByMs)};
    }
    return {};
}

// What the operator is told (a pattern for the first message box); empty where nothing is wrong.
std::string ExpectedMessage(Op op, Fault fault, At at) {
    if (Succeeds(fault)) {
        return {};
    }
    if (PortGone(fault)) {
        return "Error: The serial port /dev/pts/\\d+ is gone: the terminal hung up or was unplugged!";
    }
    if (op == Op::Login) {
        if (fault == Fault::Refused || fault == Fault::CmeError) {
            return "ERROR:Software Password invalid!";
        }
        if (fault == Fault::LongLine) {
            return "Error: Receive buffer overflow!";
        }
        return "Error: Timeout, check the COM Port!";
    }
    if (fault == Fault::LongLine) {
        return "receive buffer overflow!";
    }
    if (NoAnswer(fault)) {
        return "Error:Overtime!";
    }
    switch (op) {
        case Op::Receive:
            return R"(Error:Fail to read .+!)";
        case Op::Transmit:
            return at == At::Start    ? R"(Error: Password invalid!)"
                   : at == At::Middle ? R"(Error: Fail to write parameter \[\d+\]\.Error .+!)"
                                      : R"(Fail to save AT command!)";
        case Op::PasswordChange:
            return at == At::Start    ? "Password invalid!"
                   : at == At::Middle ? "Error on modifying user password!"
                                      : "Error on quitting write mode!";
        default:
            return {};
    }
}

struct Resources {
    size_t descriptors = 0;
    size_t threads = 0;
    std::multiset<std::string> targets;  // what the descriptors refer to, for the failure message
};

// The link's descriptors are the device and its wake-up events; pipes belong to the test harness (the
// simulator's output, and whatever the process running the tests passes down), so they are not counted.
Resources CountResources() {
    Resources r;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
        if (target.starts_with("pipe:")) {
            continue;
        }
        ++r.descriptors;
        r.targets.insert(target);
    }
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ++r.threads;
    }
    return r;
}

// "AT+WPAR=33,\"01\"" -> {33, "01"} for the plain parameter writes; nullopt for anything else.
std::optional<std::pair<int, std::string>> ParameterWrite(const std::string& command) {
    static const std::regex write(R"re(AT\+WPAR=(\d+),"([^"]*)")re");
    std::smatch m;
    if (!std::regex_match(command, m, write)) {
        return std::nullopt;
    }
    const int id = std::stoi(m[1]);
    if (id >= 9995 && id <= 9999) {
        return std::nullopt;  // write access, end of writing, quit
    }
    if (id == 1 || id == 16547 || id == 16548 || id == 16549 || id == 16550 || id == 16551) {
        return std::nullopt;  // passwords, PIN and list clearing: not plain values
    }
    return std::make_pair(id, m[2].str());
}

std::vector<int> ReadIds(const std::vector<std::string>& commands) {
    static const std::regex read(R"(AT\+RPAR=(\d+))");
    std::vector<int> ids;
    for (const auto& c : commands) {
        std::smatch m;
        if (std::regex_match(c, m, read)) {
            ids.push_back(std::stoi(m[1]));
        }
    }
    return ids;
}

void PrintTo(const Cell& cell, std::ostream* os) {
    *os << OpName(cell.op) << "/" << FaultName(cell.fault) << "/" << AtName(cell.at);
}

class FaultMatrix : public testing::TestWithParam<Cell> {
  protected:
    void TearDown() override {
        if (window) {
            window->Shutdown();
        }
    }

    // ---- the main window ----

    void OpenWindow(const std::string& port, const Timing& timing = MatrixTiming()) {
        ASSERT_TRUE(folder.isValid());
        context = std::make_unique<LinkContext>(timing);
        context->SetProgramFolder(folder.path().toStdString());
        context->SetLogFolder(folder.path().toStdString());
        context->SetPortName(port);
        context->SetSoftwarePassword("1234");
        window = std::make_unique<MainWindow>(*context, view);
        pageSet = std::make_unique<MemoryPageSet>(*window);
        window->SetPages(pageSet->Pages());
        window->OnInitDialog();
        // The workers' threads set up their event loops (and the descriptors those hold) on their own
        // time: counted before that, they would look like descriptors the operation left behind.
        ASSERT_TRUE(test::ProcessEventsUntil([&] { return context->WorkersRunning(); }, 5000ms));
    }

    bool Idle() const {
        return !window->ControlsLocked() && !context->CommBusy() && !view.waitShown &&
               !context->Port().IsOpen();
    }

    // Runs one main window operation to its end; false when it did not end in time.
    // The default bound holds for any whole operation (none has a thousand commands).
    bool RunMainOp(Op op, std::chrono::milliseconds limit = OperationLimit(1000)) {
        view.boxes.clear();
        view.waitTexts.clear();
        view.reports.clear();
        switch (op) {
            case Op::Receive:
                window->OnReceive();
                break;
            case Op::Transmit:
                window->OnTransmit();
                break;
            case Op::PasswordChange:
                if (!window->OpenPort()) {
                    return true;  // refused at once, with its message
                }
                window->SetNewPasswords(kNewPassword, kNewPassword);
                window->SubmitTask(TASK_MODIFY_PASSWORD);
                // The password task reports only by message box.
                if (!test::ProcessEventsUntil([&] { return !view.boxes.empty(); }, limit)) {
                    return false;
                }
                break;
            case Op::Login:
                return false;
        }
        if (!test::ProcessEventsUntil([&] { return Idle(); }, limit)) {
            return false;
        }
        // The link's last notifications may still be on their way (a refused write is closed after its
        // message): the operation has ended once the window stays idle with them delivered.
        test::ProcessEventsFor(300ms);
        return Idle();
    }

    // The operation reached its success text (or box); warnings on the way are looked at apart.
    bool MainOpCompleted(Op op) const {
        switch (op) {
            case Op::Receive:
                return !view.waitTexts.empty() && view.waitTexts.back() == "Read parameter success!";
            case Op::Transmit:
                return !view.waitTexts.empty() && view.waitTexts.back() == "Save AT command success!";
            case Op::PasswordChange:
                return !view.boxes.empty() && view.boxes.back().text == "Successfully changed password!";
            default:
                return false;
        }
    }

    // The commands a faultless run of the operation sends, for placing the fault; Transmit's come
    // from the populated terminal's setting, written to a terminal with default values.
    // Each cell runs in a process of its own, so the lists are kept in a file per build of this program.
    std::vector<std::string> CleanCommands(Op op) {
        if (op == Op::Login) {
            return {"login"};
        }
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        const auto stamp = std::filesystem::last_write_time(exe, ec).time_since_epoch().count();
        const std::filesystem::path cache =
            std::filesystem::temp_directory_path() /
            ("oxt-fault-matrix-" +
             std::to_string(std::hash<std::string>{}(exe.string() + std::to_string(stamp))) + "-" +
             OpName(op) + ".txt");
        if (std::ifstream in(cache); in) {
            std::vector<std::string> commands;
            for (std::string line; std::getline(in, line);) {
                commands.push_back(line);
            }
            if (!commands.empty()) {
                return commands;
            }
        }
        auto commands = RunClean(op);
        const auto temporary = cache.string() + "." + std::to_string(::getpid());
        {
            std::ofstream out(temporary);
            for (const auto& command : commands) {
                out << command << '\n';
            }
        }
        std::filesystem::rename(temporary, cache, ec);
        return commands;
    }

    std::vector<std::string> RunClean(Op op) {
        test::SimProcess clean(op == Op::Receive ? test::PopulatedTerminalArgs()
                                                 : std::vector<std::string>{});
        EXPECT_TRUE(clean.Started());
        context->SetPortName(clean.PtyPath());
        const size_t before = clean.Commands().size();
        EXPECT_TRUE(RunMainOp(op));
        EXPECT_TRUE(MainOpCompleted(op)) << (view.boxes.empty() ? std::string() : view.LastBox());
        context->SetSoftwarePassword("1234");  // a clean password change took the new one
        auto all = clean.Commands();
        return {all.begin() + static_cast<long>(before), all.end()};
    }

    // ---- login ----

    void StartLogin(const std::string& port) {
        AppSettings saved;
        saved.port = port;
        login = std::make_unique<LoginController>(*context, loginView, saved, std::vector<std::string>{});
        login->OnInitDialog();
        ASSERT_EQ(loginView.ports.at(static_cast<size_t>(loginView.port)), port);
        loginView.password = "1234";
    }

    bool RunLogin() {
        loginView.boxes.clear();
        loginView.reports.clear();
        loginView.closedWithOk = false;
        login->OnOk();
        // Past the verdict, a time-out must not add a second message: wait the timer out as well.
        const bool ended = test::ProcessEventsUntil(
            [&] { return (loginView.closedWithOk || !loginView.boxes.empty()) && !context->Port().IsOpen(); },
            kLoginTimer + kMargin);
        test::ProcessEventsFor(kLoginTimer + 200ms);
        return ended;
    }

    QTemporaryDir folder;
    std::unique_ptr<LinkContext> context;
    test::RecordingMainView view;
    test::RecordingLoginView loginView;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MemoryPageSet> pageSet;
    std::unique_ptr<LoginController> login;
};

TEST_P(FaultMatrix, EndsInTimeNamesTheFaultAndLeavesTheLinkReady) {
    const Cell cell = GetParam();
    OpenWindow("/dev/null/none");

    // A setting to transmit: the populated terminal's, read as an operator would.
    std::unique_ptr<test::SimProcess> source;
    if (cell.op == Op::Transmit) {
        source = std::make_unique<test::SimProcess>(test::PopulatedTerminalArgs());
        ASSERT_TRUE(source->Started());
        context->SetPortName(source->PtyPath());
        ASSERT_TRUE(RunMainOp(Op::Receive));
        ASSERT_TRUE(MainOpCompleted(Op::Receive));
    }
    const std::vector<std::string> clean = CleanCommands(cell.op);
    ASSERT_FALSE(clean.empty());
    const int count = static_cast<int>(clean.size());
    const int n = cell.at == At::Start ? 1 : cell.at == At::Middle ? (count + 1) / 2 : count;
    SCOPED_TRACE("fault at command " + std::to_string(n) + " of " + std::to_string(count) + ": " +
                 clean[static_cast<size_t>(n - 1)]);
    // What the populated terminal answers for every id a Receive reads.
    const std::map<int, std::string> readBack = [&] {
        std::map<int, std::string> values;
        if (cell.op != Op::Receive) {
            return values;
        }
        const auto terminal = sim::TerminalState::Defaults().params;
        const auto populated = test::PopulatedTerminalArgs();
        std::map<int, std::string> set;
        for (size_t i = 1; i < populated.size(); i += 2) {
            const auto eq = populated[i].find('=');
            set[std::stoi(populated[i].substr(0, eq))] = populated[i].substr(eq + 1);
        }
        for (int id : ReadIds(clean)) {
            values[id] = set.count(id) ? set.at(id) : terminal.at(id);
        }
        return values;
    }();

    std::vector<std::string> args = FaultArgs(cell.fault, n);
    if (cell.op == Op::Receive) {
        const auto populated = test::PopulatedTerminalArgs();
        args.insert(args.end(), populated.begin(), populated.end());
    }
    auto sim = std::make_unique<test::SimProcess>(args);
    ASSERT_TRUE(sim->Started());
    context->SetPortName(sim->PtyPath());
    const Resources before = CountResources();

    // Answers that crawl in byte by byte make a whole Receive slow, not stuck: no limit of a fault.
    const auto limit = cell.fault == Fault::ByteByByte ? 300000ms : OperationLimit(clean.size());

    // The operation under the fault.
    const auto started = Clock::now();
    std::vector<test::RecordedBox> boxes;
    bool succeeded = false;  // the operation did all it was asked, whatever it reported on the way
    if (cell.op == Op::Login) {
        StartLogin(sim->PtyPath());
        ASSERT_TRUE(RunLogin()) << "the login did not end within its timer and a margin";
        boxes = loginView.boxes;
        succeeded = loginView.closedWithOk;
        EXPECT_EQ(login->LoggedIn(), succeeded);
    } else {
        ASSERT_TRUE(RunMainOp(cell.op, limit))
            << "the operation did not end within the watchdog and a margin";
        boxes = view.boxes;
        succeeded = MainOpCompleted(cell.op);
        if (cell.op == Op::PasswordChange) {
            // The change is confirmed before write mode is quit, so a fault at the quit follows the
            // success box with its own.
            const auto done = std::find_if(boxes.begin(), boxes.end(), [](const test::RecordedBox& b) {
                return b.text == "Successfully changed password!";
            });
            succeeded = done != boxes.end();
            if (succeeded) {
                boxes.erase(done);
            }
        }
        EXPECT_FALSE(window->ControlsLocked());
        EXPECT_FALSE(view.waitShown);
    }
    const auto took = Clock::now() - started;
    EXPECT_FALSE(context->Port().IsOpen());

    EXPECT_EQ(succeeded,
              CompletesAnyway(cell.fault) || (cell.op == Op::PasswordChange && cell.at == At::End));
    // The one report says what happened: done only when the whole operation was, the fault's kind else.
    const std::vector<OperationReport>& reports = cell.op == Op::Login ? loginView.reports : view.reports;
    ASSERT_EQ(reports.size(), 1u) << "one report ends the operation";
    const bool whollyDone = CompletesAnyway(cell.fault);
    EXPECT_EQ(reports[0].outcome == Outcome::Done, whollyDone)
        << OutcomeName(reports[0].outcome) << ": " << reports[0].text;
    if (!whollyDone) {
        EXPECT_EQ(reports[0].outcome, ExpectedOutcome(cell.fault)) << OutcomeName(reports[0].outcome);
    }
    const std::string expected = ExpectedMessage(cell.op, cell.fault, cell.at);
    if (expected.empty()) {
        EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    } else {
        ASSERT_EQ(boxes.size(), 1u) << "one message names the fault; told: " << [&] {
            std::string told = boxes.empty() ? std::string("none") : std::string();
            for (const auto& box : boxes) {
                told += "[" + box.text + "] ";
            }
            return told;
        }();
        EXPECT_TRUE(std::regex_match(boxes.front().text, std::regex(expected)))
            << "told: " << boxes.front().text << "\nexpected: " << expected;
    }
    RecordProperty("took_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));

    // The terminal holds exactly what was written before the fault.
    const auto commands = sim->Commands();
    const auto state = sim->State();
    auto param = [&](int id) {
        auto it = state.find("param." + std::to_string(id));
        return it == state.end() ? std::string("<default>") : it->second;
    };
    if (cell.op == Op::Transmit) {
        const auto defaults = sim::TerminalState::Defaults().params;
        for (int i = 0; i < count; ++i) {
            const auto write = ParameterWrite(clean[static_cast<size_t>(i)]);
            if (!write || i + 1 == n) {
                continue;  // the faulty command itself may or may not have been taken
            }
            if (succeeded || i + 1 < n) {
                EXPECT_EQ(param(write->first), write->second) << "written before the fault: " << clean[i];
            } else if (!state.empty()) {  // empty: the terminal took no write at all
                EXPECT_EQ(param(write->first), defaults.at(write->first)) << "after the fault: " << clean[i];
            }
        }
        // Where the design closes write access after a refusal, the terminal was told to quit.
        if ((cell.fault == Fault::Refused || cell.fault == Fault::CmeError) && cell.at == At::Middle) {
            ASSERT_FALSE(commands.empty());
            EXPECT_EQ(commands.back(), "AT&W");
            EXPECT_TRUE(std::find(commands.begin(), commands.end(), "AT+WPAR=9995") != commands.end());
        }
    }
    if (cell.op == Op::PasswordChange) {
        const bool changeTaken =
            n > 2 || succeeded || (n == 2 && NoAnswer(cell.fault) && !PortGone(cell.fault));
        EXPECT_EQ(state.count("software_password") ? state.at("software_password") : "1234",
                  changeTaken ? kNewPassword : "1234");
        EXPECT_EQ(context->SoftwarePassword(), succeeded ? kNewPassword : "1234")
            << "the program takes the new password only when the terminal confirmed it";
    }

    // A late answer arrives while nothing is asked; it must be gone before the next operation.
    if (cell.fault == Fault::LateReply) {
        test::ProcessEventsFor(std::chrono::milliseconds(kLateByMs) + 300ms);
    }

    // The next operation on the same terminal (a fresh one after a hang-up) succeeds. After a password
    // change, whatever its outcome, a Receive: it needs no password.
    if (PortGone(cell.fault)) {
        ASSERT_TRUE(sim->WaitForExit(5000ms).has_value()) << "the simulator hung up and ended";
        std::vector<std::string> fresh;
        if (cell.op == Op::Receive) {
            fresh = test::PopulatedTerminalArgs();
        }
        sim = std::make_unique<test::SimProcess>(fresh);
        ASSERT_TRUE(sim->Started());
        context->SetPortName(sim->PtyPath());
    }
    const size_t sentBefore = sim->Commands().size();
    if (cell.op == Op::Login) {
        StartLogin(sim->PtyPath());
        ASSERT_TRUE(RunLogin());
        EXPECT_TRUE(loginView.closedWithOk && loginView.boxes.empty())
            << (loginView.boxes.empty() ? std::string() : loginView.LastBox());
    } else {
        const Op next = cell.op == Op::PasswordChange ? Op::Receive : cell.op;
        // After a password change the next operation is a whole Receive, not three commands.
        ASSERT_TRUE(RunMainOp(next, next == cell.op ? limit : OperationLimit(1000)));
        EXPECT_TRUE(MainOpCompleted(next) && view.boxes.empty())
            << "message: " << (view.boxes.empty() ? std::string("none") : view.LastBox())
            << "; status: " << (view.waitTexts.empty() ? std::string("none") : view.waitTexts.back()) << [&] {
                   std::string text = "\nstatus:";
                   for (const auto& w : view.waitTexts) {
                       text += " | " + w;
                   }
                   text += "\ntail:";
                   const auto all = sim->Transcript();
                   for (size_t i = all.size() > 12 ? all.size() - 12 : 0; i < all.size(); ++i) {
                       text += " " + std::to_string(all[i].seconds) + all[i].direction + all[i].text;
                   }
                   return text;
               }();
        if (next == Op::Receive && cell.op == Op::Receive) {
            // No answer of the faulty run slipped into this one: every value is the terminal's.
            for (const auto& [id, value] : readBack) {
                EXPECT_EQ(window->Store().Get(id), value) << "parameter " << id;
            }
        }
        if (next == Op::Transmit) {
            const auto after = sim->State();
            for (const auto& command : clean) {
                if (const auto write = ParameterWrite(command)) {
                    auto it = after.find("param." + std::to_string(write->first));
                    EXPECT_TRUE(it != after.end() && it->second == write->second) << command;
                }
            }
        }
    }
    EXPECT_GT(sim->Commands().size(), sentBefore) << [&] {
        std::string text;
        for (const auto& e : sim->Transcript()) {
            text += std::to_string(e.seconds) + " " + e.direction + " " + e.text.substr(0, 80) + "\n";
        }
        return text;
    }();
    EXPECT_FALSE(context->Port().IsOpen());

    // Nothing left behind: the port's descriptors and the reader and writer threads are gone.
    ASSERT_TRUE(test::ProcessEventsUntil(
        [&] {
            const Resources now = CountResources();
            return now.descriptors <= before.descriptors && now.threads <= before.threads;
        },
        5000ms))
        << "descriptors " << before.descriptors << " -> " << CountResources().descriptors << ", threads "
        << before.threads << " -> " << CountResources().threads << "; now open: " << [] {
               std::string list;
               for (const auto& target : CountResources().targets) {
                   list += target + " ";
               }
               return list;
           }();
}

// The engine paces between the lines of an answer, and no watchdog runs while it does: a terminal that
// goes away then is still seen at once, not after the watchdog (here the production 30 s).
TEST_F(FaultMatrix, ATerminalKilledWhileTheEnginePacesEndsTheReceiveAtOnce) {
    Timing timing = MatrixTiming();
    timing.responseWatchdog = Timing{}.responseWatchdog;
    timing.commandGap = 400ms;
    // Answers the second read, then dies while the engine paces after that answer.
    test::SimProcess sim({"--kill-at", "2:100"});
    ASSERT_TRUE(sim.Started());
    OpenWindow(sim.PtyPath(), timing);
    ASSERT_TRUE(RunMainOp(Op::Receive, timing.responseWatchdog / 2))
        << "the Receive waited for the watchdog; told: " << (view.boxes.empty() ? "nothing" : view.LastBox());
    ASSERT_TRUE(sim.WaitForExit(5000ms).has_value());
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_TRUE(std::regex_match(view.boxes.front().text,
                                 std::regex(ExpectedMessage(Op::Receive, Fault::Killed, At::Middle))))
        << view.boxes.front().text;
    EXPECT_FALSE(window->ControlsLocked());
}

// A final "OK" that answers no command comes right after the fifth read's own: it arrives before the
// sixth read goes out, so it is dropped, and every value reaches its own id.
TEST_F(FaultMatrix, AStrayFinalOkIsDroppedAndShiftsNoValue) {
    std::vector<std::string> args = test::PopulatedTerminalArgs();
    std::map<int, std::string> terminal = sim::TerminalState::Defaults().params;
    for (size_t i = 1; i < args.size(); i += 2) {
        const auto eq = args[i].find('=');
        terminal[std::stoi(args[i].substr(0, eq))] = args[i].substr(eq + 1);
    }
    args.insert(args.end(), {"--unsolicited", "5:OK"});
    test::SimProcess sim(args);
    ASSERT_TRUE(sim.Started());
    OpenWindow(sim.PtyPath());
    ASSERT_TRUE(RunMainOp(Op::Receive));
    EXPECT_TRUE(MainOpCompleted(Op::Receive)) << (view.boxes.empty() ? "" : view.LastBox());
    const std::vector<int> read = ReadIds(sim.Commands());
    ASSERT_GT(read.size(), 6u);
    for (const int id : read) {
        const std::string& expected = terminal.at(id);
        // The terminal's word for an empty value is read as nothing.
        EXPECT_EQ(window->Store().Get(id), expected == "EMPTY" ? "" : expected) << "parameter " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, FaultMatrix, testing::ValuesIn(AllCells()),
                         [](const testing::TestParamInfo<Cell>& info) {
                             return std::string(OpName(info.param.op)) + "_" + FaultName(info.param.fault) +
                                    "_" + AtName(info.param.at);
                         });

}  // namespace
}  // namespace oxt
