/*
 * Tests a call-forwarding page with a master box, a call-waiting box, four forward boxes that each
 * have a number edit, and a no-answer time list. Unlike id-based pages, it keeps a ForwardSettings
 * record in the store (enabled and section flags, a flag and a number per reason, call waiting,
 * and the reply time) and reads it through AT queries. The master box writes the store as soon as
 * it is clicked, and it gates every other control. While the master box is off, checking, saving,
 * loading and read requests all do nothing.
 */
#include <gtest/gtest.h>

#include "pages/ForwardPage.h"
#include "support/PageUnderTest.h"

namespace oxt {
namespace {

using P = ForwardPage;
using Fixture = test::PageUnderTest<ForwardPage>;

// The exact English failure texts for a forward number.
constexpr const char* kMissing = "Please input the Forward Number.";
constexpr const char* kTooLong = "Error: The Forward Number no more than 19 characters!";
constexpr const char* kCharacters =
    "Error: Only the characters (+,0,1,...,9) are allowed in the Forward Number!";

// Both arrays are indexed by reason in the same order as ForwardSettings' flags and numbers: 0
// unconditional, 1 busy, 2 no answer, 3 not reachable.
constexpr int kForwardBoxes[] = {P::kUnconditionalBox, P::kBusyBox, P::kNoAnswerBox, P::kNotReachableBox};
constexpr int kNumbers[] = {P::kUnconditionalNumber, P::kBusyNumber, P::kNoAnswerNumber,
                            P::kNotReachableNumber};

// At first only the master box is enabled; the time list holds six values from 05 to 30 and shows
// "10".
TEST(ForwardPage, StartsOffWithTheTimeListAtTen) {
    Fixture f;
    EXPECT_FALSE(f.controls.IsChecked(P::kMasterBox));
    EXPECT_TRUE(f.controls.IsEnabled(P::kMasterBox));
    for (int id : {P::kCallWaitingBox, P::kUnconditionalBox, P::kBusyBox, P::kNoAnswerBox,
                   P::kNotReachableBox, P::kUnconditionalNumber, P::kBusyNumber, P::kNoAnswerNumber,
                   P::kNotReachableNumber, P::kNoAnswerTime}) {
        EXPECT_FALSE(f.controls.IsEnabled(id)) << id;
    }
    EXPECT_EQ(f.controls.Items(P::kNoAnswerTime),
              (std::vector<std::string>{"05", "10", "15", "20", "25", "30"}));
    EXPECT_EQ(f.controls.GetText(P::kNoAnswerTime), "10");
}

// Clicking the master box writes enabled and both section flags straight into the store, with no
// SaveToStore. A number edit is enabled only while the master box is on and its own box is ticked,
// and box ticks survive turning the master box off and on.
TEST(ForwardPage, MasterBoxSetsTheStoreAtOnceAndEnablesThePage) {
    Fixture f;
    f.Click(P::kMasterBox);
    EXPECT_TRUE(f.host.store.forward.enabled);
    EXPECT_TRUE(f.host.store.forward.waitingSection);
    EXPECT_TRUE(f.host.store.forward.forwardSection);
    EXPECT_TRUE(f.controls.IsEnabled(P::kCallWaitingBox));
    for (int box : kForwardBoxes) {
        EXPECT_TRUE(f.controls.IsEnabled(box));
    }
    EXPECT_FALSE(f.controls.IsEnabled(P::kBusyNumber)) << "a number field waits for its box";

    f.Click(P::kBusyBox);
    EXPECT_TRUE(f.controls.IsEnabled(P::kBusyNumber));
    f.Click(P::kMasterBox);
    EXPECT_FALSE(f.host.store.forward.enabled);
    EXPECT_FALSE(f.host.store.forward.waitingSection);
    EXPECT_FALSE(f.host.store.forward.forwardSection);
    EXPECT_FALSE(f.controls.IsEnabled(P::kBusyBox));
    EXPECT_FALSE(f.controls.IsEnabled(P::kBusyNumber));
    EXPECT_FALSE(f.controls.IsEnabled(P::kCallWaitingBox));
    f.Click(P::kMasterBox);
    EXPECT_TRUE(f.controls.IsEnabled(P::kBusyNumber)) << "the box kept its tick";
}

// Exclusion works both ways: ticking unconditional clears the three other forwards and disables
// their numbers and the time list, and ticking any of them clears unconditional.
TEST(ForwardPage, UnconditionalExcludesTheConditionalForwards) {
    Fixture f;
    f.Click(P::kMasterBox);
    f.Click(P::kBusyBox);
    f.Click(P::kNoAnswerBox);
    f.Click(P::kNotReachableBox);
    EXPECT_TRUE(f.controls.IsEnabled(P::kNoAnswerTime));

    f.Click(P::kUnconditionalBox);
    EXPECT_TRUE(f.controls.IsChecked(P::kUnconditionalBox));
    EXPECT_TRUE(f.controls.IsEnabled(P::kUnconditionalNumber));
    // r starts at 1 to skip index 0, the unconditional forward itself.
    for (int r = 1; r < 4; ++r) {
        EXPECT_FALSE(f.controls.IsChecked(kForwardBoxes[r])) << r;
        EXPECT_FALSE(f.controls.IsEnabled(kNumbers[r])) << r;
    }
    EXPECT_FALSE(f.controls.IsEnabled(P::kNoAnswerTime));

    // Each reason gets its own fixture so the earlier clicks don't mix in.
    for (int r = 1; r < 4; ++r) {
        Fixture g;
        g.Click(P::kMasterBox);
        g.Click(P::kUnconditionalBox);
        g.Click(kForwardBoxes[r]);
        EXPECT_FALSE(g.controls.IsChecked(P::kUnconditionalBox)) << r;
        EXPECT_FALSE(g.controls.IsEnabled(P::kUnconditionalNumber)) << r;
        EXPECT_TRUE(g.controls.IsEnabled(kNumbers[r])) << r;
    }
}

// The no-answer box enables and disables the time list together with its number.
TEST(ForwardPage, NoAnswerCarriesTheTimeList) {
    Fixture f;
    f.Click(P::kMasterBox);
    f.Click(P::kNoAnswerBox);
    EXPECT_TRUE(f.controls.IsEnabled(P::kNoAnswerNumber));
    EXPECT_TRUE(f.controls.IsEnabled(P::kNoAnswerTime));
    f.Click(P::kNoAnswerBox);
    EXPECT_FALSE(f.controls.IsEnabled(P::kNoAnswerNumber));
    EXPECT_FALSE(f.controls.IsEnabled(P::kNoAnswerTime));
}

// numbers is indexed like kNumbers; field is the edit expected to be selected and focused on
// failure (0 when the case passes).
struct CheckCase {
    std::array<const char*, 4> numbers;  // by reason; nullptr leaves the forward unticked
    const char* message;                 // nullptr: passes
    int field;
};

// Per number: empty text gives the missing message, then a length over 19 characters gives the
// too-long message, then any character other than digits and one leading "+" gives the characters
// message ("+" alone fails too). The length counts characters, so 19 "é" fail only on characters.
// Across forwards, not reachable is checked first, then busy, then no answer.
TEST(ForwardPage, ChecksTheTickedNumbersInOrder) {
    const CheckCase cases[] = {
        {{"5586", nullptr, nullptr, nullptr}, nullptr, 0},
        {{"+", nullptr, nullptr, nullptr}, kCharacters, P::kUnconditionalNumber},
        {{"+5511", nullptr, nullptr, nullptr}, nullptr, 0},
        {{"55+11", nullptr, nullptr, nullptr}, kCharacters, P::kUnconditionalNumber},
        {{"++55", nullptr, nullptr, nullptr}, kCharacters, P::kUnconditionalNumber},
        {{"55 11", nullptr, nullptr, nullptr}, kCharacters, P::kUnconditionalNumber},
        {{"", nullptr, nullptr, nullptr}, kMissing, P::kUnconditionalNumber},
        {{"+123456789012345678", nullptr, nullptr, nullptr}, nullptr, 0},  // 19 with the "+"
        {{"1234567890123456789", nullptr, nullptr, nullptr}, nullptr, 0},
        {{"+1234567890123456789", nullptr, nullptr, nullptr}, kTooLong, P::kUnconditionalNumber},
        {{"abcdefghijabcdefghij", nullptr, nullptr, nullptr}, kTooLong, P::kUnconditionalNumber},
        // The length counts characters: 19 two-byte letters are not too long, only not digits.
        {{"ééééééééééééééééééé", nullptr, nullptr, nullptr}, kCharacters, P::kUnconditionalNumber},
        {{"éééééééééééééééééééé", nullptr, nullptr, nullptr}, kTooLong, P::kUnconditionalNumber},
        {{nullptr, "", "x", "+"}, kCharacters, P::kNotReachableNumber},  // not reachable first
        {{nullptr, "", "x", "1"}, kMissing, P::kBusyNumber},             // then busy
        {{nullptr, "2", "x", "1"}, kCharacters, P::kNoAnswerNumber},     // then no answer
        {{nullptr, "2", "3", "1"}, nullptr, 0},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.Click(P::kMasterBox);
        // Every number is first set to "bad", so the passing cases prove that the numbers of
        // unticked forwards are not checked.
        for (int r = 0; r < 4; ++r) {
            f.controls.SetText(kNumbers[r], "bad");
            if (c.numbers[r] != nullptr) {
                f.Click(kForwardBoxes[r]);
                f.controls.SetText(kNumbers[r], c.numbers[r]);
            }
        }
        bool ok = f.page.CheckInput();
        // &c - cases is the case's index, printed to identify a failing row.
        EXPECT_EQ(ok, c.message == nullptr) << "case " << &c - cases;
        if (c.message == nullptr) {
            EXPECT_TRUE(f.host.boxes.empty()) << "case " << &c - cases;
            continue;
        }
        ASSERT_EQ(f.host.boxes.size(), 1u);
        EXPECT_EQ(f.host.boxes[0].text, c.message) << "case " << &c - cases;
        EXPECT_EQ(f.host.boxes[0].type, 16);
        EXPECT_EQ(f.host.shownPages, std::vector<int>{188});
        EXPECT_EQ(f.controls.SelectedAllId(), c.field) << "case " << &c - cases;
        EXPECT_EQ(f.controls.FocusedId(), c.field) << "case " << &c - cases;
    }
}

// A ticked no-answer forward whose time is blank or not a number would send a command the terminal
// refuses: the page refuses it first, on the time field; a good number still passes.
TEST(ForwardPage, ATickedNoAnswerForwardNeedsItsTime) {
    // An empty or non-numeric time fails with a message that names the 5 to 30 second range, with
    // focus on the time list, while "10" passes.
    for (const char* time : {"", "x", "10"}) {
        SCOPED_TRACE(time);
        Fixture f;
        f.Click(P::kMasterBox);
        f.Click(P::kNoAnswerBox);
        f.controls.SetText(P::kNoAnswerNumber, "+5521987654321");
        f.controls.SetText(P::kNoAnswerTime, time);
        const bool ok = f.page.CheckInput();
        EXPECT_EQ(ok, std::string(time) == "10");
        if (!ok) {
            ASSERT_EQ(f.host.boxes.size(), 1u);
            EXPECT_NE(f.host.boxes[0].text.find("5 to 30 seconds"), std::string::npos)
                << f.host.boxes[0].text;
            EXPECT_EQ(f.controls.FocusedId(), P::kNoAnswerTime);
        }
    }
}

// The Spanish characters message and captions, reached through the busy forward.
TEST(ForwardPage, MessagesFollowTheLanguage) {
    Fixture f(kSpanish);
    f.Click(P::kMasterBox);
    f.Click(P::kBusyBox);
    f.controls.SetText(P::kBusyNumber, "+");
    EXPECT_FALSE(f.page.CheckInput());
    EXPECT_EQ(f.host.LastBox(),
              "Error: Sólo los caracteres (+, 0,1,...,9) se permiten en el número de desvío!");
    EXPECT_EQ(f.controls.GetText(P::kNotReachableLabel), "Número:");
    EXPECT_EQ(f.controls.GetText(P::kBusyNote), "[máximo 19 caracteres]");
    EXPECT_EQ(f.controls.GetText(P::kSecondsLabel), "(s)");
}

// The fixture's master box is never clicked, so the page is off. A ticked busy forward holding "+"
// still passes, the stored busy number "777" survives SaveToStore, no reads are requested, and
// LoadFromStore leaves the edit text alone.
TEST(ForwardPage, MasterOffAsksNothingChecksNothingAndStoresNothing) {
    Fixture f;
    f.host.store.forward.flags[kForwardBusy] = "01";
    f.host.store.forward.numbers[kForwardBusy] = "777";
    f.controls.SetChecked(P::kBusyBox, true);
    f.controls.SetText(P::kBusyNumber, "+");
    EXPECT_TRUE(f.page.CheckInput());
    f.page.SaveToStore();
    EXPECT_FALSE(f.host.store.forward.enabled);
    EXPECT_EQ(f.host.store.forward.numbers[kForwardBusy], "777");
    ReadLists lists;
    f.page.AddReadIds(lists);
    EXPECT_TRUE(lists.atQueries.empty());
    EXPECT_TRUE(lists.ids.empty());

    f.page.LoadFromStore();
    EXPECT_EQ(f.controls.GetText(P::kBusyNumber), "+") << "the page takes no part while off";
}

// Each reason's flag is "01" or "00" by its tick. Numbers are saved even for unticked reasons, as
// "+4411" shows, and reasons never typed in save as "".
TEST(ForwardPage, SavesFlagsNumbersTimeAndCallWaiting) {
    Fixture f;
    f.Click(P::kMasterBox);
    f.Click(P::kCallWaitingBox);
    f.Click(P::kNoAnswerBox);
    f.controls.SetText(P::kNoAnswerNumber, "55860");
    f.controls.SetText(P::kNoAnswerTime, "20");
    f.controls.SetText(P::kBusyNumber, "+4411");  // kept though unticked
    f.page.SaveToStore();
    const ForwardSettings& s = f.host.store.forward;
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.callWaiting, "01");
    EXPECT_EQ(s.flags, (std::array<std::string, 4>{"00", "00", "01", "00"}));
    EXPECT_EQ(s.numbers, (std::array<std::string, 4>{"", "+4411", "55860", ""}));
    EXPECT_EQ(s.noReplyTime, "20");
}

// Loading ticks boxes from the flags and fills texts even for unticked reasons ("111" goes into
// the disabled unconditional number). Number edits are enabled by their loaded ticks, and the
// loaded state passes CheckInput.
TEST(ForwardPage, LoadsTheStoreWhileTheMasterBoxIsOn) {
    Fixture f;
    f.Click(P::kMasterBox);
    ForwardSettings& s = f.host.store.forward;
    s.callWaiting = "01";
    s.flags = {"00", "01", "01", "00"};
    s.numbers = {"111", "+222", "333", ""};
    s.noReplyTime = "25";
    f.page.LoadFromStore();
    EXPECT_TRUE(f.controls.IsChecked(P::kMasterBox));
    EXPECT_TRUE(f.controls.IsChecked(P::kCallWaitingBox));
    EXPECT_FALSE(f.controls.IsChecked(P::kUnconditionalBox));
    EXPECT_TRUE(f.controls.IsChecked(P::kBusyBox));
    EXPECT_TRUE(f.controls.IsChecked(P::kNoAnswerBox));
    EXPECT_EQ(f.controls.GetText(P::kUnconditionalNumber), "111");
    EXPECT_EQ(f.controls.GetText(P::kBusyNumber), "+222");
    EXPECT_EQ(f.controls.GetText(P::kNoAnswerTime), "25");
    EXPECT_FALSE(f.controls.IsEnabled(P::kUnconditionalNumber));
    EXPECT_TRUE(f.controls.IsEnabled(P::kBusyNumber));
    EXPECT_TRUE(f.controls.IsEnabled(P::kNoAnswerNumber));
    EXPECT_TRUE(f.controls.IsEnabled(P::kNoAnswerTime));
    EXPECT_FALSE(f.controls.IsEnabled(P::kNotReachableNumber));
    EXPECT_TRUE(f.page.CheckInput());
}

// Stored flags can tick unconditional and not reachable together, since loading applies no
// exclusion. CheckInput then fails without showing any box or raising the page.
TEST(ForwardPage, RefusesALoadedContradictionSilently) {
    Fixture f;
    f.Click(P::kMasterBox);
    f.host.store.forward.flags = {"01", "00", "00", "01"};
    f.host.store.forward.numbers = {"111", "", "", "+"};
    f.page.LoadFromStore();
    EXPECT_TRUE(f.controls.IsChecked(P::kUnconditionalBox));
    EXPECT_TRUE(f.controls.IsChecked(P::kNotReachableBox));
    EXPECT_FALSE(f.page.CheckInput());
    EXPECT_TRUE(f.host.boxes.empty());
    EXPECT_TRUE(f.host.shownPages.empty());
}

TEST(ForwardPage, AsksForCallWaitingAndTheFourForwards) {
    Fixture f(kPortuguese);
    f.Click(P::kMasterBox);
    ReadLists lists;
    f.page.AddReadIds(lists);
    // The first query reads call waiting; then AT+CCFC with "=<reason>,2" for reasons 0 to 3.
    // Descriptions are in the page language and end with a fixed four-digit suffix.
    const std::vector<std::array<std::string, 3>> expected = {
        {"AT+CCWA", "=1,2", "Call Waiting 0495"},
        {"AT+CCFC", "=0,2", "Habilitar desvio sempre 0496"},
        {"AT+CCFC", "=1,2", "Habilitar desvio se ocupado 0497"},
        {"AT+CCFC", "=2,2", "Habilitar desvio se não atende 0498"},
        {"AT+CCFC", "=3,2", "Habilitar desvio se desligado 0499"},
    };
    ASSERT_EQ(lists.atQueries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lists.atQueries[i].command, expected[i][0]);
        EXPECT_EQ(lists.atQueries[i].argument, expected[i][1]);
        EXPECT_EQ(lists.atQueries[i].description, expected[i][2]);
    }
    EXPECT_TRUE(lists.ids.empty());

    // A second page in English shows that only the description text changes with the language.
    Fixture en;
    en.Click(P::kMasterBox);
    ReadLists english;
    en.page.AddReadIds(english);
    ASSERT_EQ(english.atQueries.size(), 5u);
    EXPECT_EQ(english.atQueries[4].description, "Forward When Turned Off or Not Found 0499");
}

}  // namespace
}  // namespace oxt
