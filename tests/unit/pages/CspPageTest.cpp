/*
 * Tests a page with a number edit and three boxes (call back only, add, change), stored under ids
 * 16541, 16542, 9400 and 9500. A separate store field, cspNoOption, is written as boxes are
 * clicked and decides which boxes a load may tick. CheckInput validates only the number and
 * reports the first failure in one message box, then brings the page up with the edit selected and
 * focused.
 */
#include <gtest/gtest.h>

#include "pages/CspPage.h"
#include "support/PageUnderTest.h"

namespace oxt {
namespace {

using P = CspPage;
using Fixture = test::PageUnderTest<CspPage>;

// The three exact English failure texts, compared letter for letter with what the host records.
constexpr const char* kNotNumber = "Error: The CSP Number must be number!";
constexpr const char* kLength = "Error: The CSP Number must be 2 characteres!";
constexpr const char* kRange = "Error: The CSP Number must be between 10 and 99!";

// The checks run in a fixed order: digits first ("a" and " 12" fail there even with a wrong
// length), then a length of two ("5", "123"), then the range 10 to 99 ("05" is two digits but
// below 10). An empty number passes.
TEST(CspPage, ChecksTheNumberWhateverTheBoxesHold) {
    const std::pair<const char*, const char*> cases[] = {
        {"", nullptr},    {"10", nullptr},  {"99", nullptr},    {"5", kLength},    {"05", kRange},
        {"123", kLength}, {"100", kLength}, {"1a", kNotNumber}, {"a", kNotNumber}, {" 12", kNotNumber},
    };
    for (const auto& [number, message] : cases) {
        Fixture f;
        f.controls.SetText(P::kNumberEdit, number);
        bool ok = f.page.CheckInput();
        EXPECT_EQ(ok, message == nullptr) << "\"" << number << "\"";
        if (message == nullptr) {
            EXPECT_TRUE(f.host.boxes.empty());
            continue;
        }
        // A failure shows exactly one box with this title and type 16, raises page 187 once, and
        // leaves the edit selected and focused so the operator can retype.
        ASSERT_EQ(f.host.boxes.size(), 1u);
        EXPECT_EQ(f.host.boxes[0].text, message) << "\"" << number << "\"";
        EXPECT_EQ(f.host.boxes[0].title, "OXT Manager");
        EXPECT_EQ(f.host.boxes[0].type, 16);
        EXPECT_EQ(f.host.shownPages, std::vector<int>{187});
        EXPECT_EQ(f.controls.SelectedAllId(), P::kNumberEdit);
        EXPECT_EQ(f.controls.FocusedId(), P::kNumberEdit);
    }
}

// The boxes play no part in validation: an empty number still passes with all three ticked.
TEST(CspPage, EmptyNumberPassesWithEveryBoxTicked) {
    Fixture f;
    for (int box : {P::kCallBackOnlyBox, P::kAddBox, P::kChangeBox}) {
        f.controls.SetChecked(box, true);
    }
    EXPECT_TRUE(f.page.CheckInput());
}

// Only the range failure on "05" is checked here; the Portuguese and Spanish texts name the whole
// 10 to 99 rule in one sentence.
TEST(CspPage, MessagesFollowTheLanguage) {
    const std::pair<int, const char*> cases[] = {
        {kPortuguese, "Erro: O CSP deve ser um número entre 10 e 99!"},
        {kSpanish, "Error: El CSO debe ser un número entre 10 y 99!"},
    };
    for (const auto& [language, message] : cases) {
        Fixture f(language);
        f.controls.SetText(P::kNumberEdit, "05");
        EXPECT_FALSE(f.page.CheckInput());
        EXPECT_EQ(f.host.LastBox(), message);
    }
    // The Spanish captions use "CSO" where the other languages use "CSP".
    Fixture es(kSpanish);
    EXPECT_EQ(es.controls.GetText(P::kNumberLabel), "CSO:");
    EXPECT_EQ(es.controls.GetText(P::kChangeBox), "Cambiar CSO para toda llamada originada");
}

// Ticking add clears change and the other way round, while call back only is independent.
// Unticking it leaves add ticked and the number edit enabled.
TEST(CspPage, AddingAndChangingExcludeEachOther) {
    Fixture f;
    f.Click(P::kCallBackOnlyBox);
    f.Click(P::kAddBox);
    f.Click(P::kChangeBox);
    EXPECT_FALSE(f.controls.IsChecked(P::kAddBox));
    EXPECT_TRUE(f.controls.IsChecked(P::kChangeBox));
    EXPECT_TRUE(f.controls.IsChecked(P::kCallBackOnlyBox));
    f.Click(P::kAddBox);
    EXPECT_TRUE(f.controls.IsChecked(P::kAddBox));
    EXPECT_FALSE(f.controls.IsChecked(P::kChangeBox));
    f.Click(P::kCallBackOnlyBox);
    EXPECT_TRUE(f.controls.IsChecked(P::kAddBox));
    EXPECT_TRUE(f.controls.IsEnabled(P::kNumberEdit));
}

// In these cases the flag follows the box clicked last: "00" if that click left it ticked, "01" if
// it left it unticked, and "01" before any click. For example, call back only, add, call back only
// ends at "01", although add alone gives "00".
TEST(CspPage, SavesTheBoxesTheNumberAndTheNoOptionFlag) {
    struct Case {
        std::vector<int> clicks;
        const char* noOption;
        const char* callBackOnly;
        const char* add;
        const char* change;
    };
    const Case cases[] = {
        {{}, "01", "00", "00", "00"},  // set when the page is created
        {{P::kAddBox}, "00", "00", "01", "00"},
        {{P::kAddBox, P::kAddBox}, "01", "00", "00", "00"},
        {{P::kAddBox, P::kChangeBox}, "00", "00", "00", "01"},
        {{P::kCallBackOnlyBox, P::kAddBox, P::kCallBackOnlyBox}, "01", "00", "01", "00"},
        {{P::kChangeBox, P::kCallBackOnlyBox}, "00", "01", "00", "01"},
    };
    for (const auto& c : cases) {
        Fixture f;
        for (int id : c.clicks) {
            f.Click(id);
        }
        // "07" would fail the range check, yet it is saved as typed, because SaveToStore does not
        // validate.
        f.controls.SetText(P::kNumberEdit, "07");
        f.page.SaveToStore();
        EXPECT_EQ(f.host.store.cspNoOption, c.noOption) << "after " << c.clicks.size() << " clicks";
        EXPECT_EQ(f.host.store.Get(16541), c.callBackOnly);
        EXPECT_EQ(f.host.store.Get(9400), c.add);
        EXPECT_EQ(f.host.store.Get(9500), c.change);
        EXPECT_EQ(f.host.store.Get(16542), "07") << "the number is stored as typed";
    }
}

// The edit is filled only from a stored number from 10 to 99; "5", "100", empty text and "abc" all
// leave it empty.
TEST(CspPage, LoadsOnlyNumbersFrom10To99) {
    const std::pair<const char*, const char*> cases[] = {
        {"10", "10"}, {"99", "99"}, {"11", "11"}, {"5", ""}, {"100", ""}, {"", ""}, {"abc", ""},
    };
    for (const auto& [stored, shown] : cases) {
        Fixture f;
        f.host.store.Set(16542, stored);
        f.page.LoadFromStore();
        EXPECT_EQ(f.controls.GetText(P::kNumberEdit), shown) << "16542 = \"" << stored << "\"";
    }
}

// With the flag at "00", stored values tick their boxes, and add wins when add and change are both
// set. With "01", call back only and add stay unticked, while change still loads.
TEST(CspPage, LoadsTheBoxesThroughTheNoOptionFlag) {
    struct Case {
        const char* noOption;
        const char* callBackOnly;
        const char* add;
        const char* change;
        bool callBackOnlyShown, addShown, changeShown;
    };
    const Case cases[] = {
        {"00", "01", "00", "01", true, false, true},
        {"00", "00", "01", "01", false, true, false},  // adding wins over changing
        {"01", "01", "01", "00", false, false, false},
        {"01", "00", "00", "01", false, false, true},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.host.store.cspNoOption = c.noOption;
        f.host.store.Set(16541, c.callBackOnly);
        f.host.store.Set(9400, c.add);
        f.host.store.Set(9500, c.change);
        f.page.LoadFromStore();
        EXPECT_EQ(f.controls.IsChecked(P::kCallBackOnlyBox), c.callBackOnlyShown);
        EXPECT_EQ(f.controls.IsChecked(P::kAddBox), c.addShown);
        EXPECT_EQ(f.controls.IsChecked(P::kChangeBox), c.changeShown);
    }
}

// AddReadIds lists the four ids in this order and adds no AT queries.
TEST(CspPage, AsksForItsFourIds) {
    Fixture f;
    ReadLists lists;
    f.page.AddReadIds(lists);
    EXPECT_EQ(lists.ids, (std::vector<std::string>{"16541", "16542", "9400", "9500"}));
}

}  // namespace
}  // namespace oxt
