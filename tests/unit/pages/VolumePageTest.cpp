/*
 * Drives VolumePage through test::PageUnderTest, which pairs the page with recorded controls and a
 * recording host, and checks the page only from the outside. CheckInput is fed combinations of
 * ticked boxes and level texts. Each failure must raise exactly one message box, bring the page up
 * first, and leave the failing edit selected and focused. The other tests cover how clicking a box
 * enables and focuses its edit, how SaveToStore and LoadFromStore map the TX and RX levels to
 * store ids 16544 and 16543, and the ids and Spanish texts the page gives.
 */
#include <gtest/gtest.h>

#include "pages/VolumePage.h"
#include "support/PageUnderTest.h"

namespace oxt {
namespace {

using P = VolumePage;
using Fixture = test::PageUnderTest<VolumePage>;

// One input to CheckInput: whether each box is ticked, the text in its edit, the expected message,
// and the edit id that must end up selected and focused, which is 0 when the check passes.
struct CheckCase {
    bool txOn;
    const char* tx;
    bool rxOn;
    const char* rx;
    const char* message;  // nullptr: passes
    int field;
};

TEST(VolumePage, ChecksTheLevelsInOrder) {
    // TX is checked before RX, so with both wrong only the TX message appears. Text in an unticked
    // edit is never checked, so "9" and "99" pass in the first case. A text of more than one
    // character gets the length message whatever its value, and a single character outside the
    // range gets the range message.
    const CheckCase cases[] = {
        {false, "9", false, "99", nullptr, 0},
        {true, "", false, "", "Please input the TX level.", P::kTxEdit},
        {true, "0", false, "", "Error: The TX level must be between 1 and 5!", P::kTxEdit},
        {true, "6", false, "", "Error: The TX level must be between 1 and 5!", P::kTxEdit},
        {true, "55", false, "", "Error: The TX level must be 1 characteres!", P::kTxEdit},
        {true, "1", false, "", nullptr, 0},
        {true, "5", true, "7", nullptr, 0},
        {false, "", true, "", "Please input the RX level.", P::kRxEdit},
        {false, "", true, "8", "Error: The RX level must be between 1 and 7!", P::kRxEdit},
        {false, "", true, "07", "Error: The RX level must be 1 character!", P::kRxEdit},
        {false, "", true, "0", "Error: The RX level must be between 1 and 7!", P::kRxEdit},
        {true, "6", true, "8", "Error: The TX level must be between 1 and 5!", P::kTxEdit},
        // One character of two bytes has the length of a level, not its value.
        {true, "é", false, "", "Error: The TX level must be between 1 and 5!", P::kTxEdit},
        {true, "éé", false, "", "Error: The TX level must be 1 characteres!", P::kTxEdit},
        {false, "", true, "ç", "Error: The RX level must be between 1 and 7!", P::kRxEdit},
        {false, "", true, "2ç", "Error: The RX level must be 1 character!", P::kRxEdit},
    };
    // Each case gets a fresh fixture, so no message box, shown page or focus from one case reaches
    // the next.
    for (const auto& c : cases) {
        Fixture f;
        f.Tick(P::kTxBox, c.txOn);
        f.Tick(P::kRxBox, c.rxOn);
        // Text is set in both edits even when a box is unticked, to show that a disabled level's
        // text is ignored.
        f.controls.SetText(P::kTxEdit, c.tx);
        f.controls.SetText(P::kRxEdit, c.rx);
        bool ok = f.page.CheckInput();
        // Names the case in every failure message, since all cases run inside one test.
        std::string label = std::string("TX \"") + c.tx + "\" RX \"" + c.rx + "\"";
        EXPECT_EQ(ok, c.message == nullptr) << label;
        if (c.message == nullptr) {
            // A passing check must show no message box at all.
            EXPECT_TRUE(f.host.boxes.empty()) << label;
            continue;
        }
        ASSERT_EQ(f.host.boxes.size(), 1u) << label;
        EXPECT_EQ(f.host.boxes[0].text, c.message) << label;
        // Every failure uses the same box type, 16, whatever the field.
        EXPECT_EQ(f.host.boxes[0].type, 16);
        // The page asks its host to show page 184 exactly once for a failure. The next test checks
        // that this comes before the box.
        EXPECT_EQ(f.host.shownPages, std::vector<int>{184});
        // The failing edit is both selected in full and focused.
        EXPECT_EQ(f.controls.SelectedAllId(), c.field) << label;
        EXPECT_EQ(f.controls.FocusedId(), c.field) << label;
    }
}

// Records the order of what the page asks of its host.
struct OrderHost : test::RecordingHost {
    // Each override appends its name and then passes on to RecordingHost, so the base still
    // records boxes and pages while events keeps their relative order.
    std::vector<std::string> events;
    int MessageBox(std::string_view text, std::string_view title, int type) override {
        events.emplace_back("box");
        return RecordingHost::MessageBox(text, title, type);
    }
    void ShowPage(int id) override {
        events.emplace_back("page");
        RecordingHost::ShowPage(id);
    }
};

// With the Portuguese texts, ticking TX and leaving its edit empty must show the page before the
// message. The message is in Portuguese, trailing blanks included.
TEST(VolumePage, BringsItselfUpBeforeTheMessage) {
    test::PageUnderTest<VolumePage, OrderHost> f(kPortuguese);
    f.Click(P::kTxBox);
    EXPECT_FALSE(f.page.CheckInput());
    EXPECT_EQ(f.host.events, (std::vector<std::string>{"page", "box"}));
    EXPECT_EQ(f.host.LastBox(), "Por favor, insira o nível de volume de transmissão.  ");
}

// Both edits start disabled. Clicking a box toggles its own edit and moves focus to it when it
// becomes enabled, leaving the other edit as it was.
TEST(VolumePage, BoxesEnableAndFocusTheirLevels) {
    Fixture f;
    EXPECT_FALSE(f.controls.IsEnabled(P::kTxEdit));
    EXPECT_FALSE(f.controls.IsEnabled(P::kRxEdit));
    f.Click(P::kRxBox);
    EXPECT_TRUE(f.controls.IsEnabled(P::kRxEdit));
    EXPECT_EQ(f.controls.FocusedId(), P::kRxEdit);
    EXPECT_FALSE(f.controls.IsEnabled(P::kTxEdit));
    f.Click(P::kTxBox);
    EXPECT_EQ(f.controls.FocusedId(), P::kTxEdit);
    f.Click(P::kRxBox);
    EXPECT_FALSE(f.controls.IsEnabled(P::kRxEdit));
}

// With only TX ticked, SaveToStore writes the TX text to 16544. It writes an empty 16543 rather
// than leaving it unset, and drops the "6" typed in the unticked RX edit.
TEST(VolumePage, StoresALevelOnlyWhenItsBoxIsTicked) {
    Fixture f;
    f.Click(P::kTxBox);
    f.controls.SetText(P::kTxEdit, "3");
    f.controls.SetText(P::kRxEdit, "6");
    f.page.SaveToStore();
    EXPECT_EQ(f.host.store.Get(16544), "3");
    EXPECT_EQ(f.host.store.Get(16543), "");
    EXPECT_TRUE(f.host.store.Has(16543));
}

// LoadFromStore ticks and enables each box whose stored level is not empty and puts the text back.
// Focus goes to the RX edit when RX has a level, else to the TX edit, else to nothing (id 0).
TEST(VolumePage, LoadsAPresentLevelAsTicked) {
    struct Case {
        const char* tx;
        const char* rx;
        int focused;
    };
    const Case cases[] = {{"3", "", P::kTxEdit}, {"", "4", P::kRxEdit}, {"2", "4", P::kRxEdit}, {"", "", 0}};
    for (const auto& c : cases) {
        Fixture f;
        f.host.store.Set(16544, c.tx);
        f.host.store.Set(16543, c.rx);
        f.page.LoadFromStore();
        bool txOn = *c.tx != '\0';
        bool rxOn = *c.rx != '\0';
        EXPECT_EQ(f.controls.IsChecked(P::kTxBox), txOn);
        EXPECT_EQ(f.controls.IsChecked(P::kRxBox), rxOn);
        EXPECT_EQ(f.controls.IsEnabled(P::kTxEdit), txOn);
        EXPECT_EQ(f.controls.IsEnabled(P::kRxEdit), rxOn);
        EXPECT_EQ(f.controls.GetText(P::kTxEdit), c.tx);
        EXPECT_EQ(f.controls.GetText(P::kRxEdit), c.rx);
        EXPECT_EQ(f.controls.FocusedId(), c.focused);
    }
}

// AddReadIds appends both level ids as strings, RX first. The Spanish fixture also shows that the
// labels follow the language given at construction.
TEST(VolumePage, AsksForBothLevelsAndSpeaksTheLanguage) {
    Fixture es(kSpanish);
    ReadLists lists;
    es.page.AddReadIds(lists);
    EXPECT_EQ(lists.ids, (std::vector<std::string>{"16543", "16544"}));
    EXPECT_EQ(es.controls.GetText(P::kTxBox), "Transmisión");
    EXPECT_EQ(es.controls.GetText(P::kRxLabel), "Nivel:");
    EXPECT_EQ(es.controls.GetText(P::kTxRange), "[1 ~ 5]");
}

}  // namespace
}  // namespace oxt
