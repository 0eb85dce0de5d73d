#include "platform/NetworkPort.h"

#include <gensio/gensio.h>
#include <gensio/gensio_err.h>
#include <gensio/gensio_os_funcs_public.h>
#include <gensio/gensio_unix.h>
#include <gensio/selector.h>
#include <gensio/sergensio.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <thread>

namespace oxt {

namespace {

constexpr std::string_view kRfc2217Scheme = "rfc2217://";
constexpr std::string_view kTcpScheme = "tcp://";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool HostCharacter(char c, bool ipv6) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' || c == '_' ||
           (ipv6 && c == ':');
}

SerialError Failure(SerialFault fault, std::string text) {
    return SerialError{fault, 0, std::move(text)};
}

// A server whose own port cannot be opened (missing, in use) takes the connection and closes it.
SerialError ClosedAtOnce(const std::string& name) {
    return Failure(SerialFault::Unreachable,
                   "The serial server at " + name +
                       " closed the connection before setting up its port (the port "
                       "may be missing or in use on the server).");
}

// What a failed connection attempt tells the operator; the address is always named.
SerialError ConnectFailure(int err, const std::string& name) {
    switch (err) {
        case GE_REMCLOSE:
            return ClosedAtOnce(name);
        case GE_CONNREFUSE:
            return Failure(SerialFault::Unreachable,
                           "The serial server at " + name + " refused the connection.");
        case GE_TIMEDOUT:
            return Failure(SerialFault::Unreachable,
                           "The serial server at " + name + " did not accept the connection within " +
                               std::to_string(kNetworkConnectTimeoutMs / 1000) + " s.");
        case GE_HOSTDOWN:
        case GE_NOTFOUND:
        case GE_UNKNOWN_NAME_ERROR:
        case GE_NAME_ERROR:
        case GE_NAME_SERVER_FAILURE:
        case GE_NAME_INVALID:
        case GE_NAME_NET_NOT_UP:
            return Failure(SerialFault::Unreachable, "No serial server can be reached at " + name + ": " +
                                                         gensio_err_to_str(err) + ".");
        default:
            return Failure(SerialFault::Other, "The serial server at " + name +
                                                   " cannot be used: " + gensio_err_to_str(err) + ".");
    }
}

}  // namespace

bool IsNetworkPort(std::string_view name) {
    return StartsWithNoCase(name, kRfc2217Scheme) || StartsWithNoCase(name, kTcpScheme);
}

std::optional<NetworkAddress> ParseNetworkPort(std::string_view name) {
    NetworkAddress address;
    if (StartsWithNoCase(name, kRfc2217Scheme)) {
        address.kind = NetworkAddress::Kind::Rfc2217;
        name.remove_prefix(kRfc2217Scheme.size());
    } else if (StartsWithNoCase(name, kTcpScheme)) {
        address.kind = NetworkAddress::Kind::RawTcp;
        name.remove_prefix(kTcpScheme.size());
    } else {
        return std::nullopt;
    }
    std::string_view host;
    std::string_view port;
    const bool ipv6 = !name.empty() && name.front() == '[';
    if (ipv6) {
        const std::size_t close = name.find(']');
        if (close == std::string_view::npos || close + 1 >= name.size() || name[close + 1] != ':') {
            return std::nullopt;
        }
        host = name.substr(1, close - 1);
        port = name.substr(close + 2);
    } else {
        const std::size_t colon = name.rfind(':');
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        host = name.substr(0, colon);
        port = name.substr(colon + 1);
    }
    if (host.empty() || host.size() > 253) {
        return std::nullopt;
    }
    for (char c : host) {
        if (!HostCharacter(c, ipv6)) {
            return std::nullopt;
        }
    }
    int number = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (port.empty() || ec != std::errc() || end != port.data() + port.size() || number < 1 ||
        number > 65535) {
        return std::nullopt;
    }
    address.host = std::string(host);
    address.port = number;
    return address;
}

// Everything here but Open's and Close's own steps runs on the link's thread: the gensio calls, the
// selector and the callbacks. The operating-system functions are the link's own and single-threaded,
// so no signal is needed to wake other threads; Open and Close use them before the thread starts and
// after it has ended.
struct NetworkLink::State {
    selector_s* selector = nullptr;
    gensio_os_funcs* os = nullptr;
    gensio_waiter* waiter = nullptr;
    gensio* io = nullptr;
    int local = -1;  // the device's end of the pair
    int pump = -1;   // the link's end
    int stopFd = -1;
    int wakeFd = -1;
    std::thread thread;
    std::atomic<bool> stopping{false};
    bool open = false;
    bool gone = false;       // the server ended the connection; the pair is shut down
    bool settingUp = false;  // Open waits for the server's port settings

