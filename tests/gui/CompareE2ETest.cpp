/*
 * Tests the window's Compare, the backup and check that can surround a Transmit, and restoring a
 * backup, all against the simulated terminal driven through test::SimDialog. Each fixture test
 * starts the simulator with two parameters set and receives once, so the pages and the terminal
 * begin equal; the test then edits the Forbids(Outgoing calls) grid to make them differ.
 * CompareAndPress answers the comparison dialog by copying its table and clicking a named button.
 * Writes counts item writes in the simulator's command log, so a test can show that nothing
 * reached the terminal. Dialogs are answered by the m.boxes.respond callback, so a test sets it
 * before starting the operation that opens them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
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
#include "link/SerialPort.h"
#include "pages/ForbidsOutgoingPage.h"
#include "platform/ProfileDocument.h"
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

// Index of the Forbids(Outgoing calls) page, passed to View() both to find its grid and to find
// its tick boxes.
constexpr int kForbidsOutgoing = 2;  // page index

class CompareE2E : public testing::Test {
  protected:
    void SetUp() override {
        // Parameter 3001 starts as 0215550123 on the terminal; after the Receive it shows in grid
        // row 0, column 1, which the take and backup tests later check.
        ASSERT_TRUE(m.Open(kEnglish, {"--param", "3000=01", "--param", "3001=0215550123"}));
        Window().OnReceive();
        // Report counts add up over the whole test, so later waits ask for 2 or 3: this Receive is
        // always the first report.
        ASSERT_TRUE(WaitForReports(1));
    }
    MainWindow& Window() { return m.Window(); }
    bool WaitForReports(int reports) { return m.WaitForReports(reports); }
    // The first ListGrid under the page's view; it is dereferenced without a null check, so the
    // page must hold one.
    ListGrid& Grid() { return *m.dialog->View(kForbidsOutgoing).findChild<ListGrid*>(); }
    // The comparison's rows as shown, then the button pressed.
    Rows CompareAndPress(const char* button) {
        Rows rows;
        // A dialog with a compareTable has every cell copied, row by row in column order, before
        // the named button is clicked. Any other dialog is simply accepted, such as the message an
        // identical terminal brings.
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
        // A Compare adds one report, so waiting for one more than the current count waits for this
        // Compare's end.
        const int before = Window().Reports();
        Window().OnCompare();
        EXPECT_TRUE(WaitForReports(before + 1));
        QTest::qWait(50);
        return rows;
    }
    // Counts only item writes: a command must start with AT+WPAR= and contain a comma. For example
    // AT+WPAR=9999, which the Cancel test sees at the end of writing, has no comma and is not
    // counted.
    size_t Writes() const {
        const auto commands = m.sim->Commands();
        return static_cast<size_t>(std::count_if(commands.begin(), commands.end(), [](const std::string& c) {
            return c.starts_with("AT+WPAR=") && c.find(',') != std::string::npos;
        }));
    }

    test::SimDialog m;
};

// With nothing edited the table has no rows, and the only message is the one that says both sides
// match.
TEST_F(CompareE2E, AnIdenticalTerminalSaysSo) {
    EXPECT_TRUE(CompareAndPress("compareClose").empty());
    ASSERT_FALSE(m.boxes.seen.empty());
    EXPECT_EQ(m.boxes.LastText(), "The terminal holds what the pages hold.");
    EXPECT_EQ(Window().LastReport().operation, Operation::Compare);
    EXPECT_EQ(Window().LastReport().outcome, Outcome::Done);
}

// Row 1 of the list is edited, so exactly one row must differ. Column 0 names the item, column 1
// holds its list position, and column 3 holds the pages' value.
TEST_F(CompareE2E, ListsExactlyTheChangedItemAndLeavesBothSidesAsTheyWere) {
    Grid().SetCell(1, 1, "5550002");
    const Rows rows = CompareAndPress("compareClose");
    ASSERT_EQ(rows.size(), 1u) << (rows.empty() ? "" : rows[0][1]);
    EXPECT_EQ(rows[0][0], "Forbids(Outgoing calls)");
    EXPECT_NE(rows[0][1].find("0812"), std::string::npos) << rows[0][1] << ": the list position";
    EXPECT_EQ(rows[0][3], "5550002");
    // A Compare only reads: the edit stays on the page and the write count stays at zero.
    EXPECT_EQ(Grid().Cell(1, 1), "5550002") << "the pages keep the edit";
    EXPECT_EQ(Writes(), 0u) << "nothing written to the terminal";
}

// After taking the terminal's values, row 1 loses the edit, and row 0 keeps the value received in
// SetUp. The window no longer counts unsaved edits, and still nothing is written.
TEST_F(CompareE2E, TakingTheTerminalsValuesPutsThemOnThePages) {
    Grid().SetCell(1, 1, "5550002");
    Window().OnPageEdited();
    ASSERT_EQ(CompareAndPress("compareTake").size(), 1u);
    EXPECT_EQ(Grid().Cell(1, 1), "");
    EXPECT_EQ(Grid().Cell(0, 1), "0215550123");
    EXPECT_FALSE(Window().HasUnsavedEdits());
    EXPECT_EQ(Writes(), 0u);
}

// Three reports: the Receive, the Compare, and the Transmit that its button started. A second
// Compare afterwards then finds no rows.
TEST_F(CompareE2E, TransmittingFromTheComparisonWritesThePages) {
    Grid().SetCell(1, 1, "5550002");
    ASSERT_EQ(CompareAndPress("compareTransmit").size(), 1u);
    ASSERT_TRUE(WaitForReports(3));
    EXPECT_EQ(Window().LastReport().operation, Operation::Transmit);
    EXPECT_EQ(Window().LastReport().outcome, Outcome::Done) << Window().LastReport().text;
    EXPECT_TRUE(CompareAndPress("compareClose").empty()) << "the terminal now holds the pages";
}

// The Transmit's backup before and check after, as the window runs them when the settings ask.
TEST_F(CompareE2E, ATransmitFirstBacksUpWhatTheTerminalHeld) {
    const std::string folder = m.dir.path().toStdString() + "/backups";
    // In this flag pair the first flag asks for the backup into folder; the verify test further
    // down sets only the second flag.
    Window().SetTransmitSafety({true, false, folder});
    Grid().SetCell(0, 1, "5550001");
    // The command count before the Transmit, so the search for the first write skips the Receive's
    // commands.
    const size_t before = m.sim->Commands().size();
    Window().OnTransmit();
    // The backup adds no report of its own: the Receive and the Transmit make two.
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_EQ(Window().LastReport().outcome, Outcome::Done) << Window().LastReport().text;

    const std::string backup = Window().LastBackup();
    ASSERT_FALSE(backup.empty());
    // rfind(folder, 0) returns 0 only when the backup path starts with folder.
    EXPECT_EQ(backup.rfind(folder, 0), 0u) << backup;
    EXPECT_NE(backup.find("_B02.13.07_"), std::string::npos)
        << backup << ": named by the firmware read for it";
    ProfileDocument saved;
    ASSERT_TRUE(saved.Load(backup));
    // The backup holds the terminal's value from before the Transmit, while the simulator now
    // holds the edit.
    EXPECT_EQ(saved.GetString("PARA", "3001"), "0215550123") << "what the terminal held, not the pages";
    EXPECT_EQ(m.sim->State().at("param.3001"), "5550001");
    // Every read of the backup came before the first write.
    const auto commands = m.sim->Commands();
    // Any AT+WPAR= command counts as the first write here, including the comma-free ones, so the
    // read must come even before those.
    const auto firstWrite =
        std::find_if(commands.begin() + static_cast<std::ptrdiff_t>(before), commands.end(),
                     [](const std::string& c) { return c.starts_with("AT+WPAR="); });
    // The read of 3001 must lie in the range from the Transmit's first command up to, and not
    // including, that first write.
    ASSERT_NE(firstWrite, commands.end());
    EXPECT_TRUE(std::any_of(commands.begin() + static_cast<std::ptrdiff_t>(before), firstWrite,
                            [](const std::string& c) { return c == "AT+RPAR=3001"; }));
}

TEST_F(CompareE2E, RestoringTheBackupBringsTheTerminalBack) {
    const std::string folder = m.dir.path().toStdString() + "/backups";
    Window().SetTransmitSafety({true, false, folder});
    Grid().SetCell(0, 1, "5550001");
    Window().OnTransmit();
    ASSERT_TRUE(WaitForReports(2));
    ASSERT_EQ(m.sim->State().at("param.3001"), "5550001");

    // The newest backup, then Transmit from its comparison with the terminal.
    std::vector<std::string> listed;
    Rows compared;
    // This callback answers three kinds of dialog. For the backup list it records every entry and
    // accepts. For the comparison it records row 0, columns 1 to 3, and presses Transmit. Any
    // other dialog is accepted.
    m.boxes.respond = [&](QDialog* d) {
        if (auto* list = d->findChild<QListWidget*>("backupList")) {
            for (int i = 0; i < list->count(); ++i) {
                listed.push_back(list->item(i)->text().toStdString());
            }
            d->accept();
        } else if (auto* table = d->findChild<QTableWidget*>("compareTable")) {
            compared.push_back({table->item(0, 1)->text().toStdString(),
                                table->item(0, 2)->text().toStdString(),
                                table->item(0, 3)->text().toStdString()});
            d->findChild<QPushButton*>("compareTransmit")->click();
        } else {
            d->accept();
        }
    };
    const int before = Window().Reports();
    Window().OnRestoreBackup();
    // Restoring opens the backup, compares it and transmits it, which is three reports. The wait
    // also needs no operation running, and allows up to two minutes.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Window().Reports() >= before + 3 && !Window().OperationRunning(); }, 120000))
        << "open, compare, transmit";
    // Only the one Transmit above made a backup, so the list has a single entry, and that entry
    // names the port.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_NE(listed[0].find("port "), std::string::npos) << listed[0];
    ASSERT_EQ(compared.size(), 1u);
    // In the recorded columns, the terminal's value comes first and the backup's value second.
    EXPECT_EQ(compared[0][1], "5550001") << "the terminal";
    EXPECT_EQ(compared[0][2], "0215550123") << "the backup";
    EXPECT_EQ(Window().LastReport().operation, Operation::Transmit);
    EXPECT_EQ(Window().LastReport().outcome, Outcome::Done) << Window().LastReport().text;
    EXPECT_EQ(m.sim->State().at("param.3001"), "0215550123");
}

TEST_F(CompareE2E, ABackupThatCannotBeWrittenStopsTheTransmitBeforeAnyWrite) {
    // A regular file is created where the backup folder should be, so the backup cannot be written
    // there.
    QFile blocker(m.dir.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    Window().SetTransmitSafety({true, false, blocker.fileName().toStdString()});
    Window().OnTransmit();
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_EQ(Window().LastReport().outcome, Outcome::FileError);
    EXPECT_NE(m.boxes.LastText().find("Nothing was written"), std::string::npos) << m.boxes.LastText();
    EXPECT_EQ(Writes(), 0u);
    // The failed backup also leaves the port closed, and the message says that nothing was
    // written.
    EXPECT_FALSE(m.context.Port().IsOpen());
}

// While an operation reads or writes the pages, they take no edits: a click on a tick box during a
// Compare changes nothing, and the box takes clicks again once it has ended.
TEST_F(CompareE2E, ThePagesTakeNoEditsWhileAnOperationRuns) {
    // The tick box is found by its object name, ctl_ followed by the page's control id.
    auto* box = m.dialog->View(kForbidsOutgoing)
                    .findChild<QCheckBox*>(QStringLiteral("ctl_%1").arg(ForbidsOutgoingPage::kLocalBlock));
    ASSERT_NE(box, nullptr);
    const bool before = box->isChecked();
    bool clickedWhileRunning = false;
    // Every dialog is rejected, so the Compare ends without taking or transmitting anything.
    m.boxes.respond = [&](QDialog* d) { d->reject(); };
    const int reports = Window().Reports();
    Window().OnCompare();
    // The wait's condition runs repeatedly. The first time it sees an operation running, it checks
    // that the box is disabled and clicks it once. It returns true only after a new report and
    // once no operation is running.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (Window().OperationRunning() && !clickedWhileRunning) {
                EXPECT_FALSE(box->isEnabled());
                box->click();
                clickedWhileRunning = true;
            }
            return Window().Reports() > reports && !Window().OperationRunning();
        },
        60000));
    ASSERT_TRUE(clickedWhileRunning);
    EXPECT_EQ(box->isChecked(), before) << "the click during the Compare was taken";
    EXPECT_TRUE(box->isEnabled());
    // Once the operation has ended, the same click does toggle the box.
    box->click();
    EXPECT_NE(box->isChecked(), before);
}

TEST(VerifyAfterTransmitE2E, ReportsAnItemTheTerminalDidNotKeep) {
    // A terminal that drops the write of position 0812.
    test::SimDialog m;
    // The simulator is started with --ignore-write 3002, so the item at list position 0812 is
    // never kept by the terminal.
    ASSERT_TRUE(m.Open(kEnglish, {"--param", "3000=01", "--ignore-write", "3002"}));
    m.Window().OnReceive();
    ASSERT_TRUE(m.WaitForReports(1));
    // Only the check after Transmit is asked for; no backup folder is given.
    m.Window().SetTransmitSafety({false, true, {}});
    m.dialog->View(kForbidsOutgoing).findChild<ListGrid*>()->SetCell(1, 1, "5550002");
    m.Window().OnTransmit();
    // Three reports: the Receive, the Transmit, and the Compare that checks it, which ends as
    // TerminalRefused with the differing position in its message.
    ASSERT_TRUE(m.WaitForReports(3)) << "the Transmit, then its check";
    EXPECT_EQ(m.Window().LastReport().operation, Operation::Compare);
    EXPECT_EQ(m.Window().LastReport().outcome, Outcome::TerminalRefused);
    EXPECT_NE(m.boxes.LastText().find("Verify after Transmit: one item differs"), std::string::npos)
        << m.boxes.LastText();
    EXPECT_NE(m.boxes.LastText().find("0812"), std::string::npos);
}

}  // namespace
}  // namespace oxt
