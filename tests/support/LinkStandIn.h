#pragma once

#include <QEventLoop>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "link/LineFramer.h"
#include "link/LineReceiver.h"
#include "link/LinkContext.h"
#include "support/RecordingWindow.h"

namespace oxt::test {

// Timings for tests: no pauses (the command gap as OXT_TEST_COMMAND_GAP asks, else none), quick
// worker shutdown.
Timing ShortTiming();

// The device link as the main window drives it, with a stand-in for the main window: owns a
// LinkContext on a temporary program folder, receives the channel's WM_COMMNOTIFY and frames the
// bytes into lines for CCommThread (the receive path of the real window), and records every
// notification. Lives on the calling thread; drive it with the event-loop waits.
class LinkStandIn {
  public:
    explicit LinkStandIn(const std::string& portName, const std::string& baud = "115200",
                         Timing timing = ShortTiming());
    ~LinkStandIn();

    LinkContext& Context() { return m_context; }
    RecordingWindow& Window() { return m_window; }
    const std::vector<LineFramer::Fault>& Faults() const { return m_faults; }
    std::string Folder() const { return m_dir.path().toStdString(); }

    bool OpenPort();
    // Submits the task and runs the event loop until the notification arrives and the engine has
    // finished the handler that sent it (false on time-out).
    bool Run(int taskCode, uint32_t untilMsg, uintptr_t untilWParam,
             std::chrono::milliseconds timeout = std::chrono::milliseconds(60000));
    // Runs the event loop until the link is free again and the engine has finished the handler that
    // ended the task.
    bool WaitUntilIdle(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

  private:
    void FinishEngineHandler();

    QTemporaryDir m_dir;
    LinkContext m_context;
    RecordingWindow m_window;
    std::vector<LineFramer::Fault> m_faults;
    std::unique_ptr<LineReceiver> m_receiver;
    QEventLoop* m_loop = nullptr;
    uint32_t m_untilMsg = 0;
    uintptr_t m_untilWParam = 0;
};

}  // namespace oxt::test
