/*
 * Hot Line page logic: it lays out four check boxes with their edits and notes, keeps the ticks
 * and edit texts in members, and moves them between the controls and the value store. ReadControls
 * and WriteControls copy between the members and the controls. Click handling enables each edit
 * only while its box is ticked, and the main box gates the other three. CheckInput refuses an
 * out-of-range time or count and an over-long number before SaveToStore writes them. A
 * sub-option's tick is not stored on its own: it is saved as an empty value when off, and on load
 * it is recovered from whether the stored value is empty.
 */
#include "pages/HotLinePage.h"

#include "pages/TextChecks.h"

namespace oxt {
namespace {

// Value-store parameter ids of the enable flag, time, count and number. AddReadIds lists the same
// ids as text, so the two must change together.
constexpr int kEnableParam = 9600;
constexpr int kTimeParam = 9610;
constexpr int kCountParam = 9620;
constexpr int kNumberParam = 9630;

// Portuguese and Spanish captions for the boxes and static texts. ApplyCaptions leaves English to
// the template, and each English entry here matches the template caption. The count range note has
// no row here, so it shows its template text in every language.
constexpr CaptionRow kCaptions[] = {
    {HotLinePage::kEnableBox, {" Enable Hot Line", "Habilitar Hot Line", "Habilitar Hot Line"}},
    {HotLinePage::kTimeBox, {" Hot Line Time", "Tempo de Hot Line", "Tiempo de Hot Line"}},
    {HotLinePage::kCountBox, {" Hot Line Num Count", "Número de tentativas", "Número de itentos"}},
    {HotLinePage::kNumberBox, {" Hot Line Number", "Número de Hot line", "Número de Hot line"}},
    {HotLinePage::kTimeLabel, {"Time:", "Tempo:", "Tiempo:"}},
    {HotLinePage::kCountLabel, {"Counter:", "Tentativas:", "Itentos:"}},
    {HotLinePage::kNumberLabel, {"Number:", "Número", "Número"}},
    {HotLinePage::kTimeRange, {"4 ~ 30 seconds", "4~30 segundos", "4~30 segundos"}},
    {HotLinePage::kNumberNote,
     {"(at most 19 characters)", "(Máximo de 19 caracteres)", "(Máximo de 19 caracteres)"}},
};

// Tr() picks the error text from the host's language when CheckInput refuses a field.
constexpr LocalText kTimeError = {"Error: The Hot Line Time must be between 4 and 30 seconds!",
                                  "Erro: O tempo de hot line deve ser entre 4 e 30 segundos!",
                                  "Error: El tiempo de hot line debe ser entre 4 y 30 segundos!"};
constexpr LocalText kCountError = {"Error: The Hot Line Nun Cout must be between 1 and 10!",
                                   "Erro: O número de tentativas do hot line deve ser entre 1 e 10!",
                                   "Error: El número de intentos del hot line debe ser entre 1 y 10!"};
constexpr LocalText kNumberError = {"Error: Number of over 19 characters in the position!",
                                    "Erro: Número com mais de 19 caracteres na posição ",
                                    "Error: Número de más de 19 caracteres en la posición "};

// The longest hot line number CheckInput accepts, as CharCount measures it.
constexpr size_t kMaxNumberLength = 19;

}  // namespace

// Built on the first call and shared by every HotLinePage. Boxes sit in column 0, labels in column
// 1, edits in column 2 and range notes in column 3. The time and count edits take digits only,
// while the number edit takes any text.
const PageTemplate& HotLinePage::MakeTemplate() {
    static const PageTemplate t{
        kDialogId,
        {
            {.id = kEnableBox,
             .kind = ControlKind::CheckBox,
             .caption = " Enable Hot Line",
             .row = 0,
             .column = 0,
             .columnSpan = 4},
            {.id = kTimeBox,
             .kind = ControlKind::CheckBox,
             .caption = " Hot Line Time",
             .row = 1,
             .column = 0},
            {.id = kTimeLabel, .kind = ControlKind::Static, .caption = "Time:", .row = 1, .column = 1},
            {.id = kTimeEdit, .kind = ControlKind::Edit, .row = 1, .column = 2, .digitsOnly = true},
            {.id = kTimeRange,
             .kind = ControlKind::Static,
             .caption = "4 ~ 30 seconds",
             .row = 1,
             .column = 3},
            {.id = kCountBox,
             .kind = ControlKind::CheckBox,
             .caption = " Hot Line Num Count",
             .row = 2,
             .column = 0},
            {.id = kCountLabel, .kind = ControlKind::Static, .caption = "Counter:", .row = 2, .column = 1},
            {.id = kCountEdit, .kind = ControlKind::Edit, .row = 2, .column = 2, .digitsOnly = true},
            {.id = kCountRange, .kind = ControlKind::Static, .caption = "1 ~ 10", .row = 2, .column = 3},
            {.id = kNumberBox,
             .kind = ControlKind::CheckBox,
             .caption = " Hot Line Number",
             .row = 3,
             .column = 0},
            {.id = kNumberLabel, .kind = ControlKind::Static, .caption = "Number:", .row = 3, .column = 1},
            {.id = kNumberEdit, .kind = ControlKind::Edit, .row = 3, .column = 2},
            {.id = kNumberNote,
             .kind = ControlKind::Static,
             .caption = "(at most 19 characters)",
             .row = 3,
             .column = 3},
        }};
    return t;
}

// Enables each sub-box from the main switch and each edit from its own tick, as the members hold
// them, then puts in the translated captions.
void HotLinePage::OnInitDialog() {
    WriteControls();
    for (int box : {kTimeBox, kCountBox, kNumberBox}) {
        m_controls.SetEnabled(box, m_enabled);
    }
    m_controls.SetEnabled(kTimeEdit, m_timeOn);
    m_controls.SetEnabled(kCountEdit, m_countOn);
    m_controls.SetEnabled(kNumberEdit, m_numberOn);
    ApplyCaptions(kCaptions);
}

// Every check, save and click starts here, so each one acts on what is on screen.
void HotLinePage::ReadControls() {
    m_enabled = m_controls.IsChecked(kEnableBox);
    m_timeOn = m_controls.IsChecked(kTimeBox);
    m_time = m_controls.GetText(kTimeEdit);
    m_countOn = m_controls.IsChecked(kCountBox);
    m_count = m_controls.GetText(kCountEdit);
    m_numberOn = m_controls.IsChecked(kNumberBox);
    m_number = m_controls.GetText(kNumberEdit);
}

// The reverse of ReadControls. It leaves the enabled states as they are.
void HotLinePage::WriteControls() {
    m_controls.SetChecked(kEnableBox, m_enabled);
    m_controls.SetChecked(kTimeBox, m_timeOn);
    m_controls.SetText(kTimeEdit, m_time);
    m_controls.SetChecked(kCountBox, m_countOn);
    m_controls.SetText(kCountEdit, m_count);
    m_controls.SetChecked(kNumberBox, m_numberOn);
    m_controls.SetText(kNumberEdit, m_number);
}

void HotLinePage::OnClicked(int id) {
    int edit = 0;
    switch (id) {
        // Turning the main switch off greys every sub-box and edit. Turning it on brings back only
        // the edits whose own box is ticked, so an edit is live only when both ticks are set.
        case kEnableBox:
            ReadControls();
            for (int box : {kTimeBox, kCountBox, kNumberBox}) {
                m_controls.SetEnabled(box, m_enabled);
            }
            m_controls.SetEnabled(kTimeEdit, m_enabled && m_timeOn);
            m_controls.SetEnabled(kCountEdit, m_enabled && m_countOn);
            m_controls.SetEnabled(kNumberEdit, m_enabled && m_numberOn);
            return;
        case kTimeBox:
            edit = kTimeEdit;
            break;
        case kCountBox:
            edit = kCountEdit;
            break;
        case kNumberBox:
            edit = kNumberEdit;
            break;
        // Clicks on any other control need no reaction.
        default:
            return;
    }
    // Reads first so the text typed so far is in the members when WriteControls puts them back
    // after the enable change.
    ReadControls();
    bool on = m_controls.IsChecked(id);
    m_controls.SetEnabled(edit, on);
    // Focus moves into the edit only when its box was just ticked. Unticking keeps the text and
    // leaves the focus where it is.
    if (on) {
        m_controls.SetFocus(edit);
    }
    WriteControls();
}

bool HotLinePage::CheckInput() {
    // With the main switch off nothing is checked, so sub-values outside their ranges are
    // accepted.
    ReadControls();
    if (!m_enabled) {
        return true;
    }
    // The number is taken even when the box is off, but it only counts when the box is ticked.
    // Example: a ticked time whose LeadingNumber is 3 or 31 is refused, with the focus on the time
    // edit; 4 and 30 pass.
    if (int time = LeadingNumber(m_time); m_timeOn && (time < 4 || time > 30)) {
        ReportInputError(Tr(kTimeError), kTimeEdit);
        return false;
    }
    // The count is allowed from 1 to 10. Only the first refused field is reported, so the number
    // is not looked at until the time and the count pass.
    if (int count = LeadingNumber(m_count); m_countOn && (count < 1 || count > 10)) {
        ReportInputError(Tr(kCountError), kCountEdit);
        return false;
    }
    if (m_numberOn && CharCount(m_number) > kMaxNumberLength) {
        ReportInputError(Tr(kNumberError), kNumberEdit);
        return false;
    }
    return true;
}

void HotLinePage::SaveToStore() {
    ReadControls();
    Store().Set(kEnableParam, FlagText(m_enabled));
    if (!m_enabled) {
        return;  // the stored time, count and number stay as they were
    }
    // An unticked field is stored as an empty value, and that is how LoadFromStore later tells
    // that its box was off. Example: time unticked with the text 12 saves an empty value, and
    // reloading unticks the box and empties the edit.
    Store().Set(kTimeParam, m_timeOn ? m_time : std::string());
    Store().Set(kCountParam, m_countOn ? m_count : std::string());
    Store().Set(kNumberParam, m_numberOn ? m_number : std::string());
}

void HotLinePage::AddReadIds(ReadLists& lists) {
    lists.ids.insert(lists.ids.end(), {"9600", "9610", "9620", "9630"});
}

// All edits start greyed, so with the switch off none of them is live, whatever the store holds.
void HotLinePage::LoadFromStore() {
    for (int edit : {kTimeEdit, kCountEdit, kNumberEdit}) {
        m_controls.SetEnabled(edit, false);
    }
    // Any non-zero stored value counts as on.
    m_enabled = Store().IntValue(kEnableParam) != 0;
    for (int box : {kTimeBox, kCountBox, kNumberBox}) {
        m_controls.SetEnabled(box, m_enabled);
    }
    m_time = Store().Get(kTimeParam);
    m_count = Store().Get(kCountParam);
    m_number = Store().Get(kNumberParam);
    // A box is ticked exactly when its stored value is not empty, which matches SaveToStore
    // writing an empty value for an unticked box.
    m_timeOn = !m_time.empty();
    m_countOn = !m_count.empty();
    m_numberOn = !m_number.empty();
    if (m_enabled) {
        m_controls.SetEnabled(kTimeEdit, m_timeOn);
        m_controls.SetEnabled(kCountEdit, m_countOn);
        m_controls.SetEnabled(kNumberEdit, m_numberOn);
    }
    WriteControls();
}

}  // namespace oxt
