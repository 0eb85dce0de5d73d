#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace oxt {

// Cuts the bytes that arrive from the terminal into lines. A CR closes a line; an LF inside a line is
// kept; CRs and LFs between lines are skipped; a line opened by '>' closes at its first blank, because
// the terminal does not end its "> " prompt with CR. A closed line waits as the completed line until it
// is taken; a line may close only once the one before it was taken (the "released" rule), so no line is
// ever overwritten. Taking it hands it on as an owned string.
//
// No I/O: bytes go in, lines and faults come out through the two callbacks, on the caller's thread.
class LineFramer {
  public:
    // The longest line kept; a longer one is an overflow.
    static constexpr std::size_t kMaxLine = 2048;

    enum class Fault {
        Overflow,    // "receive buffer overflow!": a line longer than kMaxLine
        SwapFailed,  // "Unable to swap receive buffer!": the previous line was not taken yet
        NoData,      // "No data!": a line notification found no line waiting
    };

    using LineHandler = std::function<void(std::string line)>;
    using FaultHandler = std::function<void(Fault fault)>;

    LineFramer(LineHandler onLine, FaultHandler onFault);
    LineFramer(const LineFramer&) = delete;
    LineFramer& operator=(const LineFramer&) = delete;

    // Frames the bytes; every completed line is delivered before this returns. A line longer than
    // kMaxLine is reported (Overflow) and dropped up to its CR, and framing goes on after it: a burst of
    // noise must not leave the channel deaf until it is reopened. Returns false when a fault stopped
    // the framing (SwapFailed): the rest of these bytes is dropped, and the caller does not ask for
    // more (the channel's next notification stays blocked until the port is closed).
    bool Feed(std::string_view bytes);

    // The line notification (WM_RECV_LINE_NOTIFY): takes the completed line and delivers it, or
    // reports NoData when there is none.
    void OnRecvLine();

    // Forgets a partial line and a line never taken, for a port that is opened afresh.
    void Reset();

    bool InsideLine() const { return m_insideLine; }

  private:
    bool CloseLine();

    LineHandler m_onLine;
    FaultHandler m_onFault;
    std::string m_line;                      // the line being collected
    std::optional<std::string> m_completed;  // closed and not yet taken; empty: released
    bool m_insideLine = false;
    bool m_promptSeen = false;
    bool m_skippingLongLine = false;  // after an overflow, until the over-long line's CR
};

// The English text of a framing fault.
std::string_view FaultText(LineFramer::Fault fault);

}  // namespace oxt
