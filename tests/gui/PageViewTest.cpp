/*
 * Tests PageView, the widget set built from a PageTemplate, on a sample template with one control
 * of each kind. Parameterised cases apply the same operations to PageView and to MemoryControls
 * and compare what their Controls interfaces report. The operator tests attach a RecordingPage and
 * check several things: which operator actions reach the page's handlers and the Edited signal,
 * the typing filters, re-entry from a handler that rewrites text, and the Tab order.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <sstream>

#include "pages/MemoryControls.h"
#include "pages/PageBase.h"
#include "support/RecordingHost.h"
#include "widgets/ListGrid.h"
#include "widgets/PageView.h"

#include "FocusWalk.h"

namespace oxt {
namespace {

using K = ControlKind;

// Built once as a function-local static. Radio buttons 20/21 form group 1 and 22/23 form group 2.
// Edit 30 accepts only digits, up to 4. Edit 31 is masked, 32 is hidden and 33 is disabled. The
// grid is declared last but sits in row 0, column 2, spanning eight rows. The frame, declared
// first, spans rows 4 to 6 over two columns.
const PageTemplate& SampleTemplate() {
    static const PageTemplate t{
        900,
        {
            {.id = 80, .kind = K::GroupFrame, .caption = "Frame", .row = 4, .rowSpan = 3, .columnSpan = 2},
            {.id = 10, .kind = K::CheckBox, .caption = "Box", .row = 0},
            {.id = 20, .kind = K::RadioButton, .caption = "A", .row = 1, .radioGroup = 1},
            {.id = 21, .kind = K::RadioButton, .caption = "B", .row = 1, .column = 1, .radioGroup = 1},
            {.id = 22, .kind = K::RadioButton, .caption = "C", .row = 2, .radioGroup = 2},
            {.id = 23, .kind = K::RadioButton, .caption = "D", .row = 2, .column = 1, .radioGroup = 2},
            {.id = 30, .kind = K::Edit, .row = 3, .digitsOnly = true, .maxLength = 4},
            {.id = 31, .kind = K::Edit, .row = 3, .column = 1, .masked = true},
            {.id = 32, .kind = K::Edit, .row = 5, .hidden = true},
            {.id = 33, .kind = K::Edit, .row = 5, .column = 1, .disabled = true},
            {.id = 40, .kind = K::Static, .caption = "Label", .row = 6},
            {.id = 50, .kind = K::StyledButton, .caption = "Go", .row = 6, .column = 1},
            {.id = 60, .kind = K::DropDown, .row = 7},
            {.id = 70,
             .kind = K::ListGrid,
             .row = 0,
             .column = 2,
             .rowSpan = 8,
             .columns = {{"Position", 50}, {"Number", 150}}},
        }};
    return t;
}

// Records what reaches the page's handlers; a text change may set texts itself, as real pages do.
class RecordingPage final : public PageBase {
  public:
    using PageBase::PageBase;
    // Matches the 900 given as the template's first value.
    int DialogId() const override { return 900; }
    const PageTemplate& Template() const override { return SampleTemplate(); }
    void OnClicked(int id) override { clicks.push_back(id); }
    // Records the id before calling the optional hook, so a hook that changes the text still
    // leaves one entry per change that reaches the page.
    void OnTextChanged(int id) override {
        edits.push_back(id);
        if (onTextChanged) {
            onTextChanged(id);
        }
    }
    std::vector<int> clicks;
    std::vector<int> edits;
    std::function<void(int)> onTextChanged;
};

// The same operations on the real widgets and on MemoryControls (the model every page test uses)
// must leave the same observable state.
struct FaithfulCase {
    const char* name;
    std::function<void(Controls&)> act;
    std::function<std::string(const Controls&)> observe;
};

// Lets gtest print a case by its name.
void PrintTo(const FaithfulCase& c, std::ostream* os) {
    *os << c.name;
}

// Gives one '1' or '0' per id in the given order, e.g. 21 checked in group 1 and 22 checked in
// group 2 read "0110" for {20, 21, 22, 23}.
std::string Checks(const Controls& c, std::initializer_list<int> ids) {
    std::string out;
    for (int id : ids) {
        out += c.IsChecked(id) ? '1' : '0';
    }
    return out;
}

// Lists the row count, the selected row and both cells of every row, then reads row 99 and column
// 7, so both implementations must agree on reads outside the grid.
std::string Grid(const Controls& c) {
    std::ostringstream out;
    out << c.RowCount(70) << " rows, selected " << c.SelectedRow(70) << ":";
    for (int r = 0; r < c.RowCount(70); ++r) {
        out << " [" << c.Cell(70, r, 0) << "|" << c.Cell(70, r, 1) << "]";
    }
    out << " outside [" << c.Cell(70, 99, 1) << "|" << c.Cell(70, 0, 7) << "]";
    return out.str();
}

// Sums up a drop-down as its item count, its selected index and its text.
std::string Drop(const Controls& c) {
    std::ostringstream out;
    out << c.Items(60).size() << " items, selection " << c.Selection(60) << ", text '" << c.GetText(60)
        << "'";
    return out.str();
}

const FaithfulCase kFaithfulCases[] = {
    {"CheckBoxRoundTrip", [](Controls& c) { c.SetChecked(10, true); },
     [](const Controls& c) { return Checks(c, {10}); }},
    {"RadioClearsOnlyItsOwnGroup",
     [](Controls& c) {
         c.SetChecked(20, true);
         c.SetChecked(22, true);
         // 21 is checked last; only 20, in the same group, may lose its check, while 22 in the
         // other group keeps it.
         c.SetChecked(21, true);
     },
     [](const Controls& c) {
         return Checks(c, {20, 21, 22, 23});
     }},
    {"RadioOfAGroupCanBeCleared",
     [](Controls& c) {
         c.SetChecked(20, true);
         // Unchecking a radio button directly must work, even though a click cannot do it.
         c.SetChecked(20, false);
     },
     [](const Controls& c) {
         return Checks(c, {20, 21});
     }},
    {"EditKeepsWhatTheProgramSetsBeyondItsRules", [](Controls& c) { c.SetText(30, "12a456789"); },
     [](const Controls& c) { return c.GetText(30); }},
    {"CaptionsReadBackAndChange",
     [](Controls& c) {
         // Checks that SetText changes the captions of a check box and a frame.
         c.SetText(10, "Caixa");
         c.SetText(80, "Quadro");
     },
     [](const Controls& c) {
         // Reads back both changed captions and the unchanged captions of the static text and the
         // button.
         return c.GetText(10) + "/" + c.GetText(40) + "/" + c.GetText(50) + "/" + c.GetText(80);
     }},
    {"TemplateHiddenAndDisabled", [](Controls&) {},
     [](const Controls& c) {
         // std::to_string of a bool gives "0" or "1", so the four states form a four-digit string.
         return std::to_string(c.IsVisible(32)) + std::to_string(c.IsEnabled(33)) +
                std::to_string(c.IsVisible(30)) + std::to_string(c.IsEnabled(30));
     }},
    {"ShowAndEnable",
     [](Controls& c) {
         c.SetVisible(32, true);
         c.SetEnabled(33, true);
         c.SetVisible(30, false);
         c.SetEnabled(30, false);
     },
     [](const Controls& c) {
         return std::to_string(c.IsVisible(32)) + std::to_string(c.IsEnabled(33)) +
                std::to_string(c.IsVisible(30)) + std::to_string(c.IsEnabled(30));
     }},
    {"DropDownItemsStartUnchosen",
     [](Controls& c) {
         // Items alone must leave no item chosen.
         c.SetItems(60, {"05", "10", "15"});
     },
     Drop},
    {"DropDownTextChoosesItsItem",
     [](Controls& c) {
         c.SetItems(60, {"05", "10", "15"});
         // Text equal to an item's text must select that item.
         c.SetText(60, "10");
     },
     Drop},
    {"DropDownTextWithoutItem",
     [](Controls& c) {
         c.SetItems(60, {"05", "10", "15"});
         c.SetSelection(60, 2);
         // Text that matches no item comes after a valid selection, so the two must agree on both
         // the resulting index and the text.
         c.SetText(60, "07");
     },
     Drop},
    {"DropDownSelectionOutOfRange",
     [](Controls& c) {
         c.SetItems(60, {"05", "10"});
         c.SetSelection(60, 1);
         // An index past the two items comes after a valid one; the observation shows whether the
         // earlier selection is kept.
         c.SetSelection(60, 5);
     },
     Drop},
    {"GridRowsAndCells",
     [](Controls& c) {
         c.SetRows(70, {{"0811", ""}, {"0812", "123"}, {"0813", ""}});
         c.SetCell(70, 2, 1, "456");
         // Row 9 does not exist among the three rows; this cell write must change nothing.
         c.SetCell(70, 9, 1, "lost");
         // Inserting takes only the first cell's text, so the other cell of the new row comes from
         // the implementation.
         c.InsertRow(70, "0814");
         c.SelectRow(70, 1);
     },
     Grid},
    {"GridResetClearsSelection",
     [](Controls& c) {
         c.SetRows(70, {{"1", "a"}, {"2", "b"}});
         c.SelectRow(70, 1);
         // Replacing the rows after a selection shows whether the selection outlives the reset.
         c.SetRows(70, {{"3", "c"}});
     },
     Grid},
    {"GridDeleteAllRows",
     [](Controls& c) {
         c.SetRows(70, {{"1", "a"}, {"2", "b"}});
         c.SelectRow(70, 0);
         // Selecting before deleting makes the read-back selection show what an empty grid
         // reports.
         c.DeleteAllRows(70);
     },
     Grid},
};

class PageViewFaithful : public testing::TestWithParam<FaithfulCase> {};

// Each case gets fresh instances of both, and the observations are compared as strings, so a
// failure prints both readings side by side.
TEST_P(PageViewFaithful, MatchesMemoryControls) {
    const FaithfulCase& c = GetParam();
    MemoryControls memory(SampleTemplate());
    PageView view(SampleTemplate());
    c.act(memory);
    c.act(view);
    EXPECT_EQ(c.observe(view), c.observe(memory));
}

INSTANTIATE_TEST_SUITE_P(Controls, PageViewFaithful, testing::ValuesIn(kFaithfulCases),
                         [](const auto& info) { return std::string(info.param.name); });

class PageViewOperator : public testing::Test {
  protected:
    // The page is attached before the window is shown, so every operator event in a test reaches
    // it.
    void SetUp() override {
        m_view.Attach(&m_page);
        m_view.resize(600, 400);
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    }
    template <class W>
    W* Get(int id) {
        auto* w = m_view.findChild<W*>(QStringLiteral("ctl_%1").arg(id));
        EXPECT_NE(w, nullptr) << "ctl_" << id;
        return w;
    }

    test::RecordingHost m_host;
    // Declared before m_page because the page is built on the view, so the view is constructed
    // first and destroyed last.
    PageView m_view{SampleTemplate()};
    RecordingPage m_page{m_host, m_view};
};

// Every declared id resolves by name and by Widget() to the same widget; an unknown id throws
// std::out_of_range and is not treated as a missing control.
TEST_F(PageViewOperator, EveryControlIsNamedByItsId) {
    for (const auto& decl : SampleTemplate().controls) {
        QWidget* w = m_view.findChild<QWidget*>(QStringLiteral("ctl_%1").arg(decl.id));
        ASSERT_NE(w, nullptr) << decl.id;
        EXPECT_EQ(w, m_view.Widget(decl.id));
    }
    EXPECT_EQ(m_view.palette().color(QPalette::Window), QColor(234, 234, 234));
    EXPECT_THROW(m_view.IsChecked(12345), std::out_of_range);
}

TEST_F(PageViewOperator, ClicksReachThePageButProgramChangesDoNot) {
    m_view.SetChecked(10, true);
    m_view.SetChecked(20, true);
    // Changes made by the program must not call OnClicked.
    EXPECT_TRUE(m_page.clicks.empty());

    // Clicks the indicator; the box was set checked above, so the click unchecks it.
    QTest::mouseClick(Get<QCheckBox>(10), Qt::LeftButton, {}, QPoint(4, 8));
    EXPECT_FALSE(m_view.IsChecked(10)) << "the box flips before the page hears of it";
    // Clicking 21 checks it and clears 20 in its group.
    QTest::mouseClick(Get<QWidget>(21), Qt::LeftButton, {}, QPoint(4, 8));
    EXPECT_TRUE(m_view.IsChecked(21));
    EXPECT_FALSE(m_view.IsChecked(20));
    QTest::mouseClick(Get<QWidget>(50), Qt::LeftButton);
    // Only the three operator clicks are recorded, in order; the earlier program changes are not.
    EXPECT_EQ(m_page.clicks, (std::vector<int>{10, 21, 50}));
}

TEST_F(PageViewOperator, TypingKeepsDigitsAndTheLengthLimit) {
    auto* edit = Get<QLineEdit>(30);
    edit->setFocus();
    QTest::keyClicks(edit, "1a2+3 456");
    // From "1a2+3 456" the letters, sign and space are refused and the 4-character limit stops
    // after 1234, so 5 and 6 are dropped too.
    EXPECT_EQ(m_view.GetText(30), "1234");
    EXPECT_EQ(m_page.edits, (std::vector<int>(4, 30))) << "one change per accepted key";

    // A loaded text that breaks the rules stays; the operator may still shorten it.
    m_view.SetText(30, "9x87654");
    QTest::keyClick(edit, Qt::Key_End);
    // A new digit is refused because the text is already past 4 characters.
    QTest::keyClick(edit, Qt::Key_1);
    EXPECT_EQ(m_view.GetText(30), "9x87654");
    // Backspace still shortens the text that breaks the rules.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(m_view.GetText(30), "9x8765");

    EXPECT_EQ(Get<QLineEdit>(31)->echoMode(), QLineEdit::Password);
    QTest::keyClicks(Get<QLineEdit>(31), "ab;c");
    EXPECT_EQ(m_view.GetText(31), "ab;c") << "no filter without digits-only";
}

TEST_F(PageViewOperator, AHandlerThatSetsTheTextIsNotCalledAgain) {
    // As the Prefix page does: rewrite the text on every change and put the caret at the end.
    m_page.onTextChanged = [this](int id) {
        // Typing "1" becomes "1;" with the caret at 2; then "2" gives "1;2", rewritten to "1;2;"
        // with the caret at 4.
        m_view.SetText(id, m_view.GetText(id) + ";");
        m_view.SetCaretToEnd(id);
    };
    auto* edit = Get<QLineEdit>(31);
    edit->setFocus();
    QTest::keyClicks(edit, "12");
    // The handler's own SetText must not call OnTextChanged again, so there is exactly one entry
    // per key.
    EXPECT_EQ(m_page.edits, (std::vector<int>{31, 31}));
    EXPECT_EQ(m_view.GetText(31), "1;2;");
    EXPECT_EQ(edit->cursorPosition(), 4);
}

TEST_F(PageViewOperator, ChoosingADropDownItemIsAChange) {
    m_view.SetItems(60, {"05", "10", "15"});
    m_view.SetSelection(60, 0);
    // A program selection is not a change for the page.
    EXPECT_TRUE(m_page.edits.empty());
    auto* combo = Get<QComboBox>(60);
    combo->setFocus();
    // Down moves from item 0 to "10", which counts as one change.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(m_view.GetText(60), "10");
    EXPECT_EQ(m_page.edits, (std::vector<int>{60}));
}

TEST_F(PageViewOperator, WhatTheOperatorChangesIsAnEditAndNothingElseIs) {
    // Counts the view's Edited signals.
    QSignalSpy edited(&m_view, &PageView::Edited);
    // What the program sets, and a command button.
    m_view.SetChecked(10, true);
    m_view.SetText(30, "12");
    m_view.SetItems(60, {"05", "10"});
    m_view.SetSelection(60, 0);
    m_view.SetRows(70, {{"0001", "555"}});
    m_view.SetCell(70, 0, 1, "556");
    // A command button is not an edit either.
    QTest::mouseClick(Get<QWidget>(50), Qt::LeftButton);
    EXPECT_EQ(edited.count(), 0);

    QTest::mouseClick(Get<QCheckBox>(10), Qt::LeftButton, {}, QPoint(4, 8));
    EXPECT_EQ(edited.count(), 1) << "a check box";
    QTest::mouseClick(Get<QWidget>(21), Qt::LeftButton, {}, QPoint(4, 8));
    EXPECT_EQ(edited.count(), 2) << "a radio button";
    QTest::keyClicks(Get<QLineEdit>(30), "3");
    EXPECT_EQ(edited.count(), 3) << "a text";
    auto* combo = Get<QComboBox>(60);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(edited.count(), 4) << "a drop-down choice";
    // A cell committed by the grid's editor: the same text changes nothing, another one does.
    auto& model = Get<ListGrid>(70)->Model();
    // Writes the cell through the model as an editor commit would; the same text as before must
    // not emit Edited.
    model.setData(model.index(0, 1), QStringLiteral("556"), Qt::EditRole);
    EXPECT_EQ(edited.count(), 4) << "a cell left as it was";
    model.setData(model.index(0, 1), QStringLiteral("557"), Qt::EditRole);
    EXPECT_EQ(edited.count(), 5) << "a cell";
}

// FocusWalk starts at 10 and takes 8 Tab steps, so nine names include the start and end back on
// it. The frame and static text take no focus stop. 32 and 33 are skipped.
TEST_F(PageViewOperator, TabVisitsTheFieldsInReadingOrderWhateverTheirDeclaredOrder) {
    m_view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_view));
    // The grid is declared last but sits in the first row; Tab leaves it rather than walking its cells.
    // A group of radio buttons is one stop (the arrows move within it); 32 (hidden) and 33 (disabled)
    // are passed by.
    EXPECT_EQ(test::FocusWalk(Get<QWidget>(10), 8),
              (std::vector<std::string>{"ctl_10", "ctl_70", "ctl_20", "ctl_22", "ctl_30", "ctl_31", "ctl_50",
                                        "ctl_60", "ctl_10"}));
}

// 33 is enabled before it is selected and focused; the focus may arrive only after events are
// processed, hence the wait.
TEST_F(PageViewOperator, SelectAllAndFocusReachTheEdit) {
    m_view.SetText(33, "5678");
    m_view.SetEnabled(33, true);
    m_view.SelectAll(33);
    m_view.SetFocus(33);
    auto* edit = Get<QLineEdit>(33);
    EXPECT_EQ(edit->selectedText(), "5678");
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));
}

}  // namespace
}  // namespace oxt
