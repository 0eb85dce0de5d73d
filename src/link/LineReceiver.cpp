/*
 * Connects the serial channel to the framer. OnMessage sends CN_EVENT to the line-down handler and
 * any other WM_COMMNOTIFY to OnCommNotify, which reads the waiting bytes and feeds them. It hands
 * WM_RECV_LINE_NOTIFY straight to the framer. Setting m_hPostMsgEvent lets the channel post its
 * next notification.
 */
#include "link/LineReceiver.h"

#include <utility>

#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "platform/Messages.h"

namespace oxt {

LineReceiver::LineReceiver(SerialPort& port, LineHandler onLine, FaultHandler onFault,
                           LineDownHandler onLineDown)
    : m_port(port), m_framer(std::move(onLine), std::move(onFault)), m_onLineDown(std::move(onLineDown)) {}

bool LineReceiver::OnMessage(const Message& m) {
    switch (m.msg) {
        case WM_COMMNOTIFY:
            if (m.wParam == CN_EVENT && m_onLineDown) {
                m_onLineDown();
            } else {
                OnCommNotify(m.wParam);
            }
            return true;
        case WM_RECV_LINE_NOTIFY:
            m_framer.OnRecvLine();
            return true;
        default:
            return false;
    }
}

void LineReceiver::OnCommNotify(uintptr_t wParam) {
    // With nothing to read, the event is still set, so the channel keeps notifying.
    if (!m_port.IsOpen() || (wParam & CN_RECEIVE) == 0) {
        m_port.m_hPostMsgEvent.Set();
        return;
    }
    if (m_stopped) {
        // A fault stopped the last read; a notification now means the port was closed and opened.
        Reset();
    }
    char bytes[SerialPort::kRecvBufferSize];
    const uint32_t n = m_port.ReadData(bytes, sizeof bytes);
    if (!m_framer.Feed(std::string_view(bytes, n))) {
        // The event stays unset, which keeps further notifications back.
        m_stopped = true;
        return;
    }
    m_port.m_hPostMsgEvent.Set();
}

void LineReceiver::Reset() {
    m_framer.Reset();
    m_stopped = false;
}

LineReceiver::LineHandler LineReceiver::ToCommThread(LinkContext& context) {
    // The context is captured by reference and must outlive the handler. NumberLine runs at
    // delivery, so lParam follows arrival order.
    return [&context](std::string line) {
        const auto number = static_cast<intptr_t>(context.NumberLine());
        context.PostToComm(Message::With(WM_COMM_RECV_NOTIFY, std::move(line), 0, number));
    };
}

}  // namespace oxt
