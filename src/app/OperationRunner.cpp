/*
 * Runs one window operation at a time. Start refuses while an operation or the comm thread is
 * busy, link messages go to the running operation, and Finish builds its single report. Finish
 * then tears down the watchdog, the wait window, the control lock and the port, hands the report
 * to the sink, and starts a chained operation only after a Done. Dispatch counts nested calls into
 * operations: an operation replaced or finished from inside its own handler is parked in m_retired
 * and freed only when the outermost call unwinds. Abandon gives up a stuck task, wakes the comm
 * side and still ends in Finish.
 */
#include "app/OperationRunner.h"

#include <QThread>
#include <algorithm>

#include "app/MainWindowView.h"
#include "app/OperationFeedback.h"
#include "app/PortFaultTexts.h"
#include "app/ShellTexts.h"
#include "link/CCommThread.h"
#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "platform/Messages.h"

namespace oxt {

OperationRunner::Dispatch::Dispatch(OperationRunner& r) : runner(r) {
    ++runner.m_depth;
}

OperationRunner::Dispatch::~Dispatch() {
    // Only the outermost dispatch frees the retired operations, because a nested one may still be
    // running inside one of them.
    if (--runner.m_depth == 0) {
        runner.m_retired.clear();
    }
}

OperationRunner::OperationRunner(LinkContext& context, MainWindowView& view, ReportSink onEnded)
    : m_context(context), m_view(view), m_onEnded(std::move(onEnded)) {
    m_watchdog.setSingleShot(true);
    // A task whose begin started the watchdog and got no end in time is abandoned with NoAnswer.
    QObject::connect(&m_watchdog, &QTimer::timeout, [this] { Abandon(texts::kOvertime, Outcome::NoAnswer); });
}

OperationRunner::~OperationRunner() = default;

bool OperationRunner::Busy() const {
    return m_current != nullptr || m_context.CommBusy();
}

std::optional<Operation> OperationRunner::RunningKind() const {
    if (!m_current) {
        return std::nullopt;
    }
    return m_current->Kind();
}

// Per-run state is reset before the operation starts, so the refusal, page and abandon flags of an
// earlier run never reach this one's report.
bool OperationRunner::Start(std::unique_ptr<WindowOperation> operation) {
    if (Busy()) {
        return false;
    }
    m_recorded.reset();
    m_refusal.clear();
    m_page = -1;
    m_abandonPending = false;
    m_abandoned = false;
    m_current = std::move(operation);
    Dispatch dispatch(*this);
    m_current->Start();
    return true;
}

// The previous operation is retired rather than destroyed, since Continue may be called from
// within its own handler.
void OperationRunner::Continue(std::unique_ptr<WindowOperation> operation) {
    Dispatch dispatch(*this);
    if (m_current) {
        Retire(std::move(m_current));
    }
    m_current = std::move(operation);
    m_current->Start();
}

void OperationRunner::Then(std::unique_ptr<WindowOperation> next) {
    m_next = std::move(next);
}

// Only the first failure is kept, and Done is never recorded, so a later call cannot overwrite the
// real cause.
void OperationRunner::Record(Outcome outcome, std::string text) {
    if (!m_current || m_recorded || outcome == Outcome::Done) {
        return;
    }
    if (text.empty()) {
        text = m_refusal;
    }
    m_recorded = OperationReport{m_current->Kind(), outcome, std::move(text), m_page};
}

void OperationRunner::NotePage(int index) {
    if (m_current) {
        m_page = index;
    }
}

void OperationRunner::NoteRefusal(std::string_view text) {
    if (m_current && m_refusal.empty()) {
        m_refusal = text;
    }
}

void OperationRunner::Finish(const WindowOperation* operation, Outcome outcome, std::string text) {
    if (!m_current || m_current.get() != operation) {
        return;  // ended already (a box's event loop delivered the end while its handler waited)
    }
    Dispatch dispatch(*this);
    Record(outcome, text);
    // A recorded failure takes precedence over the outcome passed here. A missing page or text
    // falls back to the last noted page and the first refusal.
    OperationReport report =
        m_recorded ? *m_recorded : OperationReport{m_current->Kind(), outcome, std::move(text), m_page};
    if (report.page < 0) {
        report.page = m_page;
    }
    if (report.text.empty() && report.outcome != Outcome::Done) {
        report.text = m_refusal;
    }
    Retire(std::move(m_current));
    m_recorded.reset();
    m_abandonPending = false;
    m_watchdog.stop();
    HideWaitWindow();
    Lock(false);
    // The port is left open while the comm thread is still busy, so its work is not cut off.
    if (m_context.Port().IsOpen() && !m_context.CommBusy()) {
        m_context.Port().Close();
    }
    // The chained operation is taken out before the sink runs. It starts only when the report is
    // Done; otherwise it is dropped.
    std::unique_ptr<WindowOperation> next = std::move(m_next);
    m_onEnded(report);
    if (next && report.outcome == Outcome::Done) {
        Start(std::move(next));
    }
}

void OperationRunner::Retire(std::unique_ptr<WindowOperation> operation) {
    m_retired.push_back(std::move(operation));
}

// The view is told only when the lock state actually changes.
void OperationRunner::Lock(bool on) {
    if (m_locked != on) {
        m_locked = on;
        m_view.SetControlsEnabled(!on);
    }
}

void OperationRunner::ShowWaitWindow() {
    if (m_waitShown) {
        return;
    }
    const bool cancellable = m_current && m_current->Cancellable();
    m_view.SetWaitCancel(cancellable ? texts::kCancelWork(m_context.Language()) : std::string_view(),
                         cancellable);
    m_view.ShowWaitWindow();
    m_waitShown = true;
}

void OperationRunner::HideWaitWindow() {
    // Nothing needs hiding when no window is shown and no progress is set.
    if (!m_waitShown && m_progressTotal == 0) {
        return;
    }
    m_view.HideWaitWindow();
    m_view.SetWaitProgress(0, 0);
    m_view.SetWaitDetail({});
    m_progressTotal = 0;
    m_waitShown = false;
}

void OperationRunner::StartProgress(int total) {
    m_progressTotal = total;
    m_progressClock.start();
    m_view.SetWaitProgress(0, 0);
    m_view.SetWaitDetail({});
}

void OperationRunner::ShowProgress(int done) {
    if (m_progressTotal <= 0) {
        return;
    }
    // A done count outside 0..total is clamped before display, so the bar never overshoots.
    done = std::clamp(done, 0, m_progressTotal);
    m_view.SetWaitProgress(done, m_progressTotal);
    const auto left = TimeLeft(done, m_progressTotal, std::chrono::milliseconds(m_progressClock.elapsed()));
    m_view.SetWaitDetail(ProgressLine(done, m_progressTotal, left, m_context.Language()));
}

void OperationRunner::OnLinkMessage(Message& m) {
    switch (m.msg) {
        case WM_TASK_BEGIN_NOTIFY:
            // Any begin notice clears the pending write, even one from a task that was given up.
            m_context.SetPendingWrite(false);
            if (!m_current || m_abandoned) {
                return;  // still on its way from a task the window has given up
            }
            // The watchdog runs from each task's begin until its end notice.
            m_watchdog.start(static_cast<int>(m_context.Timings().responseWatchdog.count()));
            // A line that went down between two steps (no watchdog running) was told while no task
            // waited; the task waits again now.
            if (m_context.Port().LineDown()) {
                OnLineDown(PortLostText(m_context.PortName(), m_context.Language()));
                return;
            }
            // An abandon requested while no task was running is carried out here, once the task
            // has begun.
            if (m_abandonPending) {
                Abandon(texts::kInterrupted(m_context.Language()), Outcome::Interrupted);
            }
            return;
        case WM_TASK_END_NOTIFY:
            m_watchdog.stop();
            return;
        default:
            break;
    }
    if (!m_current || m_abandoned) {
        return;
    }
    Dispatch dispatch(*this);
    m_current->OnLinkMessage(m);
}

void OperationRunner::OnLineDown(std::string_view text) {
    // With no watchdog running, nothing is waiting on the line, so nothing is abandoned.
    if (!m_watchdog.isActive() || !m_current) {
        return;  // no task waits on the terminal; opening the port again names what is wrong
    }
    Abandon(text, Outcome::PortUnavailable);
}

void OperationRunner::OnCancel() {
    if (!m_current || !m_current->Cancellable()) {
        return;
    }
    // Said before the interrupt: a read given up at once hides the wait window on the way.
    m_view.SetWaitCancel(texts::kCancelWork(m_context.Language()), false);
    m_view.SetWaitText(texts::kCancelling(m_context.Language()));
    Interrupt();
}

bool OperationRunner::Interrupt() {
    if (!m_current || m_abandoned) {
        return false;
    }
    Dispatch dispatch(*this);
    return m_current->Cancel();
}

// The flag is set first so that re-entrant calls and late link messages for this task are ignored.
// The comm side is then reset and woken through its events, and the command gap is waited out.
// Only then are the failure recorded and the port closed.
void OperationRunner::Abandon(std::string_view text, Outcome outcome) {
    if (!m_current || m_abandoned) {
        return;
    }
    Dispatch dispatch(*this);
    WindowOperation* operation = m_current.get();
    m_abandoned = true;
    ++m_abandonedTasks;
    m_lastAbandonLostPort = outcome == Outcome::PortUnavailable;
    m_watchdog.stop();
    m_context.PostToComm(Message{WM_RESET_TASK_NOTIFY, 0, 0, {}});
    if (CCommThread* comm = m_context.CommThread()) {
        comm->ComDelayEvent().Set();
    }
    m_context.ReadyEvent().Set();
    m_context.PostToFifo(Message{WM_SEND_FINISH_NOTIFY, 2, 0, {}});
    QThread::msleep(static_cast<unsigned long>(m_context.Timings().commandGap.count()));
    Record(outcome, std::string(text));
    operation->OnAbandoned();
    HideWaitWindow();
    Lock(false);
    m_context.Port().Close();
    if (outcome == Outcome::Interrupted) {
        m_view.SetWaitText(text);  // whoever interrupted is ending the program: a box would hold it up
    } else {
        m_view.MessageBox(text, texts::kBoxTitle, MB_ICONERROR);
    }
    // Finish is given the pointer captured at entry, so it does nothing if OnAbandoned already
    // replaced or ended the operation.
    Finish(operation, outcome, std::string(text));
}

void OperationRunner::StopTimers() {
    m_watchdog.stop();
}

}  // namespace oxt
