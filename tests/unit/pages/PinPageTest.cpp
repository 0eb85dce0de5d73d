/*
 * Tests PinPage the same way, through MemoryControls and a RecordingHost. A PIN setting box
 * enables the other controls, and CheckInput checks the PIN code only while that box is ticked.
 * SaveToStore turns the two boxes and the PIN into store keys and a PIN operation. The change
 * button checks old, new and confirm PINs in order, then stores the change and writes its entries
 * to the parameter file's PARA section. The last tests export the store to a ProfileDocument and
 * check the Spanish captions.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "pages/MemoryControls.h"
#include "pages/PinPage.h"
#include "params/ParameterFile.h"
#include "platform/Messages.h"
#include "support/ParameterFileEntries.h"
#include "support/RecordingHost.h"

namespace oxt {
namespace {

using P = PinPage;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Every control the PIN setting box enables and disables; the box itself and the hidden setting
// title are not included.
constexpr int kDependents[] = {P::kOldPin,        P::kNewPin,       P::kConfirmPin,
                               P::kChangeConfirm, P::kPinAtStartup, P::kPinCode};

class PinPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        host.parameterFilePath = m_dir.filePath("COM1ParaFile.txt").toStdString();
        page.OnInitDialog();
    }

    // Sets the box, then sends the click, since the page reacts only in OnClicked.
    void SetPinSetting(bool on) {
        controls.SetChecked(P::kPinSetting, on);
        page.OnClicked(P::kPinSetting);
    }

    void TypeChange(const std::string& oldPin, const std::string& newPin, const std::string& confirm) {
        controls.SetText(P::kOldPin, oldPin);
        controls.SetText(P::kNewPin, newPin);
        controls.SetText(P::kConfirmPin, confirm);
    }

    QTemporaryDir m_dir;
    test::RecordingHost host;
    MemoryControls controls{P::MakeTemplate()};
    PinPage page{host, controls};
};

TEST_F(PinPageTest, EveryControlButThePinSettingBoxFollowsThatBox) {
    for (int id : kDependents) {
        EXPECT_FALSE(controls.IsEnabled(id)) << id;
    }
    EXPECT_TRUE(controls.IsEnabled(P::kPinSetting));
    EXPECT_FALSE(controls.IsVisible(P::kSettingTitle));

    SetPinSetting(true);
    for (int id : kDependents) {
        EXPECT_TRUE(controls.IsEnabled(id)) << id;
    }
    SetPinSetting(false);
    for (int id : kDependents) {
        EXPECT_FALSE(controls.IsEnabled(id)) << id;
    }
}

// Expects maxLength 0 on the PIN code edit and 8 on the three change edits.
TEST_F(PinPageTest, PinEditsTakeDigitsOnlyAndTheChangeEditsAtMostEight) {
    for (int id : {P::kPinCode, P::kOldPin, P::kNewPin, P::kConfirmPin}) {
        const ControlDecl* decl = P::MakeTemplate().Find(id);
        ASSERT_NE(decl, nullptr);
        EXPECT_TRUE(decl->digitsOnly) << id;
        EXPECT_TRUE(decl->masked) << id;
        EXPECT_EQ(decl->maxLength, id == P::kPinCode ? 0 : 8) << id;
    }
}

// With the box ticked, an empty, three-digit or nine-digit PIN fails with the same message, leaves
// the PIN field focused and selected, and shows page 137. Four and eight digits are the accepted
// ends.
TEST_F(PinPageTest, CheckInputWantsFourToEightCharactersOnlyWhileTheSettingIsOn) {
    controls.SetText(P::kPinCode, "1");
    EXPECT_TRUE(page.CheckInput()) << "unticked passes whatever the PIN holds";

    SetPinSetting(true);
    for (std::string bad : {"", "123", "123456789"}) {
        host.boxes.clear();
        controls.SetText(P::kPinCode, bad);
        EXPECT_FALSE(page.CheckInput()) << bad;
        EXPECT_EQ(host.LastBox(), "Error: The PIN Code must be between 4 and 8 characters!");
        EXPECT_EQ(controls.FocusedId(), P::kPinCode);
        EXPECT_EQ(controls.SelectedAllId(), P::kPinCode);
    }
    EXPECT_EQ(host.shownPages.back(), 137);
    for (std::string good : {"1234", "12345678"}) {
        controls.SetText(P::kPinCode, good);
        EXPECT_TRUE(page.CheckInput()) << good;
    }
}

// Each case starts with 16550 "old", PIN "oldpin" and kPinChange. When ticked, 16207 becomes "01",
// 16550 follows the start-up box as "01" or "00", the PIN is stored, and the operation is
// kPinStartupLock either way. When unticked, 16207 is "00", the operation is kPinNone, and 16550
// and the PIN are kept.
TEST_F(PinPageTest, SaveToStoreChoosesTheStartUpLockOrNoPinOperation) {
    struct Case {
        bool setting, startup;
        std::string pin;
        std::string flag16207, flag16550, storedPin;
        int operation;
    };
    const Case cases[] = {
        {true, true, "1234", "01", "01", "1234", kPinStartupLock},
        {true, false, "87654321", "01", "00", "87654321", kPinStartupLock},
        // Unticked: 16550 and the PIN keep what the store held.
        {false, true, "5555", "00", "old", "oldpin", kPinNone},
    };
    for (const auto& c : cases) {
        host.store.Set(16550, "old");
        host.store.pin.pin = "oldpin";
        host.store.pin.operation = kPinChange;
        SetPinSetting(c.setting);
        controls.SetChecked(P::kPinAtStartup, c.startup);
        controls.SetText(P::kPinCode, c.pin);
        page.SaveToStore();
        EXPECT_EQ(host.store.Get(16207), c.flag16207);
        EXPECT_EQ(host.store.Get(16550), c.flag16550);
        EXPECT_EQ(host.store.pin.pin, c.storedPin);
        EXPECT_EQ(host.store.pin.operation, c.operation);
    }
}

// AddReadIds appends four keys in this order. LoadFromStore ticks the setting box for 16207 "01"
// and the start-up box for 16550 "1". It clears the PIN code, so CheckInput then fails, keeps the
// change fields as typed and enables the dependents. With 16207 "00" and an empty 16550, both
// boxes are unticked and the dependents disabled.
TEST_F(PinPageTest, ReadIdsAndReload) {
    ReadLists lists;
    page.AddReadIds(lists);
    EXPECT_EQ(lists.ids, (std::vector<std::string>{"6000", "6002", "16207", "16550"}));

    controls.SetText(P::kPinCode, "1234");
    controls.SetText(P::kOldPin, "1111");
    host.store.Set(16207, "01");
    host.store.Set(16550, "1");
    page.LoadFromStore();
    EXPECT_TRUE(controls.IsChecked(P::kPinSetting));
    EXPECT_TRUE(controls.IsChecked(P::kPinAtStartup));
    EXPECT_EQ(controls.GetText(P::kPinCode), "") << "the PIN is never read back";
    EXPECT_EQ(controls.GetText(P::kOldPin), "1111") << "the change fields keep their text";
    for (int id : kDependents) {
        EXPECT_TRUE(controls.IsEnabled(id)) << id;
    }
    EXPECT_FALSE(page.CheckInput()) << "after a reload the PIN must be typed again";

    host.store.Set(16207, "00");
    host.store.Set(16550, "");
    page.LoadFromStore();
    EXPECT_FALSE(controls.IsChecked(P::kPinSetting));
    EXPECT_FALSE(controls.IsChecked(P::kPinAtStartup));
    EXPECT_FALSE(controls.IsEnabled(P::kChangeConfirm));
}

struct ChangeCase {
    const char* what;
    std::string oldPin, newPin, confirm;
    std::string message;
    int field;
};
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.what;
}

class PinChangeChecks : public PinPageTest, public ::testing::WithParamInterface<ChangeCase> {};

// Besides the box, this checks that nothing moved: the operation stays kPinNone, 16207 is unset,
// the port is never opened, and no file or write task appears.
TEST_P(PinChangeChecks, TheFirstFailingCheckIsReportedAndNothingIsStoredOrSent) {
    const auto& c = GetParam();
    SetPinSetting(true);
    TypeChange(c.oldPin, c.newPin, c.confirm);
    page.OnClicked(P::kChangeConfirm);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, c.message);
    EXPECT_EQ(host.boxes[0].title, "OXT Manager");
    EXPECT_EQ(host.boxes[0].type, MB_ICONERROR);
    EXPECT_EQ(host.shownPages, std::vector<int>{137});
    EXPECT_EQ(controls.FocusedId(), c.field);
    EXPECT_EQ(controls.SelectedAllId(), c.field);
    EXPECT_EQ(host.store.pin.operation, kPinNone);
    EXPECT_EQ(host.store.Get(16207), "");
    EXPECT_EQ(host.portOpens_count, 0);
    EXPECT_FALSE(std::filesystem::exists(host.parameterFilePath));
    EXPECT_EQ(host.writeTasksStarted, 0);
}

const std::string kOnlyNumbers = "Error: Only numbers (0,1,2,...,9) are allowed in the PIN Code!";
const std::string kTooShort = "Error: The PIN Code no less than 4 characters!";
const std::string kTooLong = "Error: The PIN Code no more than 8 characters!";
const std::string kMismatch = "Error: Confirm PIN Code isn`t same as New PIN Code!";

// Check order: the old PIN must be digits only (an empty field fails here), at least 4 and at most
// 8; the new PIN gets the same checks; then confirm must equal new. "12a4" with a valid new pair
// shows the digit check on the old PIN comes first.
INSTANTIATE_TEST_SUITE_P(
    InOrder, PinChangeChecks,
    ::testing::Values(
        // Empty is named as "only numbers", not as too short.
        ChangeCase{"OldEmpty", "", "", "", kOnlyNumbers, P::kOldPin},
        ChangeCase{"OldNotDigits", "12a4", "5678", "5678", kOnlyNumbers, P::kOldPin},
        ChangeCase{"OldThreeDigits", "123", "", "", kTooShort, P::kOldPin},
        ChangeCase{"OldNineDigits", "123456789", "", "", kTooLong, P::kOldPin},
        ChangeCase{"NewEmpty", "1234", "", "", kOnlyNumbers, P::kNewPin},
        ChangeCase{"NewThreeDigits", "1234", "567", "567", kTooShort, P::kNewPin},
        ChangeCase{"NewNineDigits", "1234", "567890123", "567890123", kTooLong, P::kNewPin},
        // The confirmation has no test of its own: a one-digit difference or an empty one is a mismatch.
        ChangeCase{"ConfirmOneDigitLonger", "1234", "5678", "56789", kMismatch, P::kConfirmPin},
        ChangeCase{"ConfirmEmpty", "1234", "5678", "", kMismatch, P::kConfirmPin}),
    [](const auto& info) { return std::string(info.param.what); });

// With start-up on, the PARA entries come out in this order: 16207 "01", 16550 the new PIN, 16549
// the old PIN, and 16548 both PINs. The raw text shows 16548 as two quoted values joined by a
// comma, which SectionEntries reads back as one value with inner quotes.
TEST_F(PinPageTest, AChangeWithTheStartUpPinOnWritesFourEntries) {
    SetPinSetting(true);
    controls.SetChecked(P::kPinAtStartup, true);
    TypeChange("1111", "22223333", "22223333");
    page.OnClicked(P::kChangeConfirm);
    EXPECT_TRUE(host.boxes.empty()) << host.LastBox();
    EXPECT_EQ(test::SectionEntries(host.parameterFilePath, "PARA"), (Entries{
                                                                        {"16207", "01"},
                                                                        {"16550", "22223333"},
                                                                        {"16549", "1111"},
                                                                        {"16548", "1111\",\"22223333"},
                                                                    }));
    const std::string text = test::FileText(host.parameterFilePath);
    EXPECT_NE(text.find("16548=\"1111\",\"22223333\""), std::string::npos) << text;
    EXPECT_NE(text.find("16207=\"01\""), std::string::npos) << text;
    EXPECT_EQ(host.writeTasksStarted, 1);

    // The store records the change as well: 16207 "01", kPinChange and all three PINs.
    EXPECT_EQ(host.store.Get(16207), "01");
    EXPECT_EQ(host.store.pin.operation, kPinChange);
    EXPECT_EQ(host.store.pin.oldPin, "1111");
    EXPECT_EQ(host.store.pin.newPin, "22223333");
    EXPECT_EQ(host.store.pin.confirmPin, "22223333");
    EXPECT_EQ(controls.GetText(P::kNewPin), "22223333") << "the page does not clear its fields";
}

// With start-up off, the same four entries are written, followed by 16551 holding the new PIN.
TEST_F(PinPageTest, AChangeWithTheStartUpPinOffAlsoWrites16551Last) {
    SetPinSetting(true);
    TypeChange("1111", "2222", "2222");
    page.OnClicked(P::kChangeConfirm);
    EXPECT_EQ(test::SectionEntries(host.parameterFilePath, "PARA"), (Entries{
                                                                        {"16207", "01"},
                                                                        {"16550", "2222"},
                                                                        {"16549", "1111"},
                                                                        {"16548", "1111\",\"2222"},
                                                                        {"16551", "2222"},
                                                                    }));
    EXPECT_EQ(host.writeTasksStarted, 1);
}

// The checks pass and the change is kept in the store. A status with the host's port name, COM1
// here, is posted, and no file or write task follows.
TEST_F(PinPageTest, AChangeWithThePortUnavailableStoresButWritesNothing) {
    host.portOpens = false;
    SetPinSetting(true);
    TypeChange("1111", "2222", "2222");
    page.OnClicked(P::kChangeConfirm);
    EXPECT_EQ(host.statuses,
              (std::vector<std::pair<std::string, bool>>{{"can`t open port :  COM1 !", false}}));
    EXPECT_EQ(host.store.pin.operation, kPinChange);
    EXPECT_FALSE(std::filesystem::exists(host.parameterFilePath));
    EXPECT_EQ(host.writeTasksStarted, 0);
}

// While unticked, the click is ignored before any check runs.
TEST_F(PinPageTest, TheChangeDoesNothingWhileThePinSettingIsOff) {
    TypeChange("1111", "2222", "2222");
    page.OnClicked(P::kChangeConfirm);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.portOpens_count, 0);
    EXPECT_EQ(host.store.pin.operation, kPinNone);
}

// What Transmit sends for the page: its SaveToStore followed by the export of the store.
TEST_F(PinPageTest, TransmitExportsTheStartUpSetting) {
    struct Case {
        const char* what;
        bool setting, startup;
        std::string flag16207;
        const char* pinKey;  // the key that carries the PIN, or none
    };
    const Case cases[] = {
        {"SettingOff", false, true, "00", nullptr},
        {"StartUpOn", true, true, "01", "16549"},
        {"StartUpOff", true, false, "01", "16551"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetPinSetting(c.setting);
        controls.SetChecked(P::kPinAtStartup, c.startup);
        controls.SetText(P::kPinCode, "4321");
        ASSERT_TRUE(page.CheckInput());
        page.SaveToStore();
        ProfileDocument file;
        ExportParameters(host.store, file);
        EXPECT_EQ(file.GetString(kParaSection, "16207"), c.flag16207);
        for (const char* key : {"16548", "16549", "16550", "16551"}) {
            const bool expected = c.pinKey != nullptr && std::string(key) == c.pinKey;
            EXPECT_EQ(file.GetString(kParaSection, key, "absent"), expected ? "4321" : "absent") << key;
        }
    }
}

// Captions and the length error come out in Spanish, and the fixture's range caption stays
// English. CheckInput fails because the PIN code is empty while the box is ticked.
TEST_F(PinPageTest, ErrorsAndCaptionsFollowTheLanguage) {
    test::RecordingHost es;
    es.language = kSpanish;
    MemoryControls c(P::MakeTemplate());
    PinPage p(es, c);
    p.OnInitDialog();
    EXPECT_EQ(c.GetText(P::kPinAtStartup), "Habilitar PIN en la iniciación:");
    EXPECT_EQ(c.GetText(P::kRange), "[4 ~ 8] caracteres");
    c.SetChecked(P::kPinSetting, true);
    p.OnClicked(P::kPinSetting);
    EXPECT_FALSE(p.CheckInput());
    EXPECT_EQ(es.LastBox(), "Error: El  código PIN debe tener entre 4 y 8 caracteres!");

    EXPECT_EQ(controls.GetText(P::kRange), "[4~8]characters");
}

}  // namespace
}  // namespace oxt
