/*
 * Gives each outgoing byte a due time and hands bytes out in order as the caller's clock passes
 * them. The chain through m_lastDue keeps later Enqueue calls behind earlier ones, and the byte
 * delay spaces the starts. Received keeps a separate busy-until time for the inbound line.
 */
#include "OutputPacer.h"

#include <algorithm>

namespace oxt::sim {

OutputPacer::OutputPacer(int baud, std::chrono::microseconds byteDelay) : m_byteDelay(byteDelay) {
    if (baud > 0) {
        // Ten bits per byte: at 9600 baud one byte takes 10e9 / 9600 = 1041666 ns.
        m_byteTime = std::chrono::nanoseconds(10LL * 1000000000LL / baud);
    }
}

void OutputPacer::Enqueue(std::string_view bytes, Clock::time_point notBefore) {
    for (char byte : bytes) {
        Clock::time_point start = notBefore;
        if (m_lastDue) {
            start = std::max(notBefore, *m_lastDue + m_byteDelay);
        }
        // A byte is delivered once its last bit is on the wire.
        Clock::time_point due = start + m_byteTime;
        m_queue.push_back(Pending{byte, due});
        m_lastDue = due;
    }
}

std::string OutputPacer::TakeDue(Clock::time_point now) {
    std::string due;
    while (!m_queue.empty() && m_queue.front().due <= now) {
        due += m_queue.front().byte;
        m_queue.pop_front();
        // With a byte delay set, each call yields at most one byte.
        if (m_byteDelay.count() > 0) {
            break;  // byte by byte: one write per byte
        }
    }
    return due;
}

std::optional<OutputPacer::Clock::time_point> OutputPacer::NextDue() const {
    if (m_queue.empty()) {
        return std::nullopt;
    }
    return m_queue.front().due;
}

OutputPacer::Clock::time_point OutputPacer::Received(std::size_t count, Clock::time_point now) {
    m_receiveBusyUntil = std::max(m_receiveBusyUntil, now) + m_byteTime * static_cast<long long>(count);
    return m_receiveBusyUntil;
}

}  // namespace oxt::sim
