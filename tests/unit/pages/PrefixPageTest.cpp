/*
 * Exercises PrefixPage through the PageUnderTest fixture, whose controls stand in for the dialog
 * and whose host records message boxes, shown pages and the parameter store. The tests follow the
 * page's paths: typing into the pre-number edit, the ordered checks in CheckInput, SaveToStore and
 * LoadFromStore against store ids 34, 1000, 1001 and 9200, and the captions and read ids it offers
 * per language. Each test builds its own fixture, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include "pages/PrefixPage.h"
#include "support/PageUnderTest.h"

namespace oxt {
namespace {

using P = PrefixPage;
using Fixture = test::PageUnderTest<PrefixPage>;

// Expected English message texts, compared whole, so any change to the page's wording must be
// mirrored here.
constexpr const char* kDigits = "Error: Only numbers (0,1,2,...,9) are allowed in the Pre Number!";
constexpr const char* kPreLength = "Error: The Prefix no more than 10 characters!";
constexpr const char* kPrefixLength = "Error: The Prefix no more than 16 characters!";
constexpr const char* kDuplicate = "Error: Duplicate Pre Number found !";
constexpr const char* kCount = "Error: Only numbers (0,1,...,9) are allowed in the Numbers of Digits!";

// In these steps a separator is appended only after a one-character growth: "1;3;5" to "1;3;57"
// gains one, while the backspace, the two-character paste and the shortening keep the text exactly
// as typed.
TEST(PrefixPage, SeparatorFollowsEveryTypedDigit) {
    Fixture f;
    // Ticking the add box first enables the pre-number edit, which starts disabled.
    f.Click(P::kAddBox);
    // Each step: what the field holds after the operator's keystroke, and what the page makes of it.
    const std::pair<const char*, const char*> steps[] = {
        {"1", "1;"},
        {"1;3", "1;3;"},
        {"1;3;5", "1;3;5;"},
        {"1;3;5", "1;3;5"},          // backspace
        {"1;3;57", "1;3;57;"},       // the next digit
        {"1;3;57;89", "1;3;57;89"},  // a paste of two
        {"1;3;57;8", "1;3;57;8"},    // one shorter
    };
    for (const auto& [typed, shown] : steps) {
        f.Type(P::kPreNumberEdit, typed);
        EXPECT_EQ(f.controls.GetText(P::kPreNumberEdit), shown) << "typed " << typed;
        EXPECT_EQ(f.controls.CaretAtEndId(), P::kPreNumberEdit);
    }
    // A change elsewhere on the page does not touch the pre-numbers.
    f.Type(P::kCountEdit, "3");
    // The count edit's handler must leave the last pre-number text, with no trailing separator,
    // exactly as it was.
    EXPECT_EQ(f.controls.GetText(P::kPreNumberEdit), "1;3;57;8");
}

// One CheckInput scenario: the add box state, the three edit texts, the expected message, and the
// control expected to be selected and focused, 0 when the check passes.
struct CheckCase {
    bool add;
    const char* preNumbers;
    const char* prefix;
    const char* count;
    const char* message;  // nullptr: passes
    int field;
};

// Read in order, the cases set the check sequence: with the add box off only the count is checked,
// and it takes one digit ("10" fails, "0" and "9" pass); with it on, the length is reported before
// the repeated 0 in the eleven-digit list, a bad prefix before the repeated 1, and a repeat before
// an empty count.
TEST(PrefixPage, ChecksInOrder) {
    const CheckCase cases[] = {
        {false, "", "", "", kCount, P::kCountEdit},  // the remove option is always on
        {false, "1;1;", "12a", "0", nullptr, 0},
        {false, "", "", "10", kCount, P::kCountEdit},
        {true, "", "", "0", nullptr, 0},
        {true, "1;2;3;", "0021", "9", nullptr, 0},
        {true, "1;2;1;", "", "1", kDuplicate, P::kPreNumberEdit},
        {true, "1;a;", "", "1", kDigits, P::kPreNumberEdit},
        {true, "0;1;2;3;4;5;6;7;8;9;0;", "", "1", kPreLength, P::kPreNumberEdit},
        {true, "1;2;", "12a", "1", kDigits, P::kPrefixEdit},
        {true, "1;2;", "12345678901234567", "1", kPrefixLength, P::kPrefixEdit},
        {true, "1;2;", "1234567890123456", "1", nullptr, 0},
        {true, "1;1;", "12345678901234567", "", kPrefixLength, P::kPrefixEdit},
        {true, "1;1;", "", "", kDuplicate, P::kPreNumberEdit},
        {true, "1;2;", "", "", kCount, P::kCountEdit},
    };
    for (const auto& c : cases) {
        // A new fixture per case, so each case starts with no boxes, no shown pages and the
        // default control states.
        Fixture f;
        f.Tick(P::kAddBox, c.add);
        f.controls.SetText(P::kPreNumberEdit, c.preNumbers);
        f.controls.SetText(P::kPrefixEdit, c.prefix);
        f.controls.SetText(P::kCountEdit, c.count);
        bool ok = f.page.CheckInput();
        // &c - cases is the element's index in the array, used to name a failing case.
        EXPECT_EQ(ok, c.message == nullptr) << "case " << &c - cases;
        if (c.message == nullptr) {
            EXPECT_TRUE(f.host.boxes.empty());
            continue;
        }
        // Exactly one box means CheckInput stops at the first failing check.
        ASSERT_EQ(f.host.boxes.size(), 1u);
        EXPECT_EQ(f.host.boxes[0].text, c.message) << "case " << &c - cases;
        // A failure also asks the host to show page 186, once.
        EXPECT_EQ(f.host.shownPages, std::vector<int>{186});
        // The failing edit gets its whole text selected and the focus, so the operator can retype
        // it at once.
        EXPECT_EQ(f.controls.SelectedAllId(), c.field) << "case " << &c - cases;
        EXPECT_EQ(f.controls.FocusedId(), c.field);
    }
}

// The add box is never ticked here, yet the pre-numbers and prefix are still stored; 1001 gets
// "00" for the unticked box and 34 gets "1;2;3;" with its separators dropped, "123".
TEST(PrefixPage, StoresDigitsWithoutSeparatorsWhateverTheBox) {
    Fixture f;
    f.controls.SetText(P::kPreNumberEdit, "1;2;3;");
    f.controls.SetText(P::kPrefixEdit, "0021");
    f.controls.SetText(P::kCountEdit, "2");
    f.page.SaveToStore();
    EXPECT_EQ(f.host.store.Get(1001), "00");
    EXPECT_EQ(f.host.store.Get(34), "123");
    EXPECT_EQ(f.host.store.Get(1000), "0021");
    EXPECT_EQ(f.host.store.Get(9200), "2");
}

// Stored "95" comes back as "9;5;", a separator after every digit; the two add edits are enabled
// only when the flag counts as on, while the count edit and the ticked, hidden remove box do not
// depend on it.
TEST(PrefixPage, LoadsPreNumbersWithSeparatorsAndTheRemoveOptionOn) {
    for (const char* flag : {"01", "00"}) {
        Fixture f;
        f.host.store.Set(1001, flag);
        f.host.store.Set(34, "95");
        f.host.store.Set(1000, "0800");
        f.host.store.Set(9200, "3");
        f.page.LoadFromStore();
        bool on = IsFlagOn(flag);
        EXPECT_EQ(f.controls.IsChecked(P::kAddBox), on);
        EXPECT_EQ(f.controls.GetText(P::kPreNumberEdit), "9;5;");
        EXPECT_EQ(f.controls.GetText(P::kPrefixEdit), "0800");
        EXPECT_EQ(f.controls.GetText(P::kCountEdit), "3");
        EXPECT_EQ(f.controls.IsEnabled(P::kPreNumberEdit), on);
        EXPECT_EQ(f.controls.IsEnabled(P::kPrefixEdit), on);
        EXPECT_TRUE(f.controls.IsEnabled(P::kCountEdit));
        EXPECT_TRUE(f.controls.IsChecked(P::kRemoveBox));
        EXPECT_FALSE(f.controls.IsVisible(P::kRemoveBox));

        // Saving right after loading must give back the stored 34 and 1001 values, the separators
        // stripped again.
        f.page.SaveToStore();
        EXPECT_EQ(f.host.store.Get(34), "95");
        EXPECT_EQ(f.host.store.Get(1001), flag);
    }
    // An empty store yields an empty pre-number text, with no lone separator.
    Fixture empty;
    empty.page.LoadFromStore();
    EXPECT_EQ(empty.controls.GetText(P::kPreNumberEdit), "");
}

// Built in Portuguese: the prefix note is translated, while the remove box caption stays in
// English and the range note reads [0~9].
TEST(PrefixPage, StartsWithTheAddEditsDisabledAndTheCountInUse) {
    Fixture f(kPortuguese);
    EXPECT_FALSE(f.controls.IsEnabled(P::kPreNumberEdit));
    EXPECT_FALSE(f.controls.IsEnabled(P::kPrefixEdit));
    EXPECT_TRUE(f.controls.IsEnabled(P::kCountEdit));
    EXPECT_TRUE(f.controls.IsChecked(P::kRemoveBox));
    f.Click(P::kAddBox);
    EXPECT_TRUE(f.controls.IsEnabled(P::kPreNumberEdit));
    EXPECT_TRUE(f.controls.IsEnabled(P::kPrefixEdit));
    EXPECT_EQ(f.controls.GetText(P::kPrefixNote), "[Máximo de 16 caracteres]");
    EXPECT_EQ(f.controls.GetText(P::kRemoveBox), "Enable Remove Prefix");
    EXPECT_EQ(f.controls.GetText(P::kPreNumberRange), "[0~9]");

    ReadLists lists;
    f.page.AddReadIds(lists);
    // Vector equality, so AddReadIds must append the four ids in this order.
    EXPECT_EQ(lists.ids, (std::vector<std::string>{"34", "1000", "1001", "9200"}));
}

// The 16 in each note must match the check, which rejects a 17-character prefix and accepts a
// 16-character one in ChecksInOrder.
TEST(PrefixPage, TheLengthNoteNamesTheLimitTheCheckEnforces) {
    const struct {
        int language;
        const char* note;
    } cases[] = {{kEnglish, "[at most 16 characters]"},
                 {kPortuguese, "[Máximo de 16 caracteres]"},
                 {kSpanish, "[Máximo de 16 caracteres]"}};
    for (const auto& c : cases) {
        Fixture f(c.language);
        EXPECT_EQ(f.controls.GetText(P::kPrefixNote), c.note) << c.language;
    }
}

// The same duplicate case as in ChecksInOrder, with the message taken from the Spanish texts.
TEST(PrefixPage, MessagesFollowTheLanguage) {
    Fixture f(kSpanish);
    f.Click(P::kAddBox);
    f.controls.SetText(P::kPreNumberEdit, "1;2;1;");
    f.controls.SetText(P::kCountEdit, "1");
    EXPECT_FALSE(f.page.CheckInput());
    EXPECT_EQ(f.host.LastBox(), "Error: Pre-números repetidos!");
}

}  // namespace
}  // namespace oxt
