#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace oxt::test {

namespace {

// Waits for the next event, or a millisecond at most: a posted event is handled the moment it
// arrives (a sleep between rounds would add itself to every hop of a message through this thread,
// thousands of times in a full Receive), and a condition that changes without an event (another
// thread sets a flag) is still seen soon.
class Waiter {
  public:
    Waiter() { m_tick.start(1); }
    void Round() {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents();
    }

  private:
    QTimer m_tick;
};

}  // namespace

bool ProcessEventsUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    Waiter waiter;
    while (!pred()) {
        if (deadline.hasExpired()) {
            return pred();
        }
        waiter.Round();
    }
    return true;
}

void ProcessEventsFor(std::chrono::milliseconds duration) {
    QDeadlineTimer deadline(duration);
    Waiter waiter;
    while (!deadline.hasExpired()) {
        waiter.Round();
    }
}

}  // namespace oxt::test
