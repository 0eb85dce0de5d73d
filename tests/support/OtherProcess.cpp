/*
 * Runs file opens in forked children so a test can see a device as another process, possibly under
 * another user, sees it. OpenErrnoInOtherProcess forks a child that may first drop to the given
 * identity, opens the path and writes one int back over a pipe; the parent reads that int and
 * reaps the child. DeviceHolder forks a child that opens the device in exclusive mode with an
 * exclusive flock and reports 0 or an errno over a ready pipe. That child then blocks reading a
 * release pipe until the destructor closes the parent's end.
 */
#include "support/OtherProcess.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace oxt::test {

namespace {

// Only system calls run between fork and _exit: the parent has other threads.
[[noreturn]] void ChildReport(int fd, int value) {
    // The write result is ignored because a missing or short value already reads as failure in
    // ReadInt. _exit skips atexit handlers and the stdio buffers inherited from the parent.
    [[maybe_unused]] ssize_t n = ::write(fd, &value, sizeof value);
    ::_exit(0);
}

// Retries reads interrupted by a signal. It is true only when a whole int arrived, so a child that
// exited without writing (end of file, 0 bytes) yields false.
bool ReadInt(int fd, int& value) {
    ssize_t n;
    do {
        n = ::read(fd, &value, sizeof value);
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(sizeof value);
}

// Waits for the child, retrying on EINTR, so it does not linger as a zombie; its status is
// discarded.
void Reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

// When not root, returns the effective ids with drop false, so the child keeps them. When root,
// returns the "nobody" account, refused when it is absent or has uid 0.
std::optional<Identity> UnprivilegedIdentity() {
    if (::geteuid() != 0) {
        return Identity{::geteuid(), ::getegid(), false};
    }
    const struct passwd* pw = ::getpwnam("nobody");
    if (pw == nullptr || pw->pw_uid == 0) {
        return std::nullopt;
    }
    return Identity{pw->pw_uid, pw->pw_gid, true};
}

// Returns -1 when the pipe or fork fails, when no value comes back, or when the child could not
// drop its privileges; otherwise it returns the child's open errno, or 0.
int OpenErrnoInOtherProcess(const std::string& path, const Identity& who) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return -1;
    }
    const char* cpath = path.c_str();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Order matters: groups first, then gid, then uid. After the uid is unprivileged, the
        // child could no longer change its groups or gid.
        if (who.drop) {
            // Raw system calls: the libc wrappers coordinate with threads the child does not have.
            if (::syscall(SYS_setgroups, 0, nullptr) != 0 ||
                ::syscall(SYS_setresgid, who.gid, who.gid, who.gid) != 0 ||
                ::syscall(SYS_setresuid, who.uid, who.uid, who.uid) != 0) {
                ChildReport(fds[1], -1);
            }
        }
        // O_NONBLOCK keeps the open from waiting on a serial line, and O_NOCTTY keeps the device
        // from becoming the child's controlling terminal.
        const int fd = ::open(cpath, O_RDWR | O_NOCTTY | O_NONBLOCK);
        ChildReport(fds[1], fd < 0 ? errno : 0);
    }
    ::close(fds[1]);
    int result = -1;
    if (pid < 0 || !ReadInt(fds[0], result)) {
        result = -1;
    }
    ::close(fds[0]);
    if (pid > 0) {
        Reap(pid);
    }
    return result;
}

// If either pipe fails, no child is started and Holding stays false.
DeviceHolder::DeviceHolder(const std::string& path) {
    int ready[2];
    int release[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        return;
    }
    if (::pipe2(release, O_CLOEXEC) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    const char* cpath = path.c_str();
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        const int fd = ::open(cpath, O_RDWR | O_NOCTTY | O_NONBLOCK);
        // Any failed step reports its errno, or -1 when none was set, and exits before reporting
        // ok.
        if (fd < 0 || ::ioctl(fd, TIOCEXCL) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ChildReport(ready[1], errno == 0 ? -1 : errno);
        }
        int ok = 0;
        [[maybe_unused]] ssize_t n = ::write(ready[1], &ok, sizeof ok);
        // Hold the device until the parent closes its end of the pipe.
        char c;
        // The read ends with 0 at end of file, once the parent has closed its write end.
        while (::read(release[0], &c, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    // The parent keeps only the write end of the release pipe; closing it tells the child to exit.
    m_release = release[1];
    int result = -1;
    // Holding is true only when the fork succeeded and the child reported 0.
    m_holding = m_pid > 0 && ReadInt(ready[0], result) && result == 0;
    ::close(ready[0]);
}

// The release end is closed before the reap so the child returns from its read and exits; in the
// other order Reap would wait forever.
DeviceHolder::~DeviceHolder() {
    if (m_release >= 0) {
        ::close(m_release);
    }
    if (m_pid > 0) {
        Reap(m_pid);
    }
}

}  // namespace oxt::test
