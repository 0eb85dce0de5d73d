/*
 * Drives the AT command handler against a default terminal state and checks the exact lines it
 * answers. Each parameterised case is a dialogue. One state and one handler are built per case,
 * and its steps run in order against them, so a step such as opening write access affects every
 * later step in that case and no other. Two separate tests check two things: the flag telling
 * whether a command changed the state, and that a clock set by command keeps advancing with the
 * time passed to each call. Every call gets the same instant except where elapsed time is the
 * point.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TerminalProtocol.h"
#include "TerminalState.h"

namespace {

using oxt::sim::TerminalProtocol;
using oxt::sim::TerminalState;
using Lines = std::vector<std::string>;

// 2013-06-05 17:30:00 UTC; the default clock runs three hours behind UTC.
constexpr std::int64_t kNow = 1370453400;

// One command sent to the handler, and the full list of lines it must answer, final result
// included.
struct Step {
    std::string command;
    Lines answer;
};

// A named dialogue; the name becomes the test's name and is what gets printed for the parameter.
struct DialogueCase {
    const char* name;
    std::vector<Step> steps;
};

// Found by gtest through argument-dependent lookup, so failure messages show the case's name
// rather than a byte dump of the struct.
void PrintTo(const DialogueCase& c, std::ostream* os) {
    *os << c.name;
}

class TerminalDialogue : public ::testing::TestWithParam<DialogueCase> {};

TEST_P(TerminalDialogue, AnswersEachCommand) {
    // Fresh defaults for each case, so no case sees writes made by another.
    TerminalState state = TerminalState::Defaults();
    TerminalProtocol protocol(state);
    for (const auto& step : GetParam().steps) {
        // The lines are compared as a whole vector, so an extra, missing or reordered line fails;
        // the streamed command tells which step went wrong.
        EXPECT_EQ(protocol.Handle(step.command, kNow).lines, step.answer) << step.command;
    }
}

// The dialogues that write start with this step, since writes answer ERROR until a 9996 write with
// the accepted password has answered OK. Unquoted or different passwords are refused.
const Step kOpen{"AT+WPAR=9996,\"1234\"", {"OK"}};

// The cases show these rules. Commands match without regard to case (at+rpar). A read takes one
// bare unsigned id, and an id outside the known set answers ERROR. A write value must be one
// quoted string and is stored verbatim, spaces and commas included, while an empty value reads
// back as EMPTY. After 9995, writes are refused again until the next open. A wrong password also
// closes access. The software password change needs the old password and two matching four-digit
// copies of the new one, and afterwards only the new one opens.
INSTANTIATE_TEST_SUITE_P(
    Protocol, TerminalDialogue,
    ::testing::Values(
        DialogueCase{"PlainAndUnknownCommands",
                     {{"AT", {"OK"}}, {"ATX", {"ERROR"}}, {"AT+CGMI", {"ERROR"}}, {"AT&W", {"OK"}}}},
        DialogueCase{"ReadsKnownIdsAndRefusesOthers",
                     {{"AT+RPAR=33", {"+RPAR: 00", "OK"}},
                      {"AT+RPAR=05", {"+RPAR: 00", "OK"}},
                      {"at+rpar=18002", {"+RPAR: 75", "OK"}},
                      {"AT+RPAR=17599", {"+RPAR: EMPTY", "OK"}},
                      {"AT+RPAR=16542", {"+RPAR: 11", "OK"}},
                      {"AT+RPAR=9996", {"ERROR"}},
                      {"AT+RPAR=1", {"ERROR"}},
                      {"AT+RPAR=4242", {"ERROR"}},
                      {"AT+RPAR=", {"ERROR"}},
                      {"AT+RPAR=33,1", {"ERROR"}},
                      {"AT+RPAR=\"33\"", {"ERROR"}},
                      {"AT+RPAR=-33", {"ERROR"}}}},
        DialogueCase{"WritesNeedWriteAccess",
                     {{"AT+WPAR=33,\"01\"", {"ERROR"}},
                      {"AT+WPAR=9999", {"ERROR"}},
                      {"AT+WPAR=9995", {"ERROR"}},
                      {"AT+WPAR=9996,\"4321\"", {"ERROR"}},
                      {"AT+WPAR=9996,1234", {"ERROR"}},
                      {"AT+WPAR=33,\"01\"", {"ERROR"}},
                      kOpen,
                      {"AT+WPAR=33,\"01\"", {"OK"}},
                      {"AT+RPAR=33", {"+RPAR: 01", "OK"}},
                      {"AT+WPAR=9999", {"OK"}},
                      {"AT+WPAR=9995", {"OK"}},
                      {"AT+WPAR=33,\"00\"", {"ERROR"}},
                      {"AT+RPAR=33", {"+RPAR: 01", "OK"}}}},
        DialogueCase{"WrongPasswordClosesWriteAccess",
                     {kOpen, {"AT+WPAR=9996,\"0000\"", {"ERROR"}}, {"AT+WPAR=33,\"01\"", {"ERROR"}}}},
        DialogueCase{"WriteValuesMustBeQuotedAndSingle",
                     {kOpen,
                      {"AT+WPAR=34,12", {"ERROR"}},
                      {"AT+WPAR=34,\"12\",\"13\"", {"ERROR"}},
                      {"AT+WPAR=34,\"12", {"ERROR"}},
                      {"AT+WPAR=34,\"1\"2\"", {"ERROR"}},
                      {"AT+WPAR=34", {"ERROR"}},
                      {"AT+WPAR=4242,\"1\"", {"ERROR"}},
                      {"AT+WPAR=18002,\"99\"", {"ERROR"}},
                      {"AT+WPAR=34,\"\"", {"OK"}},
                      {"AT+RPAR=34", {"+RPAR: EMPTY", "OK"}},
                      {"AT+WPAR=7001,\"  12,\"", {"OK"}},
                      {"AT+RPAR=7001", {"+RPAR:   12,", "OK"}}}},
        DialogueCase{"SoftwarePasswordChange",
                     {kOpen,
                      {"AT+WPAR=1,\"1234\",\"5678\",\"5679\"", {"ERROR"}},
                      {"AT+WPAR=1,\"9999\",\"5678\",\"5678\"", {"ERROR"}},
                      {"AT+WPAR=1,\"1234\",\"567\",\"567\"", {"ERROR"}},
                      {"AT+WPAR=1,\"1234\",\"5678\"", {"ERROR"}},
                      {"AT+WPAR=1,\"1234\",\"5678\",\"5678\"", {"OK"}},
                      {"AT+WPAR=9995", {"OK"}},
                      {"AT+WPAR=9996,\"1234\"", {"ERROR"}},
                      {"AT+WPAR=9996,\"5678\"", {"OK"}}}},
        // With the start-up lock on, the PIN changes at once and the SIM confirms with a second line.
        DialogueCase{"PinChangeWithLockOn",
                     {kOpen,
                      {"AT+WPAR=16549,\"1234\"", {"OK"}},
                      {"AT+WPAR=9995", {"OK"}},
                      kOpen,
                      {"AT+WPAR=16550,\"4321\"", {"OK"}},
                      {"AT+WPAR=16548,\"1234\",\"4321\"", {"OK", "OK"}},
                      {"AT+WPAR=16553,\"7391\"", {"OK"}},
                      {"AT+WPAR=16548,\"1234\",\"5555\"", {"ERROR"}},
                      {"AT+WPAR=16548,\"4321\",\"12\"", {"ERROR"}},
                      {"AT+WPAR=16548,\"4321\",\"12a4\"", {"ERROR"}},
                      {"AT+RPAR=16550", {"+RPAR: 01", "OK"}}}},
        // The program's order with the lock off: 16550 refused, 16549 locks with the old PIN, the change
        // answers once, 16551 unlocks with the new PIN.
        DialogueCase{"PinChangeWithLockOff",
                     {kOpen,
                      {"AT+WPAR=16550,\"4321\"", {"ERROR"}},
                      {"AT+WPAR=16549,\"1234\"", {"OK"}},
                      {"AT+WPAR=16548,\"1234\",\"4321\"", {"OK"}},
                      {"AT+WPAR=16551,\"4321\"", {"OK"}},
                      {"AT+RPAR=16550", {"+RPAR: 00", "OK"}},
                      {"AT+WPAR=16549,\"1234\"", {"ERROR"}},
                      {"AT+WPAR=16551,\"1234\"", {"ERROR"}}}},
        DialogueCase{"CallBackListReset",
                     {kOpen,
                      {"AT+WPAR=17000,\"5551\"", {"OK"}},
                      {"AT+WPAR=17599,\"5552\"", {"OK"}},
                      {"AT+WPAR=16547,\"clear\"", {"ERROR"}},
                      {"AT+RPAR=17000", {"+RPAR: 5551", "OK"}},
                      {"AT+WPAR=16547,\"CLEAR\"", {"OK"}},
                      {"AT+RPAR=17000", {"+RPAR: EMPTY", "OK"}},
                      {"AT+RPAR=17599", {"+RPAR: EMPTY", "OK"}}}},
        DialogueCase{"CallWaiting",
                     {{"AT+CCWA=1,2", {"+CCWA: 0,1", "OK"}},
                      {"AT+CCWA=1,1", {"OK"}},
                      {"AT+CCWA=1,2", {"+CCWA: 1,1", "OK"}},
                      {"AT+CCWA=0,0,7", {"OK"}},
                      {"AT+CCWA=1,2", {"+CCWA: 0,1", "OK"}},
                      {"AT+CCWA=1", {"ERROR"}},
                      {"AT+CCWA=1,3", {"ERROR"}},
                      {"AT+CCWA?", {"ERROR"}}}},
        DialogueCase{"CallForwardingRegisterQueryErase",
                     {{"AT+CCFC=0,2", {"+CCFC: 0,7", "OK"}},
                      {"AT+CCFC=1,3,\"55860\",129", {"OK"}},
                      {"AT+CCFC=1,2", {"+CCFC: 1,1,\"55860\",129", "OK"}},
                      {"AT+CCFC=3,3,\"+35155\",145", {"OK"}},
                      {"AT+CCFC=3,2", {"+CCFC: 1,1,\"+35155\",145", "OK"}},
                      {"AT+CCFC=2,3,\"55860\",129,7,,,15", {"OK"}},
                      {"AT+CCFC=2,2", {"+CCFC: 1,1,\"55860\",129,,,15", "OK"}},
                      {"AT+CCFC=2,3,\"55861\",129", {"OK"}},
                      {"AT+CCFC=2,2", {"+CCFC: 1,1,\"55861\",129,,,15", "OK"}},
                      {"AT+CCFC=1,4", {"OK"}},
                      {"AT+CCFC=1,2", {"+CCFC: 0,7", "OK"}},
                      {"AT+CCFC=3,2", {"+CCFC: 1,1,\"+35155\",145", "OK"}},
                      {"AT+CCFC=4,4", {"OK"}},
                      {"AT+CCFC=2,2", {"+CCFC: 0,7", "OK"}},
                      {"AT+CCFC=3,2", {"+CCFC: 0,7", "OK"}}}},
        DialogueCase{"CallForwardingRefusesMalformed",
                     {{"AT+CCFC=0,3,55860,129", {"ERROR"}},
                      {"AT+CCFC=0,3,\"55a60\",129", {"ERROR"}},
                      {"AT+CCFC=0,3,\"\",129", {"ERROR"}},
                      {"AT+CCFC=0,3,\"55860\",128", {"ERROR"}},
                      {"AT+CCFC=2,3,\"55860\",129,7,,,31", {"ERROR"}},
                      {"AT+CCFC=6,2", {"ERROR"}},
                      {"AT+CCFC=4,2", {"ERROR"}},
                      {"AT+CCFC=0", {"ERROR"}},
                      {"AT+CCFC=0,1", {"ERROR"}},
                      {"AT+CCFC=0,4,1", {"ERROR"}},
                      {"AT+CCFC=0,2", {"+CCFC: 0,7", "OK"}}}},
        DialogueCase{"ClockQueryAndSet",
                     {{"AT+CCLK?", {"+CCLK: 13/06/05,14:30:00-12", "OK"}},
                      {"AT+CCLK=\"13/05/01,10:00:00\"", {"OK"}},
                      {"AT+CCLK?", {"+CCLK: 13/05/01,10:00:00-12", "OK"}},
                      {"AT+CCLK=\"24/02/29,23:59:59+08\"", {"OK"}},
                      {"AT+CCLK?", {"+CCLK: 24/02/29,23:59:59+08", "OK"}},
                      {"AT+CCLK=13/05/01,10:00:00", {"ERROR"}},
                      {"AT+CCLK=\"13/02/30,10:00:00\"", {"ERROR"}},
                      {"AT+CCLK=\"13/13/01,10:00:00\"", {"ERROR"}},
                      {"AT+CCLK=\"13/05/01,24:00:00\"", {"ERROR"}},
                      {"AT+CCLK=\"13/05/01 10:00:00\"", {"ERROR"}},
                      {"AT+CCLK=\"13/05/01,10:00:00-49\"", {"ERROR"}},
                      {"AT+CCLK=\"13/05/01,10:00\"", {"ERROR"}}}},
        DialogueCase{"FirmwareVersion", {{"AT+CVERSION", {"B02.13.07", "OK"}}, {"AT+CVERSION?", {"ERROR"}}}}),
    [](const ::testing::TestParamInfo<DialogueCase>& info) { return std::string(info.param.name); });

// One handler runs all the commands in order, so the write to 33 counts only because the preceding
// 9996 line opened writing. Opening itself, reads, queries, the refused unquoted write, 9999 and
// 9995 all report no change. Setting call waiting, erasing forwarding with nothing registered and
// setting the clock each report a change.
TEST(TerminalProtocol, ReportsWhichCommandsChangedTheState) {
    TerminalState state = TerminalState::Defaults();
    TerminalProtocol protocol(state);
    const std::vector<std::pair<std::string, bool>> cases = {
        {"AT+RPAR=33", false},       {"AT+WPAR=9996,\"1234\"", false},
        {"AT+WPAR=33,\"01\"", true}, {"AT+WPAR=33,01", false},
        {"AT+CCWA=1,1", true},       {"AT+CCWA=1,2", false},
        {"AT+CCFC=0,2", false},      {"AT+CCFC=0,4", true},
        {"AT+CCLK?", false},         {"AT+CCLK=\"13/05/01,10:00:00\"", true},
        {"AT+WPAR=9999", false},     {"AT+WPAR=9995", false},
    };
    for (const auto& [command, changed] : cases) {
        // Only the flag is checked here; the answer lines of these commands are covered by the
        // dialogues above.
        EXPECT_EQ(protocol.Handle(command, kNow).stateChanged, changed) << command;
    }
}

// The clock is set once at kNow and then read with a later instant, so the value answered must be
// the set time plus the seconds elapsed since it was set.
TEST(TerminalProtocol, ClockKeepsRunningAfterItWasSet) {
    TerminalState state = TerminalState::Defaults();
    TerminalProtocol protocol(state);
    ASSERT_EQ(protocol.Handle("AT+CCLK=\"13/12/31,23:59:30\"", kNow).lines, Lines({"OK"}));
    // Worked example: the clock is set to 23:59:30 and queried 45 s later. 30 + 45 = 75 s past
    // 23:59 gives 00:00:15, and the date rolls over into the next day and year. The zone stays at
    // the default -12 because the set command gave none.
    EXPECT_EQ(protocol.Handle("AT+CCLK?", kNow + 45).lines, Lines({"+CCLK: 14/01/01,00:00:15-12", "OK"}));
}

}  // namespace
