/*
 * Runs the times page. Five checkboxes each enable their own edits, the clock box two of them. The
 * edits hold a dial timeout, a date and time, outgoing and incoming call limits, and a flash time.
 * LoadFromStore and SaveToStore map the members to six parameters, while the date and time go to
 * the store's clock fields and are fetched only through the AT+CCLK query. Handlers call
 * ReadControls before acting and EnableEdits after, because the enable state follows the members,
 * not the boxes. Ticking the clock box fills the date and time from the m_clock callable.
 */
#include "pages/TimesPage.h"

#include <array>
#include <ctime>

namespace oxt {
namespace {

// Parameter ids. AddReadIds lists the same six as strings, so they must change together.
constexpr int kTimeoutParam = 2;
constexpr int kOutgoingOnParam = 16208;
constexpr int kOutgoingParam = 16209;
constexpr int kFlashParam = 16210;
constexpr int kIncomingOnParam = 16515;
constexpr int kIncomingParam = 16516;

// February always allows 29: the year is not looked at.
constexpr std::array<int, 12> kDaysInMonth = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// kTimeForm and kFlashRange have no row here, so they keep the template's text in every language.
constexpr CaptionRow kCaptions[] = {
    {TimesPage::kTimeoutBox,
     {" Enable Timeout", "Alterar tempo de discagem", "Ajustar el tiempo de marcación"}},
    {TimesPage::kTimeoutLabel, {"Timeout:", "Tempo:", "Tiempo:"}},
    {TimesPage::kTimeoutRange, {"1 ~ 9 seconds", "1~9 segundos", "1~9 segundos"}},
    {TimesPage::kClockBox, {" Change Date and Time", "Alterar data e hora", "Ajustar la fecha y hora"}},
    {TimesPage::kDateLabel, {"Date:", "Data: ", "Fecha:"}},
    {TimesPage::kDateForm, {"(DDMMYY)", "(DDMMAA)", "(DDMMAA)"}},
    {TimesPage::kTimeLabel, {"Time:", "Hora:", "Hora:"}},
    {TimesPage::kOutgoingBox,
     {"Restrict Outgoing Time", "Tempo máximo da ligação originada",
      "Tiempo máximo de la llamada originada"}},
    {TimesPage::kOutgoingLabel, {"Time:", "Tempo:", "Tiempo:"}},
    {TimesPage::kOutgoingRange, {"1~180 minutes", "1~180 minutos", "1~180 minutos"}},
    {TimesPage::kIncomingBox,
     {"Restrict Incoming Time", "Tempo máximo da ligação recebida", "Tiempo máximo de la llamada recibida"}},
    {TimesPage::kIncomingLabel, {"Time:", "Tempo:", "Tiempo:"}},
    {TimesPage::kIncomingRange, {"1~180 minutes", "1~180 minutos", "1~180 minutos"}},
    {TimesPage::kFlashBox, {"Change Flash Time", "Tempo de flash", "Tiempo de flash"}},
    {TimesPage::kFlashLabel, {"Time:", "Tempo:", "Tiempo:"}},
};

constexpr LocalText kTimeoutMissing = {"Please input a Timeout.", "Por favor, insira o tempo de discagem.",
                                       "Por favor introduzca el tiempo de marcación."};
constexpr LocalText kTimeoutRangeError = {"Error: The Timeout must be between 1 and 9 seconds!",
                                          "Erro: O tempo de discagem deve ser entre 1 e 9 segundos!",
                                          "Error: El tiempo de marcación debe ser entre 1 y 9 segundos!"};
constexpr LocalText kDateError = {"Please input a correct Date format (DDMMYY).",
                                  "Por favor, insira a Data no formado (DDMMAA).",
                                  "Por favor introduzca la fecha em el formato (DDMMAA)."};
constexpr LocalText kTimeError = {"Please input a correct Time format (HHMM).",
                                  "Por favor, insira a Hora no formado (HHMM).",
                                  "Por favor introduzca la hora en el formato (HHMM)."};
constexpr LocalText kFlashError = {"Error: The Flash Time must be between 80 and 2000 ms!",
                                   "Erro: O tempo de flash deve ser entre 80 e 2000 ms!",
                                   "Error: El tiempo de flash debe ser entre 80 y 2000 ms!"};
constexpr LocalText kOutgoingError = {
    "Error: The Outgoing Time must be between 1 and 180 minutes!",
    "Erro: O tempo máximo da ligação originada deve ser entre 1 e 180 minutos!",
    "Error: El tiempo máximo de la llamada originada debe ser entre 1 y 180 minutos!"};
constexpr LocalText kIncomingError = {
    "Error: The Incoming Time must be between 1 and 180 minutes!",
    "Erro: O tempo máximo da ligação recebida deve ser entre 1 e 180 minutos!",
    "Error: El tiempo máximo de la llamada recibida debe ser entre 1 y 180 minutos!"};
constexpr LocalText kClockQuery = {"Change Date and Time 0801&0802", "Alterar data e hora 0801&0802",
                                   "Ajustar la fecha y hora 0801&0802"};

// Both bounds are inclusive: InRange("9", 1, 9) is true and InRange("10", 1, 9) is false.
bool InRange(std::string_view text, int low, int high) {
    int value = TextToInt(text);
    return value >= low && value <= high;
}

// Checks DDMMYY. The year must be 00 to 99, and the month is tested as 1 to 12 before it indexes
// kDaysInMonth, so month - 1 stays within 0 to 11. For example, "310424" fails because April has
// 30 days, while "290223" passes.
bool IsValidDate(std::string_view date) {
    if (date.size() != 6 || !InRange(date.substr(4, 2), 0, 99)) {
        return false;
    }
    int month = TextToInt(date.substr(2, 2));
    return month >= 1 && month <= 12 && InRange(date.substr(0, 2), 1, kDaysInMonth[month - 1]);
}

// Checks HHMM on a 24-hour clock: "2359" passes, while "2400" and "1260" fail.
bool IsValidTime(std::string_view time) {
    return time.size() == 4 && InRange(time.substr(0, 2), 0, 23) && InRange(time.substr(2, 2), 0, 59);
}

}  // namespace

// localtime_r fills a tm with years counted from 1900 and months counted from 0, so both are
// shifted: tm_year 125 and tm_mon 2 give 2025 and 3.
LocalDateTime SystemLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

// Each helper fixes the layout of its kind. Boxes span all three columns, and edits sit in column
// 1, take digits only, and start disabled until EnableEdits runs.
const PageTemplate& TimesPage::MakeTemplate() {
    auto box = [](int id, std::string_view caption, int row) {
        return ControlDecl{
            .id = id, .kind = ControlKind::CheckBox, .caption = caption, .row = row, .columnSpan = 3};
    };
    auto label = [](int id, std::string_view caption, int row, int column) {
        return ControlDecl{
            .id = id, .kind = ControlKind::Static, .caption = caption, .row = row, .column = column};
    };
    auto edit = [](int id, int row) {
        return ControlDecl{.id = id,
                           .kind = ControlKind::Edit,
                           .row = row,
                           .column = 1,
                           .digitsOnly = true,
                           .disabled = true};
    };
    static const PageTemplate t{kDialogId,
                                {
                                    box(kTimeoutBox, " Enable Timeout", 0),
                                    label(kTimeoutLabel, "Timeout:", 1, 0),
                                    edit(kTimeoutEdit, 1),
                                    label(kTimeoutRange, "1 ~ 9 seconds", 1, 2),
                                    box(kClockBox, " Change Date and Time", 2),
                                    label(kDateLabel, "Date:", 3, 0),
                                    edit(kDateEdit, 3),
                                    label(kDateForm, "(DDMMYY)", 3, 2),
                                    label(kTimeLabel, "Time:", 4, 0),
                                    edit(kTimeEdit, 4),
                                    label(kTimeForm, "(HHMM)", 4, 2),
                                    box(kOutgoingBox, "Restrict Outgoing Time", 5),
                                    label(kOutgoingLabel, "Time:", 6, 0),
                                    edit(kOutgoingEdit, 6),
                                    label(kOutgoingRange, "1~180 minutes", 6, 2),
                                    box(kIncomingBox, "Restrict Incoming Time", 7),
                                    label(kIncomingLabel, "Time:", 8, 0),
                                    edit(kIncomingEdit, 8),
                                    label(kIncomingRange, "1~180 minutes", 8, 2),
                                    box(kFlashBox, "Change Flash Time", 9),
                                    label(kFlashLabel, "Time:", 10, 0),
                                    edit(kFlashEdit, 10),
                                    label(kFlashRange, "80~2000 ms", 10, 2),
                                }};
    return t;
}

// Filling the controls first lets EnableEdits follow the loaded members.
void TimesPage::OnInitDialog() {
    WriteControls();
    EnableEdits();
    ApplyCaptions(kCaptions);
}

void TimesPage::ReadControls() {
    m_timeoutOn = m_controls.IsChecked(kTimeoutBox);
    m_timeout = m_controls.GetText(kTimeoutEdit);
    m_clockOn = m_controls.IsChecked(kClockBox);
    m_date = m_controls.GetText(kDateEdit);
    m_time = m_controls.GetText(kTimeEdit);
    m_outgoingOn = m_controls.IsChecked(kOutgoingBox);
    m_outgoing = m_controls.GetText(kOutgoingEdit);
    m_incomingOn = m_controls.IsChecked(kIncomingBox);
    m_incoming = m_controls.GetText(kIncomingEdit);
    m_flashOn = m_controls.IsChecked(kFlashBox);
    m_flash = m_controls.GetText(kFlashEdit);
}

void TimesPage::WriteControls() {
    m_controls.SetChecked(kTimeoutBox, m_timeoutOn);
    m_controls.SetText(kTimeoutEdit, m_timeout);
    m_controls.SetChecked(kClockBox, m_clockOn);
    m_controls.SetText(kDateEdit, m_date);
    m_controls.SetText(kTimeEdit, m_time);
    m_controls.SetChecked(kOutgoingBox, m_outgoingOn);
    m_controls.SetText(kOutgoingEdit, m_outgoing);
    m_controls.SetChecked(kIncomingBox, m_incomingOn);
    m_controls.SetText(kIncomingEdit, m_incoming);
    m_controls.SetChecked(kFlashBox, m_flashOn);
    m_controls.SetText(kFlashEdit, m_flash);
}

// Reads only the members, so ReadControls or LoadFromStore must come first for the enable state to
// match the boxes.
void TimesPage::EnableEdits() {
    m_controls.SetEnabled(kTimeoutEdit, m_timeoutOn);
    m_controls.SetEnabled(kDateEdit, m_clockOn);
    m_controls.SetEnabled(kTimeEdit, m_clockOn);
    m_controls.SetEnabled(kOutgoingEdit, m_outgoingOn);
    m_controls.SetEnabled(kFlashEdit, m_flashOn);
    m_controls.SetEnabled(kIncomingEdit, m_incomingOn);
}

void TimesPage::OnClicked(int id) {
    // Picks the edit to focus for each box; the clock box focuses the date edit. Clicks on
    // anything else return before any read.
    int edit = 0;
    switch (id) {
        case kTimeoutBox:
            edit = kTimeoutEdit;
            break;
        case kFlashBox:
            edit = kFlashEdit;
            break;
        case kOutgoingBox:
            edit = kOutgoingEdit;
            break;
        case kIncomingBox:
            edit = kIncomingEdit;
            break;
        case kClockBox:
            edit = kDateEdit;
            break;
        default:
            return;
    }
    ReadControls();
    EnableEdits();
    // Ticking the clock box fills in the current local time, with the year as now.year - 2000. For
    // example, 14 March 2025 at 09:05 gives "140325" and "0905".
    if (id == kClockBox && m_clockOn) {
        LocalDateTime now = m_clock();
        m_date = Format("%02d%02d%02d", now.day, now.month, now.year - 2000);
        m_time = Format("%02d%02d", now.hour, now.minute);
    }
    // Focus moves to the edit only when the clicked box is now ticked.
    if (m_controls.IsChecked(id)) {
        m_controls.SetFocus(edit);
    }
    // For the other boxes this writes back what was just read, plus any date and time filled in
    // above. The timeout box skips it.
    if (id != kTimeoutBox) {
        WriteControls();
    }
}

// Checks the enabled parts in the order timeout, clock, flash, outgoing, incoming. The first
// failure is reported on its field and ends the check, so a bad flash time is reported before the
// two call limits even though it sits below them on the page.
bool TimesPage::CheckInput() {
    ReadControls();
    if (m_timeoutOn) {
        // An empty timeout gets its own message before the range check.
        if (m_timeout.empty()) {
            ReportInputError(Tr(kTimeoutMissing), kTimeoutEdit);
            return false;
        }
        if (!InRange(m_timeout, 1, 9)) {
            ReportInputError(Tr(kTimeoutRangeError), kTimeoutEdit);
            return false;
        }
    }
    if (m_clockOn) {
        if (!IsValidDate(m_date)) {
            ReportInputError(Tr(kDateError), kDateEdit);
            return false;
        }
        if (!IsValidTime(m_time)) {
            ReportInputError(Tr(kTimeError), kTimeEdit);
            return false;
        }
    }
    // The range is 80 to 2000 inclusive: "79" and "2001" fail.
    if (m_flashOn && !InRange(m_flash, 80, 2000)) {
        ReportInputError(Tr(kFlashError), kFlashEdit);
        return false;
    }
    if (m_outgoingOn && !InRange(m_outgoing, 1, 180)) {
        ReportInputError(Tr(kOutgoingError), kOutgoingEdit);
        return false;
    }
    if (m_incomingOn && !InRange(m_incoming, 1, 180)) {
        ReportInputError(Tr(kIncomingError), kIncomingEdit);
        return false;
    }
    return true;
}

void TimesPage::SaveToStore() {
    ReadControls();
    // An empty value marks the timeout as off, and LoadFromStore reads it back that way through
    // the 1 to 9 check.
    Store().Set(kTimeoutParam, m_timeoutOn ? m_timeout : std::string());
    // The date and time go to the store's clock fields, not to parameters, and are empty when the
    // box is off.
    Store().clock.date = m_clockOn ? m_date : std::string();
    Store().clock.time = m_clockOn ? m_time : std::string();
    // The two restrict flags travel as "1"/"0", unlike the other pages' flags.
    Store().Set(kOutgoingOnParam, m_outgoingOn ? "1" : "0");
    // The call limits are stored even when off; their on state lives in the separate flags above.
    Store().Set(kOutgoingParam, m_outgoing);
    // Flash has no flag: an empty value means off, which LoadFromStore reads back as the box being
    // unticked.
    Store().Set(kFlashParam, m_flashOn ? m_flash : std::string());
    Store().Set(kIncomingOnParam, m_incomingOn ? "1" : "0");
    Store().Set(kIncomingParam, m_incoming);
}

void TimesPage::AddReadIds(ReadLists& lists) {
    lists.ids.insert(lists.ids.end(), {"2", "16208", "16209", "16210", "16515", "16516"});
    // The clock is fetched by an AT+CCLK query with "?" and the localized caption as its third
    // field.
    lists.atQueries.push_back({"AT+CCLK", "?", std::string(Tr(kClockQuery))});
}

void TimesPage::LoadFromStore() {
    // Through the integer value, so "0", "07" or "12" never show as they are.
    m_timeout = Format("%d", Store().IntValue(kTimeoutParam));
    // Format never gives an empty text, so the range check decides. A stored 0 becomes "0", fails
    // the 1 to 9 check, is cleared, and the box comes up off; 12 goes the same way.
    if (!m_timeout.empty() && !InRange(m_timeout, 1, 9)) {
        m_timeout.clear();
    }
    m_timeoutOn = !m_timeout.empty();
    // The terminal's clock is never shown: the operator sets it afresh or not at all.
    m_date.clear();
    m_time.clear();
    m_clockOn = false;
    m_outgoing = Store().Get(kOutgoingParam);
    m_flash = Store().Get(kFlashParam);
    m_incoming = Store().Get(kIncomingParam);
    m_flashOn = !m_flash.empty();
    // The restrict boxes follow their own flags, so a stored limit can show while its box is off.
    m_outgoingOn = Store().IntValue(kOutgoingOnParam) != 0;
    m_incomingOn = Store().IntValue(kIncomingOnParam) != 0;
    // The enable state is set from the members just loaded, then the controls are filled from the
    // same members.
    EnableEdits();
    WriteControls();
}

}  // namespace oxt
