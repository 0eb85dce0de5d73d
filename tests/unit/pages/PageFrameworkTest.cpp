#include <gtest/gtest.h>

#include <set>

#include "pages/MemoryPageSet.h"
#include "support/RecordingHost.h"

namespace oxt {
namespace {

TEST(PageFactory, BuildsTheFifteenPagesInPageTableOrder) {
    test::RecordingHost host;
    MemoryPageSet set(host);
    auto pages = set.Pages();
    ASSERT_EQ(pages.size(), 15u);
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i]->DialogId(), kPageOrder[i]);
        EXPECT_EQ(pages[i]->Template().dialogId, kPageOrder[i]);
    }
    EXPECT_THROW(PageTemplateFor(100), std::out_of_range);
}

TEST(PageFactory, EveryTemplateDeclaresEachControlIdOnce) {
    for (int id : kPageOrder) {
        std::set<int> seen;
        for (const auto& c : PageTemplateFor(id).controls) {
            EXPECT_TRUE(seen.insert(c.id).second) << "page " << id << " control " << c.id;
        }
    }
}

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

    c.SetChecked(11, true);
    c.SetChecked(12, true);
    EXPECT_FALSE(c.IsChecked(11)) << "radio buttons of one group are exclusive";
    EXPECT_TRUE(c.IsChecked(12));

    c.SetItems(14, {"05", "10", "15"});
    c.SetText(14, "10");
    EXPECT_EQ(c.Selection(14), 1);
    EXPECT_EQ(c.GetText(14), "10");

    EXPECT_EQ(c.RowCount(15), 0);
    c.InsertRow(15, "0811");
    c.SetCell(15, 0, 1, "123");
    EXPECT_EQ(c.Cell(15, 0, 0), "0811");
    EXPECT_EQ(c.Cell(15, 0, 1), "123");
    EXPECT_EQ(c.Cell(15, 5, 1), "");
    EXPECT_EQ(c.ColumnTitles(15), (std::vector<std::string>{"Position", "Prefix/Number"}));

    EXPECT_THROW(c.IsChecked(99), std::out_of_range);
}

}  // namespace
}  // namespace oxt
