#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "pages/PasswordsPage.h"
#include "pages/PinPage.h"
#include "pages/TimesPage.h"
#include "platform/ProfileDocument.h"
#include "support/EventLoop.h"
#include "support/MainWindowRig.h"

// The window's operations against the simulated terminal: what a Transmit writes does not depend on
// the backup read before it, an operation reports its own outcome even when the link's answers arrive
// while its box is open, and nothing starts while one runs.
namespace oxt {
namespace {

using Lines = std::vector<std::string>;

// The commands from the write's opening of write access on.
Lines WriteCommands(const Lines& commands) {
    const auto begin = std::find_if(commands.begin(), commands.end(),
                                    [](const std::string& c) { return c.rfind("AT+WPAR=9996", 0) == 0; });
    return Lines(begin, commands.end());
}

long Count(const Lines& commands, const std::string& command) {
    return std::count(commands.begin(), commands.end(), command);
}

void TickPinAndClock(test::MainWindowRig& rig) {
    rig.Click(PinPage::kDialogId, PinPage::kPinSetting);
    rig.Click(PinPage::kDialogId, PinPage::kPinAtStartup);
    rig.Type(PinPage::kDialogId, PinPage::kPinCode, "3069");
    rig.Click(TimesPage::kDialogId, TimesPage::kClockBox);
    rig.Type(TimesPage::kDialogId, TimesPage::kDateEdit, "050613");
    rig.Type(TimesPage::kDialogId, TimesPage::kTimeEdit, "1430");
}

TEST(WindowOperationsE2E, ThePinAndTheClockReachTheTerminalWithTheBackupOnAsWithout) {
    Lines written[2];
    for (const bool backup : {false, true}) {
        test::MainWindowRig rig({"--pin", "3069"});
        ASSERT_TRUE(rig.Started());
        ASSERT_TRUE(rig.Receive());  // the pages hold the terminal's setting, as an operator starts
        rig.Window().SetTransmitSafety({backup, false, rig.Folder() + "/backups"});
        TickPinAndClock(rig);
        ASSERT_TRUE(rig.Transmit());
        EXPECT_TRUE(rig.view.boxes.empty()) << rig.view.LastBox();
        ASSERT_EQ(rig.Window().LastReport().operation, Operation::Transmit);
        EXPECT_EQ(rig.Window().LastReport().outcome, Outcome::Done) << rig.Window().LastReport().text;
        EXPECT_EQ(rig.Window().LastBackup().empty(), !backup);
        const Lines commands = rig.Sim().Commands();
        EXPECT_EQ(Count(commands, "AT+CCLK=\"13/06/05,14:30:00\""), 1) << "backup " << backup;
        EXPECT_EQ(rig.Sim().State().at("param.16550"), "01") << "the SIM is locked with its PIN";
        // The pages still hold what the operator typed: the backup's read went through pages of its own.
        EXPECT_EQ(rig.Controls(PinPage::kDialogId).GetText(PinPage::kPinCode), "3069");
        EXPECT_TRUE(rig.Controls(TimesPage::kDialogId).IsChecked(TimesPage::kClockBox));
        written[backup ? 1 : 0] = WriteCommands(commands);
    }
    EXPECT_EQ(written[0], written[1]);
}

// A box that lets the event loop run until the operation has ended, as a modal box does while the
// operator reads it.
void PumpInsideBoxes(test::MainWindowRig& rig) {
    rig.view.onBox = [&rig](const test::RecordedBox&) {
        test::ProcessEventsUntil([&] { return !rig.Window().OperationRunning(); });
    };
}

// What the terminal held that no page can show is kept by the window's backup and by its Transmit of
// the received setting, and a verify after it passes.
TEST(WindowOperationsE2E, TheBackupAndTheTransmitKeepWhatNoPageCanShow) {
    test::MainWindowRig rig({"--param", "18006=2", "--param", "18000=05", "--param", "9630="});
    ASSERT_TRUE(rig.Started());
    const auto before = rig.Sim().State();
    ASSERT_TRUE(rig.Receive());
    ASSERT_EQ(rig.view.boxes.size(), 1u);
    EXPECT_NE(rig.view.LastBox().find("\"05\""), std::string::npos) << rig.view.LastBox();
    rig.view.boxes.clear();

    rig.Window().SetTransmitSafety({true, true, rig.Folder() + "/backups"});
    ASSERT_TRUE(rig.Transmit());
    EXPECT_EQ(rig.Window().LastReport().outcome, Outcome::Done) << rig.Window().LastReport().text;
    ProfileDocument backup;
    ASSERT_TRUE(backup.Load(rig.Window().LastBackup()));
    EXPECT_EQ(backup.GetString("PARA", "18006"), "2");
    EXPECT_EQ(backup.GetString("PARA", "18000"), "05");
    EXPECT_EQ(backup.GetString("PARA", "9630", "(none)"), "");
    const Lines commands = rig.Sim().Commands();
    EXPECT_EQ(Count(commands, "AT+WPAR=18006,\"2\""), 1);
    EXPECT_EQ(Count(commands, "AT+WPAR=18000,\"05\""), 1);
    EXPECT_EQ(rig.Sim().State(), before);
}

TEST(WindowOperationsE2E, ARefusedItemEndsTheTransmitFailedWhileItsBoxIsOpen) {
    test::MainWindowRig rig({"--refuse-id", "33:write"});
    ASSERT_TRUE(rig.Started());
    ASSERT_TRUE(rig.Receive());
    PumpInsideBoxes(rig);
    const int before = rig.Window().Reports();
    ASSERT_TRUE(rig.Transmit());
    ASSERT_EQ(rig.Window().Reports(), before + 1) << "exactly one report";
    const OperationReport& report = rig.Window().LastReport();
    EXPECT_EQ(report.operation, Operation::Transmit);
    EXPECT_EQ(report.outcome, Outcome::TerminalRefused);
    ASSERT_FALSE(rig.view.boxes.empty());
    EXPECT_EQ(report.text, rig.view.boxes.front().text) << "the refusal, not what the closing answers said";
    EXPECT_EQ(rig.Window().Status().result.rfind("Transmit failed", 0), 0u) << rig.Window().Status().result;
    EXPECT_EQ(Count(rig.Sim().Commands(), "AT&W"), 1) << "the closing commands still ran";
}

TEST(WindowOperationsE2E, TransmitPressedDuringTheClosingCommandsStartsNothing) {
    test::MainWindowRig rig({"--refuse-id", "33:write"});
    ASSERT_TRUE(rig.Started());
    ASSERT_TRUE(rig.Receive());
    int attempts = 0;
    rig.view.onBox = [&](const test::RecordedBox&) {
        // The operator closes the box and presses Transmit, Receive and Compare at once.
        if (rig.Window().OperationRunning()) {
            rig.Window().OnTransmit();
            rig.Window().OnReceive();
            rig.Window().OnCompare();
            ++attempts;
        }
    };
    const int before = rig.Window().Reports();
    rig.Window().OnTransmit();
    ASSERT_TRUE(rig.WaitUntilIdle());
    EXPECT_GE(attempts, 1);
    EXPECT_EQ(rig.Window().Reports(), before + 1);
    EXPECT_EQ(rig.Window().LastReport().outcome, Outcome::TerminalRefused);
    const Lines commands = rig.Sim().Commands();
    EXPECT_EQ(Count(commands, "AT&W"), 1);
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                            [](const std::string& c) { return c.rfind("AT+WPAR=9996", 0) == 0; }),
              1)
        << "one write only";

