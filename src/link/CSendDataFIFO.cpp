#include "link/CSendDataFIFO.h"

#include <algorithm>
#include <iterator>

#include "platform/Messages.h"

namespace oxt {

namespace {

// Whole-configuration tasks: a second copy while one is queued or running is refused.
constexpr int kUniqueCodes[] = {TASK_READ_PARA, TASK_WRITE_PARA, TASK_MODIFY_PASSWORD};

bool IsUnique(int code) {
    return std::find(std::begin(kUniqueCodes), std::end(kUniqueCodes), code) != std::end(kUniqueCodes);
}

}  // namespace

CSendDataFIFO::CSendDataFIFO(ManualResetEvent& readyEvent) : m_readyEvent(readyEvent) {
    m_readyEvent.Set();
}

CSendDataFIFO::~CSendDataFIFO() = default;

void CSendDataFIFO::OnMessage(Message& m) {
    switch (m.msg) {
        case WM_SEND_DATA_NOTIFY:
            Enqueue(m);
            break;
        case WM_SEND_FINISH_NOTIFY:
            OnSendFinishNotify(m.wParam);
            break;
        default:
            break;
    }
}

void CSendDataFIFO::Enqueue(Message& m) {
    TaskRequest* incoming = m.Get<TaskRequest>();
    if (incoming == nullptr) {
        return;
    }
    if (IsUnique(incoming->code) && std::any_of(m_queue.begin(), m_queue.end(),
                                                [&](const auto& r) { return r->code == incoming->code; })) {
        return;  // the message frees the duplicate with itself
    }
    m_queue.push_back(std::make_unique<TaskRequest>(std::move(*incoming)));
    if (!m_busy) {
        Post(WM_SEND_FINISH_NOTIFY, 0);
    }
}

void CSendDataFIFO::OnSendFinishNotify(uintptr_t wParam) {
    // A task still runs unless whoever ended it has set the ready event; consume it.
    if (!m_readyEvent.IsSet()) {
        return;
    }
    m_readyEvent.Reset();

    if (wParam == 1 || wParam == 2) {
        NotifyMain(Message{WM_TASK_END_NOTIFY, 0, 0, {}});
        if (!m_queue.empty()) {
            m_queue.pop_front();
        }
        m_busy = false;
    } else if (wParam != 0) {
        NotifyMain(Message::With(WM_SHOW_MESSAGE_BOX_NOTIFY,
                                 MessageBoxRequest{kInvalidFinishText, kTitle, MB_ICONERROR}));
    }

    if (m_queue.empty()) {
        m_readyEvent.Set();
        return;
    }
    if (MessageTarget* comm = m_commThread.load()) {
        // A copy travels with the message: the window may end the task (and the queue free its head)
        // before the engine has taken the start.
        comm->Post(Message::With(WM_START_TASK_NOTIFY, TaskRequest(*m_queue.front())));
    }
    NotifyMain(Message{WM_TASK_BEGIN_NOTIFY, 0, 0, {}});
    m_busy = true;
}

void CSendDataFIFO::NotifyMain(Message m) {
    if (MessageTarget* main = m_mainWindow.load()) {
        main->Post(std::move(m));
    }
}

void CSendDataFIFO::OnThreadExit() {
    m_busy = false;
    m_queue.clear();
}

}  // namespace oxt
