/*
 * Builds the PIN page's template and keeps its PIN settings in step with the store and the
 * terminal. The PIN setting box governs every other input. When it is off, the page passes its
 * check and saves only the flag. When it is on, saving records the startup flag and the PIN with a
 * startup-lock operation. The Confirm button instead checks the old, new and confirm PINs and
 * writes a PIN change to the terminal at once. AddReadIds adds the items the page shows to a read.
 */
#include "pages/PinPage.h"

#include "pages/TextChecks.h"
#include "pages/WriteCommand.h"
#include "params/PinKeys.h"

namespace oxt {
namespace {

// Both the store item and the write key of the PIN setting flag; it appears as the text "16207" in
// the read list and in the change entries.
constexpr int kPinSettingId = 16207;
// Inclusive bounds, counted with CharCount, for both the startup PIN and the change PINs.
constexpr size_t kPinMin = 4;
constexpr size_t kPinMax = 8;

const CaptionRow kCaptions[] = {
    {PinPage::kPinSetting, {"Enable PIN Code Setting", "Habilitar alterar PIN", "Habilitar cambio de PIN"}},
    {PinPage::kPinAtStartup,
     {"Enable PIN Code on the Start Up", "Solicitar PIN na iniciação:", "Habilitar PIN en la iniciación:"}},
    {PinPage::kPinLabel, {"PIN Code:", "PIN:", "PIN:"}},
    {PinPage::kOldLabel, {"Old PIN Code:", "PIN atual:", "PIN actual:"}},
    {PinPage::kNewLabel, {"New PIN Code:", "Novo PIN:", "Nuevo PIN:"}},
    {PinPage::kConfirmLabel, {"Confirm PIN Code:", "Confirmar novo PIN:", "Confirmar nuevo PIN:"}},
    {PinPage::kRange, {"[4~8]characters", "[4 ~ 8] caracteres", "[4 ~ 8] caracteres"}},
    {PinPage::kChangeConfirm, {"Confirm", "Alterar", "Cambiar"}},
    {PinPage::kSettingTitle, {"PIN Code Setting", "PIN", "PIN"}},
};

const LocalText kPinLength{"Error: The PIN Code must be between 4 and 8 characters!",
                           "Erro: O código PIN deve ter entre 4 e 8 caracteres!",
                           "Error: El  código PIN debe tener entre 4 y 8 caracteres!"};
const LocalText kOnlyNumbers{"Error: Only numbers (0,1,2,...,9) are allowed in the PIN Code!",
                             "Erro: Somente são permitidos números (0,1,2,...,9) no código PIN!",
                             "Error: Sólo se permiten números (0,1,2,...,9) en el código PIN!"};
const LocalText kPinTooShort{"Error: The PIN Code no less than 4 characters!",
                             "Erro: O código PIN não pode ter menos de 4 caracteres!",
                             "Error: El código PIN no puede tener menos de 4 caracteres!"};
const LocalText kPinTooLong{"Error: The PIN Code no more than 8 characters!",
                            "Erro: O código PIN não pode ter mais de 8 caracteres!",
                            "Error: El código PIN no puede tener más de 8 caracteres!"};
const LocalText kPinMismatch{"Error: Confirm PIN Code isn`t same as New PIN Code!",
                             "Erro: Códigos PIN diferentes!", "Error: El PIN diferentes!"};

// Everything on the page but the PIN setting box follows that box.
constexpr int kDependents[] = {PinPage::kOldPin,        PinPage::kNewPin,       PinPage::kConfirmPin,
                               PinPage::kChangeConfirm, PinPage::kPinAtStartup, PinPage::kPinCode};

}  // namespace

// Built once. The setting title is hidden, and every PIN input starts disabled until the setting
// box is on. The three change edits cap input at 8 characters; the startup PIN edit has no cap.
const PageTemplate& PinPage::MakeTemplate() {
    using K = ControlKind;
    // PINs are secrets: every PIN edit is masked like the password edits.
    static const PageTemplate t{
        kDialogId,
        {
            {.id = kSettingTitle, .kind = K::Static, .caption = "PIN Code Setting", .row = 0, .hidden = true},
            {.id = kPinSetting,
             .kind = K::CheckBox,
             .caption = "Enable PIN Code Setting",
             .row = 1,
             .columnSpan = 3},
            {.id = kPinAtStartup,
             .kind = K::CheckBox,
             .caption = "Enable PIN Code on the Start Up",
             .row = 2,
             .columnSpan = 3,
             .disabled = true},
            {.id = kPinLabel, .kind = K::Static, .caption = "PIN Code:", .row = 3, .column = 0},
            {.id = kPinCode,
             .kind = K::Edit,
             .row = 3,
             .column = 1,
             .digitsOnly = true,
             .masked = true,
             .disabled = true},
            {.id = kChangeFrame, .kind = K::GroupFrame, .row = 4, .column = 0, .rowSpan = 5, .columnSpan = 3},
            {.id = kOldLabel, .kind = K::Static, .caption = "Old PIN Code:", .row = 5, .column = 0},
            {.id = kOldPin,
             .kind = K::Edit,
             .row = 5,
             .column = 1,
             .digitsOnly = true,
             .masked = true,
             .maxLength = 8,
             .disabled = true},
            {.id = kRange, .kind = K::Static, .caption = "[4~8]characters", .row = 5, .column = 2},
            {.id = kNewLabel, .kind = K::Static, .caption = "New PIN Code:", .row = 6, .column = 0},
            {.id = kNewPin,
             .kind = K::Edit,
             .row = 6,
             .column = 1,
             .digitsOnly = true,
             .masked = true,
             .maxLength = 8,
             .disabled = true},
            {.id = kConfirmLabel, .kind = K::Static, .caption = "Confirm PIN Code:", .row = 7, .column = 0},
            {.id = kConfirmPin,
             .kind = K::Edit,
             .row = 7,
             .column = 1,
             .digitsOnly = true,
             .masked = true,
             .maxLength = 8,
             .disabled = true},
            {.id = kChangeConfirm,
             .kind = K::StyledButton,
             .caption = "Confirm",
             .row = 8,
             .column = 2,
             .disabled = true},
        }};
    return t;
}

// Unlike EnableDependents, this keeps the change Confirm button off whatever the box shows; only
// the other five dependents follow the box.
void PinPage::OnInitDialog() {
    m_controls.SetEnabled(kChangeConfirm, false);
    const bool on = m_controls.IsChecked(kPinSetting);
    for (int id : {kOldPin, kNewPin, kConfirmPin, kPinAtStartup, kPinCode}) {
        m_controls.SetEnabled(id, on);
    }
    ApplyCaptions(kCaptions);
}

void PinPage::OnClicked(int id) {
    // ReadControls takes the box's new state, so the dependents follow the click.
    if (id == kPinSetting) {
        ReadControls();
        EnableDependents(m_pinSetting);
        WriteControls();
    } else if (id == kChangeConfirm) {
        ChangePin();
    }
}

void PinPage::EnableDependents(bool on) {
    for (int id : kDependents) {
        m_controls.SetEnabled(id, on);
    }
}

// With the setting off, nothing is checked. With it on, the startup PIN must be 4 to 8 characters:
// "123" or "123456789" is refused with the length message on the PIN field.
bool PinPage::CheckInput() {
    ReadControls();
    if (!m_pinSetting) {
        return true;
    }
    const size_t length = CharCount(m_pinCode);
    if (length < kPinMin || length > kPinMax) {
        ReportInputError(Tr(kPinLength), kPinCode);
        return false;
    }
    return true;
}

// The flag is always saved. Only the on case fills the store's PIN record; the off case resets
// just its operation, so earlier PIN text stays in the record.
void PinPage::SaveToStore() {
    ReadControls();
    ValueStore& store = Store();
    store.Set(kPinSettingId, FlagText(m_pinSetting));
    if (m_pinSetting) {
        store.Set(kPinAtStartupId, FlagText(m_pinAtStartup));
        store.pin.pin = m_pinCode;
        store.pin.operation = kPinStartupLock;
    } else {
        store.pin.operation = kPinNone;
    }
}

// Appends to whatever is already in the list; the startup key comes from PinKeys as text.
void PinPage::AddReadIds(ReadLists& lists) {
    lists.ids.insert(lists.ids.end(), {"6000", "6002", "16207", std::string(kPinAtStartupKey)});
}

void PinPage::LoadFromStore() {
    // Read first so that the change fields keep what the operator typed.
    ReadControls();
    const ValueStore& store = Store();
    m_pinAtStartup = IsFlagOn(store.Get(kPinAtStartupId));
    m_pinCode.clear();  // the PIN is never read back from the terminal
    m_pinSetting = IsFlagOn(store.Get(kPinSettingId));
    EnableDependents(m_pinSetting);
    WriteControls();
}

void PinPage::ReadControls() {
    m_pinSetting = m_controls.IsChecked(kPinSetting);
    m_pinAtStartup = m_controls.IsChecked(kPinAtStartup);
    m_pinCode = m_controls.GetText(kPinCode);
    m_oldPin = m_controls.GetText(kOldPin);
    m_newPin = m_controls.GetText(kNewPin);
    m_confirmPin = m_controls.GetText(kConfirmPin);
}

void PinPage::WriteControls() {
    m_controls.SetChecked(kPinSetting, m_pinSetting);
    m_controls.SetChecked(kPinAtStartup, m_pinAtStartup);
    m_controls.SetText(kPinCode, m_pinCode);
    m_controls.SetText(kOldPin, m_oldPin);
    m_controls.SetText(kNewPin, m_newPin);
    m_controls.SetText(kConfirmPin, m_confirmPin);
}

// Digits are checked before length, so "12a" is reported as non-numeric rather than too short.
// Only the first failure is reported, on fieldId.
bool PinPage::CheckChangePin(const std::string& pin, int fieldId) {
    const size_t length = CharCount(pin);
    if (!IsDigitsOnly(pin)) {
        ReportInputError(Tr(kOnlyNumbers), fieldId);
    } else if (length < kPinMin) {
        ReportInputError(Tr(kPinTooShort), fieldId);
    } else if (length > kPinMax) {
        ReportInputError(Tr(kPinTooLong), fieldId);
    } else {
        return true;
    }
    return false;
}

void PinPage::ChangePin() {
    ReadControls();
    // Usable only while the PIN setting is on: the file below turns it on.
    if (!m_pinSetting) {
        return;
    }
    if (!m_host.BeginCommand(Operation::PageWrite)) {
        return;  // another operation runs on the terminal
    }
    // The old PIN is checked first, and a failure stops there. The confirm PIN gets no check of
    // its own, only the equality test below.
    if (!CheckChangePin(m_oldPin, kOldPin) || !CheckChangePin(m_newPin, kNewPin)) {
        m_host.CommandFailed(Operation::PageWrite, Outcome::InputRefused, {});
        return;
    }
    if (m_newPin != m_confirmPin) {
        ReportInputError(Tr(kPinMismatch), kConfirmPin);
        m_host.CommandFailed(Operation::PageWrite, Outcome::InputRefused, {});
        return;
    }

    // The store mirrors the change before the write: the setting flag, a change operation and all
    // three PINs.
    ValueStore& store = Store();
    store.Set(kPinSettingId, FlagText(m_pinSetting));
    store.pin.operation = kPinChange;
    store.pin.oldPin = m_oldPin;
    store.pin.newPin = m_newPin;
    store.pin.confirmPin = m_confirmPin;

    // The PIN change carries both PINs as "old","new": its enclosing quotes come with the writing.
    std::vector<ParaEntry> entries = {
        {"16207", FlagText(m_pinSetting)},
        {std::string(kPinAtStartupKey), m_newPin},
        {std::string(kPinLockKey), m_oldPin},
        {std::string(kPinChangeKey), m_oldPin + "\",\"" + m_newPin},
    };
    // The unlock entry is added only when the startup flag is off, so the write carries four
    // entries with the flag on and five with it off.
    if (!m_pinAtStartup) {
        entries.push_back({std::string(kPinUnlockKey), m_newPin});
    }
    // For old 1234 and new 5678, the change entry's value is 1234","5678, which the enclosing
    // quotes from the writing turn into "1234","5678".
    RunWriteCommand(m_host, entries);
}

}  // namespace oxt
