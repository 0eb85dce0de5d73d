/*
 * Handles the CSP page: a box for adding the CSP only to call backs, two boxes for adding or
 * changing it on every outgoing call, and a two-digit CSP number. The add and change boxes exclude
 * each other on a click, and each click also records in m_noOption whether the clicked box ended
 * unticked. That flag is saved outside the numbered parameters, in Store().cspNoOption, and on
 * load it unticks the call-back-only and add boxes on screen. The number may be empty; otherwise
 * it must be two digits from 10 to 99.
 */
#include "pages/CspPage.h"

#include "pages/DataExchange.h"

namespace oxt {
namespace {

// Store keys; AddReadIds sends the same numbers as text.
constexpr int kCallBackOnlyParam = 16541;
constexpr int kNumberParam = 16542;
constexpr int kAddParam = 9400;
constexpr int kChangeParam = 9500;

constexpr CaptionRow kCaptions[] = {
    {CspPage::kCallBackOnlyBox,
     {"Enable Add CSP Only to Call Back", "Habilitar CSP para call back", "Habilitar CSO para call back"}},
    {CspPage::kAddBox,
     {"Enable Add CSP (No Call Back)", "Habilitar CSP para toda chamada originada",
      "Habilitar CSO para toda chamada originada"}},
    {CspPage::kChangeBox,
     {"Enable Change CSP (No Call Back)", "Trocar CSP para toda a chamada originada",
      "Cambiar CSO para toda llamada originada"}},
    {CspPage::kNumberLabel, {"CSP Number:", "CSP:", "CSO:"}},
};

// Tried in this order by CheckInput, so only the first failing rule is reported.
constexpr LocalText kNotNumber = {"Error: The CSP Number must be number!", "Erro: O CSP deve ser numérico!",
                                  "Error: El CSO debe ser numérico!"};
constexpr LocalText kNotTwoCharacters = {"Error: The CSP Number must be 2 characteres!",
                                         "Erro: O CSP deve ter 2 caracteres!",
                                         "Error: El CSO debe tener 2 caracteres!"};
constexpr LocalText kOutOfRange = {"Error: The CSP Number must be between 10 and 99!",
                                   "Erro: O CSP deve ser um número entre 10 e 99!",
                                   "Error: El CSO debe ser un número entre 10 y 99!"};

}  // namespace

const PageTemplate& CspPage::MakeTemplate() {
    static const PageTemplate t{
        kDialogId,
        {
            {.id = kCallBackOnlyBox,
             .kind = ControlKind::CheckBox,
             .caption = "Enable Add CSP Only to Call Back",
             .row = 0,
             .column = 0,
             .columnSpan = 3},
            {.id = kAddBox,
             .kind = ControlKind::CheckBox,
             .caption = "Enable Add CSP (No Call Back)",
             .row = 1,
             .column = 0,
             .columnSpan = 3},
            {.id = kChangeBox,
             .kind = ControlKind::CheckBox,
             .caption = "Enable Change CSP (No Call Back)",
             .row = 2,
             .column = 0,
             .columnSpan = 3},
            {.id = kNumberLabel,
             .kind = ControlKind::Static,
             .caption = "CSP Number:",
             .row = 3,
             .column = 0},
            {.id = kNumberEdit, .kind = ControlKind::Edit, .row = 3, .column = 1, .digitsOnly = true},
            {.id = kRangeNote, .kind = ControlKind::Static, .caption = "[10 ~ 99]", .row = 3, .column = 2},
        }};
    return t;
}

void CspPage::OnInitDialog() {
    // Only these two flags are reset; m_change and the number are written as they stand.
    m_callBackOnly = false;
    m_add = false;
    WriteControls();
    ApplyCaptions(kCaptions);
}

void CspPage::ReadControls() {
    m_callBackOnly = m_controls.IsChecked(kCallBackOnlyBox);
    m_add = m_controls.IsChecked(kAddBox);
    m_change = m_controls.IsChecked(kChangeBox);
    m_number = m_controls.GetText(kNumberEdit);
}

void CspPage::WriteControls() {
    m_controls.SetChecked(kCallBackOnlyBox, m_callBackOnly);
    m_controls.SetChecked(kAddBox, m_add);
    m_controls.SetChecked(kChangeBox, m_change);
    m_controls.SetText(kNumberEdit, m_number);
}

void CspPage::OnClicked(int id) {
    ReadControls();
    bool nowTicked = false;
    switch (id) {
        case kAddBox:  // adding and changing the code exclude each other
            // Example: ticking add while change is ticked clears change in the member and on
            // screen, and nowTicked becomes true.
            m_change = false;
            m_controls.SetChecked(kChangeBox, false);
            nowTicked = m_add;
            break;
        case kChangeBox:
            m_add = false;
            m_controls.SetChecked(kAddBox, false);
            nowTicked = m_change;
            break;
        case kCallBackOnlyBox:
            nowTicked = m_callBackOnly;
            break;
        default:
            // Other ids leave m_noOption as it was.
            return;
    }
    // True when the clicked box is now unticked; for example, unticking call-back-only sets it
    // even while add stays ticked.
    m_noOption = !nowTicked;
}

bool CspPage::CheckInput() {
    ReadControls();
    // An empty number is allowed and skips every rule.
    if (m_number.empty()) {
        return true;
    }
    const LocalText* error = nullptr;
    if (!IsDecimalDigits(m_number)) {
        error = &kNotNumber;
    } else if (m_number.size() != 2) {
        error = &kNotTwoCharacters;
    } else if (int value = TextToInt(m_number); value < 10 || value > 99) {
        error = &kOutOfRange;
    }
    if (error != nullptr) {
        ReportInputError(Tr(*error), kNumberEdit);
        return false;
    }
    return true;
}

void CspPage::SaveToStore() {
    ReadControls();
    // Kept as a field of the store, not a numbered parameter, so AddReadIds does not list it.
    Store().cspNoOption = FlagText(m_noOption);
    Store().Set(kCallBackOnlyParam, FlagText(m_callBackOnly));
    Store().Set(kAddParam, FlagText(m_add));
    Store().Set(kChangeParam, FlagText(m_change));
    Store().Set(kNumberParam, m_number);
}

void CspPage::AddReadIds(ReadLists& lists) {
    lists.ids.insert(lists.ids.end(), {"16541", "16542", "9400", "9500"});
}

void CspPage::LoadFromStore() {
    m_number = Store().Get(kNumberParam);
    // A stored number outside 10..99 is shown as an empty edit.
    if (int value = TextToInt(m_number); value < 10 || value > 99) {
        m_number.clear();
    }
    m_noOption = IsFlagOn(Store().cspNoOption);
    m_add = Store().IntValue(kAddParam) != 0;
    m_callBackOnly = Store().IntValue(kCallBackOnlyParam) != 0;
    m_change = Store().IntValue(kChangeParam) != 0;
    WriteControls();
    if (m_noOption) {
        // Only the screen: the members keep the stored state until the next read.
        m_controls.SetChecked(kCallBackOnlyBox, false);
        m_controls.SetChecked(kAddBox, false);
    } else if (m_add) {
        m_change = false;
        m_controls.SetChecked(kChangeBox, false);
        m_noOption = false;
    } else if (m_callBackOnly) {
        m_noOption = false;
    }
}

}  // namespace oxt
