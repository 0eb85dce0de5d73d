/*
 * Checks how oxtctl handles spare final lines (OK or ERROR that answer no command) near the
 * closing commands of a Transmit and inside a Receive. SetUpTestSuite receives a settings file
 * from a simulator with a few changed parameters, then transmits it once to a clean simulator.
 * From that run it records the 1-based numbers of the last write, AT+WPAR=9999 and AT+WPAR=9995,
 * and checks that AT&W is the single command after them. Each test then starts fresh simulators
 * that inject spare lines at those numbers. The commands received, the exit code and the messages
 * must show that a spare line is never taken as the answer to a later command.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "support/OxtctlProcess.h"
#include "support/SimProcess.h"

// Final lines that answer no command, around the closing commands of a Transmit and in a Receive:
// oxtctl against the simulated terminal, checked on what reached the terminal.
namespace oxt {
namespace {

using namespace std::chrono_literals;
using test::OxtctlRun;
using test::SimProcess;

// The texts oxtctl prints when the final AT&W is refused or accepted. The tests search standard
// error, and for success both streams, for these.
constexpr const char* kStoreRefused = "Fail to save AT command!";
constexpr const char* kSuccess = "Save AT command success!";

// Fetches the fast timings on every call instead of caching them in a static.
std::vector<std::string> WithFastTimings(std::vector<std::string> args) {
    const std::vector<std::string> fast = test::FastOxtctlTimings();
    args.insert(args.end(), fast.begin(), fast.end());
    return args;
}

// The fast timings with a quiet time after each final line (production: 20 ms): that is when no command
// waits, and so when a spare line arrives.
std::vector<std::string> WithQuietTime(std::vector<std::string> args) {
    args = WithFastTimings(std::move(args));
    // Given after the fast timings, so this commandGap is the last timing option on the command
    // line.
    args.insert(args.end(), {"--test-timing", "commandGap=5"});
    return args;
}

// The 1-based number of the last command with this text, as the simulator counts commands.
int NumberOfLast(const std::vector<std::string>& commands, const std::string& text) {
    // Searching from the back finds the last match, and its distance to rend is its 1-based
    // number. For example, in {a, b, a} the last a is at rbegin, so the distance is 3. Text that
    // is absent gives 0.
    const auto it = std::find(commands.rbegin(), commands.rend(), text);
    return it == commands.rend() ? 0 : static_cast<int>(std::distance(it, commands.rend()));
}

// Where a Transmit of the settings file sends its closing commands, learnt from one clean run.
struct ClosingNumbers {
    int lastWrite = 0;
    int endWriting = 0;     // 9999
    int quitWriteMode = 0;  // 9995
};

class OxtctlClosing : public testing::Test {
  protected:
    // Runs once for the whole suite. If an ASSERT fails here, s_numbers.quitWriteMode stays 0, and
    // SetUp then fails every test with its own message.
    static void SetUpTestSuite() {
        s_dir = new QTemporaryDir();
        ASSERT_TRUE(s_dir->isValid());
        // A few settings away from the defaults, so the write has items before its closing.
        s_settings = s_dir->path().toStdString() + "/settings.txt";
        // Parameters away from the defaults, so the received file gives the Transmit writes to
        // send before its closing.
        SimProcess source({"--param", "33=01", "--param", "9600=01", "--param", "3001=300155100"});
        ASSERT_TRUE(source.Started());
        const OxtctlRun receive =
            test::RunOxtctl(WithFastTimings({"receive", "--port", source.PtyPath(), "--password", "1234",
                                             "--out", s_settings}),
                            s_dir->path().toStdString());
        ASSERT_EQ(receive.exitCode, 0) << receive.err;

        SimProcess clean;
        ASSERT_TRUE(clean.Started());
        const OxtctlRun transmit =
            test::RunOxtctl(WithFastTimings({"transmit", "--port", clean.PtyPath(), "--password", "1234",
                                             "--in", s_settings}),
                            s_dir->path().toStdString());
        ASSERT_EQ(transmit.exitCode, 0) << transmit.err;
        const std::vector<std::string> commands = clean.Commands();
        s_numbers.endWriting = NumberOfLast(commands, "AT+WPAR=9999");
        // The last write is taken to be the command just before 9999.
        s_numbers.lastWrite = s_numbers.endWriting - 1;
        s_numbers.quitWriteMode = NumberOfLast(commands, "AT+WPAR=9995");
        ASSERT_GT(s_numbers.lastWrite, 1);
        // The closing must be exactly 9999, then 9995, then AT&W as the final command. The
        // spare-line tests compare against these positions and this total count.
        ASSERT_EQ(s_numbers.quitWriteMode, s_numbers.endWriting + 1);
        ASSERT_EQ(NumberOfLast(commands, "AT&W"), s_numbers.quitWriteMode + 1);
        ASSERT_EQ(commands.size(), static_cast<std::size_t>(s_numbers.quitWriteMode + 1));
    }
    static void TearDownTestSuite() {
        // Deleting the QTemporaryDir also removes its folder, settings.txt included.
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Stops any test whose numbers were never learnt, instead of injecting lines at command 0.
        ASSERT_GT(s_numbers.quitWriteMode, 0) << "the clean Transmit did not run";
    }

    // The settings are transmitted with the quiet time, running in this test's own folder. EXPECT
    // records a run that did not finish, and the caller checks the exit code.
    OxtctlRun Transmit(const SimProcess& sim) {
        OxtctlRun run = test::RunOxtctl(
            WithQuietTime({"transmit", "--port", sim.PtyPath(), "--password", "1234", "--in", s_settings}),
            m_dir.path().toStdString());
        EXPECT_TRUE(run.finished) << run.err;
        return run;
    }

    // Shared by every test in the suite: the folder, the received settings file and the numbers
    // from the clean run. They are set in SetUpTestSuite.
    static QTemporaryDir* s_dir;
    static std::string s_settings;
    static ClosingNumbers s_numbers;

    QTemporaryDir m_dir;
};

QTemporaryDir* OxtctlClosing::s_dir = nullptr;
std::string OxtctlClosing::s_settings;
ClosingNumbers OxtctlClosing::s_numbers;

// Where the spare line is placed relative to the closing commands.
enum class Spare { AfterLastWrite, AfterEndWriting, AfterQuitWriteMode, BeforeQuitWriteModeAnswer };

// The label names the spot in SCOPED_TRACE. The final return is reached only for a value outside
// the four enumerators.
const char* Name(Spare spare) {
    switch (spare) {
        case Spare::AfterLastWrite:
            return "after the last write";
        case Spare::AfterEndWriting:
            return "after 9999";
        case Spare::AfterQuitWriteMode:
            return "after 9995";
        case Spare::BeforeQuitWriteModeAnswer:
            return "before 9995's own answer";
    }
    return "";
}

// The loops try 4 spots, 2 spare lines and an accepted or refused store. Since ERROR before 9995's
// answer is skipped, that makes 14 runs. In each run AT&W must be sent exactly once, as the last
// command, and only its own answer decides the exit. A refused store gives 1 and the refusal
// message with no success message. An accepted store gives 0 and the success message.
TEST_F(OxtctlClosing, ASpareFinalLineNeverAnswersTheStoreWhichIsAlwaysSentAndDecides) {
    for (Spare spare : {Spare::AfterLastWrite, Spare::AfterEndWriting, Spare::AfterQuitWriteMode,
                        Spare::BeforeQuitWriteModeAnswer}) {
        for (const std::string line : {"OK", "ERROR"}) {
            for (bool storeRefused : {false, true}) {
                const std::string row = std::string(Name(spare)) + ", spare " + line + ", AT&W " +
                                        (storeRefused ? "refused" : "accepted");
                SCOPED_TRACE(row);
                std::vector<std::string> simArgs;
                switch (spare) {
                    case Spare::AfterLastWrite:
                        // Places the spare line after the answer to command number lastWrite, the
                        // write just before 9999.
                        simArgs = {"--after-final", std::to_string(s_numbers.lastWrite) + ":" + line};
                        break;
                    case Spare::AfterEndWriting:
                        simArgs = {"--after-final", std::to_string(s_numbers.endWriting) + ":" + line};
                        break;
                    case Spare::AfterQuitWriteMode:
                        simArgs = {"--after-final", std::to_string(s_numbers.quitWriteMode) + ":" + line};
                        break;
                    case Spare::BeforeQuitWriteModeAnswer:
                        // The spare line ahead of the terminal's own "OK": only the spare OK leaves
                        // 9995 accepted, so a spare ERROR here is 9995's refusal and is tried below.
                        if (line != "OK") {
                            continue;
                        }
                        simArgs = {"--unsolicited", std::to_string(s_numbers.quitWriteMode) + ":OK"};
                        break;
                }
                if (storeRefused) {
                    // Makes the simulator's answer to AT&W a refusal, whatever spare line came
                    // earlier.
                    simArgs.insert(simArgs.end(), {"--refuse-command", "AT&W"});
                }
                SimProcess sim(simArgs);
                ASSERT_TRUE(sim.Started());
                const OxtctlRun run = Transmit(sim);

                const std::vector<std::string> commands = sim.Commands();
                EXPECT_EQ(std::count(commands.begin(), commands.end(), "AT&W"), 1);
                EXPECT_EQ(NumberOfLast(commands, "AT&W"), s_numbers.quitWriteMode + 1)
                    << "the store follows quit write mode, and nothing follows the store";
                // Equal to the clean run's count: no command was added or dropped because of the
                // spare line.
                EXPECT_EQ(commands.size(), static_cast<std::size_t>(s_numbers.quitWriteMode + 1));
                if (storeRefused) {
                    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
                    EXPECT_NE(run.err.find(kStoreRefused), std::string::npos) << run.err;
                    EXPECT_EQ((run.out + run.err).find(kSuccess), std::string::npos) << run.out;
                } else {
                    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
                    EXPECT_NE(run.err.find(kSuccess), std::string::npos) << run.err;
                }
            }
        }
    }
}

TEST_F(OxtctlClosing, ARefusedQuitWriteModeIsNotHiddenByASpareOkBehindIt) {
    // The terminal refuses 9995 and a spare OK follows: the refusal stands and no store is sent.
    SimProcess sim({"--refuse-at", std::to_string(s_numbers.quitWriteMode), "--after-final",
                    std::to_string(s_numbers.quitWriteMode) + ":OK"});
    ASSERT_TRUE(sim.Started());
    const OxtctlRun run = Transmit(sim);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("Fail to write parameter!"), std::string::npos) << run.err;
    const std::vector<std::string> commands = sim.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "AT&W"), 0);
}

// A clean Receive gives the number of the read of 3005. Then a simulator adds an extra +RPAR value
// line at that read, in two variants, and the receive must fail there.
TEST_F(OxtctlClosing, AReadAnsweredWithTwoValueLinesFailsNamingTheItem) {
    SimProcess clean;
    ASSERT_TRUE(clean.Started());
    const std::string out = m_dir.path().toStdString() + "/out.txt";
    const OxtctlRun first = test::RunOxtctl(
        WithFastTimings({"receive", "--port", clean.PtyPath(), "--password", "1234", "--out", out}),
        m_dir.path().toStdString());
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const int read = NumberOfLast(clean.Commands(), "AT+RPAR=3005");
    ASSERT_GT(read, 0);

    // Both variants must fail, so a second value line is refused whatever value it carries.
    for (const std::string extra : {"+RPAR: 999", "+RPAR: 300155104"}) {
        SCOPED_TRACE(extra);
        SimProcess sim({"--unsolicited", std::to_string(read) + ":" + extra});
        ASSERT_TRUE(sim.Started());
        const std::string file = m_dir.path().toStdString() + "/twice.txt";
        const OxtctlRun run = test::RunOxtctl(
            WithFastTimings({"receive", "--port", sim.PtyPath(), "--password", "1234", "--out", file}),
            m_dir.path().toStdString());
        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
        EXPECT_NE(run.err.find("Error:Fail to read Please input a number in the position 0815!"),
                  std::string::npos)
            << run.err;
        // The read of 3005 is the last command, and the total equals its number, so no read after
        // it was sent.
        EXPECT_EQ(NumberOfLast(sim.Commands(), "AT+RPAR=3005"), read) << "the read stops at the item";
        EXPECT_EQ(sim.Commands().size(), static_cast<std::size_t>(read));
    }
}

}  // namespace
}  // namespace oxt
