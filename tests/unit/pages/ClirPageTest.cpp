/*
 * Tests a page with a restricted-ID box, a CID box and three signalling radios, each test on a
 * fresh PageUnderTest fixture that pairs the page with in-memory controls and a recording host
 * whose store maps numeric ids to text. Tests set controls through Tick and Click, then call
 * CheckInput, SaveToStore, LoadFromStore or AddReadIds and inspect the store, the controls or the
 * host's recorded message boxes. Store ids 16546, 18005 and 18007 carry the restriction box, the
 * radio choice and the CID box, and loading then saving must give back the same radio code.
 */
#include <gtest/gtest.h>

#include "pages/ClirPage.h"
#include "support/PageUnderTest.h"

namespace oxt {
namespace {

using P = ClirPage;
using Fixture = test::PageUnderTest<ClirPage>;

// A new page has nothing selected, and CheckInput passes without showing a box. AddReadIds asks
// for exactly the page's three store ids in this order and adds no AT queries.
TEST(ClirPage, StartsWithNothingChosenAndAlwaysPasses) {
    Fixture f;
    EXPECT_FALSE(f.controls.IsChecked(P::kRestrictedIdBox));
    EXPECT_FALSE(f.controls.IsChecked(P::kCidBox));
    for (int radio : {P::kFskRadio, P::kDtmfRadio, P::kDtmfFskRadio}) {
        EXPECT_FALSE(f.controls.IsChecked(radio));
    }
    EXPECT_TRUE(f.page.CheckInput());
    EXPECT_TRUE(f.host.boxes.empty());

    ReadLists lists;
    f.page.AddReadIds(lists);
    EXPECT_EQ(lists.ids, (std::vector<std::string>{"16546", "18005", "18007"}));
    EXPECT_TRUE(lists.atQueries.empty());
}

// One save scenario: the two tick states, the radio to click (0 clicks none), and the exact text
// expected in each of the three store entries.
struct SaveCase {
    bool restricted;
    int radio;  // 0 for none
    bool cid;
    const char* restrictedText;
    const char* callerIdText;
    const char* cidText;
};

TEST(ClirPage, SavesItsOwnEncodings) {
    const SaveCase cases[] = {
        {true, 0, false, "0", "00", "0"},  // restriction is stored inverted; no radio stores FSK
        {false, P::kFskRadio, true, "1", "00", "1"},
        {false, P::kDtmfRadio, false, "1", "01", "0"},
        {true, P::kDtmfFskRadio, true, "0", "02", "1"},
    };
    // A fresh fixture per case keeps one case's ticks and clicks from reaching the next.
    for (const auto& c : cases) {
        Fixture f;
        f.Tick(P::kRestrictedIdBox, c.restricted);
        f.Tick(P::kCidBox, c.cid);
        // With radio 0 nothing is clicked, so the first case saves with no radio selected and
        // still writes "00", the same code as FSK.
        if (c.radio != 0) {
            f.Click(c.radio);
        }
        f.page.SaveToStore();
        EXPECT_EQ(f.host.store.Get(16546), c.restrictedText);
        EXPECT_EQ(f.host.store.Get(18005), c.callerIdText) << "radio " << c.radio;
        EXPECT_EQ(f.host.store.Get(18007), c.cidText);
    }
}

// Loading is the inverse of the save encoding: any nonzero number unticks the box, while "0",
// "00", empty text and the non-numeric "x" all tick it.
TEST(ClirPage, LoadsRestrictedIdTickedOnlyForZero) {
    const std::pair<const char*, bool> cases[] = {
        {"1", false}, {"2", false}, {"0", true}, {"00", true}, {"", true}, {"x", true},
    };
    for (const auto& [text, ticked] : cases) {
        Fixture f;
        f.host.store.Set(16546, text);
        f.page.LoadFromStore();
        EXPECT_EQ(f.controls.IsChecked(P::kRestrictedIdBox), ticked) << "16546 = \"" << text << "\"";
    }
}

// The same text is written to 18005 and 18007, so one string drives both the radio choice and the
// CID box.
TEST(ClirPage, LoadsTheSignallingAndCid) {
    struct Case {
        const char* stored;
        int before;  // radio selected before the load, 0 for none
        int after;   // radio selected after it, 0 for none
    };
    // Unknown codes leave the radios alone: "7" keeps the DTMF radio picked before the load, and
    // "3" with nothing picked keeps nothing. Empty text selects FSK, like "00".
    const Case cases[] = {
        {"02", P::kFskRadio, P::kDtmfFskRadio}, {"01", 0, P::kDtmfRadio},
        {"00", P::kDtmfRadio, P::kFskRadio},    {"", P::kDtmfFskRadio, P::kFskRadio},
        {"7", P::kDtmfRadio, P::kDtmfRadio},    {"3", 0, 0},
    };
    for (const auto& c : cases) {
        Fixture f;
        if (c.before != 0) {
            f.Click(c.before);
        }
        f.host.store.Set(18005, c.stored);
        f.host.store.Set(18007, c.stored);
        f.page.LoadFromStore();
        for (int radio : {P::kFskRadio, P::kDtmfRadio, P::kDtmfFskRadio}) {
            EXPECT_EQ(f.controls.IsChecked(radio), radio == c.after) << "18005 = \"" << c.stored << "\"";
        }
        // The CID box follows the integer value of the stored text: "02" and "01" tick it, while
        // "00", "" and "7"… no, "7" ticks it too, since only zero leaves it unticked.
        EXPECT_EQ(f.controls.IsChecked(P::kCidBox), TextToInt(c.stored) != 0);

        // What was loaded is what is saved again.
        f.page.SaveToStore();
        // A reload followed by a save writes "02" or "01" for the DTMF+FSK or DTMF radio and "00"
        // otherwise, including when no radio is selected.
        EXPECT_EQ(f.host.store.Get(18005), c.after == P::kDtmfFskRadio ? "02"
                                           : c.after == P::kDtmfRadio  ? "01"
                                                                       : "00");
    }
}

// Captions are set when the page is created, in the fixture's language.
TEST(ClirPage, CaptionsFollowTheLanguage) {
    Fixture en(kEnglish), pt(kPortuguese), es(kSpanish);
    EXPECT_EQ(en.controls.GetText(P::kRestrictedIdBox), "Enable Restricted ID");
    EXPECT_EQ(pt.controls.GetText(P::kCallerIdLabel), "Identificação de chamada");
    EXPECT_EQ(es.controls.GetText(P::kCidLabel), "Categoría");
    EXPECT_EQ(es.controls.GetText(P::kCidBox), "Habilitar categoría");
    EXPECT_EQ(pt.controls.GetText(P::kDtmfFskRadio), "DTMF+FSK");
}

}  // namespace
}  // namespace oxt
