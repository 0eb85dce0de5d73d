/*
 * Edits the terminal's transmit and receive volume levels, each a checkbox that enables a
 * one-digit edit. LoadFromStore reads both levels from the value store and treats a non-empty
 * level as ticked. ReadControls and WriteControls copy the four members from and to the dialog's
 * controls. CheckInput checks only ticked levels, transmit first, and stops at the first failure.
 * SaveToStore writes an unticked level as the empty text, which the next LoadFromStore reads back
 * as unticked.
 */
#include "pages/VolumePage.h"

#include "pages/TextChecks.h"
#include "platform/Messages.h"

namespace oxt {
namespace {

// Store keys of the two levels. AddReadIds lists the same numbers as text, so a change here has to
// be made there too.
constexpr int kRxParam = 16543;
constexpr int kTxParam = 16544;

// Per-language captions for the two checkboxes and their labels, applied in OnInitDialog.
constexpr CaptionRow kCaptions[] = {
    {VolumePage::kTxBox, {" Change Tx Volume", "Volume de transmissão", "Transmisión"}},
    {VolumePage::kTxLabel, {"Level:", "Nível:", "Nivel:"}},
    {VolumePage::kRxBox, {" Change Rx Volume", "Volume de recepção", "Recepción"}},
    {VolumePage::kRxLabel, {"Level:", "Nível:", "Nivel:"}},
};

// The rules of one level field and their messages, in checking order.
struct LevelRule {
    // Highest accepted level; every rule takes 1 as the lowest.
    int highest;
    LocalText missing;
    LocalText length;
    LocalText range;
};

// Transmit accepts 1 to 5, matching the template's "[1 ~ 5]" caption; the receive rule below
// accepts 1 to 7.
constexpr LevelRule kTxRule = {
    5,
    {"Please input the TX level.", "Por favor, insira o nível de volume de transmissão.  ",
     "Por favor introduzca el volumen de transmisión."},
    {"Error: The TX level must be 1 characteres!", "Erro: O Volume de transmissão deve ter 1 caracteres!",
     "Error: El volumen de transmisión debe tener 1 caracteres!"},
    {"Error: The TX level must be between 1 and 5!",
     "Erro: O nível de volume de transmissão deve ser entre 1 e 5!",
     "Error: El volumen de transmisión debe ser entre 1 y 5!"},
};
constexpr LevelRule kRxRule = {
    7,
    {"Please input the RX level.", "Por favor, insira o nível de volume de recepção.  ",
     "Por favor introduzca el volumen de recepción."},
    {"Error: The RX level must be 1 character!", "Erro: O Volume de recepção deve ter 1 carácter!",
     "Error: El volumen de recepción debe tener 1 carácter!"},
    {"Error: The RX level must be between 1 and 7!",
     "Erro: O nível de volume de recepção deve ser entre 1 e 7!",
     "Error: El volumen de recepción debe ser entre 1 y 7!"},
};

// The first rule a one-character level breaks, or nullptr.
const LocalText* LevelError(const std::string& level, const LevelRule& rule) {
    // Checked in the order missing, length, range, so "" reports missing and "12" reports length
    // before its value is looked at.
    if (level.empty()) {
        return &rule.missing;
    }
    if (CharCount(level) != 1) {
        return &rule.length;
    }
    // E.g. "9" against the transmit rule: 9 > 5, so the range message; "0" fails the same way.
    if (int value = TextToInt(level); value < 1 || value > rule.highest) {
        return &rule.range;
    }
    return nullptr;
}

}  // namespace

const PageTemplate& VolumePage::MakeTemplate() {
    // Built on first call and shared by every VolumePage. Both edits start disabled. Only the
    // transmit edit has a maxLength of 1, so a longer receive entry is caught by LevelError's
    // length rule instead.
    static const PageTemplate t{
        kDialogId,
        {
            {.id = kTxBox,
             .kind = ControlKind::CheckBox,
             .caption = " Change Tx Volume",
             .row = 0,
             .column = 0,
             .columnSpan = 3},
            {.id = kTxLabel, .kind = ControlKind::Static, .caption = "Level:", .row = 1, .column = 0},
            {.id = kTxEdit,
             .kind = ControlKind::Edit,
             .row = 1,
             .column = 1,
             .digitsOnly = true,
             .maxLength = 1,
             .disabled = true},
            {.id = kTxRange, .kind = ControlKind::Static, .caption = "[1 ~ 5]", .row = 1, .column = 2},
            {.id = kRxBox,
             .kind = ControlKind::CheckBox,
             .caption = " Change Rx Volume",
             .row = 2,
             .column = 0,
             .columnSpan = 3},
            {.id = kRxLabel, .kind = ControlKind::Static, .caption = "Level:", .row = 3, .column = 0},
            {.id = kRxEdit,
             .kind = ControlKind::Edit,
             .row = 3,
             .column = 1,
             .digitsOnly = true,
             .disabled = true},
            {.id = kRxRange, .kind = ControlKind::Static, .caption = "[1 ~ 7]", .row = 3, .column = 2},
        }};
    return t;
}

void VolumePage::OnInitDialog() {
    // Controls are filled before enabling, so each edit's state follows the member flags rather
    // than the template's disabled default.
    WriteControls();
    m_controls.SetEnabled(kRxEdit, m_rxOn);
    m_controls.SetEnabled(kTxEdit, m_txOn);
    ApplyCaptions(kCaptions);
}

void VolumePage::ReadControls() {
    m_txOn = m_controls.IsChecked(kTxBox);
    m_tx = m_controls.GetText(kTxEdit);
    m_rxOn = m_controls.IsChecked(kRxBox);
    m_rx = m_controls.GetText(kRxEdit);
}

void VolumePage::WriteControls() {
    m_controls.SetChecked(kTxBox, m_txOn);
    m_controls.SetText(kTxEdit, m_tx);
    m_controls.SetChecked(kRxBox, m_rxOn);
    m_controls.SetText(kRxEdit, m_rx);
}

void VolumePage::OnClicked(int id) {
    if (id != kTxBox && id != kRxBox) {
        return;
    }
    // Reads back so the flag reflects the tick just made. Unticking disables the edit but leaves
    // its text.
    ReadControls();
    int edit = id == kTxBox ? kTxEdit : kRxEdit;
    bool on = id == kTxBox ? m_txOn : m_rxOn;
    m_controls.SetEnabled(edit, on);
    if (on) {
        m_controls.SetFocus(edit);
    }
}

// Shows the page and selects the field before the message box, so the rejected text is visible and
// the next keystroke replaces it.
void VolumePage::ReportLevelError(std::string_view text, int fieldId) {
    m_host.ShowPage(kDialogId);
    m_controls.SelectAll(fieldId);
    m_controls.SetFocus(fieldId);
    m_host.MessageBox(text, kMessageTitle, MB_ICONERROR);
}

bool VolumePage::CheckInput() {
    ReadControls();
    if (m_txOn) {
        if (const LocalText* e = LevelError(m_tx, kTxRule)) {
            ReportLevelError(Tr(*e), kTxEdit);
            return false;
        }
    }
    if (m_rxOn) {
        if (const LocalText* e = LevelError(m_rx, kRxRule)) {
            ReportLevelError(Tr(*e), kRxEdit);
            return false;
        }
    }
    return true;
}

void VolumePage::SaveToStore() {
    ReadControls();
    // An unticked level is stored as the empty text. E.g. Rx ticked with "4" and Tx unticked
    // stores 16543="4" and 16544="".
    Store().Set(kRxParam, m_rxOn ? m_rx : std::string());
    Store().Set(kTxParam, m_txOn ? m_tx : std::string());
}

void VolumePage::AddReadIds(ReadLists& lists) {
    lists.ids.insert(lists.ids.end(), {"16543", "16544"});
}

void VolumePage::LoadFromStore() {
    m_rx = Store().Get(kRxParam);
    m_tx = Store().Get(kTxParam);
    m_txOn = !m_tx.empty();
    m_rxOn = !m_rx.empty();
    m_controls.SetEnabled(kTxEdit, m_txOn);
    m_controls.SetEnabled(kRxEdit, m_rxOn);
    // When both levels are on, the receive edit gets focus last and keeps it.
    if (m_txOn) {
        m_controls.SetFocus(kTxEdit);
    }
    if (m_rxOn) {
        m_controls.SetFocus(kRxEdit);
    }
    WriteControls();
}

}  // namespace oxt
