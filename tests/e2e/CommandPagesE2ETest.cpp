/*
 * Drives the Passwords, PIN and Status pages through a MainWindowRig, whose view records message
 * boxes and wait text, against a simulated terminal. Each test starts a fresh rig with simulator
 * options, clicks, ticks and types into controls by dialog and control id, and waits until the rig
 * is idle. It then compares the exact commands the simulator received, the PARA section of the
 * parameter file, the values the program and the simulator hold, and the AT log. Write builds the
 * expected write commands. ExpectLogHides checks that secrets were masked in the log. AnswersTo
 * pulls the terminal's replies to one command out of the simulator's transcript.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/AppSettings.h"
#include "app/LoginController.h"
#include "link/SerialPort.h"
#include "pages/ForbidsOutgoingPage.h"
#include "pages/PasswordsPage.h"
#include "pages/PinPage.h"
#include "pages/StatusPage.h"
#include "params/ParameterFile.h"
#include "platform/Messages.h"
#include "support/EventLoop.h"
#include "support/LinkStandIn.h"
#include "support/MainWindowRig.h"
#include "support/ParameterFileEntries.h"

// The pages whose commands act on the terminal at once (Passwords, PIN, Status), driven through the
// real main window against the simulated terminal.
namespace oxt {
namespace {

using Lines = std::vector<std::string>;
using Entries = std::vector<std::pair<std::string, std::string>>;
using P = PasswordsPage;

// Builds the quoted write form the tests expect: Write(32, "90417") gives AT+WPAR=32,"90417".
// Commands whose value holds its own inner quotes, such as the PIN change with old and new PIN,
// are spelled out in full in the tests instead.
std::string Write(int id, const std::string& value) {
    return "AT+WPAR=" + std::to_string(id) + ",\"" + value + "\"";
}

// The log holds the traffic of the test, but none of its secrets.
void ExpectLogHides(const std::string& log, const std::vector<std::string>& secrets) {
    // The masked password write must be present before the secrets are checked, so an empty or
    // unwritten log cannot pass the secret checks merely by containing nothing.
    ASSERT_NE(log.find("Send: AT+WPAR=9996,\"****\""), std::string::npos) << log;
    for (const std::string& secret : secrets) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " is in the AT log:\n" << log;
    }
}

// The lines the terminal sent after the command `after` and before the next command.
Lines AnswersTo(const std::vector<test::TranscriptEntry>& transcript, const std::string& after) {
    Lines lines;
    bool inside = false;
    for (const test::TranscriptEntry& e : transcript) {
        if (e.direction == '<') {
            if (inside) {
                break;
            }
            // A sent line opens the window only when it equals the command plus the carriage
            // return the transcript keeps; any other sent line ends an open window. So only the
            // replies between that command and the next one are gathered.
            inside = e.text == after + "\r";
        } else if (inside && e.direction == '>') {
            // Each reply is cut at its first carriage return, so a reply of OK with its line
            // ending is collected as plain OK.
            lines.push_back(e.text.substr(0, e.text.find('\r')));
        }
    }
    return lines;
}

// ---- Passwords page ----

TEST(PasswordsPageE2E, SoftwarePasswordChangeHoldsForTheNextLogin) {
    // Terminal and program both start with 4826; the third argument is the password the program
    // holds, as the next test's deliberate mismatch shows.
    test::MainWindowRig rig({"--password", "4826"}, {}, "4826");
    ASSERT_TRUE(rig.Started());
    rig.Click(P::kDialogId, P::kChangeSoftware);
    rig.Type(P::kDialogId, P::kOldPassword, "4826");
    rig.Type(P::kDialogId, P::kNewPassword, "7315");
    rig.Type(P::kDialogId, P::kConfirmPassword, "7315");
    rig.Click(P::kDialogId, P::kSoftwareConfirm);

    // The box is dismissed at once (the recording view returns straight away); the port closes only
    // when the task has ended, so the answer to quit write mode is still taken.
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !rig.view.boxes.empty(); }));
    // Being idle is not enough: the port closes only after the task ends, so the test also waits
    // for the close before it reads the log.
    ASSERT_TRUE(rig.WaitUntilIdle());
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !rig.Context().Port().IsOpen(); }));
    EXPECT_EQ(rig.BoxTexts(), Lines{"Successfully changed password!"}) << "no Overtime follows";
    EXPECT_EQ(rig.view.boxes[0].type, MB_ICONINFORMATION);
    EXPECT_EQ(rig.Sim().Commands(),
              (Lines{Write(9996, "4826"), "AT+WPAR=1,\"4826\",\"7315\",\"7315\"", "AT+WPAR=9995"}));
    const std::string log = rig.AtLogText();
    // The OK is searched for only after the 9995 send, so an earlier OK in the log cannot satisfy
    // the check.
    const size_t quit = log.find("Send: AT+WPAR=9995");
    ASSERT_NE(quit, std::string::npos);
    EXPECT_NE(log.find("Recv: OK", quit), std::string::npos) << "the answer to 9995 was taken:\n" << log;
    // Both the program's held password and the simulator's stored one must now be 7315.
    EXPECT_EQ(rig.Context().SoftwarePassword(), "7315");
    EXPECT_EQ(rig.Sim().State().at("software_password"), "7315");

    // The next login: the old password is refused, the new one let in.
    LinkContext loginContext{test::ShortTiming()};
    loginContext.SetLogFolder(rig.Folder());
    test::RecordingLoginView loginView;
    AppSettings saved;
    saved.port = rig.Sim().PtyPath();
    LoginController login(loginContext, loginView, saved, {});
    login.OnInitDialog();
    loginView.password = "4826";
    login.OnOk();
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !loginView.boxes.empty(); }));
    EXPECT_EQ(loginView.LastBox(), "ERROR:Software Password invalid!");
    loginView.password = "7315";
    login.OnOk();
    // The login dialog closing with OK marks success; LoggedIn confirms it.
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return loginView.closedWithOk; }));
    EXPECT_TRUE(login.LoggedIn());

    ExpectLogHides(rig.AtLogText(), {"4826", "7315"});
}

TEST(PasswordsPageE2E, AWrongCurrentPasswordChangesNothing) {
    // The terminal's password is not the one the program holds.
    test::MainWindowRig rig({"--password", "9731"}, {}, "4826");
    ASSERT_TRUE(rig.Started());
    rig.Click(P::kDialogId, P::kChangeSoftware);
    rig.Type(P::kDialogId, P::kNewPassword, "7315");
    rig.Type(P::kDialogId, P::kConfirmPassword, "7315");

    // Not the password held: the page refuses and nothing reaches the terminal.
    rig.Type(P::kDialogId, P::kOldPassword, "1111");
    rig.Click(P::kDialogId, P::kSoftwareConfirm);
    // The old-password check is made before any traffic: the box comes at once and the port was
    // never opened.
    EXPECT_EQ(rig.BoxTexts(), Lines{"Error: Old Password invalid!"});
    EXPECT_FALSE(rig.Context().Port().IsOpen());

    // The password held, but the terminal refuses it.
    rig.view.boxes.clear();
    rig.Type(P::kDialogId, P::kOldPassword, "4826");
    rig.Click(P::kDialogId, P::kSoftwareConfirm);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !rig.view.boxes.empty(); }));
    ASSERT_TRUE(rig.WaitUntilIdle());
    EXPECT_EQ(rig.BoxTexts(), Lines{"Password invalid!"});
    EXPECT_EQ(rig.view.boxes[0].type, 128);
    EXPECT_FALSE(rig.Context().Port().IsOpen());
    // Only the password write went out: after its refusal nothing else is sent, and the held
    // password stays 4826.
    EXPECT_EQ(rig.Sim().Commands(), Lines{Write(9996, "4826")});
    EXPECT_EQ(rig.Context().SoftwarePassword(), "4826");
    ExpectLogHides(rig.AtLogText(), {"4826", "7315"});
}

TEST(PasswordsPageE2E, GeneralPasswordReachesTheTerminalAlone) {
    test::MainWindowRig rig;
    ASSERT_TRUE(rig.Started());
    rig.Type(P::kDialogId, P::kGeneralPassword, "90417");
    rig.Click(P::kDialogId, P::kGeneralConfirm);
    ASSERT_TRUE(rig.WaitUntilIdle());

    EXPECT_TRUE(rig.view.boxes.empty()) << rig.view.LastBox();
    EXPECT_EQ(rig.view.waitText, "Save AT command success!");
    // The single setting write sits between the password write with the rig's default password and
    // the end-writing, quit and store commands.
    EXPECT_EQ(rig.Sim().Commands(),
              (Lines{Write(9996, "1234"), Write(32, "90417"), "AT+WPAR=9999", "AT+WPAR=9995", "AT&W"}));
    EXPECT_EQ(rig.Sim().State().at("param.32"), "90417");
    // The new value lands in three places: the terminal, a parameter file holding exactly that one
    // PARA entry, and the window's store.
    EXPECT_EQ(test::SectionEntries(rig.Context().ParameterFilePath(), kParaSection),
              (Entries{{"32", "90417"}}));
    EXPECT_EQ(rig.Window().Store().Get(32), "90417");
    ExpectLogHides(rig.AtLogText(), {"1234", "90417"});
}

// ---- PIN page ----

struct PinChangeCase {
    const char* name;
    bool askAtStartUp;    // box 1475
    bool terminalLocked;  // the terminal's start-up lock (16550) before the change
    Lines pinWrites;      // what reaches the terminal between 16207 and the end of writing
    // The simulator's 16550 value after the change: 01 locked, 00 unlocked.
    const char* lockAfter;
};

// The four combinations of start-up tick and terminal lock. The parameter file written is the same
// for all but the unticked cases, which add 16551; the commands reaching the terminal differ per
// case.
const PinChangeCase kPinChangeCases[] = {
    // The terminal takes 16550 only while its lock is on; it then skips 16549, changes the PIN with a
    // second final line and gets the lock PIN; 16551 is skipped after it.
    {"LockedAskAtStartUp",
     true,
     true,
     {Write(16550, "8152"), "AT+WPAR=16548,\"3069\",\"8152\"", Write(16553, "7391")},
     "01"},
    {"LockedNotAskAtStartUp",
     false,
     true,
     {Write(16550, "8152"), "AT+WPAR=16548,\"3069\",\"8152\"", Write(16553, "7391")},
     "01"},
    // A refused 16550 is tolerated: the PIN locks with the old PIN, changes, and (1475 unticked) unlocks
    // with the new one.
    {"UnlockedAskAtStartUp",
     true,
     false,
     {Write(16550, "8152"), Write(16549, "3069"), "AT+WPAR=16548,\"3069\",\"8152\""},
     "01"},
    {"UnlockedNotAskAtStartUp",
     false,
     false,
     {Write(16550, "8152"), Write(16549, "3069"), "AT+WPAR=16548,\"3069\",\"8152\"", Write(16551, "8152")},
     "00"},
};

// Lets gtest name a failing case instead of dumping its bytes.
void PrintTo(const PinChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class PinChangeE2E : public testing::TestWithParam<PinChangeCase> {};

TEST_P(PinChangeE2E, ChangesThePinWithTheTerminalsSteps) {
    const PinChangeCase& c = GetParam();
    // The simulator's 16550 value stands for the terminal's start-up lock, so terminalLocked picks
    // 01 or 00.
    test::MainWindowRig rig({"--pin", "3069", "--param", c.terminalLocked ? "16550=01" : "16550=00"});
    ASSERT_TRUE(rig.Started());
    rig.Click(PinPage::kDialogId, PinPage::kPinSetting);
    rig.Tick(PinPage::kDialogId, PinPage::kPinAtStartup, c.askAtStartUp);
    rig.Type(PinPage::kDialogId, PinPage::kOldPin, "3069");
    rig.Type(PinPage::kDialogId, PinPage::kNewPin, "8152");
    rig.Type(PinPage::kDialogId, PinPage::kConfirmPin, "8152");
    rig.Click(PinPage::kDialogId, PinPage::kChangeConfirm);
    ASSERT_TRUE(rig.WaitUntilIdle());

    EXPECT_TRUE(rig.view.boxes.empty()) << rig.view.LastBox();
    EXPECT_EQ(rig.view.waitText, "Save AT command success!");
    // The file records every PIN step, whatever the terminal accepts. The 16548 value carries both
    // PINs joined by an inner quote pair, so the value reads 3069","8152.
    Entries file = {{"16207", "01"}, {"16550", "8152"}, {"16549", "3069"}, {"16548", "3069\",\"8152"}};
    // Unticking the start-up box adds the unlock entry with the new PIN.
    if (!c.askAtStartUp) {
        file.emplace_back("16551", "8152");
    }
    EXPECT_EQ(test::SectionEntries(rig.Context().ParameterFilePath(), kParaSection), file);

    // The expected order is the password write and 16207 first, then the case's PIN writes, then
    // end-writing, quit and store.
    Lines expected = {Write(9996, "1234"), Write(16207, "01")};
    expected.insert(expected.end(), c.pinWrites.begin(), c.pinWrites.end());
    expected.insert(expected.end(), {"AT+WPAR=9999", "AT+WPAR=9995", "AT&W"});
    EXPECT_EQ(rig.Sim().Commands(), expected);
    // For a locked terminal the PIN change is answered with two lines. The lock PIN 16553 must
    // wait for the second, so exactly two OKs fall before the next command.
    const Lines answers = AnswersTo(rig.Sim().Transcript(), "AT+WPAR=16548,\"3069\",\"8152\"");
    if (c.terminalLocked) {
        EXPECT_EQ(answers, (Lines{"OK", "OK"})) << "16553 went out after the second final line only";
    }
    const auto state = rig.Sim().State();
    EXPECT_EQ(state.at("pin"), "8152");
    EXPECT_EQ(state.at("param.16550"), c.lockAfter);
    ExpectLogHides(rig.AtLogText(), {"3069", "8152", "7391"});
}

INSTANTIATE_TEST_SUITE_P(Cases, PinChangeE2E, testing::ValuesIn(kPinChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PinPageE2E, ARefusedOldPinIsNamedAndThePinPageComesUp) {
    test::MainWindowRig rig({"--pin", "3069", "--param", "16550=01"});
    ASSERT_TRUE(rig.Started());
    rig.Click(PinPage::kDialogId, PinPage::kPinSetting);
    rig.Type(PinPage::kDialogId, PinPage::kOldPin, "1111");
    rig.Type(PinPage::kDialogId, PinPage::kNewPin, "8152");
    rig.Type(PinPage::kDialogId, PinPage::kConfirmPin, "8152");
    rig.Click(PinPage::kDialogId, PinPage::kChangeConfirm);
    rig.Window().OnPageButton(1384);  // the operator looks at the Status page meanwhile
    ASSERT_TRUE(rig.WaitUntilIdle());
    // After the refusal the window leaves the Status page the operator opened; the test waits for
    // index 9 and then checks that page's title.
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return rig.Window().VisibleIndex() == 9; }));

    EXPECT_EQ(rig.BoxTexts(), Lines{"Error: Fail to change PIN Code, check if Old PIN Code is correct!"});
    EXPECT_EQ(rig.view.pageTitle, "Security Code");
    // Writing still ends, quits and stores after the refused change, and no lock PIN is sent.
    EXPECT_EQ(rig.Sim().Commands(),
              (Lines{Write(9996, "1234"), Write(16207, "01"), Write(16550, "8152"),
                     "AT+WPAR=16548,\"1111\",\"8152\"", "AT+WPAR=9999", "AT+WPAR=9995", "AT&W"}));
    // The terminal keeps the old PIN, and the window's controls are usable again.
    EXPECT_EQ(rig.Sim().State().at("pin"), "3069");
    EXPECT_FALSE(rig.Window().ControlsLocked());
    ExpectLogHides(rig.AtLogText(), {"3069", "1111", "8152"});
}

// ---- Status page ----

TEST(StatusPageE2E, VerifyFetchesOneValueAndLeavesEverythingElse) {
    // The simulator holds 75 for 18002 and a firmware string; the page shows the former as -75.
    test::MainWindowRig rig({"--param", "18002=75", "--firmware", "B03.01.02"});
    ASSERT_TRUE(rig.Started());
    // A page the refresh must not reload.
    rig.Click(ForbidsOutgoingPage::kDialogId, ForbidsOutgoingPage::kLocalBlock);
    const MemoryControls& status = rig.Controls(StatusPage::kDialogId);

    rig.Click(StatusPage::kDialogId, StatusPage::kSignalVerify);
    ASSERT_TRUE(rig.WaitUntilIdle());
    // Each Verify fills only its own field: after the signal Verify the version is still empty.
    EXPECT_EQ(status.GetText(StatusPage::kSignal), "-75");
    EXPECT_EQ(status.GetText(StatusPage::kVersion), "");

    rig.Click(StatusPage::kDialogId, StatusPage::kVersionVerify);
    ASSERT_TRUE(rig.WaitUntilIdle());
    EXPECT_EQ(status.GetText(StatusPage::kVersion), "B03.01.02");
    EXPECT_EQ(status.GetText(StatusPage::kSignal), "-75");

    EXPECT_TRUE(rig.view.boxes.empty()) << rig.view.LastBox();
    EXPECT_EQ(rig.view.lockCount, 0) << "a refresh leaves the controls usable";
    // Exactly one read per Verify, with no password write or closing sequence around it.
    EXPECT_EQ(rig.Sim().Commands(), (Lines{"AT+RPAR=18002", "AT+CVERSION"}));
    // The box ticked on the other page survived both refreshes.
    EXPECT_TRUE(rig.Controls(ForbidsOutgoingPage::kDialogId).IsChecked(ForbidsOutgoingPage::kLocalBlock));
    EXPECT_FALSE(rig.Context().Port().IsOpen());

    // The port is gone: each Verify names it and changes nothing.
    const std::string absent = rig.Folder() + "/ttyGone";
    // A path inside the test folder that was never created makes the open fail.
    rig.Context().SetPortName(absent);
    for (int button : {StatusPage::kSignalVerify, StatusPage::kVersionVerify}) {
        rig.view.boxes.clear();
        rig.Click(StatusPage::kDialogId, button);
        ASSERT_TRUE(rig.WaitUntilIdle());
        EXPECT_EQ(rig.BoxTexts(), Lines{"can`t open port : " + absent + " !\nThe serial port " + absent +
                                        " does not exist."});
        EXPECT_EQ(status.GetText(StatusPage::kSignal), "-75");
        EXPECT_EQ(status.GetText(StatusPage::kVersion), "B03.01.02");
    }
    // Still the two commands from before: neither failed Verify reached the simulator.
    EXPECT_EQ(rig.Sim().Commands().size(), 2u);
    // The window no longer counts the port as in use after the failed opens.
    EXPECT_FALSE(rig.Window().PortInUse());
}

}  // namespace
}  // namespace oxt
