/*
 * Runs the allow page: two white lists, outgoing and incoming, each a NumberList built from a
 * NumberListDef plus a check box that turns the list on. LoadFromStore reads both on/off flags,
 * rebuilds both lists and then pushes the flags to the boxes. ReadControls pulls the boxes back
 * into the flags before every click, check and save. SaveToStore writes the flags first and then
 * each list, and CheckInput checks the outgoing list before the incoming one.
 */
#include "pages/AllowPage.h"

namespace oxt {
namespace {

// Store key of the outgoing on/off flag and also the list's enableId; its entries start at the
// next id, 9001, just as the incoming ones start at 4001 after 4000.
constexpr int kOutgoingOnId = 9000;
constexpr int kIncomingOnId = 4000;

constexpr LocalText kOutgoingText{"Enable White List(outgoing)", "White List(Sainte)",
                                  "White List(Saliente)"};
constexpr LocalText kIncomingText{"Enable White List(incoming)", "White List(Entrante)",
                                  "White List(Entrante)"};

// Both notes share kListLimitNote; the template holds only the .en texts, and this table goes to
// ApplyCaptions once the grids are set up.
constexpr CaptionRow kCaptions[] = {
    {AllowPage::kOutgoingList, kOutgoingText},
    {AllowPage::kIncomingList, kIncomingText},
    {AllowPage::kOutgoingNote, kListLimitNote},
    {AllowPage::kIncomingNote, kListLimitNote},
};

const NumberListDef kOutgoingWhiteList{
    .gridId = AllowPage::kOutgoingGrid, .enableId = kOutgoingOnId, .firstEntryId = 9001, .positionBase = 431};
const NumberListDef kIncomingWhiteList{
    .gridId = AllowPage::kIncomingGrid, .enableId = kIncomingOnId, .firstEntryId = 4001, .positionBase = 531};

}  // namespace

AllowPage::AllowPage(PageHost& host, Controls& controls)
    : PageBase(host, controls), m_outgoing(kOutgoingWhiteList), m_incoming(kIncomingWhiteList) {}

const PageTemplate& AllowPage::MakeTemplate() {
    // The two lists side by side, each under its box and over its note.
    static const PageTemplate t{
        kDialogId,
        {
            {.id = kOutgoingList, .kind = ControlKind::CheckBox, .caption = kOutgoingText.en, .row = 0},
            {.id = kOutgoingGrid, .kind = ControlKind::ListGrid, .row = 1, .columns = NumberListColumns()},
            {.id = kOutgoingNote, .kind = ControlKind::Static, .caption = kListLimitNote.en, .row = 2},
            {.id = kIncomingList,
             .kind = ControlKind::CheckBox,
             .caption = kIncomingText.en,
             .row = 0,
             .column = 1},
            {.id = kIncomingGrid,
             .kind = ControlKind::ListGrid,
             .row = 1,
             .column = 1,
             .columns = NumberListColumns()},
            {.id = kIncomingNote,
             .kind = ControlKind::Static,
             .caption = kListLimitNote.en,
             .row = 2,
             .column = 1},
        }};
    return t;
}

void AllowPage::OnInitDialog() {
    m_outgoing.SetUpGrid(m_controls, Language());
    m_incoming.SetUpGrid(m_controls, Language());
    ApplyCaptions(kCaptions);
}

void AllowPage::OnClicked(int id) {
    // Reads the boxes first so the flags are current, then hands the store to the clicked box's
    // list; any other id is ignored.
    if (id == kOutgoingList) {
        ReadControls();
        m_outgoing.RebuildIfEmpty(m_controls, Store());
    } else if (id == kIncomingList) {
        ReadControls();
        m_incoming.RebuildIfEmpty(m_controls, Store());
    }
}

bool AllowPage::CheckInput() {
    ReadControls();
    // Wraps ReportError so each list can report without knowing the page; with &&, a failing
    // outgoing list stops the check and the incoming list is not looked at.
    auto report = [this](std::string_view text) { ReportError(text); };
    return m_outgoing.Check(m_controls, Language(), report) &&
           m_incoming.Check(m_controls, Language(), report);
}

void AllowPage::SaveToStore() {
    ReadControls();
    Store().Set(kOutgoingOnId, FlagText(m_outgoingOn));
    Store().Set(kIncomingOnId, FlagText(m_incomingOn));
    m_outgoing.Save(m_controls, Store());
    m_incoming.Save(m_controls, Store());
}

void AllowPage::AddReadIds(ReadLists& lists) {
    m_outgoing.AddIds(lists);
    m_incoming.AddIds(lists);
}

void AllowPage::LoadFromStore() {
    m_outgoingOn = IsFlagOn(Store().Get(kOutgoingOnId));
    m_incomingOn = IsFlagOn(Store().Get(kIncomingOnId));
    m_outgoing.Rebuild(m_controls, Store());
    m_incoming.Rebuild(m_controls, Store());
    WriteControls();
}

void AllowPage::ReadControls() {
    m_outgoingOn = m_controls.IsChecked(kOutgoingList);
    m_incomingOn = m_controls.IsChecked(kIncomingList);
}

void AllowPage::WriteControls() {
    m_controls.SetChecked(kOutgoingList, m_outgoingOn);
    m_controls.SetChecked(kIncomingList, m_incomingOn);
}

}  // namespace oxt
