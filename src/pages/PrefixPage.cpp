/*
 * Runs the prefix page. LoadFromStore turns the stored pre-number digits into the edit's "digit;"
 * form and fills the controls. OnTextChanged keeps that form as the operator types, and CheckInput
 * validates the parts that are enabled. SaveToStore writes the four parameters back with the
 * separators stripped. ReadControls and WriteControls copy every member to or from its control, so
 * each handler reads the whole page before acting on one box, and the members hold the last known
 * state of the controls between events.
 */
#include "pages/PrefixPage.h"

#include <array>

#include "pages/DataExchange.h"

namespace oxt {
namespace {

// Parameter ids in the store. AddReadIds lists the same four as strings, so a change here must be
// made there too.
constexpr int kPreNumberParam = 34;
constexpr int kPrefixParam = 1000;
constexpr int kAddParam = 1001;
constexpr int kRemoveCountParam = 9200;

constexpr char kSeparator = ';';
// Only ten distinct digits exist, 0 to 9. Since duplicates are rejected, the pre-number list can
// never need more than ten.
constexpr size_t kMaxPreNumbers = 10;
constexpr size_t kMaxPrefix = 16;

// Localized captions, one row per control with three texts each. ApplyCaptions puts them over the
// template's English captions.
constexpr CaptionRow kCaptions[] = {
    {PrefixPage::kAddBox, {" Enable Add Prefix", "Habilitar adicionar prefixo", "Habilitar prefijo"}},
    {PrefixPage::kPreNumberLabel, {"Pre Number:", "Pré-número:", "Pre-número:"}},
    {PrefixPage::kPrefixLabel, {"Prefix:", "Prefixo:", "Prefijo:"}},
    {PrefixPage::kPrefixNote,
     {"[at most 16 characters]", "[Máximo de 16 caracteres]", "[Máximo de 16 caracteres]"}},
    {PrefixPage::kRemoveBox, {" Enable Remove Prefix", "Enable Remove Prefix", "Enable Remove Prefix"}},
    {PrefixPage::kCountLabel,
     {"Remove numbers of prefix digits:", "Número de Dígitos removidos:", "Número de Dígitos removidos:"}},
};

constexpr LocalText kPreNumberDigits = {"Error: Only numbers (0,1,2,...,9) are allowed in the Pre Number!",
                                        "Erro: Somente são permitidos números (0,1,2,...,9) no Pré-número!",
                                        "Error: Sólo se permiten números (0,1,2,...,9) en el Pre-número!"};
constexpr LocalText kPreNumberLength = {"Error: The Prefix no more than 10 characters!",
                                        "Erro: O prefixo não pode ter mais de 10 caracteres!",
                                        "Error: El prefijo no puede tener más de 10 caracteres!"};
constexpr LocalText kPrefixLength = {"Error: The Prefix no more than 16 characters!",
                                     "Erro: O prefixo não pode ter mais de 16 caracteres!",
                                     "Error: El prefijo no puede tener más de 16 caracteres!"};
constexpr LocalText kDuplicate = {"Error: Duplicate Pre Number found !", "Erro: Pré-números repetidos!",
                                  "Error: Pre-números repetidos!"};
constexpr LocalText kCountError = {"Error: Only numbers (0,1,...,9) are allowed in the Numbers of Digits!",
                                   "Erro: Somente são permitidos números (0,1,...,9) no Pré-número!",
                                   "Error: Sólo se permiten números (0,1,...,9) en el Pre-número!"};

// Drops every ';' and keeps all other characters, so a letter still reaches the digit check. For
// example, "1;2;3;" gives "123".
std::string WithoutSeparators(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (c != kSeparator) {
            digits += c;
        }
    }
    return digits;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// Built once, on the first call, and shared by every PrefixPage. The remove box is hidden, so the
// operator can never untick it.
const PageTemplate& PrefixPage::MakeTemplate() {
    static const PageTemplate t{
        kDialogId,
        {
            {.id = kAddBox,
             .kind = ControlKind::CheckBox,
             .caption = " Enable Add Prefix",
             .row = 0,
             .column = 0,
             .columnSpan = 3},
            {.id = kPreNumberLabel,
             .kind = ControlKind::Static,
             .caption = "Pre Number:",
             .row = 1,
             .column = 0},
            {.id = kPreNumberEdit, .kind = ControlKind::Edit, .row = 1, .column = 1, .digitsOnly = true},
            {.id = kPreNumberRange, .kind = ControlKind::Static, .caption = "[0~9]", .row = 1, .column = 2},
            {.id = kPrefixLabel, .kind = ControlKind::Static, .caption = "Prefix:", .row = 2, .column = 0},
            {.id = kPrefixEdit, .kind = ControlKind::Edit, .row = 2, .column = 1, .digitsOnly = true},
            {.id = kPrefixNote,
             .kind = ControlKind::Static,
             .caption = "[at most 16 characters]",
             .row = 2,
             .column = 2},
            {.id = kRemoveBox,
             .kind = ControlKind::CheckBox,
             .caption = " Enable Remove Prefix",
             .row = 3,
             .column = 0,
             .columnSpan = 3,
             .hidden = true},
            {.id = kCountLabel,
             .kind = ControlKind::Static,
             .caption = "Remove numbers of prefix digits:",
             .row = 4,
             .column = 0},
            {.id = kCountEdit, .kind = ControlKind::Edit, .row = 4, .column = 1, .digitsOnly = true},
            {.id = kCountRange, .kind = ControlKind::Static, .caption = "[0~9]", .row = 4, .column = 2},
        }};
    return t;
}

// The controls are filled first so the enable calls and captions act on a populated page. The
// enable state follows the members, not the boxes.
void PrefixPage::OnInitDialog() {
    WriteControls();
    EnableAdd(m_add);
    EnableRemove(m_removeOn);
    ApplyCaptions(kCaptions);
}

void PrefixPage::ReadControls() {
    m_add = m_controls.IsChecked(kAddBox);
    m_preNumbers = m_controls.GetText(kPreNumberEdit);
    m_prefix = m_controls.GetText(kPrefixEdit);
    m_removeOn = m_controls.IsChecked(kRemoveBox);
    m_removeCount = m_controls.GetText(kCountEdit);
}

void PrefixPage::WriteControls() {
    m_controls.SetChecked(kAddBox, m_add);
    m_controls.SetText(kPreNumberEdit, m_preNumbers);
    m_controls.SetText(kPrefixEdit, m_prefix);
    m_controls.SetChecked(kRemoveBox, m_removeOn);
    m_controls.SetText(kCountEdit, m_removeCount);
}

void PrefixPage::EnableAdd(bool on) {
    m_controls.SetEnabled(kPreNumberEdit, on);
    m_controls.SetEnabled(kPrefixEdit, on);
}

void PrefixPage::EnableRemove(bool on) {
    m_controls.SetEnabled(kCountEdit, on);
}

void PrefixPage::OnClicked(int id) {
    if (id == kAddBox) {
        // Refreshes m_add from the box just clicked before the enable state follows it.
        ReadControls();
        EnableAdd(m_add);
    } else if (id == kRemoveBox) {
        ReadControls();
        EnableRemove(m_removeOn);
    }
}

void PrefixPage::OnTextChanged(int id) {
    if (id == kPreNumberEdit) {
        ApplySeparatorRule();
    }
}

// Compares the member's length before the read, which still holds the text from the previous
// change, with the length of the new text. One added digit gets a ';' appended: "1;" plus a typed
// "2" is "1;2", which becomes "1;2;". One removed character, such as the ';' taken by a backspace,
// is written back as read. Any other change, a paste for example, is left alone. The caret moves
// to the end in every case.
void PrefixPage::ApplySeparatorRule() {
    const size_t before = m_preNumbers.size();
    ReadControls();
    const size_t after = m_preNumbers.size();
    if (after == before + 1 && IsDigit(m_preNumbers.back())) {
        m_preNumbers += kSeparator;
        WriteControls();
    } else if (after + 1 == before) {
        WriteControls();
    }
    m_controls.SetCaretToEnd(kPreNumberEdit);
}

bool PrefixPage::CheckInput() {
    ReadControls();
    // With both parts off nothing is checked, whatever the fields hold.
    if (!m_add && !m_removeOn) {
        return true;
    }
    if (m_add) {
        std::string digits = WithoutSeparators(m_preNumbers);
        if (!IsDecimalDigits(digits)) {
            ReportInputError(Tr(kPreNumberDigits), kPreNumberEdit);
            return false;
        }
        // The length counts the digits alone: "1;2;3;" is 3 long here.
        if (digits.size() > kMaxPreNumbers) {
            ReportInputError(Tr(kPreNumberLength), kPreNumberEdit);
            return false;
        }
        if (!IsDecimalDigits(m_prefix)) {
            ReportInputError(Tr(kPreNumberDigits), kPrefixEdit);
            return false;
        }
        if (m_prefix.size() > kMaxPrefix) {
            ReportInputError(Tr(kPrefixLength), kPrefixEdit);
            return false;
        }
        // Counts each digit's uses. Indexing by c - '0' stays within 0 to 9 only because the digit
        // check above has passed. For example, "1;2;1;" stops at the second 1.
        std::array<int, 10> seen{};
        for (char c : digits) {
            if (++seen[c - '0'] > 1) {
                ReportInputError(Tr(kDuplicate), kPreNumberEdit);
                return false;
            }
        }
    }
    // An empty count is rejected, and so is any value above 9: "12" fails, while "09" passes as 9.
    if (m_removeOn && (m_removeCount.empty() || TextToInt(m_removeCount) > 9)) {
        ReportInputError(Tr(kCountError), kCountEdit);
        return false;
    }
    return true;
}

void PrefixPage::SaveToStore() {
    ReadControls();
    Store().Set(kAddParam, FlagText(m_add));
    // Pre-numbers lose their separators before storing: "4;7;" is stored as "47".
    Store().Set(kPreNumberParam, WithoutSeparators(m_preNumbers));
    Store().Set(kPrefixParam, m_prefix);
    // The count is stored only while removal is on; otherwise an empty value is written.
    Store().Set(kRemoveCountParam, m_removeOn ? m_removeCount : std::string());
}

void PrefixPage::AddReadIds(ReadLists& lists) {
    lists.ids.insert(lists.ids.end(), {"34", "1000", "1001", "9200"});
}

void PrefixPage::LoadFromStore() {
    m_add = Store().IntValue(kAddParam) != 0;
    m_preNumbers.clear();
    // Each stored digit is followed by ';', so "123" shows as "1;2;3;". This is the same form
    // ApplySeparatorRule keeps while typing.
    for (char c : Store().Get(kPreNumberParam)) {
        m_preNumbers += c;
        m_preNumbers += kSeparator;
    }
    m_prefix = Store().Get(kPrefixParam);
    // The enable state is set from m_add before the controls are written; both follow the members.
    EnableAdd(m_add);
    m_removeCount = Store().Get(kRemoveCountParam);
    // The remove box is hidden, so removal is always on after a load, whatever was stored.
    m_removeOn = true;
    EnableRemove(true);
    WriteControls();
}

}  // namespace oxt
