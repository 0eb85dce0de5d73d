/*
 * Runs the call-back page: an enable box, three optional numbers (call-back time, attempt count,
 * answer time) each behind its own box, and a 600-row number list held in a NumberList. Members
 * mirror the controls through ReadControls and WriteControls, and EnableFields derives from them
 * which boxes and edits may be used. LoadFromStore reads the store, ticks a value's box when its
 * text is non-empty, rebuilds or clears the grid, and then sets enables and controls. CheckInput
 * runs range, list-box and list-entry checks in that order and stops at the first error.
 * SaveToStore always writes the enable flag but writes the values and list only while call back is
 * on.
 */
#include "pages/CallBackPage.h"

#include "pages/TextChecks.h"

namespace oxt {
namespace {

// Store keys of the enable flag and the three values; AddReadIds lists the same numbers as text,
// so the two must change together.
constexpr int kEnableId = 16517;
constexpr int kTimeId = 16539;
constexpr int kCountId = 16540;
constexpr int kAnswerId = 16545;

constexpr LocalText kEnableText{" Enable Call Back", "Habilitar call back", "Habilitar call back"};
constexpr LocalText kTimeBoxText{" Call Back Time", "Tempo de call back", "Tiempo de call back"};
constexpr LocalText kCountBoxText{" Call Back Num Count", "Número de tentativas do call back",
                                  "Número de intentos del call back"};
constexpr LocalText kAnswerBoxText{" Time to Answer Call Back", "Tempo de atendimento do call back",
                                   "Tiempo de contestación del call back"};
constexpr LocalText kListBoxText{" Call Back Number List", "Inserir número na lista de call back",
                                 "Insertar números"};
constexpr LocalText kTimeLabelText{"Time:", "Tempo:", "Tiempo:"};
constexpr LocalText kCountLabelText{"Counter:", "Tentativas:", "Intentos:"};
// These ranges repeat the limits CheckInput passes to CheckRange (2..99, 1..10, 1..99), so a
// change to a limit needs both.
constexpr LocalText kTimeRangeText{"2 ~ 99 seconds", "2~99 segundos", "2~99 segundos"};
constexpr LocalText kAnswerRangeText{"1 ~ 99 seconds", "1~99 segundos", "1~99 segundos"};
// Not in kCaptions, so the count range keeps the text the template gives it.
constexpr std::string_view kCountRangeText = "1 ~ 10";  // the same in every language
constexpr LocalText kLimitNoteText{"[at most 19 characters] ", "[Máximo de 19 caracteres]",
                                   "[Máximo de 19 caracteres]"};

// The answer label reuses kTimeLabelText.
constexpr CaptionRow kCaptions[] = {
    {CallBackPage::kEnable, kEnableText},         {CallBackPage::kTimeBox, kTimeBoxText},
    {CallBackPage::kCountBox, kCountBoxText},     {CallBackPage::kAnswerBox, kAnswerBoxText},
    {CallBackPage::kListBox, kListBoxText},       {CallBackPage::kTimeLabel, kTimeLabelText},
    {CallBackPage::kAnswerLabel, kTimeLabelText}, {CallBackPage::kCountLabel, kCountLabelText},
    {CallBackPage::kTimeRange, kTimeRangeText},   {CallBackPage::kAnswerRange, kAnswerRangeText},
    {CallBackPage::kLimitNote, kLimitNoteText},
};

constexpr LocalText kTimeError{"Error: The Call Back Time must be between 2 and 99 seconds!",
                               "Erro: O tempo de call back deve ser entre 2 e 99 segundos!",
                               "Error: El tiempo de call back debe ser entre 2 y 99 segundos!"};
constexpr LocalText kCountError{"Error: The Call Back Nun Cout must be between 1 and 10!",
                                "Erro: O número de tentativas do call back deve ser entre 1 e 10!",
                                "Error: El número de intentos del call back debe ser entre 1 y 10!"};
constexpr LocalText kAnswerError{"Error: The Time to Answer Call Back must be between 1 and 99 seconds!",
                                 "Erro: O tempo de atendimento do call back deve ser entre 1 e 99 segundos!",
                                 "Error: El tiempo de contestación del call debe ser entre 1 y 99 segundos!"};
constexpr LocalText kSelectListError{"Please select the Call Back Number List box.",
                                     "Por favor. Selecione a opção Configurar lista de call back.",
                                     "Por favor seleccione la opción insertar números."};
constexpr LocalText kNoNumberError{"Please input a number in the Call Back Number List.",
                                   "Por favor, insira um número na lista de call back.",
                                   "Por favor introduzca un número en la lista de call back."};
// Both carry a %d for the row position and reach the list through kCallBackList, unlike the page's
// own errors, which go through Tr.
constexpr LocalText kDigitsError{"Error: Only numbers (0,1,...,9) are allowed in the position  :%d!",
                                 "Erro: Somente são permitidos números (0,1,...,9) na posição :%d!",
                                 "Error: Sólo se permiten números (0,1,2,...,9) en la posición :%d!"};
constexpr LocalText kLengthError{"Error: Number of over 19 characters in the position %d!",
                                 "Erro: Número com mais de 19 caracteres na posição %d!",
                                 "Error: Número de más de 19 caracteres en la posición %d!"};

constexpr LocalText kPositionTitle{"Position", "Posição", "Posición"};
constexpr LocalText kNumberTitle{"Call Back Number", "Número", "Número"};

// Unlike the allow lists, this definition sets no enableId and brings its own size, row label
// format, error texts and column titles.
const NumberListDef kCallBackList{.gridId = CallBackPage::kGrid,
                                  .firstEntryId = 17000,
                                  .size = CallBackPage::kListSize,
                                  .positionBase = 1511,
                                  .labelFormat = "  %d",
                                  .digitsError = kDigitsError,
                                  .lengthError = kLengthError,
                                  .columnTitle0 = kPositionTitle,
                                  .columnTitle1 = kNumberTitle};

}  // namespace

CallBackPage::CallBackPage(PageHost& host, Controls& controls)
    : PageBase(host, controls), m_list(kCallBackList) {}

const PageTemplate& CallBackPage::MakeTemplate() {
    // Each value on one line (box, label, field, range); the list box, the list and its note below.
    static const PageTemplate t{
        kDialogId,
        {
            {.id = kEnable,
             .kind = ControlKind::CheckBox,
             .caption = kEnableText.en,
             .row = 0,
             .columnSpan = 4},
            {.id = kTimeBox, .kind = ControlKind::CheckBox, .caption = kTimeBoxText.en, .row = 1},
            {.id = kTimeLabel,
             .kind = ControlKind::Static,
             .caption = kTimeLabelText.en,
             .row = 1,
             .column = 1},
            {.id = kTimeEdit, .kind = ControlKind::Edit, .row = 1, .column = 2, .digitsOnly = true},
            {.id = kTimeRange,
             .kind = ControlKind::Static,
             .caption = kTimeRangeText.en,
             .row = 1,
             .column = 3},
            {.id = kCountBox, .kind = ControlKind::CheckBox, .caption = kCountBoxText.en, .row = 2},
            {.id = kCountLabel,
             .kind = ControlKind::Static,
             .caption = kCountLabelText.en,
             .row = 2,
             .column = 1},
            {.id = kCountEdit, .kind = ControlKind::Edit, .row = 2, .column = 2, .digitsOnly = true},
            {.id = kCountRange,
             .kind = ControlKind::Static,
             .caption = kCountRangeText,
             .row = 2,
             .column = 3},
            {.id = kAnswerBox, .kind = ControlKind::CheckBox, .caption = kAnswerBoxText.en, .row = 3},
            {.id = kAnswerLabel,
             .kind = ControlKind::Static,
             .caption = kTimeLabelText.en,
             .row = 3,
             .column = 1},
            {.id = kAnswerEdit, .kind = ControlKind::Edit, .row = 3, .column = 2, .digitsOnly = true},
            {.id = kAnswerRange,
             .kind = ControlKind::Static,
             .caption = kAnswerRangeText.en,
             .row = 3,
             .column = 3},
            {.id = kListBox,
             .kind = ControlKind::CheckBox,
             .caption = kListBoxText.en,
             .row = 4,
             .columnSpan = 4},
            {.id = kGrid,
             .kind = ControlKind::ListGrid,
             .row = 5,
             .columnSpan = 4,
             .columns = {{kPositionTitle.en, 60}, {kNumberTitle.en, 185}}},
            {.id = kLimitNote,
             .kind = ControlKind::Static,
             .caption = kLimitNoteText.en,
             .row = 6,
             .columnSpan = 4},
        }};
    return t;
}

void CallBackPage::OnInitDialog() {
    // EnableFields works from the members as they stand, so with their defaults of false every box
    // and edit starts disabled.
    m_list.SetUpGrid(m_controls, Language());
    EnableFields();
    ApplyCaptions(kCaptions);
}

void CallBackPage::EnableFields() {
    for (int box : {kTimeBox, kCountBox, kAnswerBox, kListBox}) {
        m_controls.SetEnabled(box, m_enable);
    }
    // Example: with m_enable on and m_timeOn off, kTimeBox can be clicked but kTimeEdit stays
    // disabled; with m_enable off all seven controls are disabled.
    m_controls.SetEnabled(kTimeEdit, m_enable && m_timeOn);
    m_controls.SetEnabled(kCountEdit, m_enable && m_countOn);
    m_controls.SetEnabled(kAnswerEdit, m_enable && m_answerOn);
}

void CallBackPage::OnClicked(int id) {
    // Every case reads the controls first, so the members match the screen before anything is
    // derived from them.
    switch (id) {
        case kEnable:
            ReadControls();
            EnableFields();
            break;
        case kTimeBox:
            ReadControls();
            OnValueBoxClicked(kTimeEdit, m_timeOn);
            break;
        case kCountBox:
            ReadControls();
            OnValueBoxClicked(kCountEdit, m_countOn);
            break;
        case kAnswerBox:
            ReadControls();
            OnValueBoxClicked(kAnswerEdit, m_answerOn);
            break;
        case kListBox:
            ReadControls();
            // Ticking the list box on an empty grid creates empty rows to fill; unticking it
            // leaves any rows in place.
            if (m_listOn && m_controls.RowCount(kGrid) == 0) {
                m_list.CreateEmptyRows(m_controls);
            }
            WriteControls();
            break;
        default:
            break;
    }
}

void CallBackPage::OnValueBoxClicked(int editId, bool ticked) {
    m_controls.SetEnabled(editId, ticked);
    // Focus goes to the edit only when the box was ticked, ready for the value to be typed.
    if (ticked) {
        m_controls.SetFocus(editId);
    }
    // Writes back the members just read, so the screen keeps the operator's boxes and texts.
    WriteControls();
}

bool CallBackPage::CheckRange(bool ticked, const std::string& text, int low, int high, const LocalText& error,
                              int editId) {
    // An unticked value is not checked, whatever its edit holds.
    if (!ticked) {
        return true;
    }
    // Example for the time (2..99): if LeadingNumber gives 1, then 1 < 2 fails and the error is
    // reported against kTimeEdit.
    const int value = LeadingNumber(text);
    if (value >= low && value <= high) {
        return true;
    }
    ReportInputError(Tr(error), editId);
    return false;
}

bool CallBackPage::CheckInput() {
    ReadControls();
    // With call back off nothing else is checked, matching SaveToStore, which then leaves the
    // values and list untouched.
    if (!m_enable) {
        return true;
    }
    // || stops at the first value out of range, so only one error is shown, in the order time,
    // count, answer.
    if (!CheckRange(m_timeOn, m_time, 2, 99, kTimeError, kTimeEdit) ||
        !CheckRange(m_countOn, m_count, 1, 10, kCountError, kCountEdit) ||
        !CheckRange(m_answerOn, m_answer, 1, 99, kAnswerError, kAnswerEdit)) {
        return false;
    }
    // While call back is on, the list box must be ticked.
    if (!m_listOn) {
        ReportError(Tr(kSelectListError));
        return false;
    }
    // An empty grid is accepted with no entry checks.
    if (m_controls.RowCount(kGrid) == 0) {
        return true;
    }
    // FirstError gives an error text and its row; focus and selection move to that row.
    if (auto error = m_list.FirstError(m_controls, Language())) {
        ReportError(error->text);
        m_controls.SetFocus(kGrid);
        m_controls.SelectRow(kGrid, error->row);
        return false;
    }
    // Rows without any filled number are rejected, and the first row is selected for input.
    if (!m_list.AnyFilled(m_controls)) {
        ReportError(Tr(kNoNumberError));
        m_controls.SelectRow(kGrid, 0);
        return false;
    }
    return true;
}

void CallBackPage::SaveToStore() {
    ReadControls();
    Store().Set(kEnableId, FlagText(m_enable));
    if (!m_enable) {
        return;  // the times, count and list keep what they hold
    }
    // An unticked value is stored empty, which LoadFromStore reads back as an unticked box.
    Store().Set(kTimeId, m_timeOn ? m_time : std::string());
    Store().Set(kCountId, m_countOn ? m_count : std::string());
    Store().Set(kAnswerId, m_answerOn ? m_answer : std::string());
    m_list.Save(m_controls, Store());
}

void CallBackPage::AddReadIds(ReadLists& lists) {
    // The string forms of kEnableId, kTimeId, kCountId and kAnswerId.
    lists.ids.insert(lists.ids.end(), {"16517", "16539", "16540", "16545"});
    m_list.AddIds(lists);
}

void CallBackPage::LoadFromStore() {
    const ValueStore& store = Store();
    m_enable = IsFlagOn(store.Get(kEnableId));
    // Time and count are shown as stored; only the answer time is rewritten below.
    m_time = store.Get(kTimeId);
    m_count = store.Get(kCountId);
    m_answer = store.Get(kAnswerId);
    if (!m_answer.empty()) {
        m_answer = Format("%d", LeadingNumber(m_answer));  // drops leading zeros
    }
    // Example: a stored empty time leaves kTimeBox unticked and, through EnableFields, kTimeEdit
    // disabled.
    m_timeOn = !m_time.empty();
    m_countOn = !m_count.empty();
    m_answerOn = !m_answer.empty();
    // With call back on the list box is ticked even for an empty list, so the grid is there to fill.
    m_listOn = m_list.AnyStored(store) || m_enable;
    // A ticked list is rebuilt from the store; otherwise the grid is emptied so no old rows
    // remain.
    if (m_listOn) {
        m_list.Rebuild(m_controls, store);
    } else {
        m_controls.DeleteAllRows(kGrid);
    }
    // Enables are set from the loaded members before WriteControls writes the boxes and texts.
    EnableFields();
    WriteControls();
}

void CallBackPage::ReadControls() {
    // Every box and edit is read, even disabled ones, so all members mirror the screen.
    m_enable = m_controls.IsChecked(kEnable);
    m_timeOn = m_controls.IsChecked(kTimeBox);
    m_countOn = m_controls.IsChecked(kCountBox);
    m_answerOn = m_controls.IsChecked(kAnswerBox);
    m_listOn = m_controls.IsChecked(kListBox);
    m_time = m_controls.GetText(kTimeEdit);
    m_count = m_controls.GetText(kCountEdit);
    m_answer = m_controls.GetText(kAnswerEdit);
}

void CallBackPage::WriteControls() {
    m_controls.SetChecked(kEnable, m_enable);
    m_controls.SetChecked(kTimeBox, m_timeOn);
    m_controls.SetChecked(kCountBox, m_countOn);
    m_controls.SetChecked(kAnswerBox, m_answerOn);
    m_controls.SetChecked(kListBox, m_listOn);
    m_controls.SetText(kTimeEdit, m_time);
    m_controls.SetText(kCountEdit, m_count);
    m_controls.SetText(kAnswerEdit, m_answer);
}

}  // namespace oxt
