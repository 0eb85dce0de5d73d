/*
 * Builds the Passwords page's template and runs its two immediate commands: changing the software
 * password and setting the general password. The page's fields mirror its controls. ReadControls
 * pulls them in before any decision and WriteControls pushes them back. Only the general password
 * passes through the value store, as item 32. Each command asks the host to begin, runs its
 * checks, and ends any refusal with CommandFailed. Otherwise it hands the work on: the software
 * change as a task on an opened port, the general password as a one-entry write.
 */
#include "pages/PasswordsPage.h"

#include "pages/TextChecks.h"
#include "pages/WriteCommand.h"
#include "platform/Messages.h"

namespace oxt {
namespace {

// Both the store item and the write key of the general password; SetGeneralPassword sends it as
// the text "32".
constexpr int kGeneralPasswordId = 32;
// Inclusive bounds, counted with CharCount, applied to both the old and the new software password.
constexpr size_t kSoftwareMin = 4;
constexpr size_t kSoftwareMax = 12;
constexpr size_t kGeneralMax = 6;

// Captions for each control in English, Portuguese and Spanish; ApplyCaptions sets them after
// OnInitDialog has done its enabling.
const CaptionRow kCaptions[] = {
    {PasswordsPage::kSoftwareTitle, {"Software Password", "Senha de software", "Software contraseña"}},
    {PasswordsPage::kChangeSoftware,
     {"Change Software Password", "Alterar senha de software", "Cambiar la contraseña de software"}},
    {PasswordsPage::kOldLabel, {"&Old Password:", "Senha atual:", "Contraseña actual:"}},
    {PasswordsPage::kNewLabel, {"&New Password:", "Nova senha:", "Nueva contraseña:"}},
    {PasswordsPage::kConfirmLabel,
     {"&Confirm Password:", "Confirmar nova senha:", "Confirmar nueva contraseña:"}},
    {PasswordsPage::kSoftwareRange, {"[4 ~ 12] characters", "[4 ~ 12] caracteres", "[4 ~ 12] caracteres"}},
    {PasswordsPage::kSoftwareConfirm, {"Confirm", "Alterar", "Cambiar"}},
    {PasswordsPage::kGeneralTitle, {"General Password", "Senha geral", "General contraseña"}},
    {PasswordsPage::kGeneralRange, {"6 characters", "6 caracteres", "6 caracteres"}},
    {PasswordsPage::kGeneralConfirm, {"Confirm", "Alterar", "Cambiar"}},
};

const LocalText kOldEmpty{"Please input the Old Password.", "Por favor, insira a senha atual.",
                          "Por favor introduzca la contraseña actual."};
const LocalText kOldTooLong{"Error: The Old Password no more than 12 characters!",
                            "Erro: A senha atual não pode ter mais de 12 caracteres!",
                            "Error: La contraseña actual no puede tener más de 12 caracteres!"};
const LocalText kOldTooShort{"Error: The Old Password no less than 4 characters!",
                             "Erro: A senha atual não pode ter menos de 4 caracteres!",
                             "Error: La contraseña actual no puede tener menos de 4 caracteres!"};
const LocalText kNewEmpty{"Please input the New Password.", "Por favor, insira a nova senha.",
                          "Por favor introduzca la nueva contraseña."};
const LocalText kConfirmEmpty{"Please input the Confirm Password.", "Por favor, repita a nova senha.",
                              "Por favor repita la nueva contraseña."};
const LocalText kMismatch{"Error: Confirm Password isn`t same as New Password!", "Erro: Senhas diferentes!",
                          "Error: Las contraseñas diferentes!"};
const LocalText kNewLength{"Error: The New Password must be between 4 and 12 characters!",
                           "Erro: A nova senha deve ter entre 4 e 12 caracteres!",
                           "Error: La nueva contraseña debe tener entre 4 y 12 caracteres!"};
const LocalText kOldInvalid{"Error: Old Password invalid!", "Erro: Senha atual inválida!",
                            "Error: La contraseña actual no es válido!"};
// The %s receives the port name through Format in ChangeSoftwarePassword.
const LocalText kCannotOpenPort{"Error: Can`t open Port:  %s !", "Erro: Impossível abrir porta :  %s !",
                                "Error: No se puede abrir puerto :  %s !"};
const LocalText kGeneralEmpty{"Please input the General Password.", "Por favor, insira a senha geral.",
                              "Por favor introduzca la general contraseña."};
const LocalText kGeneralTooLong{"Error: The General Password no more than 6 characters!",
                                "Erro: A senha geral não pode ter mais de 6 caracteres!",
                                "Error: La general contraseña no puede tener más de 6 caracteres!"};

}  // namespace

// Built once as a function-local static, so Template() returns the same object on every call. Rows
// 0 to 5 form the software section and rows 6 to 8 the general section. The software edits and
// their Confirm button start disabled; the general edit and its Confirm start enabled.
const PageTemplate& PasswordsPage::MakeTemplate() {
    using K = ControlKind;
    static const PageTemplate t{
        kDialogId,
        {
            {.id = kSoftwareTitle,
             .kind = K::Static,
             .caption = "Software Password",
             .row = 0,
             .columnSpan = 3},
            {.id = kChangeSoftware,
             .kind = K::CheckBox,
             .caption = "Change Software Password",
             .row = 1,
             .columnSpan = 3},
            {.id = kOldLabel,
             .kind = K::Static,
             .caption = "&Old Password:",
             .row = 2,
             .column = 0,
             .buddy = kOldPassword},
            {.id = kOldPassword,
             .kind = K::Edit,
             .row = 2,
             .column = 1,
             .digitsOnly = true,
             .masked = true,
             .disabled = true},
            {.id = kSoftwareRange,
             .kind = K::Static,
             .caption = "[4 ~ 12] characters",
             .row = 2,
             .column = 2},
            {.id = kNewLabel,
             .kind = K::Static,
             .caption = "&New Password:",
             .row = 3,
             .column = 0,
             .buddy = kNewPassword},
            {.id = kNewPassword,
             .kind = K::Edit,
             .row = 3,
             .column = 1,
             .digitsOnly = true,
             .masked = true,
             .disabled = true},
            {.id = kConfirmLabel,
             .kind = K::Static,
             .caption = "&Confirm Password:",
             .row = 4,
             .column = 0,
             .buddy = kConfirmPassword},
            {.id = kConfirmPassword,
             .kind = K::Edit,
             .row = 4,
             .column = 1,
             .digitsOnly = true,
             .masked = true,
             .disabled = true},
            {.id = kSoftwareConfirm,
             .kind = K::StyledButton,
             .caption = "Confirm",
             .row = 5,
             .column = 2,
             .disabled = true},
            {.id = kGeneralTitle,
             .kind = K::Static,
             .caption = "General Password",
             .row = 6,
             .columnSpan = 3,
             .buddy = kGeneralPassword},
            {.id = kGeneralPassword,
             .kind = K::Edit,
             .row = 7,
             .column = 1,
             .digitsOnly = true,
             .masked = true},
            {.id = kGeneralRange, .kind = K::Static, .caption = "6 characters", .row = 7, .column = 2},
            {.id = kGeneralConfirm, .kind = K::StyledButton, .caption = "Confirm", .row = 8, .column = 2},
        }};
    return t;
}

// The software Confirm button starts off even if the box is already ticked; only a click on the
// box enables it.
void PasswordsPage::OnInitDialog() {
    m_controls.SetEnabled(kSoftwareConfirm, false);
    m_controls.SetEnabled(kGeneralConfirm, true);
    EnableSoftwareFields();
    ApplyCaptions(kCaptions);
}

void PasswordsPage::OnClicked(int id) {
    switch (id) {
        case kChangeSoftware:
            OnChangeSoftwareClicked();
            break;
        case kSoftwareConfirm:
            ChangeSoftwarePassword();
            break;
        case kGeneralConfirm:
            SetGeneralPassword();
            break;
        default:
            break;
    }
}

// Always accepts. The password fields are checked only by their Confirm buttons, so this check
// never blocks leaving the page.
bool PasswordsPage::CheckInput() {
    ReadControls();
    return true;
}

// Only the general password goes to the store; the software passwords stay in the page's fields.
void PasswordsPage::SaveToStore() {
    ReadControls();
    Store().Set(kGeneralPasswordId, m_generalPassword);
}

void PasswordsPage::LoadFromStore() {
    // Read first so that what the operator typed into the software password fields stays.
    ReadControls();
    // The stored general password replaces whatever was typed. For example, a typed "1234" with
    // "654321" in the store shows "654321" after the reload.
    m_generalPassword = Store().Get(kGeneralPasswordId);
    EnableSoftwareFields();
    if (m_changeSoftware) {
        m_controls.SetFocus(kOldPassword);
    }
    WriteControls();
}

void PasswordsPage::ReadControls() {
    m_changeSoftware = m_controls.IsChecked(kChangeSoftware);
    m_oldPassword = m_controls.GetText(kOldPassword);
    m_newPassword = m_controls.GetText(kNewPassword);
    m_confirmPassword = m_controls.GetText(kConfirmPassword);
    m_generalPassword = m_controls.GetText(kGeneralPassword);
}

void PasswordsPage::WriteControls() {
    m_controls.SetChecked(kChangeSoftware, m_changeSoftware);
    m_controls.SetText(kOldPassword, m_oldPassword);
    m_controls.SetText(kNewPassword, m_newPassword);
    m_controls.SetText(kConfirmPassword, m_confirmPassword);
    m_controls.SetText(kGeneralPassword, m_generalPassword);
}

// Reads the box from the control, not from m_changeSoftware, so the result is right even before
// ReadControls has run, as in OnInitDialog.
void PasswordsPage::EnableSoftwareFields() {
    const bool on = m_controls.IsChecked(kChangeSoftware);
    m_controls.SetEnabled(kOldPassword, on);
    m_controls.SetEnabled(kNewPassword, on);
    m_controls.SetEnabled(kConfirmPassword, on);
}

// Ticking the box swaps the sections: the software edits and their Confirm go on, the general edit
// goes off, and focus moves to the old password. Unticking does the reverse. The general Confirm
// button is left enabled either way.
void PasswordsPage::OnChangeSoftwareClicked() {
    ReadControls();
    EnableSoftwareFields();
    m_controls.SetEnabled(kSoftwareConfirm, m_changeSoftware);
    m_controls.SetEnabled(kGeneralPassword, !m_changeSoftware);
    m_controls.SetFocus(m_changeSoftware ? kOldPassword : kGeneralPassword);
}

// The checks run in a fixed order, and only the first failure is reported, against the field to
// fix. For example, an old password "123" (3 characters) is refused as too short before the new
// one is looked at. A new "123" confirmed as "123" passes the mismatch check but fails the length
// check.
bool PasswordsPage::CheckSoftwarePasswords() {
    const size_t oldLength = CharCount(m_oldPassword);
    const size_t newLength = CharCount(m_newPassword);
    if (m_oldPassword.empty()) {
        ReportInputError(Tr(kOldEmpty), kOldPassword);
    } else if (oldLength > kSoftwareMax) {
        ReportInputError(Tr(kOldTooLong), kOldPassword);
    } else if (oldLength < kSoftwareMin) {
        ReportInputError(Tr(kOldTooShort), kOldPassword);
    } else if (m_newPassword.empty()) {
        ReportInputError(Tr(kNewEmpty), kNewPassword);
    } else if (m_confirmPassword.empty()) {
        ReportInputError(Tr(kConfirmEmpty), kConfirmPassword);
    } else if (m_newPassword != m_confirmPassword) {
        // The comparison comes before the length, so a one-digit slip is named as a mismatch.
        ReportInputError(Tr(kMismatch), kNewPassword);
    } else if (newLength > kSoftwareMax || newLength < kSoftwareMin) {
        ReportInputError(Tr(kNewLength), kNewPassword);
    } else if (!IsSendableSecret(m_newPassword)) {
        ReportInputError(Tr(kSecretUnsendable), kNewPassword);
    } else if (m_oldPassword != m_host.SoftwarePassword()) {
        ReportInputError(Tr(kOldInvalid), kOldPassword);
    } else {
        return true;
    }
    return false;
}

void PasswordsPage::ChangeSoftwarePassword() {
    ReadControls();
    // Usable only while the box is ticked: without the checks the task would send stale passwords.
    if (!m_changeSoftware) {
        return;
    }
    // The unticked case returns above without calling BeginCommand, so no command starts and none
    // needs a CommandFailed.
    if (!m_host.BeginCommand(Operation::PasswordChange)) {
        return;  // another operation runs on the terminal
    }
    // Every refusal after BeginCommand is ended with CommandFailed. The empty text makes the host
    // record the message that ReportInputError last showed.
    if (!CheckSoftwarePasswords()) {
        m_host.CommandFailed(Operation::PasswordChange, Outcome::InputRefused, {});
        return;
    }
    // Passed to the host before the port is tried, so they are in place when the task is submitted
    // below.
    m_host.SetNewPasswords(m_newPassword, m_confirmPassword);
    if (!m_host.OpenPort()) {
        // A reason, when the host has one, goes on its own line. The same text is shown and then
        // passed to CommandFailed. For example, with port "COM1" and no reason, the text is
        // "Error: Can`t open Port:  COM1 !".
        std::string text = Format(Tr(kCannotOpenPort), m_host.PortName().c_str());
        if (const std::string reason = m_host.PortFailureReason(); !reason.empty()) {
            text += "\n" + reason;
        }
        m_host.MessageBox(text, kMessageTitle, MB_ICONERROR);
        m_host.CommandFailed(Operation::PasswordChange, Outcome::PortUnavailable, text);
        return;
    }
    // The main window reports the outcome and closes the port when the task has ended.
    m_host.SubmitTask(TASK_MODIFY_PASSWORD);
}

// Unlike the software change, this has no box guarding it, and BeginCommand comes before the
// controls are read.
void PasswordsPage::SetGeneralPassword() {
    if (!m_host.BeginCommand(Operation::PageWrite)) {
        return;  // another operation runs on the terminal
    }
    ReadControls();
    // Three refusals, each ending the command. There is no lower bound: any length from 1 to 6
    // passes, and "1234567" (7 characters) is too long.
    if (m_generalPassword.empty()) {
        ReportInputError(Tr(kGeneralEmpty), kGeneralPassword);
        m_host.CommandFailed(Operation::PageWrite, Outcome::InputRefused, {});
        return;
    }
    if (CharCount(m_generalPassword) > kGeneralMax) {
        ReportInputError(Tr(kGeneralTooLong), kGeneralPassword);
        m_host.CommandFailed(Operation::PageWrite, Outcome::InputRefused, {});
        return;
    }
    if (!IsSendableSecret(m_generalPassword)) {
        ReportInputError(Tr(kSecretUnsendable), kGeneralPassword);
        m_host.CommandFailed(Operation::PageWrite, Outcome::InputRefused, {});
        return;
    }
    // Stored first, under the same key as the write entry, so the store holds the value being
    // sent.
    Store().Set(kGeneralPasswordId, m_generalPassword);
    RunWriteCommand(m_host, {{std::to_string(kGeneralPasswordId), m_generalPassword}});
}

}  // namespace oxt
