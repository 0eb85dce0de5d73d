/*
 * Delivers signals to the Qt event loop through a self-pipe: the handler writes each signal number
 * as one byte into a non-blocking pipe, a QSocketNotifier on the read end wakes the loop, and
 * Drain hands each byte to the callback. One process-wide atomic holds the write end, so only one
 * notifier at a time is live.
 */
#include "platform/SignalNotifier.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

namespace oxt {
namespace {

std::atomic<int> g_writeFd{-1};

void WriteSignalNumber(int signal) {
    // The interrupted code may be about to read errno, which write can change.
    const int savedErrno = errno;
    const int fd = g_writeFd.load();
    if (fd >= 0) {
        const auto number = static_cast<unsigned char>(signal);
        // Non-blocking: a full pipe already holds more signals than anyone will wait for.
        [[maybe_unused]] const ssize_t n = ::write(fd, &number, 1);
    }
    errno = savedErrno;
}

}  // namespace

SignalNotifier::SignalNotifier(std::vector<int> numbers, std::function<void(int)> onSignal)
    : m_signals(std::move(numbers)), m_onSignal(std::move(onSignal)) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    int expected = -1;
    // A second notifier finds the slot taken, closes its pipe and stays inert; its destructor then
    // does nothing, as m_notifier is null.
    if (!g_writeFd.compare_exchange_strong(expected, fds[1])) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    m_readFd = fds[0];
    m_writeFd = fds[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_readFd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { Drain(); });

    struct sigaction action {};
    action.sa_handler = WriteSignalNumber;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls elsewhere in the program carry on as if nothing had happened.
    action.sa_flags = SA_RESTART;
    m_previous.resize(m_signals.size());
    for (size_t i = 0; i < m_signals.size(); ++i) {
        ::sigaction(m_signals[i], &action, &m_previous[i]);
    }
}

SignalNotifier::~SignalNotifier() {
    if (!m_notifier) {
        return;
    }
    for (size_t i = 0; i < m_signals.size(); ++i) {
        ::sigaction(m_signals[i], &m_previous[i], nullptr);
    }
    // Handlers are restored and the slot cleared before the pipe is closed, so no handler writes
    // to a closed descriptor.
    g_writeFd.store(-1);
    m_notifier.reset();
    ::close(m_readFd);
    ::close(m_writeFd);
}

void SignalNotifier::Drain() {
    unsigned char numbers[16];
    for (;;) {
        const ssize_t n = ::read(m_readFd, numbers, sizeof numbers);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        for (ssize_t i = 0; i < n; ++i) {
            m_onSignal(numbers[i]);
        }
    }
}

}  // namespace oxt
