#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <memory>

#include "pages/CallBackPage.h"
#include "pages/ForbidsOutgoingPage.h"
#include "pages/PageTable.h"
#include "support/RecordingHost.h"
#include "widgets/ListGrid.h"
#include "widgets/PageView.h"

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
        view->resize(640, 480);
        view->show();
    }
    ListGrid* Grid(int id) const { return view->findChild<ListGrid*>(QStringLiteral("ctl_%1").arg(id)); }

    test::RecordingHost host;
    std::unique_ptr<PageView> view;
    std::unique_ptr<PageBase> page;
};

struct LanguageCase {
    int language;
    QString empty;
    QStringList titles;
    QString blackListCaption;
};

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
}

INSTANTIATE_TEST_SUITE_P(
    Languages, NumberListGridLanguage,
    testing::Values(LanguageCase{1, "Empty", {"Position", "Prefix/Number"}, "Enable Black List(Outgoing)"},
                    LanguageCase{2, "Vazio", {"Posição", "Prefixo/Número"}, "Black List"},
                    LanguageCase{3, "Vacío", {"Posición", "Prefijo/Número"}, "Black List"}),
    [](const auto& info) { return std::to_string(info.param.language); });

TEST(NumberListPageOnWidgets, TickingTheBlackListFillsFiftyLabelledRows) {
    PageOnWidgets p(ForbidsOutgoingPage::kDialogId, 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.view.get()));
    auto* box = p.view->findChild<QCheckBox*>("ctl_1386");
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    ASSERT_TRUE(box->isChecked());

    ListGrid* grid = p.Grid(ForbidsOutgoingPage::kGrid);
    ASSERT_EQ(grid->RowCount(), 50);
    EXPECT_EQ(grid->Cell(0, 0), "0811");
    EXPECT_EQ(grid->Cell(49, 0), "0860");
    for (int r = 0; r < 50; ++r) {
        ASSERT_EQ(grid->Cell(r, 1), "") << r;
    }

    // An operator's entry survives unticking and ticking again: the grid is filled only once.
    grid->SetCell(3, 1, "5551234");
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    EXPECT_EQ(grid->Cell(3, 1), "5551234");
}

TEST(NumberListPageOnWidgets, BadCellIsReportedAndSelected) {
    PageOnWidgets p(ForbidsOutgoingPage::kDialogId, 1);
    p.page->LoadFromStore();
    ListGrid* grid = p.Grid(ForbidsOutgoingPage::kGrid);
    grid->SetCell(7, 1, "12+3");
    EXPECT_FALSE(p.page->CheckInput());
    EXPECT_EQ(p.host.LastBox(), "Error: Only numbers (0,1,2,...,9) are allowed in the position  0818!");
    EXPECT_EQ(grid->SelectedRow(), 7);
    EXPECT_EQ(p.host.shownPages, (std::vector<int>{ForbidsOutgoingPage::kDialogId}));
}

TEST(NumberListPageOnWidgets, CallBackLoadsSixHundredRows) {
    PageOnWidgets p(CallBackPage::kDialogId, 1);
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
    p.page->SaveToStore();
    EXPECT_EQ(p.host.store.Get(17598), "");
    EXPECT_EQ(p.host.store.Get(17599), "5550599");
}

}  // namespace
}  // namespace oxt
