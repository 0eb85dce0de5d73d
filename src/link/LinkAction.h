#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// What a task step asks CCommThread to do. A step is a pure function of its state and a line's class;
// the engine thread carries out the actions it returns, in order, and alone touches the port, the
// clock, the log and the windows.
namespace oxt {

// The class of a received line as a step sees it: a final OK, a final error, or anything else.
enum class Answer { None, Ok, Error };

// The commands a step sends. The engine builds each into its send buffer; secrets (the software
// password, the new password, the PIN lock value) are filled in there, so no step holds them.
enum class CommandKind {
    WriteAccess,     // the password command with the software password
    Parameter,       // key and value: a parameter write
    PinLock,         // key: the PIN lock id; the value is the configured PIN
    AtCommand,       // key and value: an AT setting write
    EndWriting,      // end of parameter writing (9999)
    QuitWriteMode,   // quit write mode (9995)
    Store,           // "AT&W"
    PasswordChange,  // the current password and the new one twice
};

// The pacing pauses a step may ask for.
enum class PauseKind {
    BeforeStore,         // before "AT&W" when no AT command was written
    BeforeStoreAfterAt,  // before "AT&W" after AT writes; the window's abandon cuts it short
    AfterPinLock,        // after a PIN lock write that was not a PIN change
};

namespace action {

struct Send {
    CommandKind command;
    std::string key;
    std::string value;
    bool operator==(const Send&) const = default;
};

// A notification to the main window. A refused item names its key; the engine adds the command as
// recorded and sends both as the message's payload.
struct Notify {
    uint32_t msg = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    std::optional<std::string> refusedKey;
    bool operator==(const Notify&) const = default;
};

struct Pause {
    PauseKind kind;
    bool operator==(const Pause&) const = default;
};

// The end-of-task operation: the engine is idle again and the request queue may start the next task.
struct EndTask {
    bool operator==(const EndTask&) const = default;
};

struct ClosePort {
    bool operator==(const ClosePort&) const = default;
};

// A line of the AT log.
struct Note {
    std::string text;
    bool operator==(const Note&) const = default;
};

}  // namespace action

using LinkAction = std::variant<action::Send, action::Notify, action::Pause, action::EndTask,
                                action::ClosePort, action::Note>;
using LinkActions = std::vector<LinkAction>;

// Appends the second list to the first, for steps that chain a fixed sequence onto their own actions.
inline LinkActions& operator+=(LinkActions& to, LinkActions more) {
    for (LinkAction& a : more) {
        to.push_back(std::move(a));
    }
    return to;
}

}  // namespace oxt
