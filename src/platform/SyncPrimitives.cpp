/*
 * Implements three waitable objects, each on its own mutex and condition variable. Every state
 * change and every test happens under the mutex. Waiters sleep on the condition with a predicate,
 * so a spurious wake only rechecks the state.
 */
#include "platform/SyncPrimitives.h"

namespace oxt {

void ManualResetEvent::Set() {
    {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
    }
    // Notifying after the lock is released spares woken waiters from blocking at once on the
    // mutex; notify_all because a set event frees every waiter.
    m_cond.notify_all();
}

void ManualResetEvent::Reset() {
    std::lock_guard lock(m_mutex);
    m_signalled = false;
}

bool ManualResetEvent::IsSet() const {
    std::lock_guard lock(m_mutex);
    return m_signalled;
}

bool ManualResetEvent::Wait(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    // A negative time-out waits without limit; wait_for returns the predicate's final value, so
    // the result is true only if the event was signalled in time.
    if (timeout.count() < 0) {
        m_cond.wait(lock, [this] { return m_signalled; });
        return true;
    }
    return m_cond.wait_for(lock, timeout, [this] { return m_signalled; });
}

bool Semaphore::Release() {
    {
        std::lock_guard lock(m_mutex);
        // At the ceiling nothing changes and no waiter wakes: with maximum 1 and count 1, Release
        // returns false.
        if (m_count >= m_maximum) {
            return false;
        }
        ++m_count;
    }
    // One new unit lets exactly one waiter through.
    m_cond.notify_one();
    return true;
}

bool Semaphore::Acquire(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    auto ready = [this] { return m_count > 0; };
    if (timeout.count() < 0) {
        m_cond.wait(lock, ready);
    } else if (!m_cond.wait_for(lock, timeout, ready)) {
        return false;
    }
    --m_count;
    return true;
}

int Semaphore::Count() const {
    std::lock_guard lock(m_mutex);
    return m_count;
}

void WriteLock::Lock() {
    std::unique_lock lock(m_mutex);
    m_cond.wait(lock, [this] { return !m_locked; });
    m_locked = true;
}

bool WriteLock::TryLock() {
    std::lock_guard lock(m_mutex);
    if (m_locked) {
        return false;
    }
    m_locked = true;
    return true;
}

void WriteLock::Unlock() {
    {
        std::lock_guard lock(m_mutex);
        m_locked = false;
    }
    // Any thread may unlock, and unlocking a free lock simply leaves it free; one waiting Lock is
    // woken to take it.
    m_cond.notify_one();
}

bool WriteLock::IsLocked() const {
    std::lock_guard lock(m_mutex);
    return m_locked;
}

}  // namespace oxt
