/*
 * Exercises StatusPage, which shows the signal level from store id 18002 with a minus sign and the
 * firmware version, and offers a verify button for each. A verify click replaces the host's read
 * lists with that one item and asks for a single-page refresh; LoadFromStore then fills the two
 * fields. The page adds nothing to the read lists, its CheckInput passes and it stores nothing.
 */
#include <gtest/gtest.h>

#include "pages/MemoryControls.h"
#include "pages/StatusPage.h"
#include "support/RecordingHost.h"

namespace oxt {
namespace {

using S = StatusPage;

class StatusPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test starts from an initialised dialog.
        page.OnInitDialog();
        // Left over from an earlier read: a refresh asks for its one item only.
        host.readLists.ids = {"33", "-O -B"};
        host.readLists.atQueries = {{"AT+CCWA", "?", "Call Waiting 0495"}};
    }

    // Members are built in declaration order, so host and controls exist before page takes them.
    test::RecordingHost host;
    MemoryControls controls{S::MakeTemplate()};
    StatusPage page{host, controls};
};

// The leftover id and AT query are both gone, not merely joined by 18002.
TEST_F(StatusPageTest, SignalVerifyRefreshesParameter18002Alone) {
    page.OnClicked(S::kSignalVerify);
    EXPECT_EQ(host.readLists.ids, std::vector<std::string>{"18002"});
    EXPECT_TRUE(host.readLists.atQueries.empty());
    EXPECT_EQ(host.singlePageRefreshes, 1);
}

TEST_F(StatusPageTest, VersionVerifyRefreshesTheVersionQueryAlone) {
    page.OnClicked(S::kVersionVerify);
    EXPECT_TRUE(host.readLists.ids.empty());
    ASSERT_EQ(host.readLists.atQueries.size(), 1u);
    EXPECT_EQ(host.readLists.atQueries[0].command, "AT+CVERSION");
    EXPECT_EQ(host.readLists.atQueries[0].argument, "");
    EXPECT_EQ(host.readLists.atQueries[0].description, "") << "a failure is named by its index";
    EXPECT_EQ(host.singlePageRefreshes, 1);
}

// The level gets a leading minus, an empty level stays empty rather than becoming "-", and the
// version is copied as the store holds it.
TEST_F(StatusPageTest, TheSignalIsShownWithItsSignAndTheVersionAsReported) {
    struct Case {
        std::string level, shown;
    };
    // One page loads each case in turn, so every later case also shows that the earlier value is
    // replaced.
    for (const auto& c : {Case{"75", "-75"}, Case{"", ""}, Case{"113", "-113"}}) {
        host.store.Set(18002, c.level);
        host.store.firmwareVersion = "V2.0.1 Build 7";
        page.LoadFromStore();
        EXPECT_EQ(controls.GetText(S::kSignal), c.shown);
        EXPECT_EQ(controls.GetText(S::kVersion), "V2.0.1 Build 7");
    }
}

TEST_F(StatusPageTest, ARefreshOfOneItemLeavesTheOtherField) {
    host.store.Set(18002, "75");
    host.store.firmwareVersion = "V1";
    page.LoadFromStore();
    // A signal refresh brings a new level; the version entry is not reset by it.
    host.store.Set(18002, "80");
    page.LoadFromStore();
    EXPECT_EQ(controls.GetText(S::kSignal), "-80");
    EXPECT_EQ(controls.GetText(S::kVersion), "V1");
}

// The lists are cleared first so anything AddReadIds adds would show; the text typed into the
// signal field must not reach id 18002.
TEST_F(StatusPageTest, TakesNoPartInTransmitOrReceive) {
    host.readLists.Clear();
    controls.SetText(S::kSignal, "typed");
    EXPECT_TRUE(page.CheckInput());
    page.SaveToStore();
    page.AddReadIds(host.readLists);
    EXPECT_TRUE(host.readLists.ids.empty());
    EXPECT_TRUE(host.readLists.atQueries.empty());
    EXPECT_FALSE(host.store.Has(18002));
}

TEST_F(StatusPageTest, CaptionsFollowTheLanguage) {
    test::RecordingHost pt;
    pt.language = kPortuguese;
    MemoryControls c(S::MakeTemplate());
    StatusPage p(pt, c);
    p.OnInitDialog();
    EXPECT_EQ(c.GetText(S::kVersionLabel), "Versão:");
    EXPECT_EQ(c.GetText(S::kSignalVerify), "Verificar");
    EXPECT_TRUE(c.IsEnabled(S::kSignalVerify));
    EXPECT_TRUE(c.IsEnabled(S::kVersionVerify));
    // The fixture's page, built with the default language, keeps its English caption beside the
    // Portuguese page.
    EXPECT_EQ(controls.GetText(S::kSignalLabel), "Signal(dbm):");
}

}  // namespace
}  // namespace oxt
