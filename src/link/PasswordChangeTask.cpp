/*
 * Drives a password change as three commands, one per final answer. Start sends the write-access
 * command, and each Step reads the current phase, sets the next one and returns the engine's
 * actions. A refused write access or a refused quit ends the task through Fail, which closes the
 * port. The change's own answer only decides which notification travels with the quit command.
 */
#include "link/PasswordChangeTask.h"

#include "platform/Messages.h"

namespace oxt {
namespace {

constexpr const char* kNotePasswordRefused =
    "com closed because software password isn`t correct while changing password!\n\n";
constexpr const char* kNoteQuitRefused =
    "com closed because of ending writing operation error while changing password!\n\n";

// Refused picks the error message and otherwise the success one; the step's code goes in the first
// parameter.
action::Notify Told(bool refused, PasswordStep step) {
    return {refused ? WM_MODIFY_PASSWORD_ERR_NOTIFY : WM_MODIFY_PASSWORD_SUCCESS_NOTIFY, Code(step), 0, {}};
}

}  // namespace

LinkActions PasswordChangeTask::Start() {
    m_phase = Phase::CurrentPassword;
    return {action::Send{CommandKind::WriteAccess, {}, {}}};
}

LinkActions PasswordChangeTask::Step(Answer answer) {
    if (answer == Answer::None) {
        return {};
    }
    // Any answer other than Error counts as accepted.
    const bool refused = answer == Answer::Error;
    switch (m_phase) {
        case Phase::Idle:
            return {};
        case Phase::CurrentPassword:
            if (refused) {
                return Fail(PasswordStep::CurrentPassword, kNotePasswordRefused);
            }
            m_phase = Phase::Change;
            return {action::Send{CommandKind::PasswordChange, {}, {}}};
        case Phase::Change:
            m_phase = Phase::QuitWriteMode;
            return {action::Send{CommandKind::QuitWriteMode, {}, {}}, Told(refused, PasswordStep::Change)};
        case Phase::QuitWriteMode:
            if (refused) {
                return Fail(PasswordStep::QuitWriteMode, kNoteQuitRefused);
            }
            // Idle before EndTask, so that lines arriving later fall into the Idle case and do
            // nothing.
            m_phase = Phase::Idle;
            return {action::EndTask{}, Told(false, PasswordStep::QuitWriteMode)};
    }
    return {};
}

LinkActions PasswordChangeTask::Fail(PasswordStep step, const char* note) {
    m_phase = Phase::Idle;
    // The port is closed and the closing logged before the window hears of it.
    return {action::EndTask{}, action::ClosePort{}, action::Note{note}, Told(true, step)};
}

}  // namespace oxt
