/*
 * Checks the session layer that sits over the command handler and applies faults parsed from the
 * simulator's command-line options. The faults cover refusals, dropped or garbled lines, extra
 * lines, echo, silence, hang-up, kill, noise and late answers. Faults are keyed by a command's
 * number in the session, which starts at 1 with the first non-empty line. Each test builds a
 * default state and one session. It then sends lines with an overlong flag and a fixed instant,
 * and checks the lines and flags of each result. Some tests also inspect the state afterwards to
 * see that refused or silenced writes left it untouched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimOptions.h"
#include "TerminalSession.h"
#include "TerminalState.h"

namespace {

using oxt::sim::FaultOptions;
using oxt::sim::LineFault;
using oxt::sim::ParseSimOptions;
using oxt::sim::TerminalSession;
using oxt::sim::TerminalState;
using Lines = std::vector<std::string>;

constexpr std::int64_t kNow = 1370453400;

// Runs the full option parser and keeps only its fault part. A parse failure fails the current
// test with the parser's message and falls back to default-constructed faults, so the case then
// runs without faults instead of dereferencing an empty result.
FaultOptions Faults(const std::vector<std::string>& args) {
    auto parsed = ParseSimOptions(args);
    EXPECT_TRUE(parsed.options) << parsed.error;
    return parsed.options ? parsed.options->faults : FaultOptions{};
}

// One run: the options, the commands in the order sent, and the expected lines for each command by
// position.
struct FaultCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> commands;
    std::vector<Lines> answers;  // the lines sent for each command
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class FaultInjection : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultInjection, ShapesTheAnswers) {
    const auto& param = GetParam();
    TerminalState state = TerminalState::Defaults();
    TerminalSession session(state, Faults(param.args));
    // Asserted first, so a case with fewer answers than commands stops before indexing past the
    // end.
    ASSERT_EQ(param.commands.size(), param.answers.size());
    for (size_t i = 0; i < param.commands.size(); ++i) {
        EXPECT_EQ(session.Handle(param.commands[i], false, kNow).lines, param.answers[i])
            << param.commands[i];
    }
}

// The cases show these rules. A refused id applies to reads and writes unless ':write' is given,
// and a range such as 3001-3050 covers both ends. --cme-error N turns the refusal into +CME ERROR:
// N. --refuse-command matches the command's start, ignoring case. --drop N removes command N's
// whole answer, N:final only its final result and N:1 its first line. --garble puts # in place of
// the second character. Unsolicited lines go just before the final result, '*' on every command,
// and in option order. --after-final appends a line. --overlong 2:5 sends XXXXX first.
// --silent-after 2 answers only commands 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultInjection,
    ::testing::Values(
        FaultCase{"NoFaults", {}, {"AT+RPAR=33"}, {{"+RPAR: 00", "OK"}}},
        FaultCase{
            "RefuseIdForReadsAndWrites",
            {"--refuse-id", "33"},
            {"AT+RPAR=33", "AT+RPAR=35", "AT+WPAR=9996,\"1234\"", "AT+WPAR=33,\"01\"", "AT+WPAR=35,\"01\""},
            {{"ERROR"}, {"+RPAR: 00", "OK"}, {"OK"}, {"ERROR"}, {"OK"}}},
        FaultCase{"RefuseIdRangeForWritesOnlyWithCmeCode",
                  {"--refuse-id", "3001-3050:write", "--cme-error", "10"},
                  {"AT+RPAR=3010", "AT+WPAR=9996,\"1234\"", "AT+WPAR=3010,\"1\"", "AT+WPAR=3051,\"1\""},
                  {{"+RPAR: EMPTY", "OK"}, {"OK"}, {"+CME ERROR: 10"}, {"ERROR"}}},
        FaultCase{"RefuseByCommandNumber",
                  {"--refuse-at", "2", "--cme-error", "3"},
                  {"AT", "AT+RPAR=33", "AT+RPAR=33"},
                  {{"OK"}, {"+CME ERROR: 3"}, {"+RPAR: 00", "OK"}}},
        FaultCase{"RefuseCommandByPrefixIgnoringCase",
                  {"--refuse-command", "at&w", "--refuse-command", "AT+CCFC=2"},
                  {"AT&W", "AT+CCFC=2,2", "AT+CCFC=1,2"},
                  {{"ERROR"}, {"ERROR"}, {"+CCFC: 0,7", "OK"}}},
        FaultCase{"DropWholeAnswerFinalOrLine",
                  {"--drop", "1", "--drop", "2:final", "--drop", "3:1"},
                  {"AT+RPAR=33", "AT+RPAR=33", "AT+RPAR=33", "AT+RPAR=33"},
                  {{}, {"+RPAR: 00"}, {"OK"}, {"+RPAR: 00", "OK"}}},
        FaultCase{"GarbleSecondCharacter",
                  {"--garble", "1:final", "--garble", "2"},
                  {"AT+RPAR=33", "AT"},
                  {{"+RPAR: 00", "O#"}, {"O#"}}},
        FaultCase{"UnsolicitedBeforeFinalResult",
                  {"--unsolicited", "*:RDY", "--unsolicited", "2:+CMTI: \"SM\",1"},
                  {"AT", "AT+RPAR=33"},
                  {{"RDY", "OK"}, {"+RPAR: 00", "RDY", "+CMTI: \"SM\",1", "OK"}}},
        FaultCase{"SpareFinalLineAfterFinalResult",
                  {"--after-final", "1:ERROR", "--after-final", "2:OK"},
                  {"AT+RPAR=33", "AT", "AT"},
                  {{"+RPAR: 00", "OK", "ERROR"}, {"OK", "OK"}, {"OK"}}},
        FaultCase{"EchoBeforeAnswer", {"--echo"}, {"AT+RPAR=33"}, {{"AT+RPAR=33", "+RPAR: 00", "OK"}}},
        FaultCase{"OverlongLineBeforeAnswer",
                  {"--overlong", "2:5"},
                  {"AT", "AT", "AT"},
                  {{"OK"}, {"XXXXX", "OK"}, {"OK"}}},
        FaultCase{
            "SilentAfterN", {"--silent-after", "2"}, {"AT", "AT", "AT", "AT"}, {{"OK"}, {"OK"}, {}, {}}}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// With --hangup-after 2, commands 1 and 2 are answered normally and command 3 returns hangUp with
// no lines.
TEST(TerminalSession, HangUpComesAtTheCommandAfterN) {
    TerminalState state = TerminalState::Defaults();
    TerminalSession session(state, Faults({"--hangup-after", "2"}));
    EXPECT_FALSE(session.Handle("AT", false, kNow).hangUp);
    EXPECT_FALSE(session.Handle("AT", false, kNow).hangUp);
    auto third = session.Handle("AT", false, kNow);
    EXPECT_TRUE(third.hangUp);
    EXPECT_TRUE(third.lines.empty());
}

// --kill-at N alone ends at command N with no answer. With ':150' the answer is still sent, kill
// stays false and killAfterMs carries the 150 ms delay.
TEST(TerminalSession, AKillComesAtCommandNWithoutOrAfterItsAnswer) {
    TerminalState state = TerminalState::Defaults();
    TerminalSession at(state, Faults({"--kill-at", "2"}));
    EXPECT_FALSE(at.Handle("AT", false, kNow).kill);
    auto second = at.Handle("AT", false, kNow);
    EXPECT_TRUE(second.kill);
    EXPECT_TRUE(second.lines.empty());

    // Reuses the same state object in a new session; only AT is sent, so the state is left as it
    // was.
    TerminalSession after(state, Faults({"--kill-at", "2:150"}));
    EXPECT_FALSE(after.Handle("AT", false, kNow).killAfterMs.has_value());
    auto answered = after.Handle("AT", false, kNow);
    EXPECT_FALSE(answered.kill);
    EXPECT_EQ(answered.killAfterMs, 150);
    EXPECT_EQ(answered.lines, (std::vector<std::string>{"OK"}));
}

// Command 1 opens writing, command 2 is refused by id and leaves a note, and command 3 writes 35.
// Command 4 is past --silent-after 3 and gets no answer. The params map then shows that only 35
// changed.
TEST(TerminalSession, RefusedAndSilencedCommandsChangeNothing) {
    TerminalState state = TerminalState::Defaults();
    TerminalSession session(state, Faults({"--refuse-id", "33", "--silent-after", "3"}));
    session.Handle("AT+WPAR=9996,\"1234\"", false, kNow);
    auto refused = session.Handle("AT+WPAR=33,\"01\"", false, kNow);
    EXPECT_FALSE(refused.stateChanged);
    EXPECT_FALSE(refused.notes.empty());
    EXPECT_TRUE(session.Handle("AT+WPAR=35,\"01\"", false, kNow).stateChanged);
    auto silenced = session.Handle("AT+WPAR=5,\"01\"", false, kNow);
    EXPECT_FALSE(silenced.stateChanged);
    EXPECT_EQ(state.params.at(33), "00");
    EXPECT_EQ(state.params.at(35), "01");
    EXPECT_EQ(state.params.at(5), "00");
}

// A blank line gets no answer and takes no number, so --drop 1 hits the first AT. Two real
// commands leave the count at 2.
TEST(TerminalSession, EmptyLinesAreNeitherAnsweredNorCounted) {
    TerminalState state = TerminalState::Defaults();
    TerminalSession session(state, Faults({"--drop", "1"}));
    EXPECT_TRUE(session.Handle("", false, kNow).lines.empty());
    EXPECT_TRUE(session.Handle("AT", false, kNow).lines.empty()) << "the first real command is number 1";
    EXPECT_EQ(session.Handle("AT", false, kNow).lines, Lines({"OK"}));
    EXPECT_EQ(session.CommandCount(), 2);
}

TEST(TerminalSession, OverlongCommandIsRefused) {
    TerminalState state = TerminalState::Defaults();
    TerminalSession session(state, {});
    // The true argument marks the line as overlong, and the answer is ERROR even though this
    // command otherwise reads 00 with no faults set.
    EXPECT_EQ(session.Handle("AT+RPAR=33", true, kNow).lines, Lines({"ERROR"}));
}

}  // namespace

// --noise 2:300 replaces command 2's lines with 300 bytes that include line ends. Command 3 is
// answered normally. A second session with the same options gives identical bytes at command 2,
// even for a different command.
TEST(TerminalSession, NoiseReplacesOneAnswerWithTheSameBytesEveryRun) {
    TerminalState state = TerminalState::Defaults();
    TerminalSession session(state, Faults({"--noise", "2:300"}));
    EXPECT_TRUE(session.Handle("AT", false, kNow).noise.empty());
    auto noisy = session.Handle("AT+RPAR=33", false, kNow);
    EXPECT_TRUE(noisy.lines.empty());
    ASSERT_EQ(noisy.noise.size(), 300u);
    EXPECT_NE(noisy.noise.find_first_of("\r\n"), std::string::npos) << "line ends among the noise";
    EXPECT_EQ(session.Handle("AT", false, kNow).lines, Lines({"OK"})) << "only command 2 is hit";

    TerminalState again = TerminalState::Defaults();
    TerminalSession replay(again, Faults({"--noise", "2:300"}));
    replay.Handle("AT", false, kNow);
    EXPECT_EQ(replay.Handle("AT", false, kNow).noise, noisy.noise);
}

// --late 1:2500 gives command 1 a delay of 2500 ms with its lines unchanged; command 2 reports a
// delay of 0.
TEST(TerminalSession, LateAnswerKeepsItsLinesAndOnlyItsCommandWaits) {
    TerminalState state = TerminalState::Defaults();
    TerminalSession session(state, Faults({"--late", "1:2500"}));
    auto late = session.Handle("AT+RPAR=33", false, kNow);
    EXPECT_EQ(late.delayMs, 2500);
    EXPECT_EQ(late.lines, Lines({"+RPAR: 00", "OK"}));
    EXPECT_EQ(session.Handle("AT", false, kNow).delayMs, 0);
}
