#pragma once

#include <signal.h>

#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace oxt {

// Turns POSIX signals (SIGINT, SIGTERM, SIGHUP: the operator, the system or a dropped session asking
// the program to end) into calls on the event loop of the thread that created it. The handler does the
// one thing a handler may safely do, writing the signal's number into a pipe; a QSocketNotifier on the
// other end calls onSignal with it, where any code may run. One at a time per process; the signals'
// previous dispositions come back when it is destroyed.
class SignalNotifier {
  public:
    SignalNotifier(std::vector<int> numbers, std::function<void(int)> onSignal);
    ~SignalNotifier();
    SignalNotifier(const SignalNotifier&) = delete;
    SignalNotifier& operator=(const SignalNotifier&) = delete;

    // False when the pipe could not be made or another notifier is active: the signals keep their
    // previous dispositions.
    bool Active() const { return m_notifier != nullptr; }

  private:
    void Drain();

    std::vector<int> m_signals;
    std::function<void(int)> m_onSignal;
    int m_readFd = -1;
    int m_writeFd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<struct sigaction> m_previous;
};

}  // namespace oxt
