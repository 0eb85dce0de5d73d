#include "platform/SerialDevice.h"

#include <sys/socket.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/NetworkPort.h"

namespace oxt {

namespace {

struct BaudEntry {
    int rate;
    speed_t code;
};

constexpr BaudEntry kBaudRates[] = {
    {50, B50},           {75, B75},         {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},       {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},     {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200}, {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600}, {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000},
};

// The decimal baud text as a number; a text that is not a number counts as 0, which no device takes.
int ParseBaud(const std::string& text) {
    int value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin != end && *begin == ' ') {
        ++begin;
    }
    if (std::from_chars(begin, end, value).ec != std::errc()) {
        return 0;
    }
    return value;
}

bool SpeedCode(int rate, speed_t& code) {
    const auto* it = std::find_if(std::begin(kBaudRates), std::end(kBaudRates),
                                  [rate](const BaudEntry& e) { return e.rate == rate; });
    if (it == std::end(kBaudRates)) {
        return false;
    }
    code = it->code;
    return true;
}

int Ioctl(int fd, unsigned long request, void* arg) {
    int rc;
    do {
        rc = ::ioctl(fd, request, arg);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

// The controlling terminal's device number from /proc/self/stat (its seventh field, encoded as
// st_rdev is), or 0 when the process has none.
dev_t ControllingTerminal() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold blanks and parentheses of its own.
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos) {
        return 0;
    }
    std::istringstream fields(stat.substr(end + 1));
    std::string state;
    long long parent = 0;
    long long group = 0;
    long long session = 0;
    long long tty = 0;
    if (!(fields >> state >> parent >> group >> session >> tty)) {
        return 0;
    }
    return static_cast<dev_t>(tty);
}

// Whether the character device `device` is the terminal this program runs on: /dev/tty itself, the
// controlling terminal, or the terminal of standard input, output or error. Written there, the login
// would show the password on the screen, and raw settings would leave the screen without echo.
bool IsOwnTerminal(dev_t device) {
    struct stat st {};
    if (::stat("/dev/tty", &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == device) {
        return true;
    }
    const dev_t controlling = ControllingTerminal();
    if (controlling != 0 && controlling == device) {
        return true;
    }
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::isatty(fd) && ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == device) {
            return true;
        }
    }
    return false;
}

}  // namespace

