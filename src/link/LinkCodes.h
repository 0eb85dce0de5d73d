#pragma once

#include <cstdint>
#include <string>

#include "platform/Messages.h"

// The codes that CCommThread's notifications carry in their first parameter, one enum per family, with
// the numbers the messages have always carried: the engine produces them and the main window decodes
// them from here, so neither side spells a bare number.
namespace oxt {

// What CCommThread is doing: idle, else the running task's code plus one.
enum class LinkState : int {
    Idle = 0,
    Reading = TASK_READ_PARA + 1,
    Writing = TASK_WRITE_PARA + 1,
    ChangingPassword = TASK_MODIFY_PASSWORD + 1,
};

// The stage a WM_READ_PARA_PROGRESS_NOTIFY or WM_READ_PARA_SUCCESS_NOTIFY reports.
enum class ReadStage : uintptr_t {
    Parameters = 3,  // lParam: the position of the id just sent
    AtQueries = 4,   // lParam: the 1-based number of the query just sent (success: 0)
};

// What a WM_READ_PARA_ERR_NOTIFY reports in its first parameter; the second names the item.
enum class ReadFailure : uintptr_t {
    Parameter = 3,      // a parameter id was refused or answered without its value; lParam: the id
    AtQuery = 4,        // an AT query was refused or answered without its value; lParam: its index
    ParameterFile = 5,  // the parameter file could not be written at the end of the read; lParam: errno
};

// The stage of a write that a WM_WRITE_PARA_PROGRESS_NOTIFY (entered), WM_WRITE_PARA_ERR_NOTIFY (refused)
// or WM_WRITE_PARA_SUCCESS_NOTIFY (accepted) names.
enum class WriteStage : uintptr_t {
    WriteAccess = 1,        // the software password
    Clearing = 2,           // clearing the parameters (no task of this program clears them)
    Parameters = 3,         // lParam: the 1-based position of the parameter write
    AtCommands = 4,         // lParam: the 1-based position of the AT write
    SavingParameters = 5,   // end of writing (9999) or quit write mode (9995) sent
    QuitWriteMode = 6,      // quit write mode (9995) answered
    StoringAtCommands = 7,  // "AT&W": sent after AT writes (progress), answered (success, error)
    Interrupted = 8,        // progress only: no further item, the closing commands follow
};

// The step of a password change that WM_MODIFY_PASSWORD_ERR_NOTIFY or _SUCCESS_NOTIFY reports.
enum class PasswordStep : uintptr_t {
    CurrentPassword = 1,
    Change = 2,
    QuitWriteMode = 3,
};

// The payload of a WM_WRITE_PARA_ERR_NOTIFY for a refused parameter or AT write: the window names the
// item from it, not from whatever the engine has sent since.
struct RefusedWrite {
    std::string key;      // the parameter id, or the AT setting's key ("AT+CCFC0")
    std::string command;  // the write as the last-command record holds it (secrets masked, no CR)
};

// The numbers the messages carry.
constexpr uintptr_t Code(ReadStage v) {
    return static_cast<uintptr_t>(v);
}
constexpr uintptr_t Code(ReadFailure v) {
    return static_cast<uintptr_t>(v);
}
constexpr uintptr_t Code(WriteStage v) {
    return static_cast<uintptr_t>(v);
}
constexpr uintptr_t Code(PasswordStep v) {
    return static_cast<uintptr_t>(v);
}

}  // namespace oxt
