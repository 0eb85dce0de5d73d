#include "link/LineFramer.h"

#include <utility>

namespace oxt {

namespace {
constexpr char kCr = 13;
constexpr char kLf = 10;
}  // namespace

LineFramer::LineFramer(SerialPort& port, LineHandler onLine, FaultHandler onFault)
    : m_onLine(std::move(onLine)),
      m_onFault(std::move(onFault)),
      m_fill(&port.m_pFillBuffer),
      m_spare(&port.m_pSpareBuffer),
      m_spareReleased(&port.m_spareReleased) {}

LineFramer::LineFramer(LineHandler onLine, FaultHandler onFault)
    : m_onLine(std::move(onLine)),
      m_onFault(std::move(onFault)),
      m_fill(&m_ownFill),
      m_spare(&m_ownSpare),
      m_spareReleased(&m_ownReleased) {}

bool LineFramer::Feed(std::string_view bytes) {
    for (char b : bytes) {
        Buffer& fill = **m_fill;
        if (m_skippingLongLine) {
            m_skippingLongLine = b != kCr;
            continue;
        }
        if (!m_insideLine) {
            // NUL bytes between lines are line noise (a terminal waking up sends them), like blank
            // line ends; kept, they would hide the final result that follows.
            if (b == kCr || b == kLf || b == '\0') {
                continue;
            }
            fill.count = 1;
            fill.data[0] = b;
            m_insideLine = true;
            m_promptSeen = (b == '>');
            continue;
        }
        if (b == kCr) {
            if (!CloseLine()) {
                return false;
            }
            continue;
        }
        if (fill.count >= SerialPort::kRecvBufferSize) {
            m_onFault(Fault::Overflow);
            m_insideLine = false;
            m_promptSeen = false;
            m_skippingLongLine = true;
            continue;
        }
        fill.data[fill.count++] = b;
        const bool promptEnds = m_promptSeen && b == ' ';
        m_promptSeen = false;
        if (promptEnds && !CloseLine()) {
            return false;
        }
    }
    return true;
}

bool LineFramer::CloseLine() {
    if (*m_spareReleased == 0) {
        m_onFault(Fault::SwapFailed);
        return false;
    }
    *m_spareReleased = 0;
    std::swap(*m_fill, *m_spare);
    OnRecvLine();
    m_insideLine = false;
    m_promptSeen = false;
    return true;
}

void LineFramer::OnRecvLine() {
    Buffer& spare = **m_spare;
    if (*m_spareReleased != 0 || spare.count == 0) {
        m_onFault(Fault::NoData);
        return;
    }
    std::string line(spare.data, spare.count);
    *m_spareReleased = 1;
    m_onLine(std::move(line));
}

void LineFramer::Reset() {
    *m_spareReleased = 1;
    m_insideLine = false;
    m_promptSeen = false;
    m_skippingLongLine = false;
}

std::string_view FaultText(LineFramer::Fault fault) {
    switch (fault) {
        case LineFramer::Fault::Overflow:
            return "receive buffer overflow!";
        case LineFramer::Fault::SwapFailed:
            return "Unable to swap receive buffer!";
        case LineFramer::Fault::NoData:
            return "No data!";
    }
    return {};
}

}  // namespace oxt
