#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "link/SerialPort.h"

namespace oxt {

// Cuts the bytes that arrive from the terminal into lines. A CR closes a line; an LF inside a line is
// kept; CRs and LFs between lines are skipped; a line opened by '>' closes at its first blank, because
// the terminal does not end its "> " prompt with CR. A line is collected in the channel's filling
// buffer; closing it swaps that buffer with the spare one, which is allowed only once the previous
// line has been taken out of the spare (the released flag); then the line is delivered.
//
// No I/O: bytes go in, lines and faults come out through the two callbacks, on the caller's thread.
class LineFramer {
  public:
    enum class Fault {
        Overflow,    // "receive buffer overflow!": a line longer than the buffer
        SwapFailed,  // "Unable to swap receive buffer!": the previous line was not taken yet
        NoData,      // "No data!": a line notification found no line waiting
    };

    using Buffer = SerialPort::RecvBuffer;
    using LineHandler = std::function<void(std::string line)>;
    using FaultHandler = std::function<void(Fault fault)>;

    // Frames into the channel's two receive buffers and released flag.
    LineFramer(SerialPort& port, LineHandler onLine, FaultHandler onFault);
    // Frames into buffers of its own (tests, and owners without a channel).
    LineFramer(LineHandler onLine, FaultHandler onFault);
    LineFramer(const LineFramer&) = delete;
    LineFramer& operator=(const LineFramer&) = delete;

    // Frames the bytes; every completed line is delivered before this returns. A line longer than the
    // buffer is reported (Overflow) and dropped up to its CR, and framing goes on after it: a burst of
    // noise must not leave the channel deaf until it is reopened. Returns false when a fault stopped
    // the framing (SwapFailed): the rest of these bytes is dropped, and the caller does not ask for
    // more (the channel's next notification stays blocked until the port is closed).
    bool Feed(std::string_view bytes);

    // The line notification (WM_RECV_LINE_NOTIFY): takes the completed line out of the spare buffer
    // and delivers it, or reports NoData when there is none.
    void OnRecvLine();

    // Forgets a partial line and a line never taken, for a port that is opened afresh.
    void Reset();

    bool InsideLine() const { return m_insideLine; }

  private:
    bool CloseLine();

    LineHandler m_onLine;
    FaultHandler m_onFault;
    Buffer m_ownBuffers[2];
    Buffer* m_ownFill = &m_ownBuffers[0];
    Buffer* m_ownSpare = &m_ownBuffers[1];
    int m_ownReleased = 1;
    Buffer** m_fill;
    Buffer** m_spare;
    int* m_spareReleased;
    bool m_insideLine = false;
    bool m_promptSeen = false;
    bool m_skippingLongLine = false;  // after an overflow, until the over-long line's CR
};

// The English text of a framing fault.
std::string_view FaultText(LineFramer::Fault fault);

}  // namespace oxt
