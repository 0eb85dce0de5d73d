#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "gui/MainDialog.h"
#include "link/LinkContext.h"
#include "support/SimProcess.h"
#include "support/TestCommandGap.h"
#include "widgets/ListGrid.h"
#include "widgets/PageView.h"

#include "SimDialog.h"

// Compare with terminal, tried against the simulated terminal: the terminal is read without touching
// the pages, and exactly what differs is listed; from there the operator transmits or takes the
// terminal's values.
namespace oxt {
namespace {

using namespace std::chrono_literals;
using Rows = std::vector<std::vector<std::string>>;

constexpr int kForbidsOutgoing = 2;  // page index

class CompareE2E : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m.Open(kEnglish, {"--param", "3000=01", "--param", "3001=0215550123"}));
        Window().OnReceive();
        ASSERT_TRUE(WaitForReports(1));
    }
    MainWindow& Window() { return m.Window(); }
    bool WaitForReports(int reports) { return m.WaitForReports(reports); }
    ListGrid& Grid() { return *m.dialog->View(kForbidsOutgoing).findChild<ListGrid*>(); }
    // The comparison's rows as shown, then the button pressed.
    Rows CompareAndPress(const char* button) {
        Rows rows;
        m.boxes.respond = [&](QDialog* d) {
            if (auto* table = d->findChild<QTableWidget*>("compareTable")) {
                for (int r = 0; r < table->rowCount(); ++r) {
                    std::vector<std::string> row;
                    for (int c = 0; c < table->columnCount(); ++c) {
                        row.push_back(table->item(r, c)->text().toStdString());
                    }
                    rows.push_back(row);
                }
                d->findChild<QPushButton*>(button)->click();
            } else {
                d->accept();
            }
        };
        const int before = Window().Reports();
        Window().OnCompare();
        EXPECT_TRUE(WaitForReports(before + 1));
        QTest::qWait(50);
        return rows;
    }
    size_t Writes() const {
        const auto commands = m.sim->Commands();
        return static_cast<size_t>(std::count_if(commands.begin(), commands.end(), [](const std::string& c) {
            return c.starts_with("AT+WPAR=") && c.find(',') != std::string::npos;
        }));
    }

    test::SimDialog m;
};

TEST_F(CompareE2E, AnIdenticalTerminalSaysSo) {
    EXPECT_TRUE(CompareAndPress("compareClose").empty());
    ASSERT_FALSE(m.boxes.seen.empty());
    EXPECT_EQ(m.boxes.LastText(), "The terminal holds what the pages hold.");
    EXPECT_EQ(Window().LastReport().operation, Operation::Compare);
    EXPECT_EQ(Window().LastReport().outcome, Outcome::Done);
}

TEST_F(CompareE2E, ListsExactlyTheChangedItemAndLeavesBothSidesAsTheyWere) {
    Grid().SetCell(1, 1, "5550002");
    const Rows rows = CompareAndPress("compareClose");
    ASSERT_EQ(rows.size(), 1u) << (rows.empty() ? "" : rows[0][1]);
    EXPECT_EQ(rows[0][0], "Forbids(Outgoing calls)");
    EXPECT_NE(rows[0][1].find("0812"), std::string::npos) << rows[0][1] << ": the list position";
    EXPECT_EQ(rows[0][3], "5550002");
    EXPECT_EQ(Grid().Cell(1, 1), "5550002") << "the pages keep the edit";
    EXPECT_EQ(Writes(), 0u) << "nothing written to the terminal";
}

TEST_F(CompareE2E, TakingTheTerminalsValuesPutsThemOnThePages) {
    Grid().SetCell(1, 1, "5550002");
    Window().OnPageEdited();
    ASSERT_EQ(CompareAndPress("compareTake").size(), 1u);
    EXPECT_EQ(Grid().Cell(1, 1), "");
    EXPECT_EQ(Grid().Cell(0, 1), "0215550123");
    EXPECT_FALSE(Window().HasUnsavedEdits());
    EXPECT_EQ(Writes(), 0u);
}

TEST_F(CompareE2E, TransmittingFromTheComparisonWritesThePages) {
    Grid().SetCell(1, 1, "5550002");
    ASSERT_EQ(CompareAndPress("compareTransmit").size(), 1u);
    ASSERT_TRUE(WaitForReports(3));
    EXPECT_EQ(Window().LastReport().operation, Operation::Transmit);
    EXPECT_EQ(Window().LastReport().outcome, Outcome::Done) << Window().LastReport().text;
    EXPECT_TRUE(CompareAndPress("compareClose").empty()) << "the terminal now holds the pages";
}

}  // namespace
}  // namespace oxt
