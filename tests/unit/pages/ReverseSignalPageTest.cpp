/*
 * Exercises ReverseSignalPage with the PageUnderTest fixture against three store ids: 18000 and
 * 18001 hold the outgoing and incoming boxes as "01" or "00", and 18006 holds the impedance radio,
 * "00" for 600 and "01" for 900. Saving leaves 18006 untouched when no radio is chosen, and
 * loading moves the radios only for the codes the cases list.
 */
#include <gtest/gtest.h>

#include "pages/ReverseSignalPage.h"
#include "support/PageUnderTest.h"

namespace oxt {
namespace {

using P = ReverseSignalPage;
using Fixture = test::PageUnderTest<ReverseSignalPage>;

TEST(ReverseSignalPage, SavesFlagsAndLeavesTheImpedanceAloneWhenNoneIsChosen) {
    struct Case {
        bool outgoing, incoming;
        int radio;  // 0 for none
        const char* impedance;
    };
    const Case cases[] = {
        {false, false, 0, "keep"},
        {true, true, P::k600Radio, "00"},
        {false, true, P::k900Radio, "01"},
        {true, false, 0, "keep"},
    };
    for (const auto& c : cases) {
        Fixture f;
        // "keep" is a marker: it survives in 18006 only if SaveToStore writes nothing there.
        f.host.store.Set(18006, "keep");
        f.Tick(P::kOutgoingBox, c.outgoing);
        f.Tick(P::kIncomingBox, c.incoming);
        if (c.radio != 0) {
            f.Click(c.radio);
        }
        // Every combination, even with no radio chosen, passes the check.
        EXPECT_TRUE(f.page.CheckInput());
        f.page.SaveToStore();
        EXPECT_EQ(f.host.store.Get(18000), c.outgoing ? "01" : "00");
        EXPECT_EQ(f.host.store.Get(18001), c.incoming ? "01" : "00");
        EXPECT_EQ(f.host.store.Get(18006), c.impedance);
    }
}

// before is the radio clicked ahead of loading and after the one expected checked, 0 meaning none:
// an empty code and "00" select 600, "01" selects 900, and "02" or "2" leave the earlier choice,
// including no choice at all.
TEST(ReverseSignalPage, LoadsTheImpedanceOnlyFromKnownCodes) {
    struct Case {
        const char* stored;
        int before;
        int after;
    };
    const Case cases[] = {
        {"00", P::k900Radio, P::k600Radio}, {"", 0, P::k600Radio},
        {"01", P::k600Radio, P::k900Radio}, {"02", P::k600Radio, P::k600Radio},
        {"02", P::k900Radio, P::k900Radio}, {"2", 0, 0},
    };
    for (const auto& c : cases) {
        Fixture f;
        if (c.before != 0) {
            f.Click(c.before);
        }
        f.host.store.Set(18006, c.stored);
        // Both flags are set in every case, so the box checks below also cover loading 18000 and
        // 18001.
        f.host.store.Set(18000, "01");
        f.host.store.Set(18001, "00");
        f.page.LoadFromStore();
        EXPECT_EQ(f.controls.IsChecked(P::k600Radio), c.after == P::k600Radio) << "18006 = " << c.stored;
        EXPECT_EQ(f.controls.IsChecked(P::k900Radio), c.after == P::k900Radio) << "18006 = " << c.stored;
        EXPECT_TRUE(f.controls.IsChecked(P::kOutgoingBox));
        EXPECT_FALSE(f.controls.IsChecked(P::kIncomingBox));
    }
}

// The read ids come in this order; the 900 caption is the same in Portuguese, and a new page has
// neither radio checked.
TEST(ReverseSignalPage, AsksForItsIdsAndSpeaksTheLanguage) {
    Fixture pt(kPortuguese);
    ReadLists lists;
    pt.page.AddReadIds(lists);
    EXPECT_EQ(lists.ids, (std::vector<std::string>{"18000", "18001", "18006"}));
    EXPECT_EQ(pt.controls.GetText(P::kOutgoingBox), "Habilitar inversão de polaridade(sainte)");
    EXPECT_EQ(pt.controls.GetText(P::kImpedanceLabel), "Impedância (ohm)");
    EXPECT_EQ(pt.controls.GetText(P::k900Radio), "900");
    EXPECT_FALSE(pt.controls.IsChecked(P::k600Radio));
    EXPECT_FALSE(pt.controls.IsChecked(P::k900Radio));
}

}  // namespace
}  // namespace oxt
