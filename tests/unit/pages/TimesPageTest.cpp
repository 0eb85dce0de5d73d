/*
 * Exercises TimesPage through PageUnderTest with a settable clock. The page pairs boxes with
 * edits: the timeout (store id 2), the outgoing limit (flag 16208, minutes 16209), the incoming
 * limit (flag 16515, minutes 16516), the flash time (16210), and a clock box that fills a date and
 * time from the local clock. CheckInput checks only ticked fields, reports the first failure in
 * one message box and focuses its edit; SaveToStore writes flags as "1" or "0" and the clock into
 * store.clock, and LoadFromStore never sets the clock.
 */
#include <gtest/gtest.h>

#include "pages/TimesPage.h"
#include "support/PageUnderTest.h"

namespace oxt {
namespace {

using P = TimesPage;
using Fixture = test::PageUnderTest<TimesPage>;

// Expected English texts; the ranges they quote match the bounds the cases probe.
constexpr const char* kTimeoutMissing = "Please input a Timeout.";
constexpr const char* kTimeoutRange = "Error: The Timeout must be between 1 and 9 seconds!";
constexpr const char* kDate = "Please input a correct Date format (DDMMYY).";
constexpr const char* kTime = "Please input a correct Time format (HHMM).";
constexpr const char* kFlash = "Error: The Flash Time must be between 80 and 2000 ms!";
constexpr const char* kOutgoing = "Error: The Outgoing Time must be between 1 and 180 minutes!";
constexpr const char* kIncoming = "Error: The Incoming Time must be between 1 and 180 minutes!";

// A field to tick and fill; a null text leaves its box unticked.
struct Field {
    // 0 means the edit is filled without a click, as for the clock's time edit, which shares the
    // clock box.
    int box;
    int edit;
    const char* text;
};

// The expected text, or nullptr on a pass, and the edit expected to be selected and focused.
struct CheckCase {
    std::vector<Field> fields;
    const char* message;  // nullptr: passes
    int field;
};

TEST(TimesPage, ChecksInOrder) {
    const Field timeout = {P::kTimeoutBox, P::kTimeoutEdit, nullptr};
    // Copies a field with a text, leaving the shared definition unchanged.
    auto with = [](Field f, const char* text) {
        f.text = text;
        return f;
    };
    const Field flash = {P::kFlashBox, P::kFlashEdit, nullptr};
    const Field outgoing = {P::kOutgoingBox, P::kOutgoingEdit, nullptr};
    const Field incoming = {P::kIncomingBox, P::kIncomingEdit, nullptr};
    // The date field ticks the clock box; the time field has box 0 because a second click would
    // untick it.
    auto clock = [](const char* date, const char* time) {
        return std::vector<Field>{{P::kClockBox, P::kDateEdit, date}, {0, P::kTimeEdit, time}};
    };
    // The cases set the rules: timeout 1 to 9, with its own message when empty; dates DDMMYY,
    // exactly six digits, day 1 to the month's last with 29 allowed in any February, month 1 to
    // 12; times HHMM, exactly four digits, hour below 24 and minute below 60; flash 80 to 2000 ms
    // and both limits 1 to 180 minutes, ends included. Among ticked fields the timeout precedes
    // the incoming limit, the flash the outgoing, and the outgoing the incoming.
    std::vector<CheckCase> cases = {
        {{}, nullptr, 0},
        {{with(timeout, "")}, kTimeoutMissing, P::kTimeoutEdit},
        {{with(timeout, "0")}, kTimeoutRange, P::kTimeoutEdit},
        {{with(timeout, "10")}, kTimeoutRange, P::kTimeoutEdit},
        {{with(timeout, "9")}, nullptr, 0},
        {clock("290213", "2359"), nullptr, 0},  // February always allows 29
        {clock("290200", "0000"), nullptr, 0},
        {clock("300213", "1200"), kDate, P::kDateEdit},
        {clock("310413", "1200"), kDate, P::kDateEdit},
        {clock("310513", "1200"), nullptr, 0},
        {clock("000113", "1200"), kDate, P::kDateEdit},
        {clock("011313", "1200"), kDate, P::kDateEdit},
        {clock("010013", "1200"), kDate, P::kDateEdit},
        {clock("01011", "1200"), kDate, P::kDateEdit},
        {clock("0101133", "1200"), kDate, P::kDateEdit},
        {clock("300213", "2400"), kDate, P::kDateEdit},  // the date is looked at first
        {clock("010113", "2400"), kTime, P::kTimeEdit},
        {clock("010113", "1260"), kTime, P::kTimeEdit},
        {clock("010113", "930"), kTime, P::kTimeEdit},
        {clock("010113", ""), kTime, P::kTimeEdit},
        {{with(flash, "79")}, kFlash, P::kFlashEdit},
        {{with(flash, "2001")}, kFlash, P::kFlashEdit},
        {{with(flash, "")}, kFlash, P::kFlashEdit},
        {{with(flash, "80")}, nullptr, 0},
        {{with(flash, "2000")}, nullptr, 0},
        {{with(outgoing, "0")}, kOutgoing, P::kOutgoingEdit},
        {{with(outgoing, "181")}, kOutgoing, P::kOutgoingEdit},
        {{with(outgoing, "180"), with(incoming, "1")}, nullptr, 0},
        {{with(incoming, "181")}, kIncoming, P::kIncomingEdit},
        {{with(incoming, "")}, kIncoming, P::kIncomingEdit},
        {{with(incoming, "0"), with(outgoing, "0"), with(flash, "0")}, kFlash, P::kFlashEdit},
        {{with(incoming, "0"), with(outgoing, "0")}, kOutgoing, P::kOutgoingEdit},
        {{with(timeout, "0"), with(incoming, "0")}, kTimeoutRange, P::kTimeoutEdit},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        Fixture f;
        // A constant clock makes the date and time that ticking the clock box fills in the same on
        // every run; each case then overwrites them.
        f.page.SetClock([] { return LocalDateTime{2013, 6, 5, 14, 30}; });
        for (const auto& field : c.fields) {
            // Box 0 skips the click, so the clock box is not unticked by its second field.
            if (field.box != 0) {
                f.Click(field.box);
            }
            f.controls.SetText(field.edit, field.text);
        }
        bool ok = f.page.CheckInput();
        EXPECT_EQ(ok, c.message == nullptr) << "case " << i;
        if (c.message == nullptr) {
            EXPECT_TRUE(f.host.boxes.empty()) << "case " << i;
            continue;
        }
        ASSERT_EQ(f.host.boxes.size(), 1u) << "case " << i;
        EXPECT_EQ(f.host.boxes[0].text, c.message) << "case " << i;
        // Every failure asks the host to show page 192, once.
        EXPECT_EQ(f.host.shownPages, std::vector<int>{192});
        EXPECT_EQ(f.controls.SelectedAllId(), c.field) << "case " << i;
        EXPECT_EQ(f.controls.FocusedId(), c.field) << "case " << i;
    }
}

// All six edits start disabled and hold "99999", outside every range, yet the check passes because
// no box is ticked.
TEST(TimesPage, UntickedBoxesPassWhateverTheEditsHold) {
    Fixture f;
    for (int edit :
         {P::kTimeoutEdit, P::kDateEdit, P::kTimeEdit, P::kOutgoingEdit, P::kIncomingEdit, P::kFlashEdit}) {
        EXPECT_FALSE(f.controls.IsEnabled(edit)) << edit;
        f.controls.SetText(edit, "99999");
    }
    EXPECT_TRUE(f.page.CheckInput());
}

// The page fills the date as day, month and two-digit year and the time as hour and minute, each
// part zero-padded, so 9:07 becomes "0907", and moves the focus to the date edit.
TEST(TimesPage, TickingTheClockFillsTodayFromTheLocalClock) {
    Fixture f;
    f.page.SetClock([] { return LocalDateTime{2013, 6, 5, 9, 7}; });
    f.Click(P::kClockBox);
    EXPECT_EQ(f.controls.GetText(P::kDateEdit), "050613");
    EXPECT_EQ(f.controls.GetText(P::kTimeEdit), "0907");
    EXPECT_TRUE(f.controls.IsEnabled(P::kDateEdit));
    EXPECT_TRUE(f.controls.IsEnabled(P::kTimeEdit));
    EXPECT_EQ(f.controls.FocusedId(), P::kDateEdit);
    EXPECT_TRUE(f.page.CheckInput());
    // A ticked clock is saved into store.clock rather than under a parameter id; unticking it and
    // saving again empties both parts.
    f.page.SaveToStore();
    EXPECT_EQ(f.host.store.clock.date, "050613");
    EXPECT_EQ(f.host.store.clock.time, "0907");

    f.Click(P::kClockBox);
    EXPECT_FALSE(f.controls.IsEnabled(P::kDateEdit));
    EXPECT_FALSE(f.controls.IsEnabled(P::kTimeEdit));
    f.page.SaveToStore();
    EXPECT_EQ(f.host.store.clock.date, "");
    EXPECT_EQ(f.host.store.clock.time, "");
}

// Each click toggles the box; ticking enables its edit and moves the focus there, and unticking
// disables it again.
TEST(TimesPage, BoxesEnableAndFocusTheirEdits) {
    const std::pair<int, int> pairs[] = {{P::kTimeoutBox, P::kTimeoutEdit},
                                         {P::kFlashBox, P::kFlashEdit},
                                         {P::kOutgoingBox, P::kOutgoingEdit},
                                         {P::kIncomingBox, P::kIncomingEdit}};
    for (const auto& [box, edit] : pairs) {
        Fixture f;
        f.Click(box);
        EXPECT_TRUE(f.controls.IsEnabled(edit)) << box;
        EXPECT_EQ(f.controls.FocusedId(), edit) << box;
        f.Click(box);
        EXPECT_FALSE(f.controls.IsEnabled(edit)) << box;
    }
}

// With every box unticked, ids 2 and 16210 are stored empty whatever their edits hold and the
// flags 16208 and 16515 read "0", while the minutes in 16209 and 16516 are stored either way.
TEST(TimesPage, StoresTheRestrictFlagsAsOneAndZero) {
    Fixture f;
    f.controls.SetText(P::kTimeoutEdit, "5");
    f.controls.SetText(P::kOutgoingEdit, "30");
    f.controls.SetText(P::kIncomingEdit, "60");
    f.controls.SetText(P::kFlashEdit, "100");
    f.page.SaveToStore();
    EXPECT_EQ(f.host.store.Get(2), "");
    EXPECT_EQ(f.host.store.Get(16208), "0");
    EXPECT_EQ(f.host.store.Get(16209), "30") << "stored whatever the box";
    EXPECT_EQ(f.host.store.Get(16210), "");
    EXPECT_EQ(f.host.store.Get(16515), "0");
    EXPECT_EQ(f.host.store.Get(16516), "60");

    // Ticking all four and saving again turns the empty values into the edit texts and the flags
    // into "1".
    for (int box : {P::kTimeoutBox, P::kOutgoingBox, P::kIncomingBox, P::kFlashBox}) {
        f.Click(box);
    }
    f.page.SaveToStore();
    EXPECT_EQ(f.host.store.Get(2), "5");
    EXPECT_EQ(f.host.store.Get(16208), "1");
    EXPECT_EQ(f.host.store.Get(16210), "100");
    EXPECT_EQ(f.host.store.Get(16515), "1");
}

// The stored timeout passes through its integer value, so "07" shows as "7", and anything outside
// 1 to 9 or not a number leaves the edit empty, the box unticked and the edit disabled.
TEST(TimesPage, LoadsTheTimeoutThroughItsIntegerValue) {
    const std::pair<const char*, const char*> cases[] = {
        {"7", "7"}, {"07", "7"}, {"1", "1"}, {"9", "9"}, {"0", ""}, {"12", ""}, {"", ""}, {"x", ""},
    };
    for (const auto& [stored, shown] : cases) {
        Fixture f;
        f.host.store.Set(2, stored);
        f.page.LoadFromStore();
        EXPECT_EQ(f.controls.GetText(P::kTimeoutEdit), shown) << "2 = \"" << stored << "\"";
        EXPECT_EQ(f.controls.IsChecked(P::kTimeoutBox), *shown != '\0');
        EXPECT_EQ(f.controls.IsEnabled(P::kTimeoutEdit), *shown != '\0');
    }
}

// The clock box is ticked and the store holds a clock, yet loading unticks the box, empties both
// edits and disables the date edit.
TEST(TimesPage, LoadsLimitsAndFlagsButNeverTheClock) {
    Fixture f;
    f.page.SetClock([] { return LocalDateTime{2013, 6, 5, 9, 7}; });
    f.Click(P::kClockBox);
    f.host.store.clock = {"050613", "1430", "-03"};
    f.host.store.Set(16208, "1");
    f.host.store.Set(16209, "45");
    f.host.store.Set(16210, "");
    f.host.store.Set(16515, "0");
    // The incoming minutes load even with its flag "0", so the edit shows "90" while unticked and
    // disabled.
    f.host.store.Set(16516, "90");
    f.page.LoadFromStore();
    EXPECT_FALSE(f.controls.IsChecked(P::kClockBox));
    EXPECT_EQ(f.controls.GetText(P::kDateEdit), "");
    EXPECT_EQ(f.controls.GetText(P::kTimeEdit), "");
    EXPECT_FALSE(f.controls.IsEnabled(P::kDateEdit));
    EXPECT_TRUE(f.controls.IsChecked(P::kOutgoingBox));
    EXPECT_TRUE(f.controls.IsEnabled(P::kOutgoingEdit));
    EXPECT_EQ(f.controls.GetText(P::kOutgoingEdit), "45");
    EXPECT_FALSE(f.controls.IsChecked(P::kFlashBox));
    EXPECT_FALSE(f.controls.IsEnabled(P::kFlashEdit));
    EXPECT_FALSE(f.controls.IsChecked(P::kIncomingBox));
    EXPECT_FALSE(f.controls.IsEnabled(P::kIncomingEdit));
    EXPECT_EQ(f.controls.GetText(P::kIncomingEdit), "90");

    // "01" counts as on for 16515 just as "1" does for 16208, and a non-empty flash time ticks its
    // box.
    f.host.store.Set(16210, "300");
    f.host.store.Set(16515, "01");
    f.page.LoadFromStore();
    EXPECT_TRUE(f.controls.IsChecked(P::kFlashBox));
    EXPECT_EQ(f.controls.GetText(P::kFlashEdit), "300");
    EXPECT_TRUE(f.controls.IsChecked(P::kIncomingBox));
}

TEST(TimesPage, AsksForItsIdsAndTheClockInTheLanguage) {
    const std::pair<int, const char*> cases[] = {{kEnglish, "Change Date and Time 0801&0802"},
                                                 {kPortuguese, "Alterar data e hora 0801&0802"},
                                                 {kSpanish, "Ajustar la fecha y hora 0801&0802"}};
    for (const auto& [language, description] : cases) {
        Fixture f(language);
        ReadLists lists;
        // Vector equality, so the six ids must come in this order, followed by one AT+CCLK query
        // whose description is in the page's language.
        f.page.AddReadIds(lists);
        EXPECT_EQ(lists.ids, (std::vector<std::string>{"2", "16208", "16209", "16210", "16515", "16516"}));
        ASSERT_EQ(lists.atQueries.size(), 1u);
        EXPECT_EQ(lists.atQueries[0].command, "AT+CCLK");
        EXPECT_EQ(lists.atQueries[0].argument, "?");
        EXPECT_EQ(lists.atQueries[0].description, description);
    }
    Fixture pt(kPortuguese);
    // The captions are translated, down to the year letters of the date form.
    EXPECT_EQ(pt.controls.GetText(P::kDateLabel), "Data: ");
    EXPECT_EQ(pt.controls.GetText(P::kTimeForm), "(HHMM)");
    EXPECT_EQ(pt.controls.GetText(P::kDateForm), "(DDMMAA)");
}

}  // namespace
}  // namespace oxt
