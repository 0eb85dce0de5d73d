#pragma once

#include "app/WindowOperation.h"
#include "link/LinkCodes.h"

namespace oxt {

// The Passwords page's change of the software password: three commands, the last quitting write mode.
// It runs to its end (no Cancel); a refused change is recorded before its box, and the answer to the
// quit that follows cannot turn it into a success.
class PasswordChangeOperation final : public WindowOperation {
  public:
    explicit PasswordChangeOperation(MainWindow& window)
        : WindowOperation(window, Operation::PasswordChange) {}
    void Start() override;
    void OnLinkMessage(Message& m) override;

  private:
    void OnError(PasswordStep step);
    void OnSuccess(PasswordStep step);
};

// A page's immediate command between its start and what it turns out to be: the page checks its
// entry, then hands the runner a write, a password change or a refresh of its own items, or reports
// that it could not begin. Holding the runner meanwhile keeps every other start out.
class PageCommandOperation final : public WindowOperation {
  public:
    PageCommandOperation(MainWindow& window, Operation kind) : WindowOperation(window, kind) {}
    void Start() override {}
    // The page gave up before any task started.
    void Failed(Outcome outcome, std::string_view text);
};

}  // namespace oxt
