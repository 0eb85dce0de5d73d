#pragma once

#include <string>
#include <string_view>

#include "link/OperationReport.h"
#include "link/ReadLists.h"
#include "params/ValueStore.h"

namespace oxt {

// What a page may ask of the window that hosts it (the main window, or the command line's stand-in).
class PageHost {
  public:
    virtual ~PageHost() = default;

    virtual int Language() const = 0;
    virtual ValueStore& Store() = 0;

    // The program's own message box (title, type 16 error / 32 question / 128 user icon).
    virtual int MessageBox(std::string_view text, std::string_view title, int type) = 0;
    // WM_SHOW_PAGE_NOTIFY: bring up the page of this dialog id.
    virtual void ShowPage(int dialogId) = 0;
    // The wait window's line, and a message box too when not quiet.
    virtual void ShowStatus(std::string_view text, bool quiet) = 0;

    // For the pages whose commands act on the terminal at once (Passwords, PIN, Status).
    virtual std::string PortName() const = 0;
    virtual bool OpenPort() = 0;
    // Why the port would not open the last time, in the operator's language (empty: not told).
    virtual std::string PortFailureReason() const { return {}; }
    virtual std::string SoftwarePassword() const = 0;
    virtual void SetNewPasswords(std::string newPassword, std::string confirmation) = 0;
    virtual void SubmitTask(int taskCode) = 0;
    virtual std::string ParameterFilePath() const = 0;
    // Writes the parameter file just prepared to the terminal (asks for the password when none is held).
    virtual void StartWriteTask() = 0;
    // A read of only these items; only what they bring changes in the store, and only the first page
    // reloads afterwards. Ignored while another task runs on the terminal, whose read lists it would
    // otherwise replace.
    virtual void RefreshSinglePage(ReadLists lists) = 0;
    // An immediate command of a page that ended before any task started (its entry refused, the port
    // not opened, its file not written); text empty: the last message the operator was shown.
    virtual void CommandFailed(Operation operation, Outcome outcome, std::string_view text) = 0;
    // A page's immediate command begins (before its checks): false when the host cannot take one now
    // (another operation runs on the terminal), and the page then does nothing.
    virtual bool BeginCommand(Operation /*operation*/) { return true; }
};

}  // namespace oxt
