/*
 * Turns the actions a task step returns into short text lines, one line per action. There are
 * overloads for Send and Notify and one that dispatches over the whole LinkAction variant, and
 * Shown maps a list. The test tables compare these lines, so changing any wording here changes
 * every expected case.
 */
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "link/LinkAction.h"
#include "platform/Messages.h"

// A task step's actions as lines of text, so a table of cases reads as the conversation with the
// terminal and the window. Header-only, for the tests of the task steps.
namespace oxt::test {

inline std::string Show(const action::Send& s) {
    // Parameter and AT commands show as key=value, so an empty value still gives "send 3001=". The
    // fixed commands show as fixed text.
    switch (s.command) {
        case CommandKind::WriteAccess:
            return "send password";
        case CommandKind::Parameter:
        case CommandKind::AtCommand:
            return "send " + s.key + "=" + s.value;
        case CommandKind::PinLock:
            return "send PIN lock " + s.key;
        case CommandKind::EndWriting:
            return "send 9999";
        case CommandKind::QuitWriteMode:
            return "send 9995";
        case CommandKind::Store:
            return "send AT&W";
        case CommandKind::PasswordChange:
            return "send password change";
    }
    // Reached only for a kind outside the listed cases, since every case returns.
    return "send ?";
}

// "progress", "error" or "success" with both parameters; a refused item adds its key in brackets.
inline std::string Show(const action::Notify& n) {
    std::string out;
    switch (n.msg) {
        case WM_WRITE_PARA_PROGRESS_NOTIFY:
            out = "progress";
            break;
        case WM_WRITE_PARA_ERR_NOTIFY:
        case WM_MODIFY_PASSWORD_ERR_NOTIFY:
            out = "error";
            break;
        case WM_WRITE_PARA_SUCCESS_NOTIFY:
        case WM_MODIFY_PASSWORD_SUCCESS_NOTIFY:
            out = "success";
            break;
        case WM_STOP_LINK_TIMER_NOTIFY:
            return "stop link timer";
        default:
            return "notify " + std::to_string(n.msg);
    }
    // Both message parameters follow the word. For example, an error with wParam 3 and lParam 2
    // refused on key 5 shows as "error 3 2 [5]".
    out += " " + std::to_string(n.wParam) + " " + std::to_string(n.lParam);
    if (n.refusedKey) {
        out += " [" + *n.refusedKey + "]";
    }
    return out;
}

inline std::string Show(const LinkAction& a) {
    if (const auto* send = std::get_if<action::Send>(&a)) {
        return Show(*send);
    }
    if (const auto* notify = std::get_if<action::Notify>(&a)) {
        return Show(*notify);
    }
    if (const auto* pause = std::get_if<action::Pause>(&a)) {
        switch (pause->kind) {
            case PauseKind::BeforeStore:
                return "pause before store";
            case PauseKind::BeforeStoreAfterAt:
                return "pause before store after AT";
            case PauseKind::AfterPinLock:
                return "pause after PIN lock";
        }
    }
    if (std::holds_alternative<action::EndTask>(a)) {
        return "end task";
    }
    if (std::holds_alternative<action::ClosePort>(a)) {
        return "close port";
    }
    // Every other alternative has returned by now, so the rest is taken as a Note. std::get throws
    // std::bad_variant_access if the variant holds anything else.
    std::string note = std::get<action::Note>(a).text;
    // Trailing newlines are dropped, so expected notes are written without them.
    while (!note.empty() && note.back() == '\n') {
        note.pop_back();
    }
    return "note " + note;
}

inline std::vector<std::string> Shown(const LinkActions& actions) {
    std::vector<std::string> out;
    for (const LinkAction& a : actions) {
        out.push_back(Show(a));
    }
    return out;
}

}  // namespace oxt::test
