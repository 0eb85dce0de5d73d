/*
 * Shows and stores the outgoing-call blocking settings: four block flags plus an outgoing black
 * list kept by a NumberList. LoadFromStore turns the store's flag text into booleans with
 * IsFlagOn, rebuilds the grid and then ticks the boxes. SaveToStore reads the boxes and writes
 * FlagText for each flag before the list saves its rows. Only the black-list box has a click
 * handler, and CheckInput validates just the list, reporting through ReportError.
 */
#include "pages/ForbidsOutgoingPage.h"

namespace oxt {
namespace {

// Store ids of the five flags; each holds on/off text written by FlagText and read back by
// IsFlagOn.
constexpr int kLocalBlockId = 33;
constexpr int kLongDistanceBlockId = 5;
constexpr int kInternationalBlockId = 35;
constexpr int kRoamingBlockId = 16560;
constexpr int kBlackListId = 3000;

constexpr LocalText kLocalBlockText{"Enable Local Call Block", "Bloqueio Local", "Bloqueo Local"};
constexpr LocalText kLongDistanceText{"Enable Long Distance Call Block", "Habilitar bloqueio DDD",
                                      "Habilitar el bloqueo de LDN"};
constexpr LocalText kInternationalText{"Enable International Call Block", "Habilitar bloqueio DDI",
                                       "Habilitar el bloqueo de LDI"};
constexpr LocalText kRoamingText{"Enable Roaming Call Block", "Bloqueio em Roaming", "Bloqueo en Roaming"};
constexpr LocalText kBlackListText{"Enable Black List(Outgoing)", "Black List", "Black List"};

constexpr CaptionRow kCaptions[] = {
    {ForbidsOutgoingPage::kLocalBlock, kLocalBlockText},
    {ForbidsOutgoingPage::kLongDistanceBlock, kLongDistanceText},
    {ForbidsOutgoingPage::kInternationalBlock, kInternationalText},
    {ForbidsOutgoingPage::kRoamingBlock, kRoamingText},
    {ForbidsOutgoingPage::kBlackList, kBlackListText},
    {ForbidsOutgoingPage::kLimitNote, kListLimitNote},
};

// The list's enable flag is kBlackListId (3000), and its entries start one id later, at 3001.
const NumberListDef kOutgoingBlackList{.gridId = ForbidsOutgoingPage::kGrid,
                                       .enableId = kBlackListId,
                                       .firstEntryId = 3001,
                                       .positionBase = 811};

}  // namespace

ForbidsOutgoingPage::ForbidsOutgoingPage(PageHost& host, Controls& controls)
    : PageBase(host, controls), m_list(kOutgoingBlackList) {}

// The grid spans rows 0 to 5 beside the five boxes in rows 0 to 4, which puts the note in row 6
// directly under it, in column 1.
const PageTemplate& ForbidsOutgoingPage::MakeTemplate() {
    // The boxes on the left, the list beside them with its note underneath.
    static const PageTemplate t{
        kDialogId,
        {
            {.id = kLocalBlock, .kind = ControlKind::CheckBox, .caption = kLocalBlockText.en, .row = 0},
            {.id = kLongDistanceBlock,
             .kind = ControlKind::CheckBox,
             .caption = kLongDistanceText.en,
             .row = 1},
            {.id = kInternationalBlock,
             .kind = ControlKind::CheckBox,
             .caption = kInternationalText.en,
             .row = 2},
            {.id = kRoamingBlock, .kind = ControlKind::CheckBox, .caption = kRoamingText.en, .row = 3},
            {.id = kBlackList, .kind = ControlKind::CheckBox, .caption = kBlackListText.en, .row = 4},
            {.id = kGrid,
             .kind = ControlKind::ListGrid,
             .row = 0,
             .column = 1,
             .rowSpan = 6,
             .columns = NumberListColumns()},
            {.id = kLimitNote,
             .kind = ControlKind::Static,
             .caption = kListLimitNote.en,
             .row = 6,
             .column = 1},
        }};
    return t;
}

void ForbidsOutgoingPage::OnInitDialog() {
    m_list.SetUpGrid(m_controls, Language());
    ApplyCaptions(kCaptions);
}

// Only the black-list box is handled; ReadControls runs first so m_blackList matches the tick
// before m_list.RebuildIfEmpty is given the controls and the store.
void ForbidsOutgoingPage::OnClicked(int id) {
    if (id != kBlackList) {
        return;
    }
    ReadControls();
    m_list.RebuildIfEmpty(m_controls, Store());
}

bool ForbidsOutgoingPage::CheckInput() {
    ReadControls();
    return m_list.Check(m_controls, Language(), [this](std::string_view text) { ReportError(text); });
}

// ReadControls first, so the five flags written follow the current ticks; the list then saves from
// its own grid.
void ForbidsOutgoingPage::SaveToStore() {
    ReadControls();
    Store().Set(kLocalBlockId, FlagText(m_localBlock));
    Store().Set(kLongDistanceBlockId, FlagText(m_longDistanceBlock));
    Store().Set(kInternationalBlockId, FlagText(m_internationalBlock));
    Store().Set(kRoamingBlockId, FlagText(m_roamingBlock));
    Store().Set(kBlackListId, FlagText(m_blackList));
    m_list.Save(m_controls, Store());
}

void ForbidsOutgoingPage::AddReadIds(ReadLists& lists) {
    // The terminal is asked for the long distance flag as "05", though it is stored under 5.
    lists.ids.insert(lists.ids.end(), {"33", "05", "35"});
    // Resulting order: the three flags, then whatever the list appends, then the roaming flag.
    // kBlackListId itself is not among the literals.
    m_list.AddIds(lists);
    lists.ids.emplace_back("16560");
}

// Members are filled from the store and the grid rebuilt before WriteControls pushes the five
// flags into the boxes.
void ForbidsOutgoingPage::LoadFromStore() {
    m_localBlock = IsFlagOn(Store().Get(kLocalBlockId));
    m_longDistanceBlock = IsFlagOn(Store().Get(kLongDistanceBlockId));
    m_internationalBlock = IsFlagOn(Store().Get(kInternationalBlockId));
    m_roamingBlock = IsFlagOn(Store().Get(kRoamingBlockId));
    m_blackList = IsFlagOn(Store().Get(kBlackListId));
    m_list.Rebuild(m_controls, Store());
    WriteControls();
}

// ReadControls and WriteControls must cover the same five boxes; a box left out of either would
// not round-trip between the members and the dialog.
void ForbidsOutgoingPage::ReadControls() {
    m_localBlock = m_controls.IsChecked(kLocalBlock);
    m_longDistanceBlock = m_controls.IsChecked(kLongDistanceBlock);
    m_internationalBlock = m_controls.IsChecked(kInternationalBlock);
    m_roamingBlock = m_controls.IsChecked(kRoamingBlock);
    m_blackList = m_controls.IsChecked(kBlackList);
}

void ForbidsOutgoingPage::WriteControls() {
    m_controls.SetChecked(kLocalBlock, m_localBlock);
    m_controls.SetChecked(kLongDistanceBlock, m_longDistanceBlock);
    m_controls.SetChecked(kInternationalBlock, m_internationalBlock);
    m_controls.SetChecked(kRoamingBlock, m_roamingBlock);
    m_controls.SetChecked(kBlackList, m_blackList);
}

}  // namespace oxt