    // Results of the asynchronous steps Open waits for.
    int openError = 0;
    int settingErrors = 0;
    int confirmedBaud = 0;

    // Bytes taken from the pair that the server connection has not accepted yet.
    std::string pending;

    ~State() { Release(); }

    void Release() {
        if (io != nullptr) {
            gensio_free(io);
            io = nullptr;
        }
        if (selector != nullptr) {
            for (int fd : {pump, stopFd}) {
                if (fd >= 0) {
                    sel_clear_fd_handlers_norpt(selector, fd);
                }
            }
        }
        if (waiter != nullptr) {
            gensio_os_funcs_free_waiter(os, waiter);
            waiter = nullptr;
        }
        if (os != nullptr) {
            gensio_os_funcs_free(os);
            os = nullptr;
        }
        if (selector != nullptr) {
            sel_free_selector(selector);
            selector = nullptr;
        }
        for (int* fd : {&local, &pump, &stopFd}) {
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
        }
    }

    // Waits, running the event loop on this thread, until `count` wake-ups came or the time ran out.
    bool WaitFor(unsigned count, int timeoutMs) {
        gensio_time timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000};
        return gensio_os_funcs_wait(os, waiter, count, &timeout) == 0;
    }

    void Wake() {
        if (wakeFd >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
        }
    }

    // The server has gone: the device's user reads what came before, then sees the hang-up.
    void ServerGone() {
        if (gone) {
            return;
        }
        gone = true;
        gensio_set_read_callback_enable(io, false);
        gensio_set_write_callback_enable(io, false);
        sel_set_fd_read_handler(selector, pump, SEL_FD_HANDLER_DISABLED);
        sel_set_fd_write_handler(selector, pump, SEL_FD_HANDLER_DISABLED);
        ::shutdown(pump, SHUT_RDWR);
        Wake();
        if (settingUp) {
            gensio_os_funcs_wake(os, waiter);  // Open stops waiting for settings that cannot come
        }
    }

    // Hands pending bytes to the server; true when none are left.
    bool SendPending() {
        while (!pending.empty()) {
            gensiods count = 0;
            const int err = gensio_write(io, &count, pending.data(), pending.size(), nullptr);
            if (err != 0) {
                ServerGone();
                return false;
            }
            if (count == 0) {
                return false;
            }
            pending.erase(0, count);
        }
        return true;
    }

    // Bytes the device's user wrote into the pair.
    void OnPumpReadable() {
        char buffer[4096];
        const ssize_t n = ::recv(pump, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) {
            return;
        }
        pending.assign(buffer, static_cast<std::size_t>(n));
        if (!SendPending() && !gone) {
            // The connection is full: take no more from the pair until it has room.
            sel_set_fd_read_handler(selector, pump, SEL_FD_HANDLER_DISABLED);
            gensio_set_write_callback_enable(io, true);
        }
        Wake();
    }

    void OnServerWritable() {
        if (SendPending()) {
            gensio_set_write_callback_enable(io, false);
            sel_set_fd_read_handler(selector, pump, SEL_FD_HANDLER_ENABLED);
        }
    }

    // Bytes from the server: into the pair as far as it has room; the rest the connection keeps and
    // offers again once the pair can take it.
    void OnServerData(const unsigned char* data, gensiods* length) {
        const ssize_t n = ::send(pump, data, *length, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return;  // the device's end is closing
        }
        const gensiods taken = n < 0 ? 0 : static_cast<gensiods>(n);
        if (taken < *length) {
            gensio_set_read_callback_enable(io, false);
            sel_set_fd_write_handler(selector, pump, SEL_FD_HANDLER_ENABLED);
        }
        *length = taken;
    }

    void OnPumpWritable() {
        sel_set_fd_write_handler(selector, pump, SEL_FD_HANDLER_DISABLED);
        if (!gone) {
            gensio_set_read_callback_enable(io, true);
        }
    }

    void Run() {
        while (!stopping.load()) {
            gensio_time timeout{1, 0};
            gensio_os_funcs_service(os, &timeout);
        }
    }
};

