/*
 * Runs the change of the software password as a link task and turns the link's notices for each
 * step into the operator's messages and the runner's outcome. Start locks the runner and submits
 * the task, and the notices then arrive through OnLinkMessage with the step in wParam. A refused
 * change is recorded and boxed but leaves the port open for the quit that follows. Other failures,
 * and a successful quit, close the port and finish the operation.
 */
#include "app/PasswordChangeOperation.h"

#include "app/MainWindow.h"
#include "app/OperationRunner.h"
#include "app/ShellTexts.h"
#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "platform/Messages.h"

namespace oxt {

void PasswordChangeOperation::Start() {
    // The runner is locked before the task is submitted, so no other start gets in before the
    // first notice.
    Runner().Lock(true);
    Context().SubmitTask(TASK_MODIFY_PASSWORD);
}

void PasswordChangeOperation::OnLinkMessage(Message& m) {
    if (m.msg == WM_MODIFY_PASSWORD_ERR_NOTIFY) {
        // Only these two notices are handled; any other message is ignored.
        OnError(static_cast<PasswordStep>(m.wParam));
    } else if (m.msg == WM_MODIFY_PASSWORD_SUCCESS_NOTIFY) {
        OnSuccess(static_cast<PasswordStep>(m.wParam));
    }
}

void PasswordChangeOperation::OnError(PasswordStep step) {
    MainWindow& window = Window();
    // This text stays for a refused Change and for any step value not listed below.
    std::string_view text = texts::kErrorModifyingPassword;
    switch (step) {
        case PasswordStep::CurrentPassword:
            text = texts::kPasswordInvalid;
            break;
        case PasswordStep::Change:
            // The task goes on to quit write mode; the port stays open for that answer.
            Runner().Record(Outcome::TerminalRefused, std::string(text));
            window.MessageBox(text, texts::kBoxTitle, MB_USERICON);
            return;
        case PasswordStep::QuitWriteMode:
            text = texts::kErrorQuittingWriteMode;
            break;
        default:
            break;
    }
    // Every listed failure except Change ends here: the failure is recorded, the port closed, the
    // operator told, and the operation finished.
    Runner().Record(Outcome::TerminalRefused, std::string(text));
    Context().Port().Close();
    // A wrong current password and a failed quit get a box; an unknown step only reaches the
    // status line.
    if (step == PasswordStep::CurrentPassword || step == PasswordStep::QuitWriteMode) {
        window.MessageBox(text, texts::kBoxTitle, MB_USERICON);
    } else {
        window.ShowStatus(text, true);
    }
    Runner().Finish(this, Outcome::TerminalRefused, std::string(text));
}

void PasswordChangeOperation::OnSuccess(PasswordStep step) {
    MainWindow& window = Window();
    if (step == PasswordStep::Change) {
        // The new password becomes the software password only once the terminal has accepted the
        // change.
        Context().SetSoftwarePassword(Context().NewPassword());
        // Good news, not a question: the information icon.
        window.MessageBox(texts::kPasswordChanged, texts::kBoxTitle, MB_ICONINFORMATION);
        return;  // quit write mode is still to be answered
    }
    // Of the success notices, only the quit ends the operation; any other step is ignored.
    if (step == PasswordStep::QuitWriteMode) {
        Context().Port().Close();
        Runner().Finish(this, Outcome::Done, std::string(texts::kPasswordChanged));
    }
}

// The failure is recorded first, then the runner is finished with the same outcome and text.
void PageCommandOperation::Failed(Outcome outcome, std::string_view text) {
    Runner().Record(outcome, std::string(text));
    Runner().Finish(this, outcome, std::string(text));
}

}  // namespace oxt
