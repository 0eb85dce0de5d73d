/*
 * End-to-end tests that drive the settings pages through the real main window against a simulated
 * terminal, with the Forward page tested on its own and every page in a round trip. Each test
 * builds a rig from command-line style options and an optional terminal state text, then checks
 * that it started. It sets controls with Click, Type and SetCell, then runs Receive or Transmit.
 * It then checks the AT commands the simulator logged, the simulator's resulting key/value state,
 * and what the page controls show. The round trip snapshots every page, transmits, makes unsaved
 * edits, receives, and compares, then repeats this through a script file with OnSave and OnOpen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pages/AllowPage.h"
#include "pages/CallBackPage.h"
#include "pages/ClirPage.h"
#include "pages/CspPage.h"
#include "pages/ForbidsIncomingPage.h"
#include "pages/ForbidsOutgoingPage.h"
#include "pages/ForwardPage.h"
#include "pages/HotLinePage.h"
#include "pages/PasswordsPage.h"
#include "pages/PinPage.h"
#include "pages/PrefixPage.h"
#include "pages/ReverseSignalPage.h"
#include "pages/TimesPage.h"
#include "pages/VolumePage.h"
#include "support/EventLoop.h"
#include "support/MainWindowRig.h"

// The settings pages (Forward, Times, Prefix, CSP, CLIR, Hot Line, Volume, Reverse Signal) and, in the
// round trip, every other page, driven through the real main window against the simulated terminal.
namespace oxt {
namespace {

using Lines = std::vector<std::string>;
using F = ForwardPage;

// Call waiting on and the three conditional forwards registered, as the terminal keeps them.
constexpr std::string_view kForwardingTerminal =
    "call_waiting=1\n"
    "forward1.active=1\nforward1.number=+5511999\nforward1.type=145\n"
    "forward2.active=1\nforward2.number=55860\nforward2.type=129\n"
    "forward3.active=1\nforward3.number=5550103\nforward3.type=129\n"
    "no_reply_time=25\n";

// The call waiting and call forwarding commands that reached the terminal, in order.
Lines ForwardCommands(const Lines& commands) {
    // copy_if keeps the log's order, so {"AT+CCWA=1,2", "AT&W", "AT+CCFC=0,2"} becomes
    // {"AT+CCWA=1,2", "AT+CCFC=0,2"}.
    Lines out;
    std::copy_if(commands.begin(), commands.end(), std::back_inserter(out),
                 [](const std::string& c) { return c.starts_with("AT+CCWA") || c.starts_with("AT+CCFC"); });
    return out;
}

TEST(ForwardPageE2E, ReceiveReadsCallWaitingAndTheForwardsOnlyWithTheMasterBox) {
    test::MainWindowRig rig({}, kForwardingTerminal);
    ASSERT_TRUE(rig.Started());
    const MemoryControls& page = rig.Controls(F::kDialogId);

    // The first Receive runs with the Forward master box unticked, so the page must neither query
    // the terminal nor fill its boxes.
    ASSERT_TRUE(rig.Receive());
    EXPECT_TRUE(ForwardCommands(rig.Sim().Commands()).empty()) << "the page takes no part";
    EXPECT_FALSE(page.IsChecked(F::kCallWaitingBox));
    EXPECT_FALSE(page.IsChecked(F::kBusyBox));

    rig.Click(F::kDialogId, F::kMasterBox);
    // Only commands logged after this count belong to the second Receive, because the first
    // Receive's commands are still in the simulator's log.
    const size_t before = rig.Sim().Commands().size();
    ASSERT_TRUE(rig.Receive());
    EXPECT_TRUE(rig.view.boxes.empty()) << rig.view.LastBox();
    const Lines commands = rig.Sim().Commands();
    // Call waiting is queried once, then forwarding is queried with mode 2 for reasons 0 to 3 in
    // that order (unconditional, busy, no reply, not reachable, as in 3GPP TS 27.007).
    EXPECT_EQ(ForwardCommands(Lines(commands.begin() + static_cast<std::ptrdiff_t>(before), commands.end())),
              (Lines{"AT+CCWA=1,2", "AT+CCFC=0,2", "AT+CCFC=1,2", "AT+CCFC=2,2", "AT+CCFC=3,2"}));

    EXPECT_TRUE(page.IsChecked(F::kMasterBox));
    EXPECT_TRUE(page.IsChecked(F::kCallWaitingBox));
    struct Shown {
        int box;
        int number;
        bool on;
        const char* text;
    };
    // The terminal text registers forward1 to forward3 only, so the busy, no-answer and
    // not-reachable rows show their numbers and the unconditional row stays unticked and empty.
    // Each number field is enabled exactly when its box is ticked.
    const Shown shown[] = {{F::kUnconditionalBox, F::kUnconditionalNumber, false, ""},
                           {F::kBusyBox, F::kBusyNumber, true, "+5511999"},
                           {F::kNoAnswerBox, F::kNoAnswerNumber, true, "55860"},
                           {F::kNotReachableBox, F::kNotReachableNumber, true, "5550103"}};
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.box);
        EXPECT_EQ(page.IsChecked(s.box), s.on);
        EXPECT_EQ(page.GetText(s.number), s.text);
        EXPECT_EQ(page.IsEnabled(s.number), s.on);
    }
    // no_reply_time=25 from the terminal text shows here, and the field is enabled because the
    // no-answer box came back ticked.
    EXPECT_EQ(page.GetText(F::kNoAnswerTime), "25");
    EXPECT_TRUE(page.IsEnabled(F::kNoAnswerTime));
}

TEST(ForwardPageE2E, TransmitWithNoForwardTickedErasesThemAll) {
    test::MainWindowRig rig({}, kForwardingTerminal);
    ASSERT_TRUE(rig.Started());
    rig.Type(PrefixPage::kDialogId, PrefixPage::kCountEdit, "0");
    // The master box is ticked while every forward box stays unticked, which asks the Transmit to
    // clear call waiting and all forwards.
    rig.Click(F::kDialogId, F::kMasterBox);

    ASSERT_TRUE(rig.Transmit());
    EXPECT_TRUE(rig.view.boxes.empty()) << rig.view.LastBox();
    // In 27.007 terms, call waiting is disabled for class 7, and a single CCFC with reason 4 (all
    // forwarding) and mode 4 (erasure) replaces one command per reason.
    EXPECT_EQ(ForwardCommands(rig.Sim().Commands()), (Lines{"AT+CCWA=0,0,7", "AT+CCFC=4,4"}));
    const auto state = rig.Sim().State();
    EXPECT_EQ(state.at("call_waiting"), "0");
    // at() throws for a missing key, so forward0, which the terminal text never set, must also
    // exist in the state and read "0".
    for (int reason = 0; reason < 4; ++reason) {
        EXPECT_EQ(state.at("forward" + std::to_string(reason) + ".active"), "0") << reason;
    }
}

// The operator sets something on every page, each value unlike the terminal's factory value.
void FillEveryPage(test::MainWindowRig& rig) {
    rig.Type(PasswordsPage::kDialogId, PasswordsPage::kGeneralPassword, "90417");

    using FO = ForbidsOutgoingPage;
    rig.Click(FO::kDialogId, FO::kLocalBlock);
    rig.Click(FO::kDialogId, FO::kInternationalBlock);
    rig.Click(FO::kDialogId, FO::kBlackList);
    // Rows 0 and 49 of the outgoing black list are filled, and the round-trip comparison must keep
    // both.
    rig.SetCell(FO::kDialogId, FO::kGrid, 0, "5550001");
    rig.SetCell(FO::kDialogId, FO::kGrid, 49, "5550050");
    using FI = ForbidsIncomingPage;
    rig.Click(FI::kDialogId, FI::kIncomingBlock);
    rig.Click(FI::kDialogId, FI::kRoamingBlock);
    rig.Click(FI::kDialogId, FI::kBlackList);
    rig.SetCell(FI::kDialogId, FI::kGrid, 3, "5558004");
    rig.Click(AllowPage::kDialogId, AllowPage::kOutgoingList);
    rig.SetCell(AllowPage::kDialogId, AllowPage::kOutgoingGrid, 1, "5559002");
    rig.Click(AllowPage::kDialogId, AllowPage::kIncomingList);
    rig.SetCell(AllowPage::kDialogId, AllowPage::kIncomingGrid, 2, "5554003");

    using Pf = PrefixPage;
    rig.Click(Pf::kDialogId, Pf::kAddBox);
    rig.Type(Pf::kDialogId, Pf::kPreNumberEdit, "3");
    // The second Type replaces the field's text, so "3;7" is the value the snapshot and the round
    // trip check.
    rig.Type(Pf::kDialogId, Pf::kPreNumberEdit, "3;7");
    rig.Type(Pf::kDialogId, Pf::kPrefixEdit, "0021");
    rig.Type(Pf::kDialogId, Pf::kCountEdit, "2");

    rig.Click(CspPage::kDialogId, CspPage::kCallBackOnlyBox);
    rig.Click(CspPage::kDialogId, CspPage::kAddBox);
    rig.Type(CspPage::kDialogId, CspPage::kNumberEdit, "21");

    rig.Click(F::kDialogId, F::kMasterBox);
    rig.Click(F::kDialogId, F::kCallWaitingBox);
    rig.Click(F::kDialogId, F::kBusyBox);
    rig.Type(F::kDialogId, F::kBusyNumber, "+5511999");
    rig.Click(F::kDialogId, F::kNoAnswerBox);
    rig.Type(F::kDialogId, F::kNoAnswerNumber, "55860");
    rig.Type(F::kDialogId, F::kNoAnswerTime, "20");

    rig.Click(ClirPage::kDialogId, ClirPage::kRestrictedIdBox);
    rig.Click(ClirPage::kDialogId, ClirPage::kDtmfFskRadio);
    rig.Click(ClirPage::kDialogId, ClirPage::kCidBox);

    rig.Click(PinPage::kDialogId, PinPage::kPinSetting);
    rig.Click(PinPage::kDialogId, PinPage::kPinAtStartup);
    rig.Type(PinPage::kDialogId, PinPage::kPinCode, "3069");  // the SIM's PIN, to lock it with

    rig.Click(ReverseSignalPage::kDialogId, ReverseSignalPage::kIncomingBox);
    rig.Click(ReverseSignalPage::kDialogId, ReverseSignalPage::k900Radio);

    using T = TimesPage;
    rig.Click(T::kDialogId, T::kTimeoutBox);
    rig.Type(T::kDialogId, T::kTimeoutEdit, "7");
    rig.Click(T::kDialogId, T::kClockBox);
    // Date "050613" and time "1430" are day-month-year and hours-minutes; the round-trip test
    // expects them to go out as AT+CCLK="13/06/05,14:30:00".
    rig.Type(T::kDialogId, T::kDateEdit, "050613");
    rig.Type(T::kDialogId, T::kTimeEdit, "1430");
    rig.Click(T::kDialogId, T::kOutgoingBox);
    rig.Type(T::kDialogId, T::kOutgoingEdit, "30");
    rig.Click(T::kDialogId, T::kIncomingBox);
    rig.Type(T::kDialogId, T::kIncomingEdit, "45");
    rig.Click(T::kDialogId, T::kFlashBox);
    rig.Type(T::kDialogId, T::kFlashEdit, "300");

    rig.Click(VolumePage::kDialogId, VolumePage::kTxBox);
    rig.Type(VolumePage::kDialogId, VolumePage::kTxEdit, "2");
    rig.Click(VolumePage::kDialogId, VolumePage::kRxBox);
    rig.Type(VolumePage::kDialogId, VolumePage::kRxEdit, "6");

    using C = CallBackPage;
    rig.Click(C::kDialogId, C::kEnable);
    rig.Click(C::kDialogId, C::kTimeBox);
    rig.Type(C::kDialogId, C::kTimeEdit, "25");
    rig.Click(C::kDialogId, C::kCountBox);
    rig.Type(C::kDialogId, C::kCountEdit, "4");
    rig.Click(C::kDialogId, C::kAnswerBox);
    rig.Type(C::kDialogId, C::kAnswerEdit, "7");
    rig.Click(C::kDialogId, C::kListBox);
    // Rows 0 and 599 of the call-back list are filled, and EditWithoutSaving later clears row 599
    // again.
    rig.SetCell(C::kDialogId, C::kGrid, 0, "5517000");
    rig.SetCell(C::kDialogId, C::kGrid, 599, "5517599");

    using H = HotLinePage;
    rig.Click(H::kDialogId, H::kEnableBox);
    rig.Click(H::kDialogId, H::kTimeBox);
    rig.Type(H::kDialogId, H::kTimeEdit, "12");
    rig.Click(H::kDialogId, H::kCountBox);
    rig.Type(H::kDialogId, H::kCountEdit, "5");
    rig.Click(H::kDialogId, H::kNumberBox);
    rig.Type(H::kDialogId, H::kNumberEdit, "*99#");
}

// Unsaved edits the operator makes on the way; loading must undo every one of them.
void EditWithoutSaving(test::MainWindowRig& rig) {
    // Each edit here differs from what FillEveryPage set, so any value that Receive or Open fails
    // to restore shows up in ExpectSamePages.
    rig.Type(PasswordsPage::kDialogId, PasswordsPage::kGeneralPassword, "1");
    rig.Click(ForbidsOutgoingPage::kDialogId, ForbidsOutgoingPage::kLocalBlock);
    rig.SetCell(ForbidsOutgoingPage::kDialogId, ForbidsOutgoingPage::kGrid, 0, "");
    rig.SetCell(AllowPage::kDialogId, AllowPage::kOutgoingGrid, 1, "777");
    rig.Type(PrefixPage::kDialogId, PrefixPage::kPrefixEdit, "9");
    rig.Type(CspPage::kDialogId, CspPage::kNumberEdit, "55");
    rig.Click(F::kDialogId, F::kCallWaitingBox);
    rig.Type(F::kDialogId, F::kBusyNumber, "+1");
    rig.Click(ClirPage::kDialogId, ClirPage::kFskRadio);
    rig.Click(PinPage::kDialogId, PinPage::kPinAtStartup);
    rig.Click(ReverseSignalPage::kDialogId, ReverseSignalPage::k600Radio);
    rig.Type(TimesPage::kDialogId, TimesPage::kFlashEdit, "999");
    rig.Click(VolumePage::kDialogId, VolumePage::kRxBox);
    rig.SetCell(CallBackPage::kDialogId, CallBackPage::kGrid, 599, "");
    // An empty hot-line number tests that the load also restores a field that was cleared.
    rig.Type(HotLinePage::kDialogId, HotLinePage::kNumberEdit, "");
}

// What a page shows after loading, leaving out what the design never loads: the clock (set afresh
// each time) and the PIN code (never read back).
std::vector<test::ControlState> Loadable(std::vector<test::ControlState> states,
                                         std::initializer_list<int> pinControlsNotLoaded = {
                                             PinPage::kPinCode}) {
    // The vector is taken by value and filtered in place, so the caller's snapshot is untouched.
    // With the default list, only the PIN code is dropped from the PIN page; passing {kPinCode,
    // kPinAtStartup} drops both controls.
    std::erase_if(states, [&](const test::ControlState& s) {
        return (s.dialogId == TimesPage::kDialogId &&
                (s.controlId == TimesPage::kClockBox || s.controlId == TimesPage::kDateEdit ||
                 s.controlId == TimesPage::kTimeEdit)) ||
               (s.dialogId == PinPage::kDialogId &&
                std::find(pinControlsNotLoaded.begin(), pinControlsNotLoaded.end(), s.controlId) !=
                    pinControlsNotLoaded.end());
    });
    return states;
}

void ExpectSamePages(const std::vector<test::ControlState>& expected,
                     const std::vector<test::ControlState>& actual) {
    // Checking the sizes first stops the loop from indexing past the end of actual, and the
    // element-by-element comparison reports which control differs rather than one whole-vector
    // mismatch.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i], expected[i]);
    }
}

TEST(EveryPageE2E, ValuesSurviveTransmitThenReceiveAndSaveThenOpen) {
    // The simulator is given PIN 3069, the code FillEveryPage types to lock the SIM.
    test::MainWindowRig rig({"--pin", "3069"});
    ASSERT_TRUE(rig.Started());
    FillEveryPage(rig);
    // The reference snapshot is taken before any transmit, with the controls that are never loaded
    // removed.
    const auto filled = Loadable(test::SnapshotPages(rig.PageSet()));

    ASSERT_TRUE(rig.Transmit());
    ASSERT_TRUE(rig.view.boxes.empty()) << rig.view.LastBox();
    EXPECT_EQ(rig.view.waitText, "Save AT command success!");
    const Lines commands = rig.Sim().Commands();
    // Busy is registered (mode 3) with type 145 because its number starts with "+", and no-answer
    // with type 129 plus class 7 and the 20-second time. Unconditional and not-reachable, left
    // unticked, are erased with mode 4.
    EXPECT_EQ(ForwardCommands(commands), (Lines{"AT+CCWA=1,1", "AT+CCFC=0,4", "AT+CCFC=1,3,\"+5511999\",145",
                                                "AT+CCFC=2,3,\"55860\",129,7,,,20", "AT+CCFC=3,4"}));
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "AT+CCLK=\"13/06/05,14:30:00\""), 1)
        << "the clock goes out quoted";
    const auto state = rig.Sim().State();
    EXPECT_EQ(state.at("forward2.number"), "55860");
    EXPECT_EQ(state.at("no_reply_time"), "20");
    EXPECT_EQ(state.at("param.16550"), "01") << "the SIM is locked with its PIN";

    // These edits are never transmitted, so the Receive must overwrite each one with what the
    // terminal holds.
    EditWithoutSaving(rig);
    ASSERT_TRUE(rig.Receive());
    ASSERT_TRUE(rig.view.boxes.empty()) << rig.view.LastBox();
    ExpectSamePages(filled, Loadable(test::SnapshotPages(rig.PageSet())));

    // The same through a script file, which never touches the terminal. The PIN code is never read
    // back, so the operator types it again before the PIN page lets anything be saved.
    rig.Type(PinPage::kDialogId, PinPage::kPinCode, "3069");
    const std::string script = rig.Folder() + "/terminals.txt";
    // The command count before saving lets the last check show that neither the save nor the open
    // sent anything to the terminal.
    const size_t sent = rig.Sim().Commands().size();
    // nextPath is the path the recorded view gives the window when it asks for a file, first for
    // the save and later for the open.
    rig.view.nextPath = script;
    rig.Window().OnSave();
    // WaitUntilIdle must succeed before the box list and waitText are read, so the checks see the
    // save's finished outcome.
    ASSERT_TRUE(rig.WaitUntilIdle());
    ASSERT_TRUE(rig.view.boxes.empty()) << rig.view.LastBox();
    EXPECT_EQ(rig.view.waitText, "Successfully exported to script file [terminals.txt]!");
    EditWithoutSaving(rig);
    rig.view.nextPath = script;
    rig.Window().OnOpen();
    ASSERT_TRUE(rig.WaitUntilIdle());
    EXPECT_EQ(rig.view.waitText, "Successfully imported from script file [terminals.txt]!");
    EXPECT_TRUE(rig.view.boxes.empty()) << rig.view.LastBox();
    // A script file carries the start-up PIN choice only as the PIN operation it leads to (16549 or
    // 16551), which the import does not take; 16550 travels with a PIN change only.
    const std::initializer_list<int> notInScript = {PinPage::kPinCode, PinPage::kPinAtStartup};
    // Both sides are filtered with the same list, because the start-up PIN box is not restored
    // from the script.
    ExpectSamePages(Loadable(filled, notInScript), Loadable(test::SnapshotPages(rig.PageSet()), notInScript));
    // The box was ticked when the script was saved, so this shows the import left it unticked
    // rather than restoring it.
    EXPECT_FALSE(rig.Controls(PinPage::kDialogId).IsChecked(PinPage::kPinAtStartup));
    EXPECT_EQ(rig.Sim().Commands().size(), sent);
}

}  // namespace
}  // namespace oxt