namespace {

int OnEvent(gensio*, void* data, int event, int err, unsigned char* buf, gensiods* buflen,
            const char* const*) {
    auto* state = static_cast<NetworkLink::State*>(data);
    switch (event) {
        case GENSIO_EVENT_READ:
            if (err != 0) {
                state->ServerGone();
                return 0;
            }
            state->OnServerData(buf, buflen);
            return 0;
        case GENSIO_EVENT_WRITE_READY:
            state->OnServerWritable();
            return 0;
        default:
            return GE_NOTSUP;
    }
}

void OnOpened(gensio*, int err, void* data) {
    auto* state = static_cast<NetworkLink::State*>(data);
    state->openError = err;
    gensio_os_funcs_wake(state->os, state->waiter);
}

void OnClosed(gensio*, void* data) {
    auto* state = static_cast<NetworkLink::State*>(data);
    gensio_os_funcs_wake(state->os, state->waiter);
}

void OnBaud(sergensio*, int err, unsigned int value, void* data) {
    auto* state = static_cast<NetworkLink::State*>(data);
    state->settingErrors += err != 0 ? 1 : 0;
    state->confirmedBaud = err == 0 ? static_cast<int>(value) : 0;
    gensio_os_funcs_wake(state->os, state->waiter);
}

void OnSetting(sergensio*, int err, unsigned int, void* data) {
    auto* state = static_cast<NetworkLink::State*>(data);
    state->settingErrors += err != 0 ? 1 : 0;
    gensio_os_funcs_wake(state->os, state->waiter);
}

void OnPumpReadable(int, void* data) {
    static_cast<NetworkLink::State*>(data)->OnPumpReadable();
}

void OnPumpWritable(int, void* data) {
    static_cast<NetworkLink::State*>(data)->OnPumpWritable();
}

void OnStop(int fd, void*) {
    std::uint64_t counter;
    [[maybe_unused]] ssize_t n = ::read(fd, &counter, sizeof counter);
}

// gensio writes to the server's socket without MSG_NOSIGNAL: a server that has closed the connection
// must be an error of the write, not the end of the program. A handler of the program's own is kept.
void IgnoreBrokenPipes() {
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        ::signal(SIGPIPE, SIG_IGN);
    }
}

// gensio reports through a log of its own; what matters reaches the operator through the errors.
void Quiet(gensio_os_funcs*, gensio_log_levels, const char*, va_list) {}

}  // namespace

NetworkLink::NetworkLink() = default;

NetworkLink::~NetworkLink() {
    Close();
}

