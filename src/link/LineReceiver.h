#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "link/LineFramer.h"
#include "platform/Message.h"

namespace oxt {

class LinkContext;
class SerialPort;

// The receive path of the window that owns the channel (the login dialog, then the main window):
// on WM_COMMNOTIFY it pulls the waiting bytes, frames them into lines and hands each line on; then it
// lets the channel notify again. A framing fault goes to the owner, which shows it in its language;
// after a fault no further notification comes until the port is closed, and the partial line is
// forgotten when the next one does. When the line goes down (CN_EVENT) the owner is told.
class LineReceiver {
  public:
    using LineHandler = LineFramer::LineHandler;
    using FaultHandler = LineFramer::FaultHandler;
    using LineDownHandler = std::function<void()>;

    // Without a line-down handler a lost line is taken as a notification with no bytes.
    LineReceiver(SerialPort& port, LineHandler onLine, FaultHandler onFault, LineDownHandler onLineDown = {});

    // The owner's share of its messages: WM_COMMNOTIFY and WM_RECV_LINE_NOTIFY. False for any other
    // message, which the owner handles itself.
    bool OnMessage(const Message& m);

    // Forgets a partial line (for a port opened afresh).
    void Reset();

    // A line handler that posts each line to the link's CCommThread as WM_COMM_RECV_NOTIFY, with the
    // line's number in arrival order as lParam.
    static LineHandler ToCommThread(LinkContext& context);

  private:
    // WM_COMMNOTIFY with bytes waiting, from the channel's read thread.
    void OnCommNotify(uintptr_t wParam);

    SerialPort& m_port;
    LineFramer m_framer;
    LineDownHandler m_onLineDown;
    bool m_stopped = false;
};

}  // namespace oxt
