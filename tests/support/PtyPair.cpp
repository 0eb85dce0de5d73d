/*
 * Opens a pseudo-terminal pair, makes the slave side raw and marks both descriptors close-on-exec
 * so processes started by tests do not inherit them. The test side writes and reads the master
 * through WritePeer and ReadPeer, and inspects the slave's settings and input queue. CloseMaster
 * simulates a hang-up while the slave stays open until destruction.
 */
#include "support/PtyPair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace oxt::test {

PtyPair::PtyPair() {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    // On failure both descriptors stay -1, so Valid reports false.
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        return;
    }
    // Without raw mode the line discipline would echo, buffer by line and translate CR and LF.
    struct termios tio {};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    m_master = master;
    m_slave = slave;
    m_slavePath = name;
}

PtyPair::~PtyPair() {
    CloseMaster();
    if (m_slave >= 0) {
        ::close(m_slave);
    }
}

// Loops over partial writes and retries EINTR; an error or a zero-byte write returns false.
bool PtyPair::WritePeer(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Each poll waits only for the time left before the deadline. A time-out, an error, a hang-up
// without data or a failed read ends the loop early with the partial bytes. Each read asks only
// for what is still wanted, so nothing beyond count is consumed.
std::string PtyPair::ReadPeer(std::size_t count, std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    std::string got;
    while (got.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            break;
        }
        struct pollfd pfd = {m_master, POLLIN, 0};
        const int rc = ::poll(&pfd, 1, static_cast<int>(left.count()));
        if (rc < 0 && errno == EINTR) {
            continue;
        }
        if (rc <= 0 || !(pfd.revents & POLLIN)) {
            break;
        }
        char buf[4096];
        const std::size_t want = std::min(sizeof buf, count - got.size());
        const ssize_t n = ::read(m_master, buf, want);
        if (n <= 0) {
            break;
        }
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

bool PtyPair::SlaveSettings(struct termios& tio) const {
    return ::tcgetattr(m_slave, &tio) == 0;
}

int PtyPair::SlaveInputQueued() const {
    int count = 0;
    // Returns -1 when the ioctl fails.
    return ::ioctl(m_slave, FIONREAD, &count) == 0 ? count : -1;
}

void PtyPair::CloseMaster() {
    if (m_master >= 0) {
        ::close(m_master);
        // Reset to -1 so a second call and the destructor do not close it again.
        m_master = -1;
    }
}

}  // namespace oxt::test
