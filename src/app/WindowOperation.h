#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "link/OperationReport.h"
#include "link/ReadLists.h"
#include "platform/Message.h"

namespace oxt {

class LinkContext;
class MainWindow;
class OperationRunner;
class PageBase;
class ValueStore;
class MainWindowView;

// One operation the main window runs for the operator (a Receive, a Transmit, a page's command, ...).
// The runner starts it, hands it the link's notifications while it runs and ends it exactly once. An
// operation records its outcome with the runner before it shows the operator anything, so a message
// box, and whatever the link delivers while one is open, can neither change nor delay what it reports.
class WindowOperation {
  public:
    WindowOperation(MainWindow& window, Operation kind) : m_window(window), m_kind(kind) {}
    virtual ~WindowOperation() = default;
    WindowOperation(const WindowOperation&) = delete;
    WindowOperation& operator=(const WindowOperation&) = delete;

    Operation Kind() const { return m_kind; }
    // Begins; it may end at once (the port not opened, a page refusing its entry).
    virtual void Start() = 0;
    // A notification of the device link for the task this operation runs.
    virtual void OnLinkMessage(Message& /*m*/) {}
    // The wait window's Cancel (and a signal): true when the operation was told.
    virtual bool Cancel() { return false; }
    virtual bool Cancellable() const { return false; }
    // The runner gave up the task (no answer, the port gone, cancelled while waiting): the operation
    // puts back what it took; the runner has already recorded why and ends it afterwards.
    virtual void OnAbandoned() {}

  protected:
    MainWindow& Window() { return m_window; }
    OperationRunner& Runner();
    LinkContext& Context();
    MainWindowView& View();
    ValueStore& Store();
    int Language();
    const std::vector<PageBase*>& Pages();
    // Opens the port for this operation. When it will not open, the reason is recorded, shown and the
    // operation ended; false then, and the caller returns at once.
    bool OpenPortOrEnd(std::string_view cantOpenText);
    // What every page asks to read, in page-table order: a whole read of the terminal.
    ReadLists AllPagesReadLists();

    MainWindow& m_window;
    Operation m_kind;
};

}  // namespace oxt
