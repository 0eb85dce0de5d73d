#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "link/LineFramer.h"

namespace oxt {

class LinkContext;
class SerialPort;

// The receive path of the window that owns the channel (the login dialog, then the main window):
// on WM_COMMNOTIFY it pulls the waiting bytes, frames them into lines and hands each line on; then it
// lets the channel notify again. A framing fault goes to the owner, which shows it in its language;
// after a fault no further notification comes until the port is closed, and the partial line is
// forgotten when the next one does.
class LineReceiver {
  public:
    using LineHandler = LineFramer::LineHandler;
    using FaultHandler = LineFramer::FaultHandler;

    LineReceiver(SerialPort& port, LineHandler onLine, FaultHandler onFault);

    // WM_COMMNOTIFY from the channel's read thread.
    void OnCommNotify(uintptr_t wParam);
    // WM_RECV_LINE_NOTIFY.
    void OnRecvLine() { m_framer.OnRecvLine(); }
    // Forgets a partial line (for a port opened afresh).
    void Reset();

    // A line handler that posts each line to the link's CCommThread as WM_COMM_RECV_NOTIFY.
    static LineHandler ToCommThread(LinkContext& context);

  private:
    SerialPort& m_port;
    LineFramer m_framer;
    bool m_stopped = false;
};

}  // namespace oxt
