/*
 * Tests the call back settings page by driving it as a dialog would: init, checkbox clicks, grid
 * cell edits, then the CheckInput, SaveToStore and LoadFromStore calls. A Rig builds the page over
 * in-memory controls and a recording host. The page sees only the CountingControls wrapper, while
 * the tests read and write the underlying MemoryControls directly, so the counters measure the
 * page's own grid calls and none of the test's. The host's store, message boxes and shown-page
 * list record what the page did. The tests cover the enable cascade, range and grid checks, the
 * 600-row store layout, load rules, and the captions and messages in three languages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pages/CallBackPage.h"
#include "pages/MemoryControls.h"
#include "platform/Messages.h"
#include "support/RecordingHost.h"

namespace oxt {
namespace {

using P = CallBackPage;

// Counts the grid calls, to see that a full fill is one bulk call and not hundreds of single ones.
class CountingControls final : public Controls {
  public:
    // Holds a reference, so the wrapped MemoryControls must outlive this object; in Rig it does,
    // because it is declared earlier.
    explicit CountingControls(MemoryControls& inner) : m(inner) {}
    // Counts bulk grid fills; the tests expect one per fill of 600 rows.
    int setRows = 0;
    // Counts single-row edits from InsertRow and SetCell together; the tests expect it to stay 0,
    // so a row-by-row fill shows up here.
    int rowEdits = 0;

    bool IsChecked(int id) const override { return m.IsChecked(id); }
    void SetChecked(int id, bool c) override { m.SetChecked(id, c); }
    std::string GetText(int id) const override { return m.GetText(id); }
    void SetText(int id, std::string_view t) override { m.SetText(id, t); }
    bool IsEnabled(int id) const override { return m.IsEnabled(id); }
    void SetEnabled(int id, bool e) override { m.SetEnabled(id, e); }
    bool IsVisible(int id) const override { return m.IsVisible(id); }
    void SetVisible(int id, bool v) override { m.SetVisible(id, v); }
    void SetFocus(int id) override { m.SetFocus(id); }
    void SelectAll(int id) override { m.SelectAll(id); }
    void SetCaretToEnd(int id) override { m.SetCaretToEnd(id); }
    void SetItems(int id, const std::vector<std::string>& items) override { m.SetItems(id, items); }
    std::vector<std::string> Items(int id) const override { return m.Items(id); }
    int Selection(int id) const override { return m.Selection(id); }
    void SetSelection(int id, int index) override { m.SetSelection(id, index); }
    void SetColumnTitles(int id, const std::vector<std::string>& t) override { m.SetColumnTitles(id, t); }
    void SetEmptyText(int id, std::string_view t) override { m.SetEmptyText(id, t); }
    void DeleteAllRows(int id) override { m.DeleteAllRows(id); }
    int RowCount(int id) const override { return m.RowCount(id); }
    // The only method that raises setRows; everything else forwards unchanged except the two
    // row-edit calls below.
    void SetRows(int id, const std::vector<std::vector<std::string>>& rows) override {
        ++setRows;
        m.SetRows(id, rows);
    }
    void InsertRow(int id, std::string_view first) override {
        ++rowEdits;
        m.InsertRow(id, first);
    }
    std::string Cell(int id, int row, int column) const override { return m.Cell(id, row, column); }
    // A page writing cells one at a time would raise rowEdits here, and the bulk-fill expectations
    // would then fail.
    void SetCell(int id, int row, int column, std::string_view t) override {
        ++rowEdits;
        m.SetCell(id, row, column, t);
    }
    void SelectRow(int id, int row) override { m.SelectRow(id, row); }
    int SelectedRow(int id) const override { return m.SelectedRow(id); }
    void SetGridEditing(int id, GridEditing editing) override { m.SetGridEditing(id, std::move(editing)); }

  private:
    MemoryControls& m;
};

// Builds one fresh page per scenario. Members initialize in declaration order, so counting can
// bind to the already built controls and page can take host and counting. Reordering the fields
// would bind references to unconstructed objects.
struct Rig {
    // host.language is set before the page exists, so OnInitDialog already captions the page in
    // that language; the language test reads captions straight after construction.
    explicit Rig(int language = kEnglish) : controls(P::MakeTemplate()), counting(controls) {
        host.language = language;
        page = std::make_unique<P>(host, counting);
        page->OnInitDialog();
    }
    // Flips the tick on the underlying control first, then notifies the page, the order a real
    // checkbox uses, so OnClicked reads the new state.
    void Click(int id) {
        controls.SetChecked(id, !controls.IsChecked(id));
        page->OnClicked(id);
    }
    // Call back on, the list box ticked and the grid made: a page that passes its checks.
    void TurnOnWithOneNumber() {
        Click(P::kEnable);
        Click(P::kListBox);
        // Writes row 0 through the raw controls, bypassing the counters; row 0 exists only because
        // ticking the list box built the grid on the line before.
        controls.SetCell(P::kGrid, 0, 1, "5551234");
    }

    test::RecordingHost host;
    MemoryControls controls;
    CountingControls counting;
    std::unique_ptr<P> page;
};

// Store id of grid row 0's number. Row i is stored at 17000 + i, so rows 0..599 use ids
// 17000..17599, as AddReadIds confirms.
constexpr int kFirstEntry = 17000;

// After OnInitDialog only the master box is enabled, and the grid has titles and empty text but no
// rows yet.
TEST(CallBackPage, StartsWithEverythingButTheMasterBoxDisabled) {
    Rig rig;
    EXPECT_TRUE(rig.controls.IsEnabled(P::kEnable));
    for (int id : {P::kTimeBox, P::kCountBox, P::kAnswerBox, P::kListBox, P::kTimeEdit, P::kCountEdit,
                   P::kAnswerEdit}) {
        EXPECT_FALSE(rig.controls.IsEnabled(id)) << id;
    }
    EXPECT_EQ(rig.controls.RowCount(P::kGrid), 0);
    EXPECT_EQ(rig.controls.EmptyText(P::kGrid), "Empty");
    EXPECT_EQ(rig.controls.ColumnTitles(P::kGrid),
              (std::vector<std::string>{"Position", "Call Back Number"}));
}

// An edit is enabled only while the master box and its own box are both ticked; unticking the
// master greys everything but keeps the ticks.
TEST(CallBackPage, EachFieldFollowsTheMasterBoxAndItsOwnBox) {
    Rig rig;
    rig.Click(P::kEnable);
    for (int id : {P::kTimeBox, P::kCountBox, P::kAnswerBox, P::kListBox}) {
        EXPECT_TRUE(rig.controls.IsEnabled(id)) << id;
    }
    EXPECT_FALSE(rig.controls.IsEnabled(P::kTimeEdit));

    rig.Click(P::kTimeBox);
    EXPECT_TRUE(rig.controls.IsEnabled(P::kTimeEdit));
    // Ticking a value's box also moves focus to its edit.
    EXPECT_EQ(rig.controls.FocusedId(), P::kTimeEdit);
    rig.Click(P::kAnswerBox);
    EXPECT_TRUE(rig.controls.IsEnabled(P::kAnswerEdit));
    EXPECT_FALSE(rig.controls.IsEnabled(P::kCountEdit));

    rig.Click(P::kEnable);  // off: everything under it goes grey, the boxes keep their ticks
    for (int id : {P::kTimeBox, P::kCountBox, P::kAnswerBox, P::kListBox, P::kTimeEdit, P::kAnswerEdit}) {
        EXPECT_FALSE(rig.controls.IsEnabled(id)) << id;
    }
    EXPECT_TRUE(rig.controls.IsChecked(P::kTimeBox));

    rig.Click(P::kEnable);  // on again: the fields whose boxes are ticked come back
    EXPECT_TRUE(rig.controls.IsEnabled(P::kTimeEdit));
    EXPECT_TRUE(rig.controls.IsEnabled(P::kAnswerEdit));
    EXPECT_FALSE(rig.controls.IsEnabled(P::kCountEdit));

    rig.Click(P::kTimeBox);
    EXPECT_FALSE(rig.controls.IsEnabled(P::kTimeEdit));
}

// The rows are built by the tick, not by a load, and are built only once per page.
TEST(CallBackPage, TickingTheListBoxCreatesSixHundredLabelledEmptyRowsInOneGo) {
    Rig rig;
    rig.host.store.Set(kFirstEntry, "123");  // the box creates empty rows; only a load fills them
    rig.Click(P::kEnable);
    rig.Click(P::kListBox);
    ASSERT_EQ(rig.controls.RowCount(P::kGrid), 600);
    // Column 0 holds the position label, 1511 + row, after two leading spaces: row 0 gives "
    // 1511" and row 599 gives "  2110".
    EXPECT_EQ(rig.controls.Cell(P::kGrid, 0, 0), "  1511");
    EXPECT_EQ(rig.controls.Cell(P::kGrid, 599, 0), "  2110");
    EXPECT_EQ(rig.controls.Cell(P::kGrid, 0, 1), "");
    EXPECT_EQ(rig.counting.setRows, 1);
    EXPECT_EQ(rig.counting.rowEdits, 0);

    // Unticking and reticking must not rebuild: the cell at row 4 survives, and setRows stays at
    // 1.
    rig.controls.SetCell(P::kGrid, 4, 1, "44");
    rig.Click(P::kListBox);
    rig.Click(P::kListBox);
    EXPECT_EQ(rig.controls.Cell(P::kGrid, 4, 1), "44") << "an existing grid is kept";
    EXPECT_EQ(rig.counting.setRows, 1);
}

// The three values: which box and field, and the message when the number is out of range.
struct RangeCase {
    // Box to tick before the value counts; without the tick the value is ignored.
    int box;
    int edit;
    const char* text;
    // Expected CheckInput result for this text.
    bool valid;
};
constexpr const char* kTimeError = "Error: The Call Back Time must be between 2 and 99 seconds!";
constexpr const char* kCountError = "Error: The Call Back Nun Cout must be between 1 and 10!";
constexpr const char* kAnswerError = "Error: The Time to Answer Call Back must be between 1 and 99 seconds!";

// Boundary cases. Time accepts 2..99, count 1..10, answer 1..99. An empty edit, a leading space
// and letters all fail, while "5s" and "007" pass as 5 and 7, so digits are read from the start
// and trailing text is dropped.
const RangeCase kRanges[] = {
    {P::kTimeBox, P::kTimeEdit, "1", false},     {P::kTimeBox, P::kTimeEdit, "2", true},
    {P::kTimeBox, P::kTimeEdit, "99", true},     {P::kTimeBox, P::kTimeEdit, "100", false},
    {P::kTimeBox, P::kTimeEdit, "", false},      {P::kTimeBox, P::kTimeEdit, "abc", false},
    {P::kTimeBox, P::kTimeEdit, " 5", false},    {P::kTimeBox, P::kTimeEdit, "5s", true},
    {P::kTimeBox, P::kTimeEdit, "007", true},    {P::kCountBox, P::kCountEdit, "0", false},
    {P::kCountBox, P::kCountEdit, "1", true},    {P::kCountBox, P::kCountEdit, "10", true},
    {P::kCountBox, P::kCountEdit, "11", false},  {P::kCountBox, P::kCountEdit, "", false},
    {P::kAnswerBox, P::kAnswerEdit, "0", false}, {P::kAnswerBox, P::kAnswerEdit, "1", true},
    {P::kAnswerBox, P::kAnswerEdit, "99", true}, {P::kAnswerBox, P::kAnswerEdit, "100", false},
};

TEST(CallBackPage, ChecksEachTickedValueAgainstItsRange) {
    for (const RangeCase& c : kRanges) {
        SCOPED_TRACE("field " + std::to_string(c.edit) + " \"" + c.text + "\"");
        // A fresh Rig per case keeps message boxes and focus from one case out of the next.
        Rig rig;
        rig.TurnOnWithOneNumber();
        rig.Click(c.box);
        rig.controls.SetText(c.edit, c.text);

        EXPECT_EQ(rig.page->CheckInput(), c.valid);
        if (c.valid) {
            EXPECT_TRUE(rig.host.boxes.empty());
            continue;
        }
        // A failure shows exactly one error-icon box, records one page switch, then focuses the
        // bad edit and selects all of its text.
        ASSERT_EQ(rig.host.boxes.size(), 1u);
        EXPECT_EQ(rig.host.boxes[0].text, c.edit == P::kTimeEdit    ? kTimeError
                                          : c.edit == P::kCountEdit ? kCountError
                                                                    : kAnswerError);
        EXPECT_EQ(rig.host.boxes[0].title, "OXT Manager");
        EXPECT_EQ(rig.host.boxes[0].type, MB_ICONERROR);
        EXPECT_EQ(rig.host.shownPages, std::vector<int>{185});
        EXPECT_EQ(rig.controls.FocusedId(), c.edit);
        EXPECT_EQ(rig.controls.SelectedAllId(), c.edit);
    }
}

// The time box is unticked, so its bad "1" is skipped. The count error is reported and the answer
// error is not, and the bad "+1" in row 1 is not either, so value checks run in box order and
// before the grid check.
TEST(CallBackPage, UntickedValuesAreNotCheckedAndTheFirstFailureIsTheOnlyOneReported) {
    Rig rig;
    rig.TurnOnWithOneNumber();
    rig.controls.SetText(P::kTimeEdit, "1");  // box not ticked: ignored
    rig.Click(P::kCountBox);
    rig.controls.SetText(P::kCountEdit, "0");
    rig.Click(P::kAnswerBox);
    rig.controls.SetText(P::kAnswerEdit, "0");
    rig.controls.SetCell(P::kGrid, 1, 1, "+1");

    EXPECT_FALSE(rig.page->CheckInput());
    ASSERT_EQ(rig.host.boxes.size(), 1u);
    EXPECT_EQ(rig.host.boxes[0].text, kCountError);
}

// With call back off, CheckInput passes over bad values and a bad cell, and SaveToStore writes
// only the flag, "00"; every other entry keeps what was loaded.
TEST(CallBackPage, WithCallBackOffNothingIsCheckedAndOnlyTheFlagIsStored) {
    Rig rig;
    rig.host.store.Set(16539, "30");
    rig.host.store.Set(16540, "3");
    rig.host.store.Set(16545, "20");
    rig.host.store.Set(kFirstEntry + 7, "777");
    // The flag is loaded as on, so the Click below turns the page off rather than on.
    rig.host.store.Set(16517, "01");
    rig.page->LoadFromStore();
    rig.controls.SetText(P::kTimeEdit, "1");
    rig.controls.SetCell(P::kGrid, 7, 1, "+bad");
    rig.Click(P::kEnable);  // off

    EXPECT_TRUE(rig.page->CheckInput());
    EXPECT_TRUE(rig.host.boxes.empty());
    rig.page->SaveToStore();
    EXPECT_EQ(rig.host.store.Get(16517), "00");
    EXPECT_EQ(rig.host.store.Get(16539), "30");
    EXPECT_EQ(rig.host.store.Get(16540), "3");
    EXPECT_EQ(rig.host.store.Get(16545), "20");
    EXPECT_EQ(rig.host.store.Get(kFirstEntry + 7), "777");
}

// Three stages: the list box must be ticked, the grid must hold a number, and a ticked box with no
// grid passes.
TEST(CallBackPage, TheListBoxMustBeTickedAndTheListHoldANumber) {
    {
        Rig rig;
        rig.Click(P::kEnable);
        EXPECT_FALSE(rig.page->CheckInput());
        EXPECT_EQ(rig.host.LastBox(), "Please select the Call Back Number List box.");
        EXPECT_EQ(rig.host.shownPages, std::vector<int>{185});
    }
    {
        Rig rig;
        rig.Click(P::kEnable);
        rig.Click(P::kListBox);
        EXPECT_FALSE(rig.page->CheckInput());
        EXPECT_EQ(rig.host.LastBox(), "Please input a number in the Call Back Number List.");
        EXPECT_EQ(rig.host.shownPages, std::vector<int>{185});
        // On the no-number error the first row is selected, so the user lands at the top of the
        // list.
        EXPECT_EQ(rig.controls.SelectedRow(P::kGrid), 0);
    }
    {
        // Ticked, but the grid was never made (a box ticked through a load of an old page): passes.
        Rig rig;
        rig.Click(P::kEnable);
        // Ticked without OnClicked, so no rows are built; with zero rows there is no row to demand
        // a number from, and the check passes.
        rig.controls.SetChecked(P::kListBox, true);
        EXPECT_TRUE(rig.page->CheckInput());
        EXPECT_TRUE(rig.host.boxes.empty());
    }
}

// Rows are scanned from 0, and only the first bad row is reported, with position 1511 + row: row 0
// gives 1511, row 598 gives 2109, row 42 gives 1553.
TEST(CallBackPage, ReportsTheFirstBadRowWithItsPosition) {
    struct Case {
        int row;
        std::string text;
        const char* message;
    };
    // A plus sign and an inner space both fail the digits-only rule; twenty digits fail the length
    // rule, whose limit is 19.
    const Case cases[] = {
        {0, "+551", "Error: Only numbers (0,1,...,9) are allowed in the position  :1511!"},
        {598, "12 3", "Error: Only numbers (0,1,...,9) are allowed in the position  :2109!"},
        {42, std::string(20, '9'), "Error: Number of over 19 characters in the position 1553!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        Rig rig;
        rig.Click(P::kEnable);
        rig.Click(P::kListBox);
        rig.controls.SetCell(P::kGrid, c.row, 1, c.text);
        rig.controls.SetCell(P::kGrid, 599, 1, "*");  // a later bad row stays unreported
        EXPECT_FALSE(rig.page->CheckInput());
        ASSERT_EQ(rig.host.boxes.size(), 1u);
        EXPECT_EQ(rig.host.boxes[0].text, c.message);
        EXPECT_EQ(rig.host.shownPages, std::vector<int>{185});
        // Focus goes to the grid and the offending row is selected.
        EXPECT_EQ(rig.controls.FocusedId(), P::kGrid);
        EXPECT_EQ(rig.controls.SelectedRow(P::kGrid), c.row);
    }
}

// Exactly 19 digits is the largest length that passes, here in the last row.
TEST(CallBackPage, NineteenDigitsPass) {
    Rig rig;
    rig.Click(P::kEnable);
    rig.Click(P::kListBox);
    rig.controls.SetCell(P::kGrid, 599, 1, std::string(19, '9'));
    EXPECT_TRUE(rig.page->CheckInput());
}

// Every row's slot starts as "old" so each overwrite is visible. Ticked values are saved as typed,
// unticked ones as empty strings, and each grid row is written to 17000 + row, blanks included.
TEST(CallBackPage, SavesTickedValuesTheListInPlaceAndClearsTheRest) {
    Rig rig;
    for (int i = 0; i < 600; ++i) {
        rig.host.store.Set(kFirstEntry + i, "old");
    }
    rig.TurnOnWithOneNumber();
    rig.controls.SetCell(P::kGrid, 2, 1, "22");
    rig.controls.SetCell(P::kGrid, 599, 1, "2110");
    rig.Click(P::kCountBox);
    rig.controls.SetText(P::kCountEdit, "3");
    rig.controls.SetText(P::kTimeEdit, "50");  // box not ticked: stored empty

    ASSERT_TRUE(rig.page->CheckInput());
    rig.page->SaveToStore();
    // Saved as "01" while on; the off case saves "00".
    EXPECT_EQ(rig.host.store.Get(16517), "01");
    EXPECT_EQ(rig.host.store.Get(16539), "");
    // An unticked value is written as an empty entry, not left out of the store.
    EXPECT_TRUE(rig.host.store.Has(16539));
    EXPECT_EQ(rig.host.store.Get(16540), "3");
    EXPECT_EQ(rig.host.store.Get(16545), "");
    EXPECT_EQ(rig.host.store.Get(kFirstEntry), "5551234");
    EXPECT_EQ(rig.host.store.Get(kFirstEntry + 1), "");
    EXPECT_EQ(rig.host.store.Get(kFirstEntry + 2), "22");
    EXPECT_EQ(rig.host.store.Get(kFirstEntry + 598), "");
    EXPECT_EQ(rig.host.store.Get(kFirstEntry + 599), "2110");
}

// When the list is ticked but no grid was built, all 600 slots are still written, each as "".
TEST(CallBackPage, AGridNeverMadeSavesSixHundredEmptyEntries) {
    Rig rig;
    for (int i = 0; i < 600; ++i) {
        rig.host.store.Set(kFirstEntry + i, "old");
    }
    rig.Click(P::kEnable);
    rig.controls.SetChecked(P::kListBox, true);
    ASSERT_TRUE(rig.page->CheckInput());
    rig.page->SaveToStore();
    for (int i = 0; i < 600; ++i) {
        ASSERT_EQ(rig.host.store.Get(kFirstEntry + i), "") << kFirstEntry + i;
    }
}

// Only the answer time loses leading zeros and trailing text: "007" shows 7, "15s" shows 15, and
// "0" stays "0". The time value "05" is shown exactly as stored.
TEST(CallBackPage, LoadsValuesTicksTheirBoxesAndDropsLeadingZerosOfTheAnswerTime) {
    struct Case {
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {{"007", "7"}, {"30", "30"}, {"0", "0"}, {"15s", "15"}};
    for (const auto& c : cases) {
        Rig rig;
        // Flag "1" loads as on, so the boxes are enabled; only the boxes of stored values get
        // ticked, and 16540 is not set here, so the count box stays unticked.
        rig.host.store.Set(16517, "1");
        rig.host.store.Set(16539, "05");
        rig.host.store.Set(16545, c.stored);
        rig.page->LoadFromStore();
        EXPECT_EQ(rig.controls.GetText(P::kAnswerEdit), c.shown);
        EXPECT_TRUE(rig.controls.IsChecked(P::kAnswerBox));
        EXPECT_EQ(rig.controls.GetText(P::kTimeEdit), "05") << "only the answer time is rewritten";
        EXPECT_TRUE(rig.controls.IsChecked(P::kTimeBox));
        EXPECT_FALSE(rig.controls.IsChecked(P::kCountBox));
        EXPECT_TRUE(rig.controls.IsEnabled(P::kTimeEdit));
        EXPECT_TRUE(rig.controls.IsEnabled(P::kAnswerEdit));
        EXPECT_FALSE(rig.controls.IsEnabled(P::kCountEdit));
        EXPECT_TRUE(rig.controls.IsEnabled(P::kCountBox));
    }
}

// The grid is rebuilt on load when the flag is on or any number is stored: flag "00" with a number
// still ticks the list and fills 600 rows, and "00" with no numbers leaves it empty and unticked.
TEST(CallBackPage, LoadsTheListWhenItHoldsANumberOrCallBackIsOn) {
    struct Case {
        const char* flag;
        bool anyNumber;
        bool listTicked;
        int rows;
    };
    const Case cases[] = {
        {"01", true, true, 600},
        {"00", true, true, 600},
        {"02", false, true, 600},
        {"00", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + (c.anyNumber ? " with a number" : " empty"));
        Rig rig;
        rig.TurnOnWithOneNumber();  // whatever the page showed before is replaced
        rig.host.store.Set(16517, c.flag);
        if (c.anyNumber) {
            rig.host.store.Set(kFirstEntry + 599, "0123");
        }
        // Reset after setup, so the counters reflect only LoadFromStore's calls.
        rig.counting.setRows = rig.counting.rowEdits = 0;
        rig.page->LoadFromStore();
        EXPECT_EQ(rig.controls.IsChecked(P::kListBox), c.listTicked);
        ASSERT_EQ(rig.controls.RowCount(P::kGrid), c.rows);
        EXPECT_EQ(rig.counting.rowEdits, 0) << "rows are filled in one bulk call";
        if (c.rows > 0) {
            EXPECT_EQ(rig.counting.setRows, 1);
            EXPECT_EQ(rig.controls.Cell(P::kGrid, 0, 1), "");
            EXPECT_EQ(rig.controls.Cell(P::kGrid, 599, 0), "  2110");
            // A loaded number is kept exactly, leading zero included.
            EXPECT_EQ(rig.controls.Cell(P::kGrid, 599, 1), c.anyNumber ? "0123" : "");
        }
        // Any flag other than "00" counts as on, including "02".
        const bool on = std::string(c.flag) != "00";
        EXPECT_EQ(rig.controls.IsChecked(P::kEnable), on);
        EXPECT_EQ(rig.controls.IsEnabled(P::kListBox), on);
        // The time box is never ticked by this load, so its edit stays grey whatever the flag.
        EXPECT_FALSE(rig.controls.IsEnabled(P::kTimeEdit));
    }
}

// "1", "2" and "01" all load as on, and saving writes "01" in each case.
TEST(CallBackPage, AFlagLoadedTickedIsSavedBackAsZeroOne) {
    for (const char* stored : {"1", "2", "01"}) {
        Rig rig;
        rig.host.store.Set(16517, stored);
        // One stored number so that CheckInput passes and SaveToStore runs.
        rig.host.store.Set(kFirstEntry, "1");
        rig.page->LoadFromStore();
        EXPECT_TRUE(rig.controls.IsChecked(P::kEnable));
        ASSERT_TRUE(rig.page->CheckInput());
        rig.page->SaveToStore();
        EXPECT_EQ(rig.host.store.Get(16517), "01");
    }
}

// Order matters: the four value ids, a marker string, the 600 grid ids in row order, then a
// closing marker.
TEST(CallBackPage, AddsItsReadIds) {
    Rig rig;
    ReadLists lists;
    rig.page->AddReadIds(lists);
    std::vector<std::string> expected{"16517", "16539", "16540", "16545", "-O -B"};
    for (int id = 17000; id <= 17599; ++id) {
        expected.push_back(std::to_string(id));
    }
    expected.emplace_back("-O\t-E");
    EXPECT_EQ(lists.ids, expected);
}

// Captions and column titles are set at init; the five messages come from successive CheckInput
// calls on one page, each step removing the previous fault.
TEST(CallBackPage, SpeaksTheChosenLanguage) {
    struct Case {
        int language;
        std::vector<std::pair<int, const char*>> captions;
        std::vector<std::string> columns;
        const char* empty;
        const char* timeError;
        const char* selectList;
        const char* noNumber;
        const char* digits;
        const char* length;
    };
    const Case cases[] = {
        {kEnglish,
         {{P::kEnable, " Enable Call Back"},
          {P::kTimeBox, " Call Back Time"},
          {P::kCountBox, " Call Back Num Count"},
          {P::kAnswerBox, " Time to Answer Call Back"},
          {P::kListBox, " Call Back Number List"},
          {P::kTimeLabel, "Time:"},
          {P::kAnswerLabel, "Time:"},
          {P::kCountLabel, "Counter:"},
          {P::kTimeRange, "2 ~ 99 seconds"},
          {P::kAnswerRange, "1 ~ 99 seconds"},
          {P::kCountRange, "1 ~ 10"},
          {P::kLimitNote, "[at most 19 characters] "}},
         {"Position", "Call Back Number"},
         "Empty",
         kTimeError,
         "Please select the Call Back Number List box.",
         "Please input a number in the Call Back Number List.",
         "Error: Only numbers (0,1,...,9) are allowed in the position  :1512!",
         "Error: Number of over 19 characters in the position 1512!"},
        {kPortuguese,
         {{P::kEnable, "Habilitar call back"},
          {P::kTimeBox, "Tempo de call back"},
          {P::kCountBox, "Número de tentativas do call back"},
          {P::kAnswerBox, "Tempo de atendimento do call back"},
          {P::kListBox, "Inserir número na lista de call back"},
          {P::kTimeLabel, "Tempo:"},
          {P::kAnswerLabel, "Tempo:"},
          {P::kCountLabel, "Tentativas:"},
          {P::kTimeRange, "2~99 segundos"},
          {P::kAnswerRange, "1~99 segundos"},
          {P::kCountRange, "1 ~ 10"},
          {P::kLimitNote, "[Máximo de 19 caracteres]"}},
         {"Posição", "Número"},
         "Vazio",
         "Erro: O tempo de call back deve ser entre 2 e 99 segundos!",
         "Por favor. Selecione a opção Configurar lista de call back.",
         "Por favor, insira um número na lista de call back.",
         "Erro: Somente são permitidos números (0,1,...,9) na posição :1512!",
         "Erro: Número com mais de 19 caracteres na posição 1512!"},
        {kSpanish,
         {{P::kEnable, "Habilitar call back"},
          {P::kTimeBox, "Tiempo de call back"},
          {P::kCountBox, "Número de intentos del call back"},
          {P::kAnswerBox, "Tiempo de contestación del call back"},
          {P::kListBox, "Insertar números"},
          {P::kTimeLabel, "Tiempo:"},
          {P::kAnswerLabel, "Tiempo:"},
          {P::kCountLabel, "Intentos:"},
          {P::kTimeRange, "2~99 segundos"},
          {P::kAnswerRange, "1~99 segundos"},
          {P::kCountRange, "1 ~ 10"},
          {P::kLimitNote, "[Máximo de 19 caracteres]"}},
         {"Posición", "Número"},
         "Vacío",
         "Error: El tiempo de call back debe ser entre 2 y 99 segundos!",
         "Por favor seleccione la opción insertar números.",
         "Por favor introduzca un número en la lista de call back.",
         "Error: Sólo se permiten números (0,1,2,...,9) en la posición :1512!",
         "Error: Número de más de 19 caracteres en la posición 1512!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Rig rig(c.language);
        // Caption checks cover the boxes, the labels, the range texts and the limit note.
        for (const auto& [id, text] : c.captions) {
            EXPECT_EQ(rig.controls.GetText(id), text) << id;
        }
        EXPECT_EQ(rig.controls.ColumnTitles(P::kGrid), c.columns);
        EXPECT_EQ(rig.controls.EmptyText(P::kGrid), c.empty);

        rig.Click(P::kEnable);
        EXPECT_FALSE(rig.page->CheckInput());
        EXPECT_EQ(rig.host.LastBox(), c.selectList);
        rig.Click(P::kListBox);
        EXPECT_FALSE(rig.page->CheckInput());
        EXPECT_EQ(rig.host.LastBox(), c.noNumber);
        // Row 1, so each message reports position 1512.
        rig.controls.SetCell(P::kGrid, 1, 1, "1a");
        EXPECT_FALSE(rig.page->CheckInput());
        EXPECT_EQ(rig.host.LastBox(), c.digits);
        // Twenty digits pass the digits rule and fail only on length.
        rig.controls.SetCell(P::kGrid, 1, 1, std::string(20, '1'));
        EXPECT_FALSE(rig.page->CheckInput());
        EXPECT_EQ(rig.host.LastBox(), c.length);
        // The time box is ticked with an empty edit, which fails the range check; because value
        // checks run before the grid, the time error replaces the grid error.
        rig.Click(P::kTimeBox);
        EXPECT_FALSE(rig.page->CheckInput());
        EXPECT_EQ(rig.host.LastBox(), c.timeError);
    }
}

}  // namespace
}  // namespace oxt
