/*
 * Drives the write task that every writing operation shares. StartWrite gets a software password
 * if the link has none, loads the parameter file, counts its parameter and AT keys and submits
 * TASK_WRITE_PARA. From then on, OnLinkMessage sends the task's progress, error and success
 * notifications to OnProgress, OnError and OnSuccess by stage. A failure is recorded with the
 * runner before any box or status line appears. The operation finishes at a refused password, quit
 * or store, or at the AT-command store's success, which calls OnWritten. EndBeforeTask is the exit
 * for failures that happen before the task is submitted.
 */
#include "app/WriteOperation.h"

#include <cerrno>
#include <cstring>

#include "app/AtCommandDescriptions.h"
#include "app/MainWindow.h"
#include "app/OperationRunner.h"
#include "app/PageButtons.h"
#include "app/ShellTexts.h"
#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "pages/TextChecks.h"
#include "params/DialogIds.h"
#include "params/ParameterCatalogue.h"
#include "params/ParameterFile.h"
#include "params/PinKeys.h"
#include "platform/Messages.h"
#include "platform/ProfileDocument.h"

namespace oxt {
namespace {

// Narrows a message argument to int; the item numbers shown and the progress positions go through
// it.
int ToInt(intptr_t v) {
    return static_cast<int>(v);
}

}  // namespace

// Undoes what a start set up, namely the pending-write flag, the link timer and the open port, and
// then finishes the operation.
void WriteOperation::EndBeforeTask(Outcome outcome, std::string text) {
    Context().SetPendingWrite(false);
    Window().m_linkTimer.stop();
    Context().Port().Close();  // no task will close the port it was opened for
    Runner().Finish(this, outcome, std::move(text));
}

void WriteOperation::StartWrite() {
    MainWindow& window = Window();
    Context().SetPendingWrite(true);
    // Asked only when the link holds no software password yet.
    if (Context().SoftwarePassword().empty()) {
        // Rejects an empty entry, and one that IsSendableSecret refuses, each with its own error
        // box.
        auto accept = [this](std::string_view text) {
            if (text.empty()) {
                Window().MessageBox(texts::kMustInputPassword, texts::kBoxTitle, MB_ICONERROR);
                return false;
            }
            if (!IsSendableSecret(text)) {
                Window().MessageBox(kSecretUnsendable(Language()), texts::kBoxTitle, MB_ICONERROR);
                return false;
            }
            return true;
        };
        const auto password =
            View().AskPassword(texts::kAdminPasswordPrompt, texts::kAdminPasswordMaxLength, accept);
        // When no password is given, the write ends with the prompt text as its outcome text.
        if (!password) {
            EndBeforeTask(Outcome::InputRefused, std::string(texts::kAdminPasswordPrompt));
            return;
        }
        Context().SetSoftwarePassword(*password);
    }

    const std::string path = window.ParameterFilePath();
    ProfileDocument file;
    if (!file.Load(path)) {
        const std::string text =
            Format(kParameterFileNotRead(Language()), path.c_str(), std::strerror(errno));
        Runner().Record(Outcome::FileError, text);
        window.ShowStatus(text, false);
        EndBeforeTask(Outcome::FileError, text);
        return;
    }
    std::vector<std::string> paraKeys;
    std::vector<std::string> atKeys;
    file.GetKeys(kParaSection, paraKeys);
    file.GetKeys(kAtSection, atKeys);
    // Both sections empty means there is nothing to write; one key in either section is enough to
    // go on.
    if (paraKeys.empty() && atKeys.empty()) {
        Runner().Record(Outcome::InputRefused, std::string(texts::kNoDataToDownload));
        window.ShowStatus(texts::kNoDataToDownload, false);
        // Nothing will be written: no task will report an end, so the window is released here.
        EndBeforeTask(Outcome::InputRefused, std::string(texts::kNoDataToDownload));
        return;
    }
    // Kept so AT-command progress comes after the parameters: with 10 parameter keys and 4 AT keys
    // the bar runs to 14, and AT command 3 shows as 13.
    m_paraTotal = static_cast<int>(paraKeys.size());

    window.ShowStatus(texts::kWritingParameters(Language()), true);
    // Set only once the task is about to be submitted, so Cancel before that returns false and
    // posts nothing.
    m_writing = true;
    Runner().Lock(true);
    Context().SubmitTask(TASK_WRITE_PARA);
    Runner().ShowWaitWindow();
    Runner().StartProgress(m_paraTotal + static_cast<int>(atKeys.size()));
}

void WriteOperation::OnLinkMessage(Message& m) {
    switch (m.msg) {
        case WM_WRITE_PARA_PROGRESS_NOTIFY:
            OnProgress(m);
            break;
        case WM_WRITE_PARA_ERR_NOTIFY:
            OnError(m);
            break;
        case WM_WRITE_PARA_SUCCESS_NOTIFY:
            OnSuccess(static_cast<WriteStage>(m.wParam));
            break;
        default:
            break;
    }
}

bool WriteOperation::Cancel() {
    if (!m_writing) {
        return false;
    }
    // Cancel only posts an interrupt to the comm side; the operation ends later through the task's
    // own notifications.
    Context().PostToComm(Message{WM_INTERRUPT_TASK_NOTIFY, 0, 0, {}});
    return true;
}

void WriteOperation::OnProgress(const Message& m) {
    MainWindow& window = Window();
    const int number = ToInt(m.lParam);
    const int language = Language();
    switch (static_cast<WriteStage>(m.wParam)) {
        case WriteStage::Clearing:
            window.ShowStatus(texts::kClearingParameters(language), true);
            break;
        case WriteStage::Parameters:
            window.ShowStatus(Format(texts::kSendingParameter(language), number), true);
            Runner().ShowProgress(number);
            break;
        case WriteStage::AtCommands:
            window.ShowStatus(Format(texts::kSendingAtCommand(language), number), true);
            Runner().ShowProgress(m_paraTotal + number);
            break;
        case WriteStage::SavingParameters:
            window.ShowStatus(texts::kSavingParameters(language), true);
            break;
        case WriteStage::Interrupted: {
            // Stopped on an interrupt: the closing commands follow, and what they answer does not
            // make the write a success.
            const std::string text(texts::kWriteInterrupted(language));
            Runner().Record(Outcome::Interrupted, text);
            window.ShowStatus(text, true);
            break;
        }
        default:
            break;  // stage 7 follows "AT&W" and changes nothing here
    }
}

void WriteOperation::OnError(const Message& m) {
    const auto stage = static_cast<WriteStage>(m.wParam);
    const intptr_t item = m.lParam;
    const int language = Language();
    // A refused item comes with its key and command; without them it is named as nothing known.
    static const RefusedWrite kNoItem;
    const RefusedWrite* refused = m.Get<RefusedWrite>();
    // Without an attached RefusedWrite, the default kNoItem is read, so the key and command below
    // come from an empty record.
    const RefusedWrite& write = refused != nullptr ? *refused : kNoItem;
    std::string text;
    switch (stage) {
        case WriteStage::WriteAccess:
            text = texts::kWritePasswordInvalid(language);
            break;
        case WriteStage::Clearing:
            text = texts::kFailToClear(language);
            break;
        case WriteStage::Parameters:
            text = RefusedParameterText(item, write.key);
            break;
        case WriteStage::AtCommands: {
            const std::string description(AtCommandDescription(write.command, language));
            text = Format(texts::kFailToWriteAtCommand(language), ToInt(item), description.c_str());
            break;
        }
        case WriteStage::SavingParameters:
            text = texts::kFailToSave(language);
            break;
        case WriteStage::QuitWriteMode:
            text = texts::kFailToWrite(language);
            break;
        case WriteStage::StoringAtCommands:
            text = texts::kFailToSaveAtCommand(language);
            break;
        // Any other stage leaves the text empty: it is still recorded, but no status line is
        // shown.
        default:
            break;
    }
    // Recorded first: the box below runs an event loop in which the closing commands may end the task.
    Runner().Record(Outcome::TerminalRefused, text);
    // A refused password, a refused quit and a refused store end the task; after a refused item it
    // goes on to end writing, quit write mode and store, and its last answer ends the operation.
    const bool taskEnded = stage == WriteStage::WriteAccess || stage == WriteStage::QuitWriteMode ||
                           stage == WriteStage::StoringAtCommands;
    // The wait window is hidden before the status line is set, and Finish runs only after both.
    if (taskEnded) {
        Runner().HideWaitWindow();
    }
    if (!text.empty()) {
        Window().ShowStatus(text, false);
    }
    if (taskEnded) {
        Runner().Finish(this, Outcome::TerminalRefused, text);
    }
}

std::string WriteOperation::RefusedParameterText(intptr_t position, const std::string& id) {
    MainWindow& window = Window();
    const int language = Language();
    // The key text is turned into a number for the catalogue lookup; any page found for it is
    // brought up before a text is chosen.
    const CatalogueName name = LookupParameter(static_cast<unsigned>(TextToInt(id)), language);
    if (name.page) {
        window.BringUpPage(*name.page);
    }
    struct Special {
        std::string_view id;
        const LocalText* text;
        bool securityPage;
    };
    // The first matching key wins; the three PIN keys also bring up the security-code page, and
    // any other key gets the generic text with its position and catalogue name.
    static const Special kSpecials[] = {
        {"32", &texts::kGeneralPasswordInvalid, false},  {"1504", &texts::kTxLevelRange, false},
        {kPinChangeKey, &texts::kPinChangeFailed, true}, {kPinLockKey, &texts::kPinLockFailed, true},
        {kPinStepKey, &texts::kPinInvalid, true},
    };
    for (const Special& special : kSpecials) {
        if (id == special.id) {
            if (special.securityPage) {
                window.BringUpPage(kSecurityCodeDialog);
            }
            return std::string((*special.text)(language));
        }
    }
    return Format(texts::kFailToWriteParameter(language), ToInt(position), name.text.c_str());
}

void WriteOperation::OnSuccess(WriteStage stage) {
    MainWindow& window = Window();
    const int language = Language();
    if (Runner().HasFailed()) {
        // After a refused item the terminal is still taken out of write mode and told to store; those
        // answers end the operation with the failure the operator was shown, never a success line.
        if (stage == WriteStage::StoringAtCommands) {
            Runner().Finish(this, Outcome::TerminalRefused, {});
        }
        return;
    }
    switch (stage) {
        case WriteStage::SavingParameters:
            window.ShowStatus(texts::kSaveSuccess(language), true);
            break;
        case WriteStage::QuitWriteMode:
            window.ShowStatus(texts::kWriteSuccess(language), true);
            break;
        case WriteStage::StoringAtCommands:
            window.ShowStatus(texts::kSaveAtSuccess(language), true);
            // Cleared before OnWritten, so an override already sees the store as not loaded.
            Store().loaded = false;
            OnWritten();
            break;
        default:
            break;
    }
}

// The default end of a write; TransmitOperation overrides it and calls it last.
void WriteOperation::OnWritten() {
    Runner().Finish(this, Outcome::Done, std::string(texts::kSaveAtSuccess(Language())));
}

}  // namespace oxt
