/*
 * Shows and stores the incoming-call blocking settings: two block flags plus a black list of
 * numbers kept by a NumberList. LoadFromStore reads the three flags from the store through
 * IsFlagOn, rebuilds the list grid and then pushes the flags into the check boxes. SaveToStore
 * goes the other way, after ReadControls has refreshed the members from the boxes, and writes each
 * flag as FlagText. The black-list box is the only control with a click handler, and only the list
 * has input rules, which CheckInput hands to NumberList::Check.
 */
#include "pages/ForbidsIncomingPage.h"

namespace oxt {
namespace {

// Store ids of the three flags; each holds on/off text written by FlagText and read back by
// IsFlagOn.
constexpr int kIncomingBlockId = 5000;
constexpr int kRoamingBlockId = 18004;
constexpr int kBlackListId = 8000;

constexpr LocalText kIncomingBlockText{"Enable Incoming Call Block", "Bloquear Chamadas Entrantes",
                                       "Bloquear Llamadas Entrantes"};
constexpr LocalText kRoamingText{"Enable Roaming Call Block", "Bloqueio em Roaming", "Bloqueo en Roaming"};
constexpr LocalText kBlackListText{"Enable Black List(Incoming)", "Black List", "Black List"};

constexpr CaptionRow kCaptions[] = {
    {ForbidsIncomingPage::kIncomingBlock, kIncomingBlockText},
    {ForbidsIncomingPage::kRoamingBlock, kRoamingText},
    {ForbidsIncomingPage::kBlackList, kBlackListText},
    {ForbidsIncomingPage::kLimitNote, kListLimitNote},
};

// The list's enable flag is kBlackListId itself, and its entries start one id later, at 8001.
const NumberListDef kIncomingBlackList{.gridId = ForbidsIncomingPage::kGrid,
                                       .enableId = kBlackListId,
                                       .firstEntryId = 8001,
                                       .positionBase = 911};

}  // namespace

ForbidsIncomingPage::ForbidsIncomingPage(PageHost& host, Controls& controls)
    : PageBase(host, controls), m_list(kIncomingBlackList) {}

const PageTemplate& ForbidsIncomingPage::MakeTemplate() {
    // The boxes on the left, the list beside them with its note underneath.
    static const PageTemplate t{
        kDialogId,
        {
            {.id = kIncomingBlock, .kind = ControlKind::CheckBox, .caption = kIncomingBlockText.en, .row = 0},
            {.id = kRoamingBlock, .kind = ControlKind::CheckBox, .caption = kRoamingText.en, .row = 1},
            {.id = kBlackList, .kind = ControlKind::CheckBox, .caption = kBlackListText.en, .row = 2},
            {.id = kGrid,
             .kind = ControlKind::ListGrid,
             .row = 0,
             .column = 1,
             .rowSpan = 4,
             .columns = NumberListColumns()},
            {.id = kLimitNote,
             .kind = ControlKind::Static,
             .caption = kListLimitNote.en,
             .row = 4,
             .column = 1},
        }};
    return t;
}

void ForbidsIncomingPage::OnInitDialog() {
    m_list.SetUpGrid(m_controls, Language());
    ApplyCaptions(kCaptions);
}

// Only the black-list box is handled; ReadControls runs first so m_blackList matches the tick
// before m_list.RebuildIfEmpty is given the controls and the store.
void ForbidsIncomingPage::OnClicked(int id) {
    if (id != kBlackList) {
        return;
    }
    ReadControls();
    m_list.RebuildIfEmpty(m_controls, Store());
}

bool ForbidsIncomingPage::CheckInput() {
    ReadControls();
    return m_list.Check(m_controls, Language(), [this](std::string_view text) { ReportError(text); });
}

// ReadControls first, so the stored flags follow the current ticks rather than whatever the
// members held since the last load.
void ForbidsIncomingPage::SaveToStore() {
    ReadControls();
    Store().Set(kIncomingBlockId, FlagText(m_incomingBlock));
    Store().Set(kRoamingBlockId, FlagText(m_roamingBlock));
    Store().Set(kBlackListId, FlagText(m_blackList));
    m_list.Save(m_controls, Store());
}

void ForbidsIncomingPage::AddReadIds(ReadLists& lists) {
    // These two literals must match kIncomingBlockId and kRoamingBlockId; kBlackListId is not
    // among them, and whatever m_list.AddIds appends comes after them.
    lists.ids.insert(lists.ids.end(), {"5000", "18004"});
    m_list.AddIds(lists);
}

// Members are filled from the store and the grid rebuilt before WriteControls, so the boxes get
// their ticks last.
void ForbidsIncomingPage::LoadFromStore() {
    m_incomingBlock = IsFlagOn(Store().Get(kIncomingBlockId));
    m_roamingBlock = IsFlagOn(Store().Get(kRoamingBlockId));
    m_blackList = IsFlagOn(Store().Get(kBlackListId));
    m_list.Rebuild(m_controls, Store());
    WriteControls();
}

// ReadControls and WriteControls must cover the same three boxes; a box left out of either would
// not round-trip between the members and the dialog.
void ForbidsIncomingPage::ReadControls() {
    m_incomingBlock = m_controls.IsChecked(kIncomingBlock);
    m_roamingBlock = m_controls.IsChecked(kRoamingBlock);
    m_blackList = m_controls.IsChecked(kBlackList);
}

void ForbidsIncomingPage::WriteControls() {
    m_controls.SetChecked(kIncomingBlock, m_incomingBlock);
    m_controls.SetChecked(kRoamingBlock, m_roamingBlock);
    m_controls.SetChecked(kBlackList, m_blackList);
}

}  // namespace oxt
