/*
 * Checks the page framework. MemoryPageSet must build one page per kPageTable entry, in table
 * order. PageTemplateFor and PageIndexOf must agree with that table and reject an id that is not
 * in it. Each template must list its control ids without repeats. MemoryControls must copy
 * checkbox, radio-group, drop-down and grid behaviour closely enough for the page tests to drive
 * it.
 */
#include <gtest/gtest.h>

#include <set>

#include "pages/MemoryPageSet.h"
#include "support/RecordingHost.h"

namespace oxt {
namespace {

// For each index i, the page, its template, the lookup by id and the reverse lookup must all lead
// to entry i. Id 100 is not in the table, so the template lookup throws and the index lookup comes
// back empty.
TEST(PageFactory, BuildsTheFifteenPagesInPageTableOrder) {
    test::RecordingHost host;
    MemoryPageSet set(host);
    auto pages = set.Pages();
    ASSERT_EQ(pages.size(), 15u);
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i]->DialogId(), kPageTable[i].dialogId);
        EXPECT_EQ(pages[i]->Template().dialogId, kPageTable[i].dialogId);
        // This compares addresses, so the page must hold the very template object the lookup
        // returns.
        EXPECT_EQ(&PageTemplateFor(kPageTable[i].dialogId), &pages[i]->Template());
        EXPECT_EQ(PageIndexOf(kPageTable[i].dialogId), static_cast<int>(i));
    }
    EXPECT_THROW(PageTemplateFor(100), std::out_of_range);
    EXPECT_FALSE(PageIndexOf(100).has_value());
}

// The order the main window shows the page bar in, and runs the pages' checks and saves in.
TEST(PageFactory, ThePageTableHoldsEachPageOnceStatusFirst) {
    std::vector<int> order;
    for (const PageEntry& entry : kPageTable) {
        order.push_back(entry.dialogId);
    }
    EXPECT_EQ(order,
              (std::vector<int>{199, 193, 133, 196, 198, 186, 187, 188, 189, 137, 191, 192, 184, 185, 197}));
}

TEST(PageFactory, EveryTemplateDeclaresEachControlIdOnce) {
    for (const PageEntry& entry : kPageTable) {
        std::set<int> seen;
        for (const auto& c : entry.templateOf().controls) {
            EXPECT_TRUE(seen.insert(c.id).second) << "page " << entry.dialogId << " control " << c.id;
        }
    }
}

// One control of each kind the next test needs. Ids 11 and 12 share radio group 1, and 13 is
// disabled with a caption that GetText is expected not to return.
PageTemplate SampleTemplate() {
    return PageTemplate{
        1,
        {
            {.id = 10, .kind = ControlKind::CheckBox, .caption = "Box"},
            {.id = 11, .kind = ControlKind::RadioButton, .caption = "A", .radioGroup = 1},
            {.id = 12, .kind = ControlKind::RadioButton, .caption = "B", .radioGroup = 1},
            {.id = 13, .kind = ControlKind::Edit, .caption = "ignored", .disabled = true},
            {.id = 14, .kind = ControlKind::DropDown},
            {.id = 15, .kind = ControlKind::ListGrid, .columns = {{"Position", 50}, {"Prefix/Number", 150}}},
        }};
}

TEST(MemoryControls, BehavesLikeTheWidgetsItStandsFor) {
    PageTemplate t = SampleTemplate();
    MemoryControls c(t);
    EXPECT_EQ(c.GetText(10), "Box");
    EXPECT_EQ(c.GetText(13), "");
    EXPECT_FALSE(c.IsEnabled(13));

    // Checking 12 after 11 must uncheck 11, since both are in group 1.
    c.SetChecked(11, true);
    c.SetChecked(12, true);
    EXPECT_FALSE(c.IsChecked(11)) << "radio buttons of one group are exclusive";
    EXPECT_TRUE(c.IsChecked(12));

    c.SetItems(14, {"05", "10", "15"});
    // Setting a drop-down's text selects the matching item: "10" is the second of three items,
    // index 1.
    c.SetText(14, "10");
    EXPECT_EQ(c.Selection(14), 1);
    EXPECT_EQ(c.GetText(14), "10");

    EXPECT_EQ(c.RowCount(15), 0);
    c.InsertRow(15, "0811");
    c.SetCell(15, 0, 1, "123");
    EXPECT_EQ(c.Cell(15, 0, 0), "0811");
    EXPECT_EQ(c.Cell(15, 0, 1), "123");
    // Row 5 does not exist, yet reading it gives an empty string. Only an undeclared control id
    // such as 99 throws.
    EXPECT_EQ(c.Cell(15, 5, 1), "");
    EXPECT_EQ(c.ColumnTitles(15), (std::vector<std::string>{"Position", "Prefix/Number"}));

    EXPECT_THROW(c.IsChecked(99), std::out_of_range);
}

}  // namespace
}  // namespace oxt
