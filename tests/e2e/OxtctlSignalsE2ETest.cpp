/*
 * Drives the built oxtctl against a simulator that holds back its answer to one chosen command,
 * sends a signal while that answer is pending, and then checks the simulator's command transcript,
 * the exit code and the output. A suite-wide setup receives one setting file and records the
 * commands of an uninterrupted Transmit of it. Each Transmit case finds write access and the end
 * of writing in that recording to choose which command to delay. Every test then checks that
 * another user's process can open the port, and most also check that a fresh login succeeds.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/OtherProcess.h"
#include "support/OxtctlProcess.h"
#include "support/SimProcess.h"

// oxtctl told to end (SIGINT, SIGTERM, SIGHUP) in the middle of its work, against the simulated terminal:
// a Transmit still takes the terminal out of write mode, a Receive writes no file, and the port is free
// for the next run. oxtctl runs as an unprivileged user, as root would open a port left exclusive.
namespace oxt {
namespace {

using namespace std::chrono_literals;
using test::OxtctlRun;
using test::SimProcess;

// Timing options appended to every oxtctl command line through Args; computed once, when the
// file's statics are initialized.
const std::vector<std::string> kFast = test::FastOxtctlTimings();

// Far longer than oxtctl needs to take a signal in, far shorter than the 30 s response watchdog.
constexpr int kLateMs = 3000;
// The answer a second signal must not wait for.
constexpr int kVeryLateMs = 20000;

// The three commands that end every Transmit, interrupted or not; tests compare the transcript's
// last three entries with them and add their count to expected lengths.
const std::vector<std::string> kClosing = {"AT+WPAR=9999", "AT+WPAR=9995", "AT&W"};

// Takes the vector by value and returns it with kFast appended, so a brace list can be passed
// directly.
std::vector<std::string> Args(std::vector<std::string> args) {
    args.insert(args.end(), kFast.begin(), kFast.end());
    return args;
}

// Any value that is neither SIGINT nor SIGTERM is reported as SIGHUP; used only as a SCOPED_TRACE
// label.
const char* SignalName(int signal) {
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
}

// Polls the transcript until the simulator has received `count` commands.
bool WaitForCommands(const SimProcess& sim, size_t count) {
    // Returns false after 60 s, so a stalled oxtctl fails the caller's ASSERT instead of hanging
    // the test.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (sim.Commands().size() >= count) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// rfind(prefix, 0) == 0 is a prefix test; returns the first match's index, or commands.size() when
// nothing matches, e.g. {"AT&W", "AT+WPAR=9999=0"} with prefix "AT+WPAR=9999" gives 1.
size_t IndexOf(const std::vector<std::string>& commands, const std::string& prefix) {
    const auto it = std::find_if(commands.begin(), commands.end(),
                                 [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    return static_cast<size_t>(it - commands.begin());
}

// Where the Transmit opens write access: the last 9996 before the end of writing (the login sends the
// same command first).
size_t WriteAccess(const std::vector<std::string>& commands) {
    size_t access = 0;
    // access is overwritten on every match, so the last 9996 before the first 9999 wins: with 9996
    // at 2 and 7 and 9999 at 20 it returns 7. With no 9996 it returns 0.
    for (size_t i = 0; i < IndexOf(commands, "AT+WPAR=9999"); ++i) {
        if (commands[i].rfind("AT+WPAR=9996", 0) == 0) {
            access = i;
        }
    }
    return access;
}

class OxtctlSignals : public testing::Test {
  protected:
    // One setting file for every Transmit, and the commands of an uninterrupted Transmit of it.
    static void SetUpTestSuite() {
        // Heap-held so the folder lasts the whole suite; it is freed in TearDownTestSuite.
        s_dir = new QTemporaryDir();
        s_file = s_dir->path().toStdString() + "/setting.txt";
        // A second, fresh simulator is used for the Transmit, so the recorded transcript holds
        // only that run's commands.
        SimProcess source;
        ASSERT_TRUE(source.Started());
        const OxtctlRun receive = test::RunOxtctl(
            Args({"receive", "--port", source.PtyPath(), "--password", "1234", "--out", s_file}),
            s_dir->path().toStdString());
        ASSERT_EQ(receive.exitCode, 0) << receive.out << receive.err;
        SimProcess clean;
        ASSERT_TRUE(clean.Started());
        const OxtctlRun transmit = test::RunOxtctl(
            Args({"transmit", "--port", clean.PtyPath(), "--password", "1234", "--in", s_file}),
            s_dir->path().toStdString());
        ASSERT_EQ(transmit.exitCode, 0) << transmit.out << transmit.err;
        // Stays null if an ASSERT above returned early; SetUp then fails each test instead of
        // letting Clean() dereference null.
        s_clean = new std::vector<std::string>(clean.Commands());
    }
    static void TearDownTestSuite() {
        delete s_clean;
        s_clean = nullptr;
        delete s_dir;
        s_dir = nullptr;
    }

    // Skips when running as root with no unprivileged user. Otherwise the folder and the copied
    // setting are handed to that user, so the dropped-privilege oxtctl can read them.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_NE(s_clean, nullptr);
        const auto who = test::UnprivilegedIdentity();
        if (!who) {
            GTEST_SKIP() << "running as root and no unprivileged user exists";
        }
        m_who = *who;
        if (m_who.drop) {
            ASSERT_EQ(::chown(Dir().c_str(), m_who.uid, m_who.gid), 0);
        }
        ASSERT_TRUE(QFile::copy(QString::fromStdString(s_file), QString::fromStdString(In())));
        if (m_who.drop) {
            ASSERT_EQ(::chown(In().c_str(), m_who.uid, m_who.gid), 0);
        }
    }

    std::string Dir() const { return m_dir.path().toStdString(); }
    std::string In() const { return Dir() + "/setting.txt"; }

    // nullopt means oxtctl runs as the test's own user; otherwise it runs with the returned uid
    // and gid.
    std::optional<std::pair<unsigned, unsigned>> As() const {
        if (!m_who.drop) {
            return std::nullopt;
        }
        return std::make_pair(static_cast<unsigned>(m_who.uid), static_cast<unsigned>(m_who.gid));
    }

    // Gives the pty to the user oxtctl runs as, so the unprivileged run can open it.
    void LetUse(const SimProcess& sim) const {
        if (m_who.drop) {
            ASSERT_EQ(::chown(sim.PtyPath().c_str(), m_who.uid, m_who.gid), 0);
        }
    }

    // Uses EXPECT because ASSERT cannot return from a function with a value; the child is returned
    // even when it did not start.
    std::unique_ptr<test::OxtctlChild> Start(const std::vector<std::string>& args) const {
        auto child = std::make_unique<test::OxtctlChild>(Args(args), Dir(), As());
        EXPECT_TRUE(child->Started());
        return child;
    }

    // The port is free: another user's program opens it, and the next oxtctl logs in.
    void ExpectPortFree(const SimProcess& sim, bool loginToo = true) const {
        // A result of 0 means the other process's open succeeded.
        EXPECT_EQ(test::OpenErrnoInOtherProcess(sim.PtyPath(), m_who), 0) << "exclusive mode left set";
        if (loginToo) {
            const OxtctlRun next = test::RunOxtctl(
                Args({"login", "--port", sim.PtyPath(), "--password", "1234"}), Dir(), 60s, {}, As());
            EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
        }
    }

    static const std::vector<std::string>& Clean() { return *s_clean; }

    test::Identity m_who{};

  private:
    QTemporaryDir m_dir;
    static inline QTemporaryDir* s_dir = nullptr;
    static inline std::string s_file;
    static inline std::vector<std::string>* s_clean = nullptr;
};

// Where in the Transmit the signal comes: the command whose answer is late when it arrives.
enum class At { WriteAccess, Middle, LastButOne, LastItem, Closing };

// One Transmit case; name becomes the test's suffix.
struct SignalCase {
    const char* name;
    int signal;
    At at;
    bool interrupted;  // false: nothing was left to skip, the Transmit ends as it would have
};

class TransmitSignals : public OxtctlSignals, public testing::WithParamInterface<SignalCase> {};

TEST_P(TransmitSignals, StopAfterTheItemInProgressThenCloseAndFreeThePort) {
    const SignalCase& c = GetParam();
    const std::vector<std::string>& clean = Clean();
    // access + 3 < end keeps the five positions distinct, e.g. access 10 and end 20 give
    // WriteAccess 10, Middle 15, LastButOne 18, LastItem 19 and Closing 21, which is the second
    // closing command, AT+WPAR=9995.
    const size_t access = WriteAccess(clean);
    const size_t end = IndexOf(clean, "AT+WPAR=9999");
    ASSERT_LT(access + 3, end);
    size_t late = 0;  // index of the command in progress
    switch (c.at) {
        case At::WriteAccess:
            late = access;
            break;
        case At::Middle:
            late = (access + end) / 2;
            break;
        case At::LastButOne:
            late = end - 2;
            break;
        case At::LastItem:
            late = end - 1;
            break;
        case At::Closing:
            late = end + 1;
            break;
    }
    // late + 1 is the number of commands up to and including index late, the same count
    // WaitForCommands waits for below.
    SimProcess sim({"--late", std::to_string(late + 1) + ":" + std::to_string(kLateMs)});
    ASSERT_TRUE(sim.Started());
    LetUse(sim);
    auto child = Start({"transmit", "--port", sim.PtyPath(), "--password", "1234", "--in", In()});
    ASSERT_TRUE(WaitForCommands(sim, late + 1));
    // Sent once the command at index late has arrived, while its answer is still held for kLateMs.
    ASSERT_TRUE(child->Signal(c.signal));
    const OxtctlRun run = child->Wait(60s);
    ASSERT_TRUE(run.finished);

    const std::vector<std::string> commands = sim.Commands();
    // The min covers the Closing case: with end 20 and 23 clean commands, late 21 asks for 25,
    // which is capped at 23.
    ASSERT_GE(commands.size(), std::min(late + 1 + kClosing.size(), clean.size())) << run.out << run.err;
    // Everything up to the item in progress as without the signal...
    for (size_t i = 0; i <= late && i < commands.size(); ++i) {
        // Only the first 12 characters are compared, which is enough to hold a prefix such as
        // AT+WPAR=9996.
        EXPECT_EQ(commands[i].substr(0, 12), clean[i].substr(0, 12)) << i;
    }
    // ...then the closing commands, at once or after the items that were left.
    const std::vector<std::string> tail(commands.end() - static_cast<long>(kClosing.size()), commands.end());
    EXPECT_EQ(tail, kClosing);
    if (c.interrupted) {
        // Interrupted: only the item in progress, then the three closing commands; exit code 130
        // and "interrupted" on stdout.
        EXPECT_EQ(commands.size(), late + 1 + kClosing.size()) << "an item was written after the signal";
        EXPECT_EQ(run.exitCode, 130) << run.out << run.err;
        EXPECT_NE(run.out.find("interrupted"), std::string::npos) << run.out;
    } else {
        // LastItem had nothing left to skip and Closing was already closing, so the full clean
        // transcript and exit 0 are expected.
        EXPECT_EQ(commands.size(), clean.size());
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    }
    ExpectPortFree(sim);
}

// Eleven cases: each of the three signals at WriteAccess, Middle and LastButOne, plus one LastItem
// and one Closing case, neither of which is interrupted.
INSTANTIATE_TEST_SUITE_P(AtEveryStage, TransmitSignals,
                         testing::Values(SignalCase{"Int_WriteAccess", SIGINT, At::WriteAccess, true},
                                         SignalCase{"Term_WriteAccess", SIGTERM, At::WriteAccess, true},
                                         SignalCase{"Hup_WriteAccess", SIGHUP, At::WriteAccess, true},
                                         SignalCase{"Int_Middle", SIGINT, At::Middle, true},
                                         SignalCase{"Term_Middle", SIGTERM, At::Middle, true},
                                         SignalCase{"Hup_Middle", SIGHUP, At::Middle, true},
                                         SignalCase{"Int_LastButOne", SIGINT, At::LastButOne, true},
                                         SignalCase{"Term_LastButOne", SIGTERM, At::LastButOne, true},
                                         SignalCase{"Hup_LastButOne", SIGHUP, At::LastButOne, true},
                                         SignalCase{"Term_LastItem", SIGTERM, At::LastItem, false},
                                         SignalCase{"Hup_Closing", SIGHUP, At::Closing, false}),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                             // The row name becomes the test name's suffix, so it must be unique
                             // and contain only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(OxtctlSignals, ASecondSignalEndsAtOnceAndStillFreesThePort) {
    // The same Middle position as in the Transmit table.
    const size_t middle = (WriteAccess(Clean()) + IndexOf(Clean(), "AT+WPAR=9999")) / 2;
    SimProcess sim({"--late", std::to_string(middle + 1) + ":" + std::to_string(kVeryLateMs)});
    ASSERT_TRUE(sim.Started());
    LetUse(sim);
    auto child = Start({"transmit", "--port", sim.PtyPath(), "--password", "1234", "--in", In()});
    ASSERT_TRUE(WaitForCommands(sim, middle + 1));
    ASSERT_TRUE(child->Signal(SIGINT));
    // The second signal follows the first directly. The 10 s Wait below is half the 20 s hold, so
    // finishing in time shows oxtctl did not wait for the late answer.
    ASSERT_TRUE(child->Signal(SIGTERM));
    // Well before the late answer the first signal alone would wait for.
    const OxtctlRun run = child->Wait(std::chrono::milliseconds(kVeryLateMs / 2));
    ASSERT_TRUE(run.finished) << "waited for the terminal";
    EXPECT_EQ(run.exitCode, 130) << run.out << run.err;
    EXPECT_NE(run.err.find("interrupted again"), std::string::npos) << run.err;
    // The terminal answers nothing else before its late answer, so the port is only opened.
    ExpectPortFree(sim, false);
}

TEST_F(OxtctlSignals, AnInterruptedReceiveWritesNoFileAndFreesThePort) {
    // The answer to the 400th command is held, and the signal follows its arrival.
    constexpr size_t kMiddleOfTheReads = 400;
    // A fresh simulator is used for each signal; received.txt can keep the same path because it
    // must never be created.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(SignalName(signal));
        SimProcess sim({"--late", std::to_string(kMiddleOfTheReads) + ":" + std::to_string(kVeryLateMs)});
        ASSERT_TRUE(sim.Started());
        LetUse(sim);
        const std::string out = Dir() + "/received.txt";
        auto child = Start({"receive", "--port", sim.PtyPath(), "--password", "1234", "--out", out});
        ASSERT_TRUE(WaitForCommands(sim, kMiddleOfTheReads));
        ASSERT_TRUE(child->Signal(signal));
        const OxtctlRun run = child->Wait(std::chrono::milliseconds(kVeryLateMs / 2));
        ASSERT_TRUE(run.finished) << "waited for the terminal";
        EXPECT_EQ(run.exitCode, 130) << run.out << run.err;
        EXPECT_NE(run.out.find("interrupted"), std::string::npos) << run.out;
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(out)));
        // Exactly 400 commands: no read went out after the one in progress.
        EXPECT_EQ(sim.Commands().size(), kMiddleOfTheReads) << "a read went out after the signal";
        ExpectPortFree(sim, false);
    }
}

// Two ports with the same delayed command. A single SIGTERM must stop the Transmit on both, each
// ending with the item in progress and the closing commands.
TEST_F(OxtctlSignals, EveryPortOfARunIsInterrupted) {
    const size_t middle = (WriteAccess(Clean()) + IndexOf(Clean(), "AT+WPAR=9999")) / 2;
    const std::vector<std::string> late = {"--late",
                                           std::to_string(middle + 1) + ":" + std::to_string(kLateMs)};
    SimProcess first(late);
    SimProcess second(late);
    ASSERT_TRUE(first.Started() && second.Started());
    LetUse(first);
    LetUse(second);
    auto child = Start({"transmit", "--port", first.PtyPath(), "--port", second.PtyPath(), "--password",
                        "1234", "--in", In()});
    ASSERT_TRUE(WaitForCommands(first, middle + 1));
    ASSERT_TRUE(WaitForCommands(second, middle + 1));
    ASSERT_TRUE(child->Signal(SIGTERM));
    const OxtctlRun run = child->Wait(60s);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 130) << run.out << run.err;
    for (const SimProcess* sim : {&first, &second}) {
        const std::vector<std::string> commands = sim->Commands();
        ASSERT_EQ(commands.size(), middle + 1 + kClosing.size()) << run.out;
        // commands.end() - 3 matches the three entries of kClosing.
        EXPECT_TRUE(std::equal(kClosing.begin(), kClosing.end(), commands.end() - 3));
        ExpectPortFree(*sim);
    }
}

}  // namespace
}  // namespace oxt