int NetworkLink::Open(const std::string& name, int baud, int wakeFd, SerialError& error) {
    Close();
    const std::optional<NetworkAddress> address = ParseNetworkPort(name);
    if (!address) {
        error =
            Failure(SerialFault::NotSerial,
                    name + " is not a serial server address: give rfc2217://HOST:PORT or tcp://HOST:PORT.");
        return -1;
    }
    IgnoreBrokenPipes();
    auto state = std::make_unique<State>();
    state->wakeFd = wakeFd;
    if (sel_alloc_selector_nothread(&state->selector) != 0 ||
        gensio_unix_funcs_alloc(state->selector, 0, &state->os) != 0) {
        error = Failure(SerialFault::Other, "The connection to " + name + " cannot be set up.");
        return -1;
    }
    gensio_os_funcs_set_vlog(state->os, Quiet);
    state->waiter = gensio_os_funcs_alloc_waiter(state->os);
    if (state->waiter == nullptr) {
        error = Failure(SerialFault::Other, "The connection to " + name + " cannot be set up.");
        return -1;
    }

    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) {
        error = DescribeSerialError(errno, name);
        return -1;
    }
    state->local = pair[0];
    state->pump = pair[1];
    state->stopFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (state->stopFd < 0 ||
        sel_set_fd_handlers(state->selector, state->pump, state.get(), OnPumpReadable, OnPumpWritable,
                            nullptr, nullptr) != 0 ||
        sel_set_fd_handlers(state->selector, state->stopFd, state.get(), OnStop, nullptr, nullptr, nullptr) !=
            0) {
        error = DescribeSerialError(errno != 0 ? errno : EMFILE, name);
        return -1;
    }
    sel_set_fd_read_handler(state->selector, state->pump, SEL_FD_HANDLER_ENABLED);
    sel_set_fd_read_handler(state->selector, state->stopFd, SEL_FD_HANDLER_ENABLED);
    // Small commands go out at once rather than waiting for the previous one's acknowledgement.
    const std::string transport = "tcp(nodelay)," + address->host + "," + std::to_string(address->port);
    const std::string spec =
        address->kind == NetworkAddress::Kind::Rfc2217 ? "telnet(rfc2217)," + transport : transport;
    if (int err = str_to_gensio(spec.c_str(), state->os, OnEvent, state.get(), &state->io); err != 0) {
        error = ConnectFailure(err, name);
        return -1;
    }
    state->openError = GE_TIMEDOUT;
    if (int err = gensio_open(state->io, OnOpened, state.get()); err != 0) {
        error = ConnectFailure(err, name);
        return -1;
    }
    if (!state->WaitFor(1, kNetworkConnectTimeoutMs) || state->openError != 0) {
        error = ConnectFailure(state->openError, name);
        return -1;
    }
    state->open = true;
    // Reading starts at once: the telnet layer sees the server's option negotiation only through it.
    gensio_set_read_callback_enable(state->io, true);

    if (address->kind == NetworkAddress::Kind::Rfc2217) {
        sergensio* serial = gensio_to_sergensio(state->io);
        const std::string refused = "The serial server at " + name + " did not set its port to " +
                                    std::to_string(baud) + " bit/s, 8 data bits, no parity, 1 stop bit";
        if (serial == nullptr) {
            error = Failure(SerialFault::BadSetting, refused + ".");
            return -1;
        }
        const std::string notRfc2217 =
            refused + ": it did not confirm them (a server port without RFC 2217 is given as tcp://).";
        unsigned requests = 0;
        const int baudRequest = sergensio_baud(serial, static_cast<unsigned>(baud), OnBaud, state.get());
        requests += baudRequest == 0;
        requests += sergensio_datasize(serial, 8, OnSetting, state.get()) == 0;
        requests += sergensio_parity(serial, SERGENSIO_PARITY_NONE, OnSetting, state.get()) == 0;
        requests += sergensio_stopbits(serial, 1, OnSetting, state.get()) == 0;
        requests += sergensio_flowcontrol(serial, SERGENSIO_FLOWCONTROL_NONE, OnSetting, state.get()) == 0;
        // The modem lines are asked for but not waited on: a server port without them (a
        // pseudo-terminal) never confirms them, which is no fault.
        sergensio_dtr(serial, SERGENSIO_DTR_ON, nullptr, nullptr);
        sergensio_rts(serial, SERGENSIO_RTS_ON, nullptr, nullptr);
        if (requests != 5) {
            // A server that never took up COM port control during the telnet negotiation (a raw port)
            // leaves every setting unsupported.
            error = Failure(SerialFault::BadSetting, baudRequest == GE_NOTSUP ? notRfc2217 : refused + ".");
            return -1;
        }
        // A server whose own port cannot be opened may close the connection instead of answering; each
        // answer and the close wake this wait once.
        state->settingUp = true;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kNetworkConnectTimeoutMs);
        bool answered = true;
        for (unsigned woken = 0; woken < requests && !state->gone && answered; ++woken) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            answered = left.count() > 0 && state->WaitFor(1, static_cast<int>(left.count()));
        }
        state->settingUp = false;
        if (state->gone) {
            error = ClosedAtOnce(name);
            return -1;
        }
        if (!answered) {
            error = Failure(SerialFault::BadSetting, notRfc2217);
            return -1;
        }
        if (state->settingErrors != 0 || state->confirmedBaud != baud) {
            error = Failure(SerialFault::BadSetting, refused + ".");
            return -1;
        }
    }

    try {
        state->thread = std::thread(&State::Run, state.get());
    } catch (const std::system_error& e) {
        error = DescribeSerialError(e.code().value(), name);
        return -1;
    }
    m_state = std::move(state);
    return m_state->local;
}

void NetworkLink::Close() {
    if (!m_state) {
        return;
    }
    State& state = *m_state;
    if (state.thread.joinable()) {
        state.stopping.store(true);
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(state.stopFd, &one, sizeof one);
        state.thread.join();
    }
    if (state.open && gensio_close(state.io, OnClosed, &state) == 0) {
        // A server that does not take the close in time is left; the connection goes with the free.
        state.WaitFor(1, 2000);
    }
    m_state.reset();
}

}  // namespace oxt
