/*
 * Makes the same six edits on four pages once per language, runs the window's compare against the
 * simulated terminal, and checks the single comparison list it records. The expected map, keyed by
 * parameter id, gives each difference's dialog and, for some languages, its label. Page captions
 * come from PageRowOfDialog, and the value shown for the pages' side must be the language's word
 * for ticked, except for the list entry.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/PageButtons.h"
#include "pages/ClirPage.h"
#include "pages/ForbidsIncomingPage.h"
#include "pages/ForbidsOutgoingPage.h"
#include "pages/ReverseSignalPage.h"
#include "params/ParameterCatalogue.h"
#include "platform/LocalText.h"
#include "support/EventLoop.h"
#include "support/MainWindowRig.h"

// Compare with terminal after edits on several pages, against the simulated terminal, in each
// language: every changed item is listed once, by its page's caption and a label of that page, with
// its values as the page shows them.
namespace oxt {
namespace {

// The dialog an item belongs to, and its label per language. A language missing from the map
// leaves that label unchecked.
struct Expected {
    int dialogId;
    std::map<int, std::string> item;  // by language
};

TEST(CompareNamesE2E, EachChangedItemOnceByItsPageAndLabelInTheOperatorsLanguage) {
    const std::map<std::string, Expected> expected{
        {"33",
         {ForbidsOutgoingPage::kDialogId,
          {{kEnglish, "Enable Local Call Block"}, {kSpanish, "Bloqueo Local"}}}},
        {"3000",
         {ForbidsOutgoingPage::kDialogId,
          {{kEnglish, "Enable Black List(Outgoing)"}, {kPortuguese, "Black List"}}}},
        {"3005",
         {ForbidsOutgoingPage::kDialogId,
          {{kEnglish, "Enable Black List(Outgoing), position 0815"},
           {kPortuguese, "Black List, posição 0815"}}}},
        {"5000", {ForbidsIncomingPage::kDialogId, {}}},
        {"18000", {ReverseSignalPage::kDialogId, {}}},
        {"18007", {ClirPage::kDialogId, {{kPortuguese, "Habilitar categoria"}}}},
    };
    const std::map<int, std::string> ticked{
        {kEnglish, "ticked"}, {kPortuguese, "marcado"}, {kSpanish, "marcado"}};
    for (const int language : {kEnglish, kPortuguese, kSpanish}) {
        SCOPED_TRACE(language);
        // A fresh rig per language, so nothing carries over from the previous run; the edits
        // follow a successful Receive.
        test::MainWindowRig rig;
        ASSERT_TRUE(rig.Started());
        rig.Context().SetLanguage(language);
        ASSERT_TRUE(rig.Receive());
        rig.Click(ForbidsOutgoingPage::kDialogId, ForbidsOutgoingPage::kLocalBlock);
        rig.Click(ForbidsOutgoingPage::kDialogId, ForbidsOutgoingPage::kBlackList);
        rig.SetCell(ForbidsOutgoingPage::kDialogId, ForbidsOutgoingPage::kGrid, 4, "5551234");
        rig.Click(ForbidsIncomingPage::kDialogId, ForbidsIncomingPage::kIncomingBlock);
        rig.Click(ReverseSignalPage::kDialogId, ReverseSignalPage::kOutgoingBox);
        rig.Click(ClirPage::kDialogId, ClirPage::kCidBox);

        rig.Window().OnCompare();
        ASSERT_TRUE(rig.WaitUntilIdle());
        ASSERT_EQ(rig.view.comparisons.size(), 1u) << (rig.view.boxes.empty() ? "" : rig.view.LastBox());
        const std::vector<ParameterDifference>& listed = rig.view.comparisons[0];
        std::map<std::string, int> seen;
        for (const ParameterDifference& d : listed) {
            SCOPED_TRACE(d.key);
            // Counting each key lets the checks after the loop catch an item listed twice as well
            // as one never listed.
            ++seen[d.key];
            const auto it = expected.find(d.key);
            ASSERT_NE(it, expected.end()) << "listed but not changed: " << d.item;
            EXPECT_EQ(d.page, std::string(PageRowOfDialog(it->second.dialogId)->caption(language)));
            if (const auto item = it->second.item.find(language); item != it->second.item.end()) {
                EXPECT_EQ(d.item, item->second);
            }
            if (d.key == "3005") {
                // The catalogue names a list entry by its input message; the list names it by position.
                EXPECT_NE(d.item, LookupParameter(3005, language).text);
            } else {
                EXPECT_EQ(d.fileShown, ticked.at(language)) << "the pages' side as the box shows it";
            }
        }
        // Equal sizes mean every expected key appeared; with each count at one, none appeared
        // twice.
        EXPECT_EQ(seen.size(), expected.size());
        for (const auto& [key, count] : seen) {
            EXPECT_EQ(count, 1) << key;
        }
    }
}

}  // namespace
}  // namespace oxt
