/*
 * Maps two polarity checkboxes and a two-button impedance group to parameters 18000, 18001 and
 * 18006. m_impedance is an index into kImpedanceRadios, so 0 stands for the 600 button and 1 for
 * the 900 button. LoadFromStore takes a stored 0 or 1 into it, and SaveToStore turns it back into
 * "00" or "01". A stored code outside those is left untouched on both sides and is reported
 * through AddUnshownIds.
 */
#include "pages/ReverseSignalPage.h"

#include <array>

#include "pages/DataExchange.h"

namespace oxt {
namespace {

// The order fixes what each index means: position 0 is the 600 button and position 1 is the 900
// button.
constexpr std::array<int, 2> kImpedanceRadios = {ReverseSignalPage::k600Radio, ReverseSignalPage::k900Radio};

constexpr int kOutgoingParam = 18000;
constexpr int kIncomingParam = 18001;
constexpr int kImpedanceParam = 18006;

constexpr CaptionRow kCaptions[] = {
    {ReverseSignalPage::kOutgoingBox,
     {"Enable Polarity Inversion(Outgoing Calls)", "Habilitar inversão de polaridade(sainte)",
      "Habilitar inversión de polaridade (saliente)"}},
    {ReverseSignalPage::kIncomingBox,
     {"Enable Polarity Inversion(Incoming Calls)", "Habilitar inversão de polaridade(entrante)",
      "Habilitar inversión de polaridade(entrante)"}},
    {ReverseSignalPage::kImpedanceLabel, {"Impedance(ohm)", "Impedância (ohm)", "Impedancia (ohm)"}},
};

}  // namespace

const PageTemplate& ReverseSignalPage::MakeTemplate() {
    static const PageTemplate t{kDialogId,
                                {
                                    {.id = kOutgoingBox,
                                     .kind = ControlKind::CheckBox,
                                     .caption = "Enable Polarity Inversion(Outgoing Calls)",
                                     .row = 0,
                                     .column = 0,
                                     .columnSpan = 2},
                                    {.id = kIncomingBox,
                                     .kind = ControlKind::CheckBox,
                                     .caption = "Enable Polarity Inversion(Incoming Calls)",
                                     .row = 1,
                                     .column = 0,
                                     .columnSpan = 2},
                                    {.id = kImpedanceLabel,
                                     .kind = ControlKind::Static,
                                     .caption = "Impedance(ohm)",
                                     .row = 2,
                                     .column = 0,
                                     .columnSpan = 2},
                                    {.id = k600Radio,
                                     .kind = ControlKind::RadioButton,
                                     .caption = "600",
                                     .row = 3,
                                     .column = 0,
                                     .radioGroup = 1},
                                    {.id = k900Radio,
                                     .kind = ControlKind::RadioButton,
                                     .caption = "900",
                                     .row = 3,
                                     .column = 1,
                                     .radioGroup = 1},
                                }};
    return t;
}

void ReverseSignalPage::OnInitDialog() {
    WriteControls();
    ApplyCaptions(kCaptions);
}

void ReverseSignalPage::ReadControls() {
    m_outgoing = m_controls.IsChecked(kOutgoingBox);
    m_incoming = m_controls.IsChecked(kIncomingBox);
    m_impedance = RadioIndex(m_controls, kImpedanceRadios);
}

void ReverseSignalPage::WriteControls() {
    m_controls.SetChecked(kOutgoingBox, m_outgoing);
    m_controls.SetChecked(kIncomingBox, m_incoming);
    SetRadioIndex(m_controls, kImpedanceRadios, m_impedance);
}

// Nothing here can be out of range; the read only brings the members up to date.
bool ReverseSignalPage::CheckInput() {
    ReadControls();
    return true;
}

void ReverseSignalPage::SaveToStore() {
    ReadControls();
    Store().Set(kOutgoingParam, FlagText(m_outgoing));
    Store().Set(kIncomingParam, FlagText(m_incoming));
    // The page never picks an impedance by itself: with no button chosen the store keeps its value.
    if (m_impedance == 0) {
        // Two-digit codes: index 0 is written as "00" and index 1 as "01".
        Store().Set(kImpedanceParam, "00");
    } else if (m_impedance == 1) {
        Store().Set(kImpedanceParam, "01");
    }
}

// The strings name the same three ids as the constants above and must change with them.
void ReverseSignalPage::AddReadIds(ReadLists& lists) {
    lists.ids.insert(lists.ids.end(), {"18000", "18001", "18006"});
}

void ReverseSignalPage::AddUnshownIds(std::vector<int>& ids) {
    // A non-empty code that SameMeaning does not match with "0" or "1" cannot be shown by the two
    // buttons, so its id is passed back. An empty code is not.
    const std::string& code = Store().Get(kImpedanceParam);
    if (!code.empty() && !SameMeaning(code, "0") && !SameMeaning(code, "1")) {
        ids.push_back(kImpedanceParam);
    }
}

void ReverseSignalPage::LoadFromStore() {
    // An impedance code the page does not know keeps the buttons as the operator left them.
    ReadControls();
    m_outgoing = Store().IntValue(kOutgoingParam) != 0;
    m_incoming = Store().IntValue(kIncomingParam) != 0;
    // Any other value, 2 for example, leaves m_impedance as just read from the buttons, and
    // WriteControls puts the same selection back.
    int impedance = Store().IntValue(kImpedanceParam);
    if (impedance == 0 || impedance == 1) {
        m_impedance = impedance;
    }
    WriteControls();
}

}  // namespace oxt
