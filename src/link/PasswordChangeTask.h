#pragma once

#include "link/LinkAction.h"
#include "link/LinkCodes.h"

namespace oxt {

// TASK_MODIFY_PASSWORD as a state machine without threads, port or clock: open write access with the
// current password, send the change (current password, new password twice), quit write mode. Whatever
// the change's answer, write mode is quit. The port stays open after a success; the window closes it.
class PasswordChangeTask {
  public:
    enum class Phase {
        Idle,
        CurrentPassword,  // the password command is out
        Change,           // the password change is out
        QuitWriteMode,    // quit write mode (9995) is out
    };

    LinkActions Start();
    // One received line: only final answers move the task.
    LinkActions Step(Answer answer);
    // The command just asked for could not be built: it never reached the terminal and counts as
    // refused.
    LinkActions CommandNotSent() { return Step(Answer::Error); }
    void Reset() { m_phase = Phase::Idle; }

    Phase CurrentPhase() const { return m_phase; }

  private:
    LinkActions Fail(PasswordStep step, const char* note);

    Phase m_phase = Phase::Idle;
};

}  // namespace oxt