    // The window still receives.
    rig.view.onBox = nullptr;
    ASSERT_TRUE(rig.Receive());
    EXPECT_EQ(rig.Window().LastReport().operation, Operation::Receive);
    EXPECT_EQ(rig.Window().LastReport().outcome, Outcome::Done) << rig.Window().LastReport().text;
}

TEST(WindowOperationsE2E, ARefusedPasswordChangeEndsFailedWhileItsBoxIsOpen) {
    using P = PasswordsPage;
    test::MainWindowRig rig({"--refuse-command", "AT+WPAR=1,"});
    ASSERT_TRUE(rig.Started());
    PumpInsideBoxes(rig);
    rig.Click(P::kDialogId, P::kChangeSoftware);
    rig.Type(P::kDialogId, P::kOldPassword, "1234");
    rig.Type(P::kDialogId, P::kNewPassword, "7315");
    rig.Type(P::kDialogId, P::kConfirmPassword, "7315");
    const int before = rig.Window().Reports();
    rig.Click(P::kDialogId, P::kSoftwareConfirm);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return rig.Window().Reports() > before; }));
    ASSERT_TRUE(rig.WaitUntilIdle());
    EXPECT_EQ(rig.Window().Reports(), before + 1);
    EXPECT_EQ(rig.Window().LastReport().operation, Operation::PasswordChange);
    EXPECT_EQ(rig.Window().LastReport().outcome, Outcome::TerminalRefused);
    EXPECT_EQ(rig.Window().LastReport().text, "Error on modifying user password!");
    EXPECT_EQ(rig.Context().SoftwarePassword(), "1234");
}

}  // namespace
}  // namespace oxt
