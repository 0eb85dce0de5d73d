/*
 * Tests a hot-line page with an enable box and three box-and-edit pairs for a time, a count and a
 * number, stored under ids 9610 to 9630, with the on/off flag under 9600. Each edit is enabled
 * only while the hot line is on and its own box is ticked. CheckInput checks the ticked fields in
 * order and reports only the first failure. SaveToStore writes the fields only while the hot line
 * is on.
 */
#include <gtest/gtest.h>

#include "pages/HotLinePage.h"
#include "support/PageUnderTest.h"

namespace oxt {
namespace {

using P = HotLinePage;
using Fixture = test::PageUnderTest<HotLinePage>;

// The exact English failure texts for the three fields.
constexpr const char* kTimeError = "Error: The Hot Line Time must be between 4 and 30 seconds!";
constexpr const char* kCountError = "Error: The Hot Line Nun Cout must be between 1 and 10!";
constexpr const char* kNumberError = "Error: Number of over 19 characters in the position!";

// A nullptr field leaves its box unticked; field is the edit expected to be selected and focused
// on failure (0 when the case passes).
struct CheckCase {
    bool enabled;
    const char* time;  // nullptr: box unticked
    const char* count;
    const char* number;
    const char* message;  // nullptr: passes
    int field;
};

// Ticks the box and types into its edit only when text is given, so nullptr leaves both untouched.
void Fill(Fixture& f, int box, int edit, const char* text) {
    if (text != nullptr) {
        f.Click(box);
        f.controls.SetText(edit, text);
    }
}

// The ranges are 4 to 30 for the time, 1 to 10 for the count, and at most 19 characters for the
// number. A number field takes its leading digits: "05s" reads 5 and passes, while " 5" and "+5"
// read no digits and fail. The number has no character check ("+*#" passes), and an empty number
// passes. While the hot line is off, nothing is checked.
TEST(HotLinePage, ChecksTimeCountAndNumberInOrder) {
    const CheckCase cases[] = {
        {false, "3", "0", "12345678901234567890", nullptr, 0},
        {true, nullptr, nullptr, nullptr, nullptr, 0},
        {true, "4", "1", "1234567890123456789", nullptr, 0},
        {true, "30", "10", "+*#", nullptr, 0},
        {true, "3", nullptr, nullptr, kTimeError, P::kTimeEdit},
        {true, "31", nullptr, nullptr, kTimeError, P::kTimeEdit},
        {true, "", nullptr, nullptr, kTimeError, P::kTimeEdit},
        {true, nullptr, "0", nullptr, kCountError, P::kCountEdit},
        {true, nullptr, "11", nullptr, kCountError, P::kCountEdit},
        {true, nullptr, nullptr, "12345678901234567890", kNumberError, P::kNumberEdit},
        {true, nullptr, nullptr, "", nullptr, 0},
        {true, "31", "11", "12345678901234567890", kTimeError, P::kTimeEdit},
        {true, "5", "11", "12345678901234567890", kCountError, P::kCountEdit},
        // A number is read by its leading digits: a sign or a blank first is no digit.
        {true, " 5", nullptr, nullptr, kTimeError, P::kTimeEdit},
        {true, "+5", nullptr, nullptr, kTimeError, P::kTimeEdit},
        {true, nullptr, " 5", nullptr, kCountError, P::kCountEdit},
        {true, nullptr, "+1", nullptr, kCountError, P::kCountEdit},
        {true, "05s", "10x", nullptr, nullptr, 0},
        // The length counts characters, not bytes.
        {true, nullptr, nullptr, "ção1234567890123456", nullptr, 0},
        {true, nullptr, nullptr, "ééééééééééééééééééé", nullptr, 0},
        {true, nullptr, nullptr, "éééééééééééééééééééé", kNumberError, P::kNumberEdit},
    };
    // The hot line is switched on before filling so the clicks reach enabled boxes, then set to
    // the case's state, which lets the first case hold out-of-range values while off.
    for (const auto& c : cases) {
        Fixture f;
        f.Click(P::kEnableBox);
        Fill(f, P::kTimeBox, P::kTimeEdit, c.time);
        Fill(f, P::kCountBox, P::kCountEdit, c.count);
        Fill(f, P::kNumberBox, P::kNumberEdit, c.number);
        f.Tick(P::kEnableBox, c.enabled);
        bool ok = f.page.CheckInput();
        EXPECT_EQ(ok, c.message == nullptr) << &c - cases;
        if (c.message == nullptr) {
            EXPECT_TRUE(f.host.boxes.empty());
            continue;
        }
        ASSERT_EQ(f.host.boxes.size(), 1u);
        EXPECT_EQ(f.host.boxes[0].text, c.message) << &c - cases;
        EXPECT_EQ(f.host.shownPages, std::vector<int>{197});
        EXPECT_EQ(f.controls.SelectedAllId(), c.field);
        EXPECT_EQ(f.controls.FocusedId(), c.field);
    }
}

// In Portuguese the length message ends with a blank and no position.
TEST(HotLinePage, LengthMessageEndsInABlankInPortuguese) {
    Fixture f(kPortuguese);
    f.Click(P::kEnableBox);
    Fill(f, P::kNumberBox, P::kNumberEdit, "12345678901234567890");
    EXPECT_FALSE(f.page.CheckInput());
    EXPECT_EQ(f.host.LastBox(), "Erro: Número com mais de 19 caracteres na posição ");
}

// Ticking a field's box also moves focus into its edit, and ticks survive switching the hot line
// off and on.
TEST(HotLinePage, EachFieldIsEnabledOnlyWithTheHotLineAndItsBox) {
    Fixture f;
    for (int id : {P::kTimeBox, P::kCountBox, P::kNumberBox, P::kTimeEdit, P::kCountEdit, P::kNumberEdit}) {
        EXPECT_FALSE(f.controls.IsEnabled(id)) << id;
    }
    f.Click(P::kEnableBox);
    EXPECT_TRUE(f.controls.IsEnabled(P::kCountBox));
    EXPECT_FALSE(f.controls.IsEnabled(P::kCountEdit));
    f.Click(P::kCountBox);
    EXPECT_TRUE(f.controls.IsEnabled(P::kCountEdit));
    EXPECT_EQ(f.controls.FocusedId(), P::kCountEdit);
    f.Click(P::kEnableBox);
    EXPECT_FALSE(f.controls.IsEnabled(P::kCountBox));
    EXPECT_FALSE(f.controls.IsEnabled(P::kCountEdit));
    f.Click(P::kEnableBox);
    EXPECT_TRUE(f.controls.IsEnabled(P::kCountEdit)) << "the box kept its tick";
}

// While off, only the flag "00" is written and the three field entries keep their values. While
// on, each field is written, as "" when its box is unticked, even though the count edit holds "7".
TEST(HotLinePage, StoresOnlyTheFlagWhileOff) {
    Fixture f;
    f.host.store.Set(9610, "20");
    f.host.store.Set(9620, "3");
    f.host.store.Set(9630, "555");
    f.page.SaveToStore();
    EXPECT_EQ(f.host.store.Get(9600), "00");
    EXPECT_EQ(f.host.store.Get(9610), "20");
    EXPECT_EQ(f.host.store.Get(9620), "3");
    EXPECT_EQ(f.host.store.Get(9630), "555");

    f.Click(P::kEnableBox);
    Fill(f, P::kTimeBox, P::kTimeEdit, "12");
    f.controls.SetText(P::kCountEdit, "7");  // box unticked: not stored
    f.page.SaveToStore();
    EXPECT_EQ(f.host.store.Get(9600), "01");
    EXPECT_EQ(f.host.store.Get(9610), "12");
    EXPECT_EQ(f.host.store.Get(9620), "");
    EXPECT_EQ(f.host.store.Get(9630), "");
}

// A box loads ticked whenever its stored text is non-empty, whatever the flag; the flag decides
// only the enable box and so which controls are enabled.
TEST(HotLinePage, LoadsABoxTickedForEachPresentText) {
    for (const char* flag : {"01", "00"}) {
        Fixture f;
        f.host.store.Set(9600, flag);
        f.host.store.Set(9610, "15");
        f.host.store.Set(9620, "");
        f.host.store.Set(9630, "+5511");
        f.page.LoadFromStore();
        bool on = IsFlagOn(flag);
        EXPECT_EQ(f.controls.IsChecked(P::kEnableBox), on);
        EXPECT_TRUE(f.controls.IsChecked(P::kTimeBox));
        EXPECT_FALSE(f.controls.IsChecked(P::kCountBox));
        EXPECT_TRUE(f.controls.IsChecked(P::kNumberBox));
        EXPECT_EQ(f.controls.GetText(P::kTimeEdit), "15");
        EXPECT_EQ(f.controls.GetText(P::kNumberEdit), "+5511");
        EXPECT_EQ(f.controls.IsEnabled(P::kTimeBox), on);
        EXPECT_EQ(f.controls.IsEnabled(P::kTimeEdit), on);
        EXPECT_FALSE(f.controls.IsEnabled(P::kCountEdit));
        EXPECT_EQ(f.controls.IsEnabled(P::kNumberEdit), on);
    }
}

// AddReadIds asks for the flag id and then the three field ids; the Spanish captions come from the
// page's own tables.
TEST(HotLinePage, AsksForItsIdsAndSpeaksTheLanguage) {
    Fixture es(kSpanish);
    ReadLists lists;
    es.page.AddReadIds(lists);
    EXPECT_EQ(lists.ids, (std::vector<std::string>{"9600", "9610", "9620", "9630"}));
    EXPECT_EQ(es.controls.GetText(P::kCountBox), "Número de itentos");
    EXPECT_EQ(es.controls.GetText(P::kCountLabel), "Itentos:");
    EXPECT_EQ(es.controls.GetText(P::kCountRange), "1 ~ 10");
}

}  // namespace
}  // namespace oxt
