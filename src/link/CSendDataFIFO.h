#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>

#include "link/TaskRequest.h"
#include "platform/MessageTarget.h"
#include "platform/SyncPrimitives.h"

namespace oxt {

// The request queue in front of CCommThread: takes task requests (WM_SEND_DATA_NOTIFY), hands one
// at a time to the link (WM_START_TASK_NOTIFY, wParam = the head TaskRequest, which stays owned
// here until the task has ended) and starts the next when the link or the main window reports the
// end (WM_SEND_FINISH_NOTIFY 1 or 2). The ready event is the handshake: whoever ends a task sets it
// before reporting, and the queue consumes it before it starts the next. Runs on its own worker
// thread; the queue and the busy flag are touched only there.
class CSendDataFIFO : public MessageTarget {
  public:
    // The one text of this queue that reaches the operator (an unexpected WM_SEND_FINISH_NOTIFY).
    static constexpr const char* kInvalidFinishText =
        "错误：OnSendFinishNotify消息处理函数接收到无效的消息内容！";
    static constexpr const char* kTitle = "OXT Manager";

    // readyEvent is shared with the link and the main window; it is set here (the link is free).
    explicit CSendDataFIFO(ManualResetEvent& readyEvent);
    ~CSendDataFIFO() override;

    // Where the begin and end notifications and message-box requests go, and where tasks go.
    void SetMainWindow(MessageTarget* target) { m_mainWindow.store(target); }
    void SetCommThread(MessageTarget* target) { m_commThread.store(target); }

    // Requests held, the running one included (on the queue's thread, or once it has ended).
    std::size_t Pending() const { return m_queue.size(); }
    bool Busy() const { return m_busy; }

    void OnThreadExit() override;

  protected:
    void OnMessage(Message& m) override;

  private:
    void Enqueue(Message& m);
    void OnSendFinishNotify(uintptr_t wParam);
    void NotifyMain(Message m);

    ManualResetEvent& m_readyEvent;
    std::atomic<MessageTarget*> m_mainWindow{nullptr};
    std::atomic<MessageTarget*> m_commThread{nullptr};
    std::deque<std::unique_ptr<TaskRequest>> m_queue;
    bool m_busy = false;
};

}  // namespace oxt
