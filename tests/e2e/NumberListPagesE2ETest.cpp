/*
 * End-to-end tests for the number-list pages. kLists and kCallBackList describe each list's
 * dialog, grid, parameter id range and row labels. The Receive test seeds the simulated terminal
 * with --param options, then checks every grid row and each list's switch. The Transmit test edits
 * the pages and transmits. It then filters the terminal's command log through IsListWrite and
 * checks the order of the writes and the terminal's final state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "pages/AllowPage.h"
#include "pages/CallBackPage.h"
#include "pages/ForbidsIncomingPage.h"
#include "pages/ForbidsOutgoingPage.h"
#include "pages/PrefixPage.h"
#include "support/MainWindowRig.h"

// The number-list pages (Forbids(Outgoing calls), Forbids(Incoming calls), Allow, Call Back) driven
// through the real main window against the simulated terminal.
namespace oxt {
namespace {

using Lines = std::vector<std::string>;

// One list as a page shows it and as the terminal keeps it, in the order the export writes them.
struct NumberListRef {
    const char* name;
    int dialogId;
    int enableBox;
    int grid;
    // Parameter id of row 0: row r is read and written as id firstId + r. For example, the
    // outgoing black list's row 49 is id 3050.
    int firstId;
    int rows;
    // Expected column-0 text of the first and last rows; the call back labels carry leading
    // spaces.
    const char* firstLabel;
    const char* lastLabel;
};

// The ids run 3001-3050, 8001-8050, 9001-9050 and 4001-4050. The tests seed each list's switch at
// the id just below firstId (3000, 8000, 9000, 4000).
constexpr NumberListRef kLists[] = {
    {"outgoing black list", ForbidsOutgoingPage::kDialogId, ForbidsOutgoingPage::kBlackList,
     ForbidsOutgoingPage::kGrid, 3001, 50, "0811", "0860"},
    {"incoming black list", ForbidsIncomingPage::kDialogId, ForbidsIncomingPage::kBlackList,
     ForbidsIncomingPage::kGrid, 8001, 50, "0911", "0960"},
    {"outgoing white list", AllowPage::kDialogId, AllowPage::kOutgoingList, AllowPage::kOutgoingGrid, 9001,
     50, "0431", "0480"},
    {"incoming white list", AllowPage::kDialogId, AllowPage::kIncomingList, AllowPage::kIncomingGrid, 4001,
     50, "0531", "0580"},
};
// Unlike the other lists, row 0 here is id 17000 itself, and the row count comes from the page's
// own constant.
constexpr NumberListRef kCallBackList = {"call back list",
                                         CallBackPage::kDialogId,
                                         CallBackPage::kListBox,
                                         CallBackPage::kGrid,
                                         17000,
                                         CallBackPage::kListSize,
                                         "  1511",
                                         "  2110"};

// Builds, for example, AT+WPAR=3006,"" for an emptied entry; the value is put between the quotes
// as given.
std::string Write(int id, const std::string& value) {
    return "AT+WPAR=" + std::to_string(id) + ",\"" + value + "\"";
}

bool IsListWrite(const std::string& command) {
    if (!command.starts_with("AT+WPAR=")) {
        return false;
    }
    // substr(8) skips the 8 characters of "AT+WPAR=", and stoi stops at the comma, so
    // "AT+WPAR=8011,..." yields 8011.
    const int id = std::stoi(command.substr(8));
    auto inList = [&](const NumberListRef& list) {
        return id >= list.firstId && id < list.firstId + list.rows;
    };
    // Keeps the 16547 reset marker and any id inside a list's range. Switch ids such as 3000, and
    // other parameters such as 16517, fall outside and are dropped.
    return id == 16547 || inList(kCallBackList) || std::any_of(std::begin(kLists), std::end(kLists), inList);
}

TEST(NumberListPagesE2E, ReceiveShowsTheTerminalsNumbersInTheirRows) {
    // Numbers in the first, a middle and the last place of every list; the lists' switches differ.
    std::map<int, std::string> held;
    for (const NumberListRef& list : kLists) {
        for (int row : {0, 7, list.rows - 1}) {
            // Values are "55" followed by the id, e.g. 553001 for row 0 of the outgoing black
            // list.
            held[list.firstId + row] = "55" + std::to_string(list.firstId + row);
        }
    }
    for (int row : {0, 299, 599}) {
        // Rows 0, 299 and 599 of the call back list get "0" plus the id, e.g. "017000".
        held[17000 + row] = "0" + std::to_string(17000 + row);
    }
    std::vector<std::string> args;
    for (const auto& [id, value] : held) {
        args.insert(args.end(), {"--param", std::to_string(id) + "=" + value});
    }
    // Switch values of 01, 00, 01 and 2 for the four lists, plus 16517 and 16545. The 007 shows up
    // as "7" in the answer edit.
    args.insert(args.end(), {"--param", "3000=01", "--param", "8000=00", "--param", "9000=01", "--param",
                             "4000=2", "--param", "16517=01", "--param", "16545=007"});
    test::MainWindowRig rig(args);
    ASSERT_TRUE(rig.Started());

    ASSERT_TRUE(rig.Receive());
    // A switch of 2 is on for its box, which cannot show the 2 itself: the operator is told so.
    ASSERT_EQ(rig.view.boxes.size(), 1u) << rig.view.LastBox();
    EXPECT_NE(rig.view.LastBox().find("Allow / Enable White List(incoming) \"2\""), std::string::npos)
        << rig.view.LastBox();
    EXPECT_EQ(rig.view.waitText, "Read parameter success!");

    // The call back list is appended so the same row checks cover all five lists.
    std::vector<NumberListRef> lists(std::begin(kLists), std::end(kLists));
    lists.push_back(kCallBackList);
    for (const NumberListRef& list : lists) {
        SCOPED_TRACE(list.name);
        const MemoryControls& page = rig.Controls(list.dialogId);
        ASSERT_EQ(page.RowCount(list.grid), list.rows);
        EXPECT_EQ(page.Cell(list.grid, 0, 0), list.firstLabel);
        EXPECT_EQ(page.Cell(list.grid, list.rows - 1, 0), list.lastLabel);
        for (int row = 0; row < list.rows; ++row) {
            const auto it = held.find(list.firstId + row);
            // Any row not seeded in held must show as empty.
            EXPECT_EQ(page.Cell(list.grid, row, 1), it == held.end() ? "" : it->second) << "row " << row;
        }
    }
    EXPECT_TRUE(rig.Controls(ForbidsOutgoingPage::kDialogId).IsChecked(ForbidsOutgoingPage::kBlackList));
    EXPECT_FALSE(rig.Controls(ForbidsIncomingPage::kDialogId).IsChecked(ForbidsIncomingPage::kBlackList));
    EXPECT_TRUE(rig.Controls(AllowPage::kDialogId).IsChecked(AllowPage::kOutgoingList));
    EXPECT_TRUE(rig.Controls(AllowPage::kDialogId).IsChecked(AllowPage::kIncomingList));
    const MemoryControls& callBack = rig.Controls(CallBackPage::kDialogId);
    EXPECT_TRUE(callBack.IsChecked(CallBackPage::kEnable));
    EXPECT_TRUE(callBack.IsChecked(CallBackPage::kListBox));
    EXPECT_EQ(callBack.GetText(CallBackPage::kAnswerEdit), "7") << "leading zeros are dropped";
}

TEST(NumberListPagesE2E, TransmitWritesEveryListThenClearsAndFillsTheCallBackList) {
    // The terminal holds numbers that the pages no longer have.
    test::MainWindowRig rig(
        {"--param", "3006=999", "--param", "17000=5551", "--param", "17001=5552", "--param", "17400=5553"});
    ASSERT_TRUE(rig.Started());

    rig.Type(PrefixPage::kDialogId, PrefixPage::kCountEdit, "0");
    rig.Click(ForbidsOutgoingPage::kDialogId, ForbidsOutgoingPage::kBlackList);
    rig.SetCell(ForbidsOutgoingPage::kDialogId, ForbidsOutgoingPage::kGrid, 0, "5550001");
    rig.SetCell(ForbidsOutgoingPage::kDialogId, ForbidsOutgoingPage::kGrid, 2, "5550003");
    rig.SetCell(ForbidsOutgoingPage::kDialogId, ForbidsOutgoingPage::kGrid, 49, "5550050");
    rig.Click(ForbidsIncomingPage::kDialogId, ForbidsIncomingPage::kBlackList);
    rig.SetCell(ForbidsIncomingPage::kDialogId, ForbidsIncomingPage::kGrid, 10, "5558011");
    rig.Click(AllowPage::kDialogId, AllowPage::kOutgoingList);
    rig.SetCell(AllowPage::kDialogId, AllowPage::kOutgoingGrid, 0, "5559001");
    // The incoming white list is never opened: its grid has no rows.
    rig.Click(CallBackPage::kDialogId, CallBackPage::kEnable);
    rig.Click(CallBackPage::kDialogId, CallBackPage::kListBox);
    // Rows 3, 250 and 599 cover the start, middle and end of the call back grid.
    for (int row : {3, 250, 599}) {
        rig.SetCell(CallBackPage::kDialogId, CallBackPage::kGrid, row, "0" + std::to_string(17000 + row));
    }

    ASSERT_TRUE(rig.Transmit());
    EXPECT_TRUE(rig.view.boxes.empty()) << rig.view.LastBox();
    EXPECT_EQ(rig.view.waitText, "Save AT command success!");

    // Every entry of the four lists, empty ones as empty values; then the reset marker and only the
    // call back numbers the page holds.
    Lines expected;
    for (const NumberListRef& list : kLists) {
        const MemoryControls& page = rig.Controls(list.dialogId);
        for (int row = 0; row < list.rows; ++row) {
            // Expected values are taken from the page's cells, so a row the page leaves blank is
            // expected as an empty write.
            expected.push_back(Write(list.firstId + row, page.Cell(list.grid, row, 1)));
        }
    }
    // The reset marker comes after all four lists and before any call back number.
    expected.push_back(Write(16547, "CLEAR"));
    Lines callBackWrites;
    // Only non-empty call back rows are written. The terminal's old 17000, 17001 and 17400 entries
    // are expected to be cleared by the marker, not overwritten.
    for (int row = 0; row < kCallBackList.rows; ++row) {
        const std::string number = rig.Controls(CallBackPage::kDialogId).Cell(CallBackPage::kGrid, row, 1);
        if (!number.empty()) {
            callBackWrites.push_back(Write(17000 + row, number));
        }
    }
    ASSERT_EQ(callBackWrites.size(), 3u);
    expected.insert(expected.end(), callBackWrites.begin(), callBackWrites.end());

    const Lines commands = rig.Sim().Commands();
    Lines listWrites;
    std::copy_if(commands.begin(), commands.end(), std::back_inserter(listWrites), IsListWrite);
    EXPECT_EQ(listWrites, expected);
    // 4 lists of 50 rows, plus 1 marker, plus 3 call back numbers gives 204 writes.
    ASSERT_EQ(listWrites.size(), 4 * 50 + 1 + 3u);
    EXPECT_EQ(listWrites[0], Write(3001, "5550001"));
    // Index 5 is row 5 of the first list, id 3006, which the terminal held as 999.
    EXPECT_EQ(listWrites[5], Write(3006, "")) << "an emptied entry is sent empty";
    // Index 60 is row 10 of the second list: 8001 + 10 = 8011.
    EXPECT_EQ(listWrites[50 + 10], Write(8011, "5558011"));
    // Index 150 is row 0 of the fourth list, id 4001.
    EXPECT_EQ(listWrites[150], Write(4001, "")) << "a list never opened is sent all empty";
    const auto clear = std::find(commands.begin(), commands.end(), Write(16547, "CLEAR"));
    // Four commands must follow the marker, so that clear[4] below stays in range.
    ASSERT_LT(clear + 4, commands.end());
    EXPECT_EQ(Lines(clear + 1, clear + 4), callBackWrites) << "nothing between the marker and the numbers";
    // The command right after the three call back numbers writes parameter 16517.
    EXPECT_TRUE(clear[4].starts_with("AT+WPAR=16517,")) << clear[4];

    // The terminal's lists are now the pages' lists.
    const auto state = rig.Sim().State();
    std::vector<NumberListRef> lists(std::begin(kLists), std::end(kLists));
    lists.push_back(kCallBackList);
    for (const NumberListRef& list : lists) {
        SCOPED_TRACE(list.name);
        const MemoryControls& page = rig.Controls(list.dialogId);
        for (int row = 0; row < list.rows; ++row) {
            // state.at needs every id to be present in the simulator's state, so even a cleared
            // call back row must exist there with an empty value to match its blank cell.
            EXPECT_EQ(state.at("param." + std::to_string(list.firstId + row)), page.Cell(list.grid, row, 1))
                << "row " << row;
        }
    }
}

}  // namespace
}  // namespace oxt
