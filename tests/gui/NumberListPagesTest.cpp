/*
 * Drives the two number list pages, the outgoing black list and the call back list, on real
 * widgets built from their templates, with a recording host in place of the main window and a
 * store of numbered parameters. The tests cover the grid's texts and context menu in three
 * languages, the fifty labelled positions filled when the black list is ticked, and a 600-row call
 * back list loaded and saved in place. They also check cells as they are typed, pasted and saved,
 * and paste and clear from the grid's menu. A ModalWatcher records and dismisses any dialog that
 * paste or clear opens, so no test blocks on one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>

#include "pages/CallBackPage.h"
#include "pages/ForbidsOutgoingPage.h"
#include "pages/PageTable.h"
#include "support/RecordingHost.h"
#include "widgets/ListGrid.h"
#include "widgets/PageView.h"

#include "ModalWatcher.h"

namespace oxt {
namespace {

// One page as the main window builds it: its widgets from its template, the page on them, initialised.
struct PageOnWidgets {
    PageOnWidgets(int dialogId, int language) {
        host.language = language;
        view = std::make_unique<PageView>(PageTemplateFor(dialogId));
        page = CreatePage(dialogId, host, *view);
        view->Attach(page.get());
        page->OnInitDialog();
        // Real size and visibility give the widgets geometry for the tests that click or wait for
        // the window to be exposed.
        view->resize(640, 480);
        view->show();
    }
    // Controls are named "ctl_" followed by their numeric id; the result is null when the template
    // has no such control.
    ListGrid* Grid(int id) const { return view->findChild<ListGrid*>(QStringLiteral("ctl_%1").arg(id)); }

    test::RecordingHost host;
    std::unique_ptr<PageView> view;
    // Members are destroyed in reverse order, so the page goes before the view it was attached to,
    // and the host goes last.
    std::unique_ptr<PageBase> page;
};

struct LanguageCase {
    int language;
    QString empty;
    QStringList titles;
    QString blackListCaption;
    QStringList actions;  // the grid's context menu
};

// gtest uses this overload to label a parameter in test output.
void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << "language " << c.language;
}

class NumberListGridLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(NumberListGridLanguage, FreshGridShowsItsEmptyTextAndTitles) {
    const LanguageCase& c = GetParam();
    PageOnWidgets p(ForbidsOutgoingPage::kDialogId, c.language);
    ListGrid* grid = p.Grid(ForbidsOutgoingPage::kGrid);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->RowCount(), 0);
    EXPECT_EQ(grid->EmptyText(), c.empty);
    EXPECT_EQ(grid->ColumnTitles(), c.titles);
    EXPECT_EQ(p.view->findChild<QCheckBox*>("ctl_1386")->text(), c.blackListCaption);
    EXPECT_EQ(grid->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList actions;
    for (const QAction* action : grid->actions()) {
        actions << action->text();
    }
    EXPECT_EQ(actions, c.actions);
}

// The last argument names each instance by its language number.
INSTANTIATE_TEST_SUITE_P(
    Languages, NumberListGridLanguage,
    testing::Values(
        LanguageCase{1,
                     "Empty",
                     {"Position", "Prefix/Number"},
                     "Enable Black List(Outgoing)",
                     {"Paste", "Clear list"}},
        LanguageCase{2, "Vazio", {"Posição", "Prefixo/Número"}, "Black List", {"Colar", "Limpar lista"}},
        LanguageCase{3, "Vacío", {"Posición", "Prefijo/Número"}, "Black List", {"Pegar", "Borrar lista"}}),
    [](const auto& info) { return std::to_string(info.param.language); });

TEST(NumberListPageOnWidgets, TickingTheBlackListFillsFiftyLabelledRows) {
    PageOnWidgets p(ForbidsOutgoingPage::kDialogId, 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.view.get()));
    auto* box = p.view->findChild<QCheckBox*>("ctl_1386");
    ASSERT_NE(box, nullptr);
    // The click lands 4 pixels from the left edge at mid-height, where the check indicator sits.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    ASSERT_TRUE(box->isChecked());

    ListGrid* grid = p.Grid(ForbidsOutgoingPage::kGrid);
    ASSERT_EQ(grid->RowCount(), 50);
    // Fifty positions numbered from 0811: row 49 is 0811 + 49 = 0860.
    EXPECT_EQ(grid->Cell(0, 0), "0811");
    EXPECT_EQ(grid->Cell(49, 0), "0860");
    for (int r = 0; r < 50; ++r) {
        ASSERT_EQ(grid->Cell(r, 1), "") << r;
    }

    // An operator's entry survives unticking and ticking again: the grid is filled only once.
    grid->SetCell(3, 1, "5551234");
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    // These two clicks untick and then tick again; a second fill would blank row 3.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    EXPECT_EQ(grid->Cell(3, 1), "5551234");
}

TEST(NumberListPageOnWidgets, BadCellIsReportedSelectedAndFocused) {
    PageOnWidgets p(ForbidsOutgoingPage::kDialogId, 1);
    p.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(p.view.get()));
    p.page->LoadFromStore();
    ListGrid* grid = p.Grid(ForbidsOutgoingPage::kGrid);
    // Row 7 is position 0818 (0811 + 7), which the expected message names, spacing included.
    grid->SetCell(7, 1, "12+3");
    EXPECT_FALSE(p.page->CheckInput());
    EXPECT_EQ(p.host.LastBox(), "Error: Only numbers (0,1,2,...,9) are allowed in the position  0818!");
    EXPECT_EQ(grid->SelectedRow(), 7);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(7, 1)) << "on the cell to correct";
    EXPECT_EQ(QApplication::focusWidget(), grid);
    // The host records the page it was asked to bring up, so the operator sees the bad cell.
    EXPECT_EQ(p.host.shownPages, (std::vector<int>{ForbidsOutgoingPage::kDialogId}));
}

TEST(NumberListPageOnWidgets, CallBackLoadsSixHundredRows) {
    PageOnWidgets p(CallBackPage::kDialogId, 1);
    // The list's entries are stored at 17000 + row, so row 599 is key 17599.
    p.host.store.Set(16517, "01");  // call back on: the list is saved too
    for (int i = 0; i < CallBackPage::kListSize; ++i) {
        p.host.store.Set(17000 + i, std::to_string(5550000 + i));
    }
    p.page->LoadFromStore();
    ListGrid* grid = p.Grid(CallBackPage::kGrid);
    ASSERT_EQ(grid->RowCount(), 600);
    EXPECT_EQ(grid->Cell(599, 1), "5550599");

    // And back: every cell reaches the store in place.
    grid->SetCell(598, 1, "");
    // Emptying row 598 must write an empty value to 17598, and 17599 keeping its number shows that
    // the later rows did not shift up.
    p.page->SaveToStore();
    EXPECT_EQ(p.host.store.Get(17598), "");
    EXPECT_EQ(p.host.store.Get(17599), "5550599");
}

// ---- Cells are checked by the page's own rule while they are typed ----

struct TypedCase {
    const char* name;
    int dialogId;
    int gridId;
    int language;
    int row;
    const char* typed;
    std::optional<std::string> refusal;  // what Save reports for it, and the cell's tip shows
};

void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.name;
}

// The expected messages are matched word for word. Rows map to positions from 0811, so row 0 is
// 0811. Twenty digits are refused because the rule allows at most 19, which the last case,
// accepted, sits exactly on.
const TypedCase kTypedCases[] = {
    {"Sign", ForbidsOutgoingPage::kDialogId, ForbidsOutgoingPage::kGrid, 1, 7, "12+3",
     "Error: Only numbers (0,1,2,...,9) are allowed in the position  0818!"},
    {"TwentyDigits", ForbidsOutgoingPage::kDialogId, ForbidsOutgoingPage::kGrid, 2, 0, "12345678901234567890",
     "Erro: Número com mais de 19 caracteres na posição 0811!"},
    {"CallBackLetter", CallBackPage::kDialogId, CallBackPage::kGrid, 3, 2, "555a",
     "Error: Sólo se permiten números (0,1,2,...,9) en la posición :1513!"},
    {"NineteenDigits", ForbidsOutgoingPage::kDialogId, ForbidsOutgoingPage::kGrid, 1, 3,
     "1234567890123456789", std::nullopt},
};

class TypedCell : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedCell, IsMarkedWithTheRuleAsTypedAndWhenCommittedAndUnmarkedWhenCorrected) {
    const TypedCase& c = GetParam();
    PageOnWidgets p(c.dialogId, c.language);
    p.host.store.Set(16517, "01");  // call back on, so its list is built
    // The edited row must exist before its model index is taken, so the store is loaded first.
    p.page->LoadFromStore();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.view.get()));
    ListGrid* grid = p.Grid(c.gridId);
    const QModelIndex cell = grid->model()->index(c.row, 1);
    const auto tip = [&] { return grid->model()->data(cell, Qt::ToolTipRole).toString().toStdString(); };
    // A cell counts as tinted when the model gives any background for it at all.
    const auto tinted = [&] { return grid->model()->data(cell, Qt::BackgroundRole).isValid(); };

    grid->setFocus();
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    // The inline editor is a QLineEdit under the grid; its "refused" property and tooltip follow
    // the check after every key.
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->property("refused").toBool()) << "an empty cell passes the check";
    QTest::keyClicks(editor, c.typed);
    EXPECT_EQ(editor->property("refused").toBool(), c.refusal.has_value());
    EXPECT_EQ(editor->toolTip().toStdString(), c.refusal.value_or(""));
    QTest::keyClick(editor, Qt::Key_Return);
    // The commit can arrive through the event loop, so the test waits until the model holds the
    // typed text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->Cell(c.row, 1) == c.typed; }));
    EXPECT_EQ(tinted(), c.refusal.has_value());

    if (c.refusal) {
        // The committed cell's tip is its text, then a newline, then the refusal.
        EXPECT_EQ(tip(), std::string(c.typed) + "\n" + *c.refusal);
        // Save refuses it as before, with the same words, and brings its row up.
        grid->SelectRow(-1);
        EXPECT_FALSE(p.page->CheckInput());
        EXPECT_EQ(p.host.LastBox(), *c.refusal);
        EXPECT_EQ(grid->SelectedRow(), c.row);
    } else {
        EXPECT_TRUE(p.page->CheckInput());
    }

    // Corrected in the editor, the mark goes as the last wrong character does.
    grid->edit(cell);
    editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Typing over the selection replaces the bad text with a valid number.
    editor->selectAll();
    QTest::keyClicks(editor, "555");
    EXPECT_FALSE(editor->property("refused").toBool());
    EXPECT_EQ(editor->toolTip(), "");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->Cell(c.row, 1) == "555"; }));
    EXPECT_FALSE(tinted());
    EXPECT_EQ(tip(), "555");
}

INSTANTIATE_TEST_SUITE_P(Cells, TypedCell, testing::ValuesIn(kTypedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Paste and clear ----

struct PasteCase {
    const char* name;
    bool built;      // the page has filled its fifty positions
    int currentRow;  // -1: none
    const char* clipboard;
    std::vector<std::pair<int, std::string>> cells;  // row, number afterwards
    int rows;                                        // rows afterwards
    std::string box;                                 // told afterwards, "" for nothing
    bool edited = true;
};

void PrintTo(const PasteCase& c, std::ostream* os) {
    *os << c.name;
}

// Blank lines are skipped and whitespace is trimmed: "111", "  222 \t" and "333" land in rows 3 to
// 5 from current row 3, and rows 2 and 6 stay empty. From row 47 only rows 47 to 49 remain, so
// "1", "2" and "3" fit and the three non-blank lines "4", "5" and "6" are reported as left out. A
// clipboard of blank lines pastes nothing and raises no Edited.
const PasteCase kPasteCases[] = {
    {"LinesFromTheCurrentRow",
     true,
     3,
     "111\r\n\r\n  222 \t\r\n\n333",
     {{2, ""}, {3, "111"}, {4, "222"}, {5, "333"}, {6, ""}},
     50,
     ""},
    {"NoCurrentRowStartsAtTheTop", true, -1, "111\n222\n", {{0, "111"}, {1, "222"}, {2, ""}}, 50, ""},
    {"EmptyListGetsLabelledRows", false, -1, "111\r\n222", {{0, "111"}, {1, "222"}}, 2, ""},
    {"BeyondTheMaximum",
     true,
     47,
     "1\n2\n3\n4\n\n5\n6",
     {{46, ""}, {47, "1"}, {48, "2"}, {49, "3"}},
     50,
     "The list is full: 3 pasted line(s) were left out."},
    {"BlankLinesOnly", true, 0, " \r\n\n\t", {{0, ""}}, 50, "", false},
};

class PasteIntoList : public testing::TestWithParam<PasteCase> {};

TEST_P(PasteIntoList, EachLineFillsOneRowUpToTheListsMaximum) {
    const PasteCase& c = GetParam();
    PageOnWidgets p(ForbidsOutgoingPage::kDialogId, 1);
    if (c.built) {
        p.page->LoadFromStore();
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.view.get()));
    ListGrid* grid = p.Grid(ForbidsOutgoingPage::kGrid);
    grid->setFocus();
    // With a row of -1 the index is invalid, so the grid has no current row.
    grid->setCurrentIndex(grid->model()->index(c.currentRow, 1));
    QSignalSpy edited(p.view.get(), &PageView::Edited);
    // The watcher is created before the paste so the full-list box is recorded and dismissed
    // instead of waiting for a click.
    test::ModalWatcher boxes;
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));

    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(grid->RowCount(), c.rows);
    for (const auto& [row, number] : c.cells) {
        EXPECT_EQ(grid->Cell(row, 1).toStdString(), number) << "row " << row;
    }
    if (!c.built) {
        // An unbuilt grid grows only as many rows as are pasted, labelled from 0811.
        EXPECT_EQ(grid->Cell(1, 0), "0812") << "added rows are labelled like the page's";
    }
    EXPECT_EQ(boxes.LastText(), c.box);
    EXPECT_EQ(edited.count(), c.edited ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PasteIntoList, testing::ValuesIn(kPasteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NumberListPageOnWidgets, PastedCellsAreCheckedLikeTypedOnes) {
    PageOnWidgets p(ForbidsOutgoingPage::kDialogId, 1);
    p.page->LoadFromStore();
    ListGrid* grid = p.Grid(ForbidsOutgoingPage::kGrid);
    // The second line holds a '-' and lands in row 1, position 0812, so only that cell is tinted
    // and given the refusal.
    grid->PasteText("5551234\n555-1234");
    const auto* model = grid->model();
    EXPECT_FALSE(model->data(model->index(0, 1), Qt::BackgroundRole).isValid());
    EXPECT_TRUE(model->data(model->index(1, 1), Qt::BackgroundRole).isValid());
    EXPECT_THAT(model->data(model->index(1, 1), Qt::ToolTipRole).toString().toStdString(),
                testing::HasSubstr("Only numbers (0,1,2,...,9) are allowed in the position  0812"));
}

// Clear list is a deliberate choice from the grid's own menu: it asks nothing, and the window's
// question before discarding unsaved edits still guards what it removed.
TEST(ClearList, RemovesEveryRowAsAnEditOnlyWhenThereWereRows) {
    // The lists are empty, two blank rows, and two rows holding one number; Edited must fire for
    // both non-empty lists, even when every cell is blank.
    const std::vector<std::vector<std::vector<std::string>>> lists = {
        {}, {{"0811", ""}, {"0812", ""}}, {{"0811", ""}, {"0812", "5551234"}}};
    for (const auto& rows : lists) {
        PageOnWidgets p(ForbidsOutgoingPage::kDialogId, 2);
        ListGrid* grid = p.Grid(ForbidsOutgoingPage::kGrid);
        grid->SetRows(rows);
        QSignalSpy edited(p.view.get(), &PageView::Edited);
        test::ModalWatcher boxes;

        // The action is found by its object name and triggered directly, without opening the menu.
        grid->findChild<QAction*>("clearAction")->trigger();

        EXPECT_TRUE(boxes.seen.empty());
        EXPECT_EQ(grid->RowCount(), 0);
        EXPECT_EQ(edited.count(), rows.empty() ? 0 : 1);
    }
}

}  // namespace
}  // namespace oxt
