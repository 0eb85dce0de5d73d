/*
 * Runs a whole profile through save, export, import and load: an Operator clicks and types on
 * every page of one MemoryPageSet, each page is checked and saved into its host's store,
 * ExportParameters writes that store to a ProfileDocument, and ImportParameters reads it into a
 * second host whose pages then load. Every control of every page must come back with the same
 * checked state, text and enabled state, except the Times page's clock controls.
 */
#include <gtest/gtest.h>

#include "pages/ClirPage.h"
#include "pages/CspPage.h"
#include "pages/ForwardPage.h"
#include "pages/HotLinePage.h"
#include "pages/MemoryPageSet.h"
#include "pages/PrefixPage.h"
#include "pages/ReverseSignalPage.h"
#include "pages/TimesPage.h"
#include "pages/VolumePage.h"
#include "params/ParameterFile.h"
#include "support/RecordingHost.h"

namespace oxt {
namespace {

// The pages taking part, in the order used for checking, saving and loading.
constexpr int kPages[] = {PrefixPage::kDialogId, CspPage::kDialogId,           ForwardPage::kDialogId,
                          ClirPage::kDialogId,   ReverseSignalPage::kDialogId, TimesPage::kDialogId,
                          VolumePage::kDialogId, HotLinePage::kDialogId};

// The operator's hand on a page of the set: a box flips, a radio button is chosen, a text is typed.
struct Operator {
    // The set is borrowed, so the Operator must not outlive it.
    MemoryPageSet& set;

    // The state is changed before OnClicked so the handler sees it, as after a real click; a radio
    // button is always left checked, while a box flips.
    void Click(int page, int id) {
        MemoryControls& c = set.ControlsOf(page);
        // The page template must declare the id, since the result of Find is dereferenced.
        bool radio = PageTemplateFor(page).Find(id)->kind == ControlKind::RadioButton;
        c.SetChecked(id, radio || !c.IsChecked(id));
        set.Page(page).OnClicked(id);
    }
    // The text is set before OnTextChanged, the order an edit produces, so typing runs the page's
    // own reaction, such as the prefix page's separators.
    void Type(int page, int id, std::string_view text) {
        set.ControlsOf(page).SetText(id, text);
        set.Page(page).OnTextChanged(id);
    }
};

void FillEveryPage(Operator& op) {
    using Pf = PrefixPage;
    op.Click(Pf::kDialogId, Pf::kAddBox);
    // Typed in two steps so the separator logic runs: "3" becomes "3;", then "3;7" becomes "3;7;",
    // the text checked at the end.
    for (const char* typed : {"3", "3;7"}) {
        op.Type(Pf::kDialogId, Pf::kPreNumberEdit, typed);
    }
    op.Type(Pf::kDialogId, Pf::kPrefixEdit, "0021");
    op.Type(Pf::kDialogId, Pf::kCountEdit, "2");

    op.Click(CspPage::kDialogId, CspPage::kCallBackOnlyBox);
    op.Click(CspPage::kDialogId, CspPage::kChangeBox);
    op.Type(CspPage::kDialogId, CspPage::kNumberEdit, "21");

    using F = ForwardPage;
    op.Click(F::kDialogId, F::kMasterBox);
    op.Click(F::kDialogId, F::kCallWaitingBox);
    op.Click(F::kDialogId, F::kBusyBox);
    op.Type(F::kDialogId, F::kBusyNumber, "+5511999");
    op.Click(F::kDialogId, F::kNoAnswerBox);
    op.Type(F::kDialogId, F::kNoAnswerNumber, "55860");
    op.set.ControlsOf(F::kDialogId).SetText(F::kNoAnswerTime, "20");

    op.Click(ClirPage::kDialogId, ClirPage::kRestrictedIdBox);
    op.Click(ClirPage::kDialogId, ClirPage::kDtmfRadio);

    op.Click(ReverseSignalPage::kDialogId, ReverseSignalPage::kIncomingBox);
    op.Click(ReverseSignalPage::kDialogId, ReverseSignalPage::k900Radio);

    using T = TimesPage;
    op.Click(T::kDialogId, T::kTimeoutBox);
    op.Type(T::kDialogId, T::kTimeoutEdit, "5");
    op.Click(T::kDialogId, T::kOutgoingBox);
    op.Type(T::kDialogId, T::kOutgoingEdit, "30");
    op.Click(T::kDialogId, T::kIncomingBox);  // an unticked limit is not exported
    op.Type(T::kDialogId, T::kIncomingEdit, "45");
    op.Click(T::kDialogId, T::kFlashBox);
    op.Type(T::kDialogId, T::kFlashEdit, "300");

    op.Click(VolumePage::kDialogId, VolumePage::kRxBox);
    op.Type(VolumePage::kDialogId, VolumePage::kRxEdit, "6");

    using H = HotLinePage;
    op.Click(H::kDialogId, H::kEnableBox);
    op.Click(H::kDialogId, H::kTimeBox);
    op.Type(H::kDialogId, H::kTimeEdit, "12");
    op.Click(H::kDialogId, H::kNumberBox);
    op.Type(H::kDialogId, H::kNumberEdit, "*99#");
}

TEST(ScriptRoundTrip, EveryPageComesBackAsItWasSaved) {
    test::RecordingHost savingHost;
    MemoryPageSet saving(savingHost);
    Operator op{saving};
    FillEveryPage(op);
    for (int id : kPages) {
        // A failing check names the page and the text of the last message box.
        ASSERT_TRUE(saving.Page(id).CheckInput()) << "page " << id << ": " << savingHost.LastBox();
        saving.Page(id).SaveToStore();
    }
    ProfileDocument file;
    // The whole store passes through the file, so only values that survive both export and import
    // can round-trip.
    ExportParameters(savingHost.store, file);

    test::RecordingHost openingHost;
    MemoryPageSet opening(openingHost);
    Operator openingOp{opening};
    // The Forward page takes part only while its master box is on; files never carry that box.
    openingOp.Click(ForwardPage::kDialogId, ForwardPage::kMasterBox);
    // The import runs before any page loads, so each LoadFromStore reads imported values.
    ASSERT_TRUE(ImportParameters(openingHost.store, file));
    for (int id : kPages) {
        opening.Page(id).LoadFromStore();
    }

    for (int page : kPages) {
        const MemoryControls& before = saving.ControlsOf(page);
        const MemoryControls& after = opening.ControlsOf(page);
        // Compares every control the page's template declares, not just those the Operator
        // touched, so a default lost on the way is caught too.
        for (const ControlDecl& c : PageTemplateFor(page).controls) {
            bool clock = page == TimesPage::kDialogId &&
                         (c.id == TimesPage::kClockBox || c.id == TimesPage::kDateEdit ||
                          c.id == TimesPage::kTimeEdit);
            if (clock) {
                continue;  // the clock is set afresh, never loaded
            }
            EXPECT_EQ(after.IsChecked(c.id), before.IsChecked(c.id))
                << "page " << page << " control " << c.id;
            EXPECT_EQ(after.GetText(c.id), before.GetText(c.id)) << "page " << page << " control " << c.id;
            EXPECT_EQ(after.IsEnabled(c.id), before.IsEnabled(c.id))
                << "page " << page << " control " << c.id;
        }
    }
    // The separators dropped on save are restored on load.
    EXPECT_EQ(opening.ControlsOf(PrefixPage::kDialogId).GetText(PrefixPage::kPreNumberEdit), "3;7;");
}

}  // namespace
}  // namespace oxt
