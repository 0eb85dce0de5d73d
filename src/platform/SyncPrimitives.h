#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace oxt {

// Manual-reset event: stays signalled until reset; every waiter is released while it is set.
class ManualResetEvent {
  public:
    explicit ManualResetEvent(bool signalled = false) : m_signalled(signalled) {}

    void Set();
    void Reset();
    bool IsSet() const;
    // True when signalled within the time-out (a negative time-out waits without limit).
    bool Wait(std::chrono::milliseconds timeout = std::chrono::milliseconds(-1)) const;

  private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cond;
    bool m_signalled;
};

// Counting semaphore with a ceiling; Release beyond the ceiling is refused, as the platform's is.
class Semaphore {
  public:
    Semaphore(int initial, int maximum) : m_count(initial), m_maximum(maximum) {}

    // False when the count is already at its maximum.
    bool Release();
    // True when a unit was taken within the time-out (negative: without limit).
    bool Acquire(std::chrono::milliseconds timeout = std::chrono::milliseconds(-1));
    int Count() const;

  private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cond;
    int m_count;
    int m_maximum;
};

// Two-state lock that any thread may release, unlike a mutex: the caller of a write takes it and the
// writer thread releases it when the write has drained.
class WriteLock {
  public:
    void Lock();
    bool TryLock();
    void Unlock();
    bool IsLocked() const;

  private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_locked = false;
};

}  // namespace oxt
