#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/WindowOperation.h"
#include "link/OperationReport.h"
#include "platform/Message.h"

namespace oxt {

class LinkContext;
class MainWindowView;

// Runs the main window's operations one at a time. It owns what every operation shares: the lock on
// the window's controls, the wait window with its progress, the response watchdog (timer 13), Cancel,
// and the one report each operation ends with. It refuses to start anything while an operation runs,
// and an operation runs until its task has ended on the terminal, closing commands included.
class OperationRunner {
  public:
    using ReportSink = std::function<void(const OperationReport&)>;

    OperationRunner(LinkContext& context, MainWindowView& view, ReportSink onEnded);
    ~OperationRunner();
    OperationRunner(const OperationRunner&) = delete;
    OperationRunner& operator=(const OperationRunner&) = delete;

    // An operation runs, or the engine still works on a task (one the window has given up included).
    bool Busy() const;
    bool Running() const { return m_current != nullptr; }
    std::optional<Operation> RunningKind() const;
    WindowOperation* Current() { return m_current.get(); }
    // Starts the operation unless another one runs; false (and nothing started) when one does.
    bool Start(std::unique_ptr<WindowOperation> operation);
    // The running operation goes on as this one (a page's command that turned out to be a write): the
    // same report, nothing ended.
    void Continue(std::unique_ptr<WindowOperation> operation);
    // Started right after the running operation has reported (the check after a Transmit).
    void Then(std::unique_ptr<WindowOperation> next);

    // The outcome of the running operation, fixed before anything is shown: the first failure recorded
    // is what it reports, whatever comes after it.
    void Record(Outcome outcome, std::string text);
    bool HasFailed() const { return m_recorded.has_value(); }
    // Ends the operation when it is the running one (once: later calls are ignored): the recorded
    // failure if any, else this outcome. Unlocks the window, hides the wait window, stops the watchdog
    // and closes the port when no task works on it.
    void Finish(const WindowOperation* operation, Outcome outcome, std::string text);
    // The page the running operation brought up (index in the page table).
    void NotePage(int index);
    // A page told the operator why it refuses (its own message box): the text of a refusal that comes
    // without one.
    void NoteRefusal(std::string_view text);

    // The window while an operation waits on the terminal.
    void Lock(bool on);
    bool Locked() const { return m_locked; }
    void ShowWaitWindow();
    void HideWaitWindow();
    bool WaitShown() const { return m_waitShown; }
    void StartProgress(int total);
    void ShowProgress(int done);

    // The link's task notifications go to the running operation; the watchdog follows the task.
    void OnLinkMessage(Message& m);
    // The port went away under a task that waits on the terminal.
    void OnLineDown(std::string_view text);
    // The wait window's Cancel; Interrupt without the wait window's words. True when told.
    void OnCancel();
    bool Interrupt();
    // Gives up the task that waits on the terminal: the engine is reset, the port closed, the
    // operation ends with this outcome (or the failure it had already recorded).
    void Abandon(std::string_view text, Outcome outcome);
    // A read told to stop while the engine paces between its steps: given up at its next step.
    void AbandonAtNextStep() { m_abandonPending = true; }
    bool WatchdogRunning() const { return m_watchdog.isActive(); }
    int AbandonedTasks() const { return m_abandonedTasks; }
    bool LastAbandonLostThePort() const { return m_lastAbandonLostPort; }
    void StopTimers();

  private:
    // Operations are freed only when no handler of theirs is on the stack: a message box's event
    // loop can end an operation while its own handler waits for the box to return.
    struct Dispatch {
        explicit Dispatch(OperationRunner& runner);
        ~Dispatch();
        OperationRunner& runner;
    };
    void Retire(std::unique_ptr<WindowOperation> operation);

    LinkContext& m_context;
    MainWindowView& m_view;
    ReportSink m_onEnded;

    std::unique_ptr<WindowOperation> m_current;
    std::unique_ptr<WindowOperation> m_next;
    std::vector<std::unique_ptr<WindowOperation>> m_retired;
    int m_depth = 0;
    std::optional<OperationReport> m_recorded;
    std::string m_refusal;
    int m_page = -1;
    bool m_abandonPending = false;
    bool m_abandoned = false;  // the running operation's task was given up: its late notes are dropped
    bool m_locked = false;
    bool m_waitShown = false;
    int m_progressTotal = 0;
    QElapsedTimer m_progressClock;
    QTimer m_watchdog;  // timer 13
    int m_abandonedTasks = 0;
    bool m_lastAbandonLostPort = false;
};

}  // namespace oxt
