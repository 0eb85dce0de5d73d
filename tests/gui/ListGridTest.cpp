/*
 * Tests ListGrid on its own, shown in a 320x240 window. The tests cover the columns and their
 * titles, the text drawn while the grid is empty, editing in place that only column 1 allows,
 * tooltips, and selection scrolling. Viewport grabs the viewport's pixels, so what the grid draws
 * is checked by comparing one image with another.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include "widgets/ListGrid.h"

namespace oxt {
namespace {

class ListGridTest : public testing::Test {
  protected:
    void SetUp() override {
        m_grid.SetColumns({{"Position", 50}, {"Prefix/Number", 150}});
        m_grid.resize(320, 240);
        m_grid.show();
        // The grab only shows real drawing once the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_grid));
    }
    QImage Viewport() { return m_grid.viewport()->grab().toImage(); }

    ListGrid m_grid;
};

TEST_F(ListGridTest, ColumnsFollowTheTemplate) {
    EXPECT_EQ(m_grid.ColumnTitles(), (QStringList{"Position", "Prefix/Number"}));
    EXPECT_EQ(m_grid.model()->headerData(1, Qt::Horizontal).toString(), "Prefix/Number");
    EXPECT_LT(m_grid.columnWidth(0), m_grid.columnWidth(1)) << "50 and 150 dialog units";
    m_grid.SetColumnTitles({"Posição", "Prefixo/Número"});
    EXPECT_EQ(m_grid.model()->headerData(0, Qt::Horizontal).toString(), "Posição");
}

TEST_F(ListGridTest, EmptyTextIsDrawnOnlyWhileThereAreNoRows) {
    // The reference image is taken before any empty text is set.
    const QImage blank = Viewport();
    m_grid.SetEmptyText("Empty");
    const QImage withText = Viewport();
    EXPECT_NE(withText, blank) << "the empty grid shows its text";

    // Centred: the drawn pixels sit around the middle column of the viewport.
    int left = withText.width();
    // left starts at the width and right at -1, so an image with no changed pixels leaves right
    // below left and fails the assert below.
    int right = -1;
    for (int y = 0; y < withText.height(); ++y) {
        for (int x = 0; x < withText.width(); ++x) {
            if (withText.pixel(x, y) != blank.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, left);
    // For example, changed pixels from x=120 to x=178 have their middle at 149, within 3 of the
    // 150 at the centre of a 300-pixel viewport.
    EXPECT_NEAR((left + right) / 2.0, withText.width() / 2.0, 3.0);

    m_grid.SetRows({{"0811", ""}});
    // Adding a row and then deleting it must bring back exactly the earlier image with the text.
    m_grid.DeleteAllRows();
    EXPECT_EQ(Viewport(), withText) << "and shows it again once the rows are gone";
    m_grid.SetEmptyText("");
    EXPECT_EQ(Viewport(), blank) << "an empty text draws nothing";
}

TEST_F(ListGridTest, OnlyTheNumberColumnIsEditedInPlace) {
    m_grid.SetRows({{"0811", ""}, {"0812", "5551234"}});
    const auto* model = m_grid.model();
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    // setData on column 0 returns false and leaves the position as it was.
    EXPECT_FALSE(m_grid.model()->setData(model->index(0, 0), "9999"));
    EXPECT_EQ(m_grid.Cell(0, 0), "0811");

    // The operator types into a cell: the editor opens on the key and commits with Return.
    m_grid.setFocus();
    m_grid.setCurrentIndex(model->index(0, 1));
    // The typed 0 opens the editor and becomes its first character, so after typing 123 the cell
    // reads 0123.
    QTest::keyClicks(&m_grid, "0");
    auto* editor = m_grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "123");
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits on its next turn of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_grid.Cell(0, 1) == "0123"; }));

    // While the editor is still open (an operation started by a key), the cell reads what was typed.
    m_grid.setCurrentIndex(model->index(1, 1));
    QTest::keyClicks(&m_grid, "9");
    editor = nullptr;
    // More than one QLineEdit may sit under the viewport; the loop keeps the last visible one.
    for (auto* open : m_grid.viewport()->findChildren<QLineEdit*>()) {
        editor = open->isVisible() ? open : editor;
    }
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "88");
    // ShownCell reads the open editor's text, while Cell still returns the committed value until
    // Return.
    EXPECT_EQ(m_grid.ShownCell(1, 1), "988");
    EXPECT_EQ(m_grid.Cell(1, 1), "5551234") << "not committed yet";
    EXPECT_EQ(m_grid.ShownCell(0, 1), "0123");
}

TEST_F(ListGridTest, TooltipShowsTheFullCellText) {
    const std::string longNumber = "1234567890123456789";
    m_grid.SetRows({{"0811", longNumber}, {"0812", ""}});
    const auto* model = m_grid.model();
    EXPECT_EQ(model->data(model->index(0, 1), Qt::ToolTipRole).toString().toStdString(), longNumber);
    EXPECT_FALSE(model->data(model->index(1, 1), Qt::ToolTipRole).isValid()) << "no tip on an empty cell";
}

TEST_F(ListGridTest, SelectingARowScrollsItIntoView) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 600; ++i) {
        // The positions run from 1511 upward, so row 580 holds 2091 and 580.
        rows.push_back({std::to_string(1511 + i), std::to_string(i)});
    }
    m_grid.SetRows(rows);
    ASSERT_EQ(m_grid.RowCount(), 600);
    m_grid.SelectRow(580);
    EXPECT_EQ(m_grid.SelectedRow(), 580);
    // The selected row's rectangle must overlap the viewport, which means the grid scrolled to it.
    EXPECT_TRUE(m_grid.viewport()->rect().intersects(m_grid.visualRect(m_grid.model()->index(580, 0))));
    // Selecting -1 clears the selection, and SelectedRow reports -1.
    m_grid.SelectRow(-1);
    EXPECT_EQ(m_grid.SelectedRow(), -1);
}

}  // namespace
}  // namespace oxt
