#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace oxt::sim {

// Decides when each byte of an answer may go out: at once, byte by byte with a delay, and/or at the
// pace of a serial line of the given baud rate (10 bits per byte). Pure bookkeeping over time points
// that the caller supplies.
class OutputPacer {
  public:
    using Clock = std::chrono::steady_clock;

    OutputPacer(int baud, std::chrono::microseconds byteDelay);

    // Queues bytes that may start no earlier than notBefore, behind everything already queued.
    void Enqueue(std::string_view bytes, Clock::time_point notBefore);
    // Removes and returns the bytes that are due at now (possibly none).
    std::string TakeDue(Clock::time_point now);
    std::optional<Clock::time_point> NextDue() const;
    bool Empty() const { return m_queue.empty(); }

    // Wire time of received bytes: when the last of count bytes that began arriving at now is complete.
    Clock::time_point Received(std::size_t count, Clock::time_point now);

    // Time one byte occupies the line (zero without a baud rate).
    std::chrono::nanoseconds ByteTime() const { return m_byteTime; }

  private:
    struct Pending {
        char byte;
        Clock::time_point due;
    };

    std::chrono::nanoseconds m_byteTime{0};
    std::chrono::microseconds m_byteDelay{0};
    std::deque<Pending> m_queue;
    std::optional<Clock::time_point> m_lastDue;
    Clock::time_point m_receiveBusyUntil{};
};

}  // namespace oxt::sim