SerialDevice::SerialDevice() {
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_interruptFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

SerialDevice::~SerialDevice() {
    Close();
    for (int fd : {m_wakeFd, m_interruptFd}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void SerialDevice::Fail(int errnum) {
    m_lastError = DescribeSerialError(errnum, m_path);
}

bool SerialDevice::Open(const std::string& devicePath, const std::string& baudText) {
    if (IsOpen()) {
        return true;
    }
    m_path = devicePath;
    m_lastError = {};
    if (m_wakeFd < 0 || m_interruptFd < 0) {
        Fail(EMFILE);
        return false;
    }
    speed_t speed{};
    const int baud = ParseBaud(baudText);
    if (!SpeedCode(baud, speed)) {
        Fail(EINVAL);
        return false;
    }

    if (IsNetworkPort(devicePath)) {
        auto link = std::make_unique<NetworkLink>();
        const int fd = link->Open(devicePath, baud, m_wakeFd, m_lastError);
        if (fd < 0) {
            return false;
        }
        std::uint64_t counter;
        [[maybe_unused]] ssize_t n = ::read(m_interruptFd, &counter, sizeof counter);
        n = ::read(m_wakeFd, &counter, sizeof counter);
        m_link = std::move(link);
        m_fd = fd;
        m_baud = baud;
        return true;
    }

    int fd;
    do {
        fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        Fail(errno);
        return false;
    }
    auto failAndClose = [&](int errnum) {
        ::close(fd);
        Fail(errnum);
        return false;
    };

    struct stat st {};
    if (::fstat(fd, &st) < 0) {
        return failAndClose(errno);
    }
    if (S_ISCHR(st.st_mode) && IsOwnTerminal(st.st_rdev)) {
        ::close(fd);
        m_lastError = DescribeOwnTerminal(m_path);
        return false;
    }

    // TIOCEXCL keeps other processes from opening the device at all (root excepted); the flock
    // also stops a second copy of this program, root or not.
    if (Ioctl(fd, TIOCEXCL, nullptr) < 0) {
        return failAndClose(errno);
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        return failAndClose(errno);
    }

    struct termios tio {};
    if (::tcgetattr(fd, &tio) < 0) {
        return failAndClose(errno);
    }
    const struct termios previous = tio;
    ::cfmakeraw(&tio);
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) < 0 || ::cfsetospeed(&tio, speed) < 0) {
        return failAndClose(errno);
    }
    if (::tcsetattr(fd, TCSANOW, &tio) < 0) {
        return failAndClose(errno);
    }

    // DTR first, then RTS; a pseudo-terminal has neither, which is no reason to fail.
    int bits = TIOCM_DTR;
    Ioctl(fd, TIOCMBIS, &bits);
    bits = TIOCM_RTS;
    Ioctl(fd, TIOCMBIS, &bits);

    ::tcflush(fd, TCIOFLUSH);
    m_previousSettings = previous;
    std::uint64_t counter;
    [[maybe_unused]] ssize_t n = ::read(m_interruptFd, &counter, sizeof counter);
    m_fd = fd;
    m_baud = baud;
    return true;
}

void SerialDevice::Close() {
    if (!IsOpen()) {
        return;
    }
    if (m_link) {
        m_link->Close();  // closes the descriptor too
        m_link.reset();
        m_fd = -1;
        return;
    }
    // The line settings and the exclusive mode belong to the terminal, not to our descriptor: give
    // them back, or they outlive us whenever some other descriptor of the terminal is still open (a
    // console left raw, a device held). Not drained first: a line gone dead would never drain.
    int rc;
    do {
        rc = ::tcsetattr(m_fd, TCSANOW, &m_previousSettings);
    } while (rc < 0 && errno == EINTR);
    Ioctl(m_fd, TIOCNXCL, nullptr);
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

bool SerialDevice::Flush() {
    if (IsOpen() && m_link) {
        // What the server sent and nobody took; what went out is on the network already.
        char discard[1024];
        while (::recv(m_fd, discard, sizeof discard, MSG_DONTWAIT) > 0) {
        }
        return true;
    }
    return IsOpen() && ::tcflush(m_fd, TCIOFLUSH) == 0;
}

int SerialDevice::InputQueued() const {
    int count = 0;
    if (!IsOpen() || Ioctl(m_fd, FIONREAD, &count) < 0) {
        return -1;
    }
    return count;
}

int SerialDevice::OutputQueued() const {
    int count = 0;
    if (!IsOpen() || Ioctl(m_fd, TIOCOUTQ, &count) < 0) {
        return -1;
    }
    return count;
}

ssize_t SerialDevice::Read(void* data, std::size_t length) {
    if (!IsOpen()) {
        return -1;
    }
    ssize_t n;
    do {
        n = ::read(m_fd, data, length);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return 0;
    }
    return n;
}

ssize_t SerialDevice::Write(const void* data, std::size_t length) {
    if (!IsOpen()) {
        return -1;
    }
    ssize_t n;
    do {
        // A server gone away must be an error here, not a SIGPIPE.
        n = m_link ? ::send(m_fd, data, length, MSG_NOSIGNAL) : ::write(m_fd, data, length);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return 0;
    }
    return n;
}

int SerialDevice::DrainEstimateMs(int queuedBytes) const {
    // Ten bit times per byte (start, eight data bits, stop), rounded up, at least 1 ms.
    const std::int64_t ms = (static_cast<std::int64_t>(queuedBytes) * 10 * 1000 + m_baud - 1) / m_baud;
    return static_cast<int>(std::clamp<std::int64_t>(ms, 1, 1000));
}

SerialDevice::WaitResult SerialDevice::Wait(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    if (!IsOpen()) {
        return WaitResult::Error;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        // POSIX has no "transmitter empty" event: while output is queued, wake up when it should
        // have gone out on the wire and look again.
        const int outQueued = OutputQueued();
        int pollMs = -1;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollMs = static_cast<int>(std::max<std::int64_t>(left, 0));
        }
        if (outQueued > 0) {
            const int drainMs = DrainEstimateMs(outQueued);
            pollMs = pollMs < 0 ? drainMs : std::min(pollMs, drainMs);
        }

        struct pollfd fds[3] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}, {m_interruptFd, POLLIN, 0}};
        const int rc = ::poll(fds, 3, pollMs);
        if (rc < 0) {
            if (errno == EINTR) {
                continue;
            }
            return WaitResult::Error;
        }
        if (fds[2].revents & POLLIN) {
            return WaitResult::Interrupted;
        }
        if (fds[1].revents & POLLIN) {
            std::uint64_t counter;
            [[maybe_unused]] ssize_t n = ::read(m_wakeFd, &counter, sizeof counter);
            return WaitResult::Woken;
        }
        if (fds[0].revents & POLLHUP) {
            return WaitResult::HangUp;
        }
        if (fds[0].revents & (POLLERR | POLLNVAL)) {
            return WaitResult::Error;
        }
        if (fds[0].revents & POLLIN) {
            return WaitResult::Readable;
        }
        if (outQueued > 0) {
            const int now = OutputQueued();
            if (now < 0) {
                return WaitResult::Error;
            }
            if (now == 0) {
                return WaitResult::Drained;
            }
        }
        if (timeoutMs >= 0 && Clock::now() >= deadline) {
            return WaitResult::Timeout;
        }
    }
}

std::size_t SerialDevice::WriteAll(const void* data, std::size_t length, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = Write(bytes + done, length - done);
        if (n < 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
        if (done == length) {
            break;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            break;
        }
        struct pollfd fds[2] = {{m_fd, POLLOUT, 0}, {m_interruptFd, POLLIN, 0}};
        const int rc = ::poll(fds, 2, static_cast<int>(left));
        if (rc < 0 && errno != EINTR) {
            break;
        }
        if ((fds[1].revents & POLLIN) || (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) {
            break;
        }
    }
    return done;
}

void SerialDevice::Interrupt() {
    if (m_interruptFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_interruptFd, &one, sizeof one);
    }
}

void SerialDevice::Wake() {
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
}

}  // namespace oxt
