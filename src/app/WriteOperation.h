#pragma once

#include "app/WindowOperation.h"
#include "link/LinkCodes.h"

namespace oxt {

struct RefusedWrite;

// The write task on the parameter file that is ready: a page's immediate command (PIN page, general
// password), and the writing stage of a Transmit. A refused item is recorded before its box is shown;
// the task still ends writing, quits write mode and stores, and only the answer to that ends the
// operation, so nothing can start while the closing commands run.
class WriteOperation : public WindowOperation {
  public:
    explicit WriteOperation(MainWindow& window, Operation kind = Operation::PageWrite)
        : WindowOperation(window, kind) {}
    void Start() override { StartWrite(); }
    void OnLinkMessage(Message& m) override;
    bool Cancel() override;
    bool Cancellable() const override { return true; }

  protected:
    // Asks for the password when none is held, then submits the write of the parameter file.
    void StartWrite();
    // The terminal stored everything without a refusal.
    virtual void OnWritten();
    // Ends before any task ran: the port released, the operator told already.
    void EndBeforeTask(Outcome outcome, std::string text);
    bool m_writing = false;

  private:
    void OnProgress(const Message& m);
    void OnError(const Message& m);
    void OnSuccess(WriteStage stage);
    // The words for a refused item, its page brought up.
    std::string RefusedParameterText(intptr_t position, const std::string& id);

    int m_paraTotal = 0;
};

}  // namespace oxt
