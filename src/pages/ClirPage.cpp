/*
 * Maps the CLIR page's three settings onto three store parameters: the restricted-ID box, the
 * caller ID radio group read as an index, and the CID box. Members are filled from the screen by
 * ReadControls and from the store by LoadFromStore, and WriteControls pushes them back.
 * SaveToStore turns them into the text codes the store holds.
 */
#include "pages/ClirPage.h"

#include <array>

#include "pages/DataExchange.h"

namespace oxt {
namespace {

// Order matters: a button's place here is m_callerId and its stored code, so FSK is 0, DTMF 1 and
// DTMF+FSK 2.
constexpr std::array<int, 3> kCallerIdRadios = {ClirPage::kFskRadio, ClirPage::kDtmfRadio,
                                                ClirPage::kDtmfFskRadio};

// Store keys; AddReadIds lists the same numbers as text.
constexpr int kRestrictedIdParam = 16546;
constexpr int kCallerIdParam = 18005;
constexpr int kCidParam = 18007;

constexpr CaptionRow kCaptions[] = {
    {ClirPage::kRestrictedIdBox, {"Enable Restricted ID", "Habilitar ocultar ID", "Habilitar ocultar ID"}},
    {ClirPage::kCallerIdLabel, {"Caller ID", "Identificação de chamada", "Identificación de llamada"}},
    {ClirPage::kCidLabel, {"CID", "Categoria", "Categoría"}},
    {ClirPage::kCidBox, {"Enable CID", "Habilitar categoria", "Habilitar categoría"}},
};

}  // namespace

const PageTemplate& ClirPage::MakeTemplate() {
    static const PageTemplate t{
        kDialogId,
        {
            {.id = kRestrictedIdBox,
             .kind = ControlKind::CheckBox,
             .caption = "Enable Restricted ID",
             .row = 0,
             .column = 0,
             .columnSpan = 3},
            {.id = kCallerIdLabel,
             .kind = ControlKind::Static,
             .caption = "Caller ID",
             .row = 1,
             .column = 0},
            {.id = kFskRadio,
             .kind = ControlKind::RadioButton,
             .caption = "FSK",
             .row = 2,
             .column = 0,
             .radioGroup = 1},
            {.id = kDtmfRadio,
             .kind = ControlKind::RadioButton,
             .caption = "DTMF",
             .row = 2,
             .column = 1,
             .radioGroup = 1},
            {.id = kDtmfFskRadio,
             .kind = ControlKind::RadioButton,
             .caption = "DTMF+FSK",
             .row = 2,
             .column = 2,
             .radioGroup = 1},
            {.id = kCidLabel, .kind = ControlKind::Static, .caption = "CID", .row = 3, .column = 0},
            {.id = kCidBox,
             .kind = ControlKind::CheckBox,
             .caption = "Enable CID",
             .row = 4,
             .column = 0,
             .columnSpan = 3},
        }};
    return t;
}

void ClirPage::OnInitDialog() {
    WriteControls();
    ApplyCaptions(kCaptions);
}

void ClirPage::ReadControls() {
    m_restrictedId = m_controls.IsChecked(kRestrictedIdBox);
    m_callerId = RadioIndex(m_controls, kCallerIdRadios);
    m_cid = m_controls.IsChecked(kCidBox);
}

void ClirPage::WriteControls() {
    m_controls.SetChecked(kRestrictedIdBox, m_restrictedId);
    SetRadioIndex(m_controls, kCallerIdRadios, m_callerId);
    m_controls.SetChecked(kCidBox, m_cid);
}

bool ClirPage::CheckInput() {
    // Nothing on this page can be wrong; the call only brings the members up to date.
    ReadControls();
    return true;
}

void ClirPage::SaveToStore() {
    ReadControls();
    // The terminal's restriction parameter reads the other way round: "0" hides the number.
    Store().Set(kRestrictedIdParam, m_restrictedId ? "0" : "1");
    // Index 1 saves as "01" and 2 as "02"; anything else, including -1 for no button chosen, saves
    // as "00".
    Store().Set(kCallerIdParam, m_callerId == 2 ? "02" : m_callerId == 1 ? "01" : "00");
    Store().Set(kCidParam, m_cid ? "1" : "0");
}

void ClirPage::AddReadIds(ReadLists& lists) {
    lists.ids.insert(lists.ids.end(), {"16546", "18005", "18007"});
}

void ClirPage::LoadFromStore() {
    // A signalling code the page does not know keeps the buttons as the operator left them, so take
    // them from the screen first.
    ReadControls();
    // Reads the inverted flag back: a stored 0 ticks the box, any other value clears it.
    m_restrictedId = Store().IntValue(kRestrictedIdParam) == 0;
    // Any non-zero value ticks CID.
    m_cid = Store().IntValue(kCidParam) != 0;
    int callerId = Store().IntValue(kCallerIdParam);
    // A stored code such as 5 is skipped, so m_callerId keeps the button read from the screen
    // above.
    if (callerId >= 0 && callerId <= 2) {
        m_callerId = callerId;
    }
    WriteControls();
}

}  // namespace oxt
