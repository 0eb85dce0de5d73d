/*
 * Runs the device link the way the main window drives it. ShortTiming removes every pause except a
 * 5 s worker shutdown. LinkStandIn points a LinkContext at a RecordingWindow. Each message the
 * window gets goes first to a LineReceiver, which frames port bytes into lines for the engine and
 * records framing faults. Run submits a task and spins a local event loop until the awaited
 * message is recorded or the time-out passes. WaitUntilIdle polls the link's busy and ready state.
 * Both then wait in FinishEngineHandler until the engine thread has run a posted call.
 */
#include "support/LinkStandIn.h"

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <memory>

#include "link/CCommThread.h"
#include "link/SerialPort.h"
#include "platform/Messages.h"
#include "support/EventLoop.h"
#include "support/TestCommandGap.h"

namespace oxt::test {

Timing ShortTiming() {
    Timing t;
    t.commandGap = TestCommandGap(Timing::ms(0));
    t.beforeStoreNoAt = Timing::ms(0);
    t.beforeStoreAfterAt = Timing::ms(0);
    t.afterPinLock = Timing::ms(0);
    t.closeSettle = Timing::ms(0);
    t.workerShutdown = Timing::ms(5000);
    return t;
}

LinkStandIn::LinkStandIn(const std::string& portName, const std::string& baud, Timing timing)
    : m_context(timing) {
    m_context.SetPortName(portName);
    m_context.SetBaudText(baud);
    m_context.SetProgramFolder(Folder());
    m_context.SetLogFolder(Folder());
    m_context.SetSoftwarePassword("1234");
    // The receiver must exist before onMessage is set, because the handler calls it for every
    // message.
    m_receiver = std::make_unique<LineReceiver>(m_context.Port(), LineReceiver::ToCommThread(m_context),
                                                [this](LineFramer::Fault f) { m_faults.push_back(f); });
    // m_loop is null outside Run, so a matching message only quits a loop that Run is executing.
    m_window.onMessage = [this](Message& m) {
        m_receiver->OnMessage(m);
        if (m_loop != nullptr && m.msg == m_untilMsg && m.wParam == m_untilWParam) {
            m_loop->quit();
        }
    };
    // The window becomes main window and port owner before the context starts.
    m_context.SetMainWindow(&m_window);
    m_context.Port().SetOwner(&m_window);
    m_context.Start();
}

LinkStandIn::~LinkStandIn() {
    // The context is stopped before the port is closed.
    m_context.Stop();
    m_context.Port().Close();
}

bool LinkStandIn::OpenPort() {
    // Clears any partly framed line left from an earlier opening. Open reports success as 1.
    m_receiver->Reset();
    return m_context.Port().Open(m_context.PortName(), m_context.BaudText()) == 1;
}

bool LinkStandIn::Run(int taskCode, uint32_t untilMsg, uintptr_t untilWParam,
                      std::chrono::milliseconds timeout) {
    m_context.SubmitTask(taskCode);
    // A notification that is already recorded returns true at once, without running the loop or
    // waiting on the engine's handler.
    if (m_window.Has(untilMsg, untilWParam)) {
        return true;
    }
    // A real event loop, as the window runs: a line passes through this thread the moment it is
    // posted, where a polling wait would add its sleep to every hop.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeout);
    m_loop = &loop;
    m_untilMsg = untilMsg;
    m_untilWParam = untilWParam;
    loop.exec();
    m_loop = nullptr;
    // The loop also ends when the timer fires, so the record is checked again to tell a time-out
    // from an arrival.
    if (!m_window.Has(untilMsg, untilWParam)) {
        return false;
    }
    FinishEngineHandler();
    return true;
}

bool LinkStandIn::WaitUntilIdle(std::chrono::milliseconds timeout) {
    if (!ProcessEventsUntil([&] { return !m_context.CommBusy() && m_context.ReadyEvent().IsSet(); },
                            timeout)) {
        return false;
    }
    FinishEngineHandler();
    return true;
}

void LinkStandIn::FinishEngineHandler() {
    // The engine tells the window before it closes the port and logs the closing: a check of either
    // waits for the handler to end.
    if (CCommThread* engine = m_context.CommThread()) {
        // The flag is shared with the posted call, so it stays alive even if the wait gives up
        // before the engine runs the call. The wait's result is ignored.
        auto passed = std::make_shared<std::atomic<bool>>(false);
        engine->PostCall([passed] { passed->store(true); });
        ProcessEventsUntil([&] { return passed->load(); });
    }
}

}  // namespace oxt::test
