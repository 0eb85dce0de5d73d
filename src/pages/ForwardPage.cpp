/*
 * Drives the call waiting and call forwarding page, where one master box gates everything else.
 * The members mirror the controls: ReadControls copies ticks and texts in, WriteControls copies
 * them out, and most handlers call ReadControls before acting. Settings move to and from
 * Store().forward as flag text and raw strings, but only while the master is ticked; with it off,
 * CheckInput accepts, SaveToStore and LoadFromStore return early and AddReadIds adds no queries.
 * Unconditional forwarding and the three conditional forwards exclude each other, both on click
 * and in CheckInput.
 */
#include "pages/ForwardPage.h"

#include "pages/DataExchange.h"
#include "pages/TextChecks.h"

namespace oxt {
namespace {

using P = ForwardPage;

// Boxes and number fields by ForwardReason.
constexpr std::array<int, 4> kBoxes = {P::kUnconditionalBox, P::kBusyBox, P::kNoAnswerBox,
                                       P::kNotReachableBox};
// Both arrays are indexed by the ForwardReason constants, and AddReadIds sends that index as the
// AT+CCFC reason, so the element order must match those constants.
constexpr std::array<int, 4> kNumberFields = {P::kUnconditionalNumber, P::kBusyNumber, P::kNoAnswerNumber,
                                              P::kNotReachableNumber};
// The order in which the numbers are checked.
constexpr std::array<int, 4> kCheckOrder = {kForwardNotReachable, kForwardUnconditional, kForwardBusy,
                                            kForwardNoReply};

// The no-answer drop-down's choices, as two-digit text; each one passes IsNoAnswerTime.
const std::vector<std::string> kTimes = {"05", "10", "15", "20", "25", "30"};
// Compared against CharCount in NumberError; the length notes and kNumberTooLong state the same
// 19, so all three must change together.
constexpr size_t kMaxNumberLength = 19;

constexpr LocalText kForwardNumberLabel = {"Forward Number:", "Número:", "Número:"};
constexpr LocalText kLengthNote = {"[at most 19 characters]", "[no máximo 19 caracteres]",
                                   "[máximo 19 caracteres]"};
// Localised captions that ApplyCaptions puts over the template's English ones; kSecondsLabel has
// no row here, so its "(s)" stays as declared.
constexpr CaptionRow kCaptions[] = {
    {P::kMasterBox,
     {"Enable Call Waiting and Forwards", "Configurar chamada em espera e desvios",
      "Habilitar llamada em espera y desvíos"}},
    {P::kCallWaitingBox, {" Call Waiting", "Habilitar chamada em espera", "Habilitar llamada em espera"}},
    {P::kUnconditionalBox, {" Forward Unconditional", "Habilitar desvio sempre", "Habilitar desvío siempre"}},
    {P::kBusyBox, {" Forward When Busy", "Habilitar desvio se ocupado", "Habilitar desvío si ocupado"}},
    {P::kNoAnswerBox,
     {" Forward When No Answer", "Habilitar desvio se não atende", "Habilitar desvío si no contesta"}},
    {P::kNotReachableBox,
     {"Forward When Turned Off or Not Found", "Habilitar desvio se desligado",
      "Habilitar desvío si apagado"}},
    {P::kTimeLabel, {"Time:", "Tempo:", "Tiempo:"}},
    {P::kUnconditionalLabel, kForwardNumberLabel},
    {P::kBusyLabel, kForwardNumberLabel},
    {P::kNoAnswerLabel, kForwardNumberLabel},
    {P::kNotReachableLabel, kForwardNumberLabel},
    {P::kUnconditionalNote, kLengthNote},
    {P::kBusyNote, kLengthNote},
    {P::kNoAnswerNote, kLengthNote},
    {P::kNotReachableNote, kLengthNote},
};

// Error texts returned by NumberError, one per rule, in the order it checks them.
constexpr LocalText kNumberMissing = {"Please input the Forward Number.",
                                      "Por favor, insira o número de desvio.",
                                      "Por favor introduzca el número de desvío."};
constexpr LocalText kNumberTooLong = {"Error: The Forward Number no more than 19 characters!",
                                      "Erro: O número de desvio não pode ter mais de 19 caracteres!",
                                      "Error: El número de desvío no puede tener más de 19 caracteres!"};
constexpr LocalText kNumberCharacters = {
    "Error: Only the characters (+,0,1,...,9) are allowed in the Forward Number!",
    "Erro: Somente os caracteres (+,0,1,...,9) são permitidos no número de desvio!",
    "Error: Sólo los caracteres (+, 0,1,...,9) se permiten en el número de desvío!"};
// The no-answer time travels as a number after the forward's number: without one the terminal refuses
// the whole command.
constexpr LocalText kNoAnswerTimeMissing = {
    "Please choose the time after which an unanswered call is forwarded (5 to 30 seconds).",
    "Por favor, escolha o tempo após o qual uma chamada não atendida é desviada (5 a 30 segundos).",
    "Por favor elija el tiempo tras el cual se desvía una llamada no contestada (5 a 30 segundos)."};

// Accepts one or two digits only: "5" and "30" pass, while "", "120" and "1a" fail, so an empty
// drop-down stops CheckInput.
bool IsNoAnswerTime(std::string_view time) {
    return !time.empty() && time.size() <= 2 &&
           time.find_first_not_of("0123456789") == std::string_view::npos;
}

// Descriptions of the forward queries, by ForwardReason.
constexpr std::array<LocalText, 4> kQueryDescriptions = {{
    {"Forward Unconditional 0496", "Habilitar desvio sempre 0496", "Habilitar desvío siempre 0496"},
    {"Forward When Busy 0497", "Habilitar desvio se ocupado 0497", "Habilitar desvío si ocupado 0497"},
    {"Forward When No Answer 0498", "Habilitar desvio se não atende 0498",
     "Habilitar desvío si no contesta 0498"},
    {"Forward When Turned Off or Not Found 0499", "Habilitar desvio se desligado 0499",
     "Habilitar desvío si apagado 0499"},
}};

// The first rule a forward number breaks, or nullptr. A leading "+" counts towards the length and must
// be followed by at least one digit.
const LocalText* NumberError(std::string_view number) {
    if (number.empty()) {
        return &kNumberMissing;
    }
    if (CharCount(number) > kMaxNumberLength) {
        return &kNumberTooLong;
    }
    // Example: "+" leaves no digits and gets kNumberCharacters; "+55119" checks "55119" and
    // passes; "12-34" fails on the dash.
    std::string_view digits = number.front() == '+' ? number.substr(1) : number;
    if (digits.empty() || !IsDecimalDigits(digits)) {
        return &kNumberCharacters;
    }
    return nullptr;
}

}  // namespace

// Every box but the master starts disabled, as do the number fields and the time drop-down;
// OnInitDialog and ApplyMasterState enable them from the ticks. Each forward takes two rows: its
// box, then label, number and note in columns 0 to 2.
const PageTemplate& ForwardPage::MakeTemplate() {
    auto box = [](int id, std::string_view caption, int row) {
        return ControlDecl{.id = id,
                           .kind = ControlKind::CheckBox,
                           .caption = caption,
                           .row = row,
                           .columnSpan = 3,
                           .disabled = true};
    };
    auto label = [](int id, std::string_view caption, int row, int column) {
        return ControlDecl{
            .id = id, .kind = ControlKind::Static, .caption = caption, .row = row, .column = column};
    };
    auto number = [](int id, int row) {
        return ControlDecl{.id = id, .kind = ControlKind::Edit, .row = row, .column = 1, .disabled = true};
    };
    static const PageTemplate t{
        kDialogId,
        {
            {.id = kMasterBox,
             .kind = ControlKind::CheckBox,
             .caption = "Enable Call Waiting and Forwards",
             .row = 0,
             .column = 0,
             .columnSpan = 3},
            box(kCallWaitingBox, " Call Waiting", 1),
            box(kUnconditionalBox, " Forward Unconditional", 2),
            label(kUnconditionalLabel, "Forward Number:", 3, 0),
            number(kUnconditionalNumber, 3),
            label(kUnconditionalNote, "[at most 19 characters]", 3, 2),
            box(kBusyBox, " Forward When Busy", 4),
            label(kBusyLabel, "Forward Number:", 5, 0),
            number(kBusyNumber, 5),
            label(kBusyNote, "[at most 19 characters]", 5, 2),
            box(kNoAnswerBox, " Forward When No Answer", 6),
            label(kNoAnswerLabel, "Forward Number:", 7, 0),
            number(kNoAnswerNumber, 7),
            label(kNoAnswerNote, "[at most 19 characters]", 7, 2),
            label(kTimeLabel, "Time:", 8, 0),
            {.id = kNoAnswerTime, .kind = ControlKind::DropDown, .row = 8, .column = 1, .disabled = true},
            label(kSecondsLabel, "(s)", 8, 2),
            box(kNotReachableBox, "Forward When Turned Off or Not Found", 9),
            label(kNotReachableLabel, "Forward Number:", 10, 0),
            number(kNotReachableNumber, 10),
            label(kNotReachableNote, "[at most 19 characters]", 10, 2),
        }};
    return t;
}

// SetItems runs before WriteControls so the time text has its choices to match; ApplyMasterState
// then reads the controls back, which is why WriteControls must come before it.
void ForwardPage::OnInitDialog() {
    m_controls.SetItems(kNoAnswerTime, kTimes);
    WriteControls();
    ApplyMasterState(m_master);
    m_controls.SetEnabled(kCallWaitingBox, m_master);
    ApplyCaptions(kCaptions);
}

// Both section flags are copies of the master tick, so after a read they never differ from
// m_master.
void ForwardPage::ReadControls() {
    m_master = m_controls.IsChecked(kMasterBox);
    m_waitingSection = m_master;
    m_forwardSection = m_master;
    m_callWaiting = m_controls.IsChecked(kCallWaitingBox);
    for (size_t r = 0; r < kBoxes.size(); ++r) {
        m_forwards[r] = m_controls.IsChecked(kBoxes[r]);
        m_numbers[r] = m_controls.GetText(kNumberFields[r]);
    }
    m_noAnswerTime = m_controls.GetText(kNoAnswerTime);
}

void ForwardPage::WriteControls() {
    m_controls.SetChecked(kMasterBox, m_master);
    m_controls.SetChecked(kCallWaitingBox, m_callWaiting);
    for (size_t r = 0; r < kBoxes.size(); ++r) {
        m_controls.SetChecked(kBoxes[r], m_forwards[r]);
        m_controls.SetText(kNumberFields[r], m_numbers[r]);
    }
    m_controls.SetText(kNoAnswerTime, m_noAnswerTime);
}

// ReadControls first so m_forwards reflects the current ticks. Example: master on, busy ticked,
// no-answer unticked gives an enabled busy number and a disabled no-answer number and time.
void ForwardPage::ApplyMasterState(bool on) {
    ReadControls();
    for (size_t r = 0; r < kBoxes.size(); ++r) {
        m_controls.SetEnabled(kBoxes[r], on);
        m_controls.SetEnabled(kNumberFields[r], on && m_forwards[r]);
    }
    m_controls.SetEnabled(kNoAnswerTime, on && m_forwards[kForwardNoReply]);
}

void ForwardPage::OnClicked(int id) {
    switch (id) {
        case kMasterBox: {
            ReadControls();
            // The store's enabled and section flags are set right away, not in SaveToStore; since
            // SaveToStore returns early with the master off, unticking the master reaches the
            // store only through this line.
            ForwardSettings& store = Store().forward;
            store.enabled = store.waitingSection = store.forwardSection = m_master;
            ApplyMasterState(m_master);
            m_controls.SetEnabled(kCallWaitingBox, m_master);
            return;
        }
        // Only refreshes m_callWaiting; no control's enabling depends on this box.
        case kCallWaitingBox:
            ReadControls();
            return;
        case kUnconditionalBox:
            OnForwardClicked(kForwardUnconditional);
            return;
        case kBusyBox:
            OnForwardClicked(kForwardBusy);
            return;
        case kNoAnswerBox:
            OnForwardClicked(kForwardNoReply);
            return;
        case kNotReachableBox:
            OnForwardClicked(kForwardNotReachable);
            return;
        default:
            return;
    }
}

// The exclusion runs only when the click left the box ticked: ticking busy while unconditional is
// ticked unticks unconditional and disables its number, while unticking any box changes only its
// own field.
void ForwardPage::OnForwardClicked(int reason) {
    // Unconditional forwarding excludes the three conditional ones.
    if (m_controls.IsChecked(kBoxes[reason])) {
        if (reason == kForwardUnconditional) {
            for (int other : {kForwardNoReply, kForwardBusy, kForwardNotReachable}) {
                m_controls.SetChecked(kBoxes[other], false);
                m_controls.SetEnabled(kNumberFields[other], false);
            }
            m_controls.SetEnabled(kNoAnswerTime, false);
        } else {
            m_controls.SetChecked(kUnconditionalBox, false);
            m_controls.SetEnabled(kUnconditionalNumber, false);
        }
    }
    // ReadControls after the changes so m_forwards includes any box just unticked; then the
    // clicked box's number field, and for no-answer the time too, follow its tick.
    ReadControls();
    m_controls.SetEnabled(kNumberFields[reason], m_forwards[reason]);
    if (reason == kForwardNoReply) {
        m_controls.SetEnabled(kNoAnswerTime, m_forwards[reason]);
    }
}

// Returns true without any checks while the master is off.
bool ForwardPage::CheckInput() {
    ReadControls();
    if (!m_master) {
        return true;
    }
    // Only loaded settings can reach this contradiction; the page refuses it without a message.
    if (m_forwards[kForwardUnconditional] &&
        (m_forwards[kForwardBusy] || m_forwards[kForwardNoReply] || m_forwards[kForwardNotReachable])) {
        return false;
    }
    // Checks stop at the first failure, walked in kCheckOrder: with busy and not-reachable both
    // ticked and empty, the error points at the not-reachable field. For no-answer the number is
    // checked before the time.
    for (int reason : kCheckOrder) {
        if (!m_forwards[reason]) {
            continue;
        }
        if (const LocalText* error = NumberError(m_numbers[reason])) {
            ReportInputError(Tr(*error), kNumberFields[reason]);
            return false;
        }
        if (reason == kForwardNoReply && !IsNoAnswerTime(m_noAnswerTime)) {
            ReportInputError(Tr(kNoAnswerTimeMissing), kNoAnswerTime);
            return false;
        }
    }
    return true;
}

// Nothing is written while the master is off, so the store keeps its old forward values; the
// section flags equal m_master here, so both blocks run.
void ForwardPage::SaveToStore() {
    ReadControls();
    if (!m_master) {
        return;
    }
    ForwardSettings& store = Store().forward;
    store.enabled = store.waitingSection = store.forwardSection = m_master;
    if (m_waitingSection) {
        store.callWaiting = FlagText(m_callWaiting);
    }
    if (m_forwardSection) {
        for (size_t r = 0; r < m_forwards.size(); ++r) {
            store.flags[r] = FlagText(m_forwards[r]);
            store.numbers[r] = m_numbers[r];
        }
        store.noReplyTime = m_noAnswerTime;
    }
}

// Queries are added only while the master is ticked: one AT+CCWA and four AT+CCFC, the latter with
// reasons 0 to 3 in kQueryDescriptions order and mode 2, which in the GSM AT command set asks for
// the current status.
void ForwardPage::AddReadIds(ReadLists& lists) {
    ReadControls();
    if (!m_master) {
        return;
    }
    lists.atQueries.push_back({"AT+CCWA", "=1,2", "Call Waiting 0495"});
    for (int reason = 0; reason < 4; ++reason) {
        lists.atQueries.push_back(
            {"AT+CCFC", Format("=%d,2", reason), std::string(Tr(kQueryDescriptions[reason]))});
    }
}

// Tests m_master as last read from the box, not the store's value.
void ForwardPage::LoadFromStore() {
    if (!m_master) {
        return;  // the page takes no part in Receive or Open
    }
    const ForwardSettings& store = Store().forward;
    m_master = store.enabled;
    m_waitingSection = m_master;
    m_forwardSection = m_master;
    if (m_waitingSection) {
        m_callWaiting = IsFlagOn(store.callWaiting);
    }
    if (m_forwardSection) {
        for (size_t r = 0; r < m_forwards.size(); ++r) {
            m_forwards[r] = IsFlagOn(store.flags[r]);
            m_numbers[r] = store.numbers[r];
            // These enables are recomputed by ApplyMasterState below, which also requires the
            // master tick.
            m_controls.SetEnabled(kNumberFields[r], m_forwards[r]);
        }
        m_noAnswerTime = store.noReplyTime;
        m_controls.SetEnabled(kNoAnswerTime, m_forwards[kForwardNoReply]);
    }
    // WriteControls comes before ApplyMasterState because that method starts with ReadControls,
    // which would otherwise overwrite the loaded members with the old control state; the second
    // WriteControls puts the members back after that read.
    WriteControls();
    ApplyMasterState(m_master);
    m_controls.SetEnabled(kCallWaitingBox, m_master);
    WriteControls();
}

}  // namespace oxt
