/*
 * Drives PasswordsPage through MemoryControls and a RecordingHost. Each test clicks buttons as the
 * dialog would, then reads back the host's recorded boxes, shown pages, port opens, tasks and
 * store, plus a parameter file in a temporary folder. The software path validates three fields in
 * a fixed order; on success it sets the host's pending passwords and submits TASK_MODIFY_PASSWORD.
 * The general path validates one field, stores it under key 32 and rewrites the parameter file
 * with that single entry before the host's write task starts. Every test starts from OnInitDialog
 * with the change box unticked.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "pages/MemoryControls.h"
#include "pages/PasswordsPage.h"
#include "platform/Messages.h"
#include "support/ParameterFileEntries.h"
#include "support/RecordingHost.h"

namespace oxt {
namespace {

using P = PasswordsPage;
using Entries = std::vector<std::pair<std::string, std::string>>;

class PasswordsPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Puts the parameter file in the temporary folder, so tests that expect no file can check
        // that it does not exist.
        host.parameterFilePath = m_dir.filePath("COM1ParaFile.txt").toStdString();
        page.OnInitDialog();
    }

    // Ticking the box alone changes nothing; the page reacts only when OnClicked is called, as
    // after a real click.
    void TickChangeSoftware() {
        controls.SetChecked(P::kChangeSoftware, true);
        page.OnClicked(P::kChangeSoftware);
    }

    void TypeSoftware(const std::string& oldPw, const std::string& newPw, const std::string& confirm) {
        controls.SetText(P::kOldPassword, oldPw);
        controls.SetText(P::kNewPassword, newPw);
        controls.SetText(P::kConfirmPassword, confirm);
    }

    // One input error: the box, the page brought up, the field selected and focused, nothing sent.
    void ExpectInputError(const std::string& text, int field) {
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, text);
        EXPECT_EQ(host.boxes[0].title, "OXT Manager");
        EXPECT_EQ(host.boxes[0].type, MB_ICONERROR);
        EXPECT_EQ(host.shownPages, std::vector<int>{193});
        EXPECT_EQ(controls.SelectedAllId(), field);
        EXPECT_EQ(controls.FocusedId(), field);
        EXPECT_EQ(host.portOpens_count, 0);
        EXPECT_TRUE(host.submittedTasks.empty());
        EXPECT_EQ(host.writeTasksStarted, 0);
    }

    QTemporaryDir m_dir;
    test::RecordingHost host;
    // Declared before page because page is built with references to host and controls, and members
    // are initialised in declaration order.
    MemoryControls controls{P::MakeTemplate()};
    PasswordsPage page{host, controls};
};

// At first only the general fields are usable. Ticking enables the software fields, moves focus to
// the old password and disables the general password edit, while its confirm button stays enabled
// in both states. Unticking gives focus back to the general password.
TEST_F(PasswordsPageTest, TheBoxSwapsTheSoftwareFieldsAndTheGeneralPasswordField) {
    const int software[] = {P::kOldPassword, P::kNewPassword, P::kConfirmPassword, P::kSoftwareConfirm};
    for (int id : software) {
        EXPECT_FALSE(controls.IsEnabled(id)) << id;
    }
    EXPECT_TRUE(controls.IsEnabled(P::kGeneralPassword));
    EXPECT_TRUE(controls.IsEnabled(P::kGeneralConfirm));

    TickChangeSoftware();
    for (int id : software) {
        EXPECT_TRUE(controls.IsEnabled(id)) << id;
    }
    EXPECT_FALSE(controls.IsEnabled(P::kGeneralPassword));
    EXPECT_TRUE(controls.IsEnabled(P::kGeneralConfirm));
    EXPECT_EQ(controls.FocusedId(), P::kOldPassword);

    controls.SetChecked(P::kChangeSoftware, false);
    page.OnClicked(P::kChangeSoftware);
    for (int id : software) {
        EXPECT_FALSE(controls.IsEnabled(id)) << id;
    }
    EXPECT_TRUE(controls.IsEnabled(P::kGeneralPassword));
    EXPECT_EQ(controls.FocusedId(), P::kGeneralPassword);
}

TEST_F(PasswordsPageTest, EveryPasswordEditTakesDigitsOnlyAndIsMasked) {
    for (int id : {P::kOldPassword, P::kNewPassword, P::kConfirmPassword, P::kGeneralPassword}) {
        const ControlDecl* decl = P::MakeTemplate().Find(id);
        ASSERT_NE(decl, nullptr);
        EXPECT_TRUE(decl->digitsOnly) << id;
        EXPECT_TRUE(decl->masked) << id;
    }
}

struct SoftwareCase {
    const char* what;
    std::string oldPw, newPw, confirm;
    std::string message;
    int field;
};
// Makes gtest print just the case name for a failing instance instead of a byte dump of the
// struct.
void PrintTo(const SoftwareCase& c, std::ostream* os) {
    *os << c.what;
}

class SoftwarePasswordChecks : public PasswordsPageTest,
                               public ::testing::WithParamInterface<SoftwareCase> {};

// Each case fails at exactly one check, so the box text and field show which check ran first. An
// empty host.newPassword shows nothing reached the host.
TEST_P(SoftwarePasswordChecks, TheFirstFailingCheckIsReportedAndNothingIsSent) {
    const auto& c = GetParam();
    TickChangeSoftware();
    TypeSoftware(c.oldPw, c.newPw, c.confirm);
    page.OnClicked(P::kSoftwareConfirm);
    ExpectInputError(c.message, c.field);
    EXPECT_EQ(host.newPassword, "");
}

// Cases follow the check order: old present, at most 12, at least 4; new present; confirm present;
// confirm equals new; new between 4 and 12; old equals the current password. For example, "1234",
// "567", "5678" passes the old checks and both presence checks, then stops at the mismatch before
// the new length is looked at. The lambda names each instance after its what field.
INSTANTIATE_TEST_SUITE_P(
    InOrder, SoftwarePasswordChecks,
    ::testing::Values(
        SoftwareCase{"OldEmpty", "", "", "", "Please input the Old Password.", P::kOldPassword},
        // 13 digits: the old password's length is looked at before anything else is.
        SoftwareCase{"OldThirteenDigits", "1234567890123", "", "",
                     "Error: The Old Password no more than 12 characters!", P::kOldPassword},
        SoftwareCase{"OldThreeDigits", "123", "", "", "Error: The Old Password no less than 4 characters!",
                     P::kOldPassword},
        SoftwareCase{"NewEmpty", "1234", "", "", "Please input the New Password.", P::kNewPassword},
        SoftwareCase{"ConfirmEmpty", "1234", "5678", "", "Please input the Confirm Password.",
                     P::kConfirmPassword},
        // Both lengths valid, one extra digit: named as a mismatch, on the new password's field.
        SoftwareCase{"ConfirmOneDigitLonger", "1234", "5678", "56789",
                     "Error: Confirm Password isn`t same as New Password!", P::kNewPassword},
        // A too-short new password with a differing confirmation is a mismatch, not a length error.
        SoftwareCase{"MismatchBeforeLength", "1234", "567", "5678",
                     "Error: Confirm Password isn`t same as New Password!", P::kNewPassword},
        SoftwareCase{"NewThreeDigits", "1234", "567", "567",
                     "Error: The New Password must be between 4 and 12 characters!", P::kNewPassword},
        SoftwareCase{"NewThirteenDigits", "1234", "1234567890123", "1234567890123",
                     "Error: The New Password must be between 4 and 12 characters!", P::kNewPassword},
        // Well formed but not the password in force: checked last.
        SoftwareCase{"OldNotCurrent", "4321", "56789", "56789", "Error: Old Password invalid!",
                     P::kOldPassword}),
    [](const auto& info) { return std::string(info.param.what); });

// Twelve digits is the longest new password accepted. Success shows no box and no status, opens
// the port once, submits the one task, creates no parameter file and leaves the fields as typed.
TEST_F(PasswordsPageTest, AValidChangeSetsThePendingPasswordsAndSubmitsTheTask) {
    TickChangeSoftware();
    TypeSoftware("1234", "567890123456", "567890123456");
    page.OnClicked(P::kSoftwareConfirm);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.newPassword, "567890123456");
    EXPECT_EQ(host.newPasswordConfirmation, "567890123456");
    EXPECT_EQ(host.portOpens_count, 1);
    EXPECT_EQ(host.submittedTasks, std::vector<int>{TASK_MODIFY_PASSWORD});
    EXPECT_TRUE(host.statuses.empty());
    EXPECT_FALSE(std::filesystem::exists(host.parameterFilePath)) << "the change does not use the file";
    EXPECT_EQ(controls.GetText(P::kOldPassword), "1234") << "the fields keep their text";
}

// Each bad value goes into both new and confirm, so it gets past the mismatch check. The same
// value is then tried on the general field after unticking. The recorder lists are cleared each
// round because ExpectInputError wants exactly one box and one shown page.
TEST_F(PasswordsPageTest, APasswordThatCouldLeaveItsCommandIsRefusedBeforeAnythingIsSent) {
    const std::string kText =
        "Error: A password must not hold a line break, a NUL character or a double quote!";
    // The last value is built with an explicit length of 5 so that it keeps the NUL and the "34"
    // after it; built from the literal alone it would end at "12".
    for (const std::string& bad : {std::string("12\r34"), std::string("1234\n"), std::string("12\"4"),
                                   std::string("12\0"
                                               "34",
                                               5)}) {
        SCOPED_TRACE(testing::PrintToString(bad));
        host.boxes.clear();
        host.shownPages.clear();
        host.failures.clear();
        TickChangeSoftware();
        TypeSoftware("1234", bad, bad);
        page.OnClicked(P::kSoftwareConfirm);
        ExpectInputError(kText, P::kNewPassword);
        ASSERT_EQ(host.failures.size(), 1u);
        EXPECT_EQ(host.failures[0].outcome, Outcome::InputRefused);

        host.boxes.clear();
        host.shownPages.clear();
        // Unticking hands control to the general password path before the same value is tried
        // there.
        controls.SetChecked(P::kChangeSoftware, false);
        page.OnClicked(P::kChangeSoftware);
        controls.SetText(P::kGeneralPassword, bad);
        page.OnClicked(P::kGeneralConfirm);
        ExpectInputError(kText, P::kGeneralPassword);
    }
}

// The message carries the host's port name, here COM7. Validation passed, so only the failed port
// open keeps the task from being submitted.
TEST_F(PasswordsPageTest, APortThatDoesNotOpenIsReportedAndNoTaskIsSubmitted) {
    host.portOpens = false;
    host.portName = "COM7";
    TickChangeSoftware();
    TypeSoftware("1234", "5678", "5678");
    page.OnClicked(P::kSoftwareConfirm);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Error: Can`t open Port:  COM7 !");
    EXPECT_EQ(host.boxes[0].title, "OXT Manager");
    EXPECT_EQ(host.boxes[0].type, MB_ICONERROR);
    EXPECT_TRUE(host.submittedTasks.empty());
}

// While unticked, a click on the software confirm button is ignored before any validation, so even
// a valid change raises no box.
TEST_F(PasswordsPageTest, TheSoftwareCommandDoesNothingWhileTheBoxIsUnticked) {
    TypeSoftware("1234", "5678", "5678");
    page.OnClicked(P::kSoftwareConfirm);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.portOpens_count, 0);
    EXPECT_TRUE(host.submittedTasks.empty());
    EXPECT_EQ(host.newPassword, "");
}

// A second host and control set with Spanish chosen sit beside the fixture's own. The last check
// shows the fixture's English page kept its captions.
TEST_F(PasswordsPageTest, ErrorsAndCaptionsFollowTheLanguage) {
    test::RecordingHost es;
    es.language = kSpanish;
    MemoryControls c(P::MakeTemplate());
    PasswordsPage p(es, c);
    p.OnInitDialog();
    EXPECT_EQ(c.GetText(P::kChangeSoftware), "Cambiar la contraseña de software");
    EXPECT_EQ(c.GetText(P::kGeneralConfirm), "Cambiar");
    c.SetChecked(P::kChangeSoftware, true);
    p.OnClicked(P::kChangeSoftware);
    c.SetText(P::kOldPassword, "1234");
    c.SetText(P::kNewPassword, "5678");
    c.SetText(P::kConfirmPassword, "5679");
    p.OnClicked(P::kSoftwareConfirm);
    EXPECT_EQ(es.LastBox(), "Error: Las contraseñas diferentes!");

    EXPECT_EQ(controls.GetText(P::kChangeSoftware), "Change Software Password") << "English stays";
}

struct GeneralCase {
    const char* what;
    std::string password;
    std::string message;
};
void PrintTo(const GeneralCase& c, std::ostream* os) {
    *os << c.what;
}

class GeneralPasswordRefused : public PasswordsPageTest, public ::testing::WithParamInterface<GeneralCase> {};

// Key 32 starts as "111" to show that a refused password leaves the stored value unchanged and
// creates no parameter file.
TEST_P(GeneralPasswordRefused, ReportsAndLeavesStoreAndFileAlone) {
    host.store.Set(32, "111");
    controls.SetText(P::kGeneralPassword, GetParam().password);
    page.OnClicked(P::kGeneralConfirm);
    ExpectInputError(GetParam().message, P::kGeneralPassword);
    EXPECT_EQ(host.store.Get(32), "111");
    EXPECT_FALSE(std::filesystem::exists(host.parameterFilePath));
}

// Seven digits is one over the six-digit limit. An empty field gets its own prompt rather than a
// length message.
INSTANTIATE_TEST_SUITE_P(Checks, GeneralPasswordRefused,
                         ::testing::Values(GeneralCase{"Empty", "", "Please input the General Password."},
                                           GeneralCase{
                                               "SevenDigits", "1234567",
                                               "Error: The General Password no more than 6 characters!"}),
                         [](const auto& info) { return std::string(info.param.what); });

// Runs both ends of the one-to-six range, each time after seeding the file with another PARA key
// and an ATCMD section. The click must leave only key 32, with its value in quotes, and start one
// write task through the host directly rather than through a submitted task.
TEST_F(PasswordsPageTest, AGeneralPasswordOfOneToSixDigitsIsWrittenAsTheFilesOnlyEntry) {
    for (std::string password : {"7", "123456"}) {
        // Whatever the file held before, the command leaves only key 32.
        {
            std::ofstream old(host.parameterFilePath, std::ios::binary);
            old << "[PARA]\r\n33=\"01\"\r\n[ATCMD]\r\nAT+CCWA=\"1\"\r\n";
        }
        // Resets the counter so the expected count of one belongs to this round.
        host.writeTasksStarted = 0;
        controls.SetText(P::kGeneralPassword, password);
        page.OnClicked(P::kGeneralConfirm);
        EXPECT_TRUE(host.boxes.empty()) << host.LastBox();
        EXPECT_EQ(host.store.Get(32), password);
        EXPECT_EQ(test::SectionEntries(host.parameterFilePath, "PARA"), (Entries{{"32", password}}));
        EXPECT_TRUE(test::SectionEntries(host.parameterFilePath, "ATCMD").empty());
        EXPECT_NE(test::FileText(host.parameterFilePath).find("32=\"" + password + "\""), std::string::npos)
            << "values are written in quotes";
        EXPECT_EQ(host.writeTasksStarted, 1);
        EXPECT_TRUE(host.submittedTasks.empty()) << "the host starts the write task itself";
    }
}

// Even when the port does not open, the password is stored under key 32. A status naming the port
// is posted with a false flag, and neither the file nor the write task follows.
TEST_F(PasswordsPageTest, AGeneralPasswordWithThePortUnavailableIsStoredButNotWritten) {
    host.portOpens = false;
    host.portName = "ttyUSB3";
    controls.SetText(P::kGeneralPassword, "4321");
    page.OnClicked(P::kGeneralConfirm);
    EXPECT_EQ(host.statuses,
              (std::vector<std::pair<std::string, bool>>{{"can`t open port :  ttyUSB3 !", false}}));
    EXPECT_EQ(host.store.Get(32), "4321");
    EXPECT_FALSE(std::filesystem::exists(host.parameterFilePath));
    EXPECT_EQ(host.writeTasksStarted, 0);
}

// The subfolder makes the file path a non-empty directory, which cannot be removed as a file. The
// status must contain both the path and the system's reason, and one PageWrite failure with
// FileError is recorded.
TEST_F(PasswordsPageTest, AParameterFileThatCannotBeReplacedStopsTheCommandNamingFileAndCause) {
    // A folder in the file's place cannot be deleted as a file.
    std::filesystem::create_directories(host.parameterFilePath + "/keep");
    controls.SetText(P::kGeneralPassword, "4321");
    page.OnClicked(P::kGeneralConfirm);
    ASSERT_EQ(host.statuses.size(), 1u);
    EXPECT_NE(host.statuses[0].first.find(host.parameterFilePath), std::string::npos)
        << host.statuses[0].first;
    EXPECT_NE(host.statuses[0].first.find("directory"), std::string::npos) << "the system's reason";
    EXPECT_FALSE(host.statuses[0].second) << "shown as a message";
    ASSERT_EQ(host.failures.size(), 1u);
    EXPECT_EQ(host.failures[0].operation, Operation::PageWrite);
    EXPECT_EQ(host.failures[0].outcome, Outcome::FileError);
    EXPECT_EQ(host.writeTasksStarted, 0);
}

// Valid software fields never reach the store: SaveToStore writes only key 32, and AddReadIds asks
// for no keys. LoadFromStore sets only the general password; the box, the typed software fields
// and the focus on the old password stay as they were.
TEST_F(PasswordsPageTest, TheStoreCarriesOnlyTheGeneralPassword) {
    TickChangeSoftware();
    TypeSoftware("1234", "5678", "5678");
    controls.SetText(P::kGeneralPassword, "42");
    EXPECT_TRUE(page.CheckInput());
    page.SaveToStore();
    EXPECT_EQ(host.store.Get(32), "42");
    ReadLists lists;
    page.AddReadIds(lists);
    EXPECT_TRUE(lists.ids.empty());

    host.store.Set(32, "9");
    page.LoadFromStore();
    EXPECT_EQ(controls.GetText(P::kGeneralPassword), "9");
    EXPECT_TRUE(controls.IsChecked(P::kChangeSoftware));
    EXPECT_EQ(controls.GetText(P::kNewPassword), "5678") << "typed software fields survive a reload";
    EXPECT_EQ(controls.FocusedId(), P::kOldPassword);
}

}  // namespace
}  // namespace oxt
