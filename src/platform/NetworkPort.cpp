#include "platform/NetworkPort.h"

#include <gensio/gensio.h>
#include <gensio/gensio_err.h>
#include <gensio/gensio_os_funcs_public.h>
#include <gensio/gensio_unix.h>
#include <gensio/selector.h>
#include <gensio/sergensio.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/TextCase.h"

namespace oxt {

namespace {

constexpr std::string_view kRfc2217Scheme = "rfc2217://";
constexpr std::string_view kTcpScheme = "tcp://";

bool HostCharacter(char c, bool ipv6) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' || c == '_' ||
           (ipv6 && c == ':');
}

SerialError Failure(SerialFault fault, std::string text) {
    return SerialError{fault, 0, std::move(text)};
}

// What a failed connection attempt tells the operator; the address is always named.
SerialError ConnectFailure(int err, const std::string& name) {
    switch (err) {
        case GE_REMCLOSE:
            // A server whose own port cannot be opened (missing, in use) takes the connection and
            // closes it.
            return Failure(SerialFault::Unreachable,
                           "The serial server at " + name +
                               " closed the connection before setting up its port (the "
                               "port may be missing or in use on the server).");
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

namespace {

// gensio keeps process-wide state made with the first operating-system functions it is given, so the
// process has one set, never freed, and one thread that makes every gensio call and runs every
// callback: the links ask it for work through a queue. Single-threaded, it needs no wake-up signal.
class GensioLoop {
  public:
    static GensioLoop& Instance() {
        static GensioLoop* loop = new GensioLoop;  // lives as long as the process: gensio's state does
        return *loop;
    }

    bool Usable() const { return m_os != nullptr && m_taskFd >= 0; }
    gensio_os_funcs* Os() const { return m_os; }
    selector_s* Selector() const { return m_selector; }

    void Post(std::function<void()> task) {
        {
            std::lock_guard guard(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_taskFd, &one, sizeof one);
    }

  private:
    GensioLoop() {
        if (sel_alloc_selector_nothread(&m_selector) != 0 ||
            gensio_unix_funcs_alloc(m_selector, 0, &m_os) != 0) {
            m_os = nullptr;
            return;
        }
        gensio_os_funcs_set_vlog(m_os, Quiet);
        m_taskFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (m_taskFd < 0 ||
            sel_set_fd_handlers(m_selector, m_taskFd, this, OnTasks, nullptr, nullptr, nullptr) != 0) {
            m_taskFd = -1;
            return;
        }
        sel_set_fd_read_handler(m_selector, m_taskFd, SEL_FD_HANDLER_ENABLED);
        try {
            std::thread([this] { Run(); }).detach();
        } catch (const std::system_error&) {
            m_taskFd = -1;
        }
    }

    // gensio reports through a log of its own; what matters reaches the operator through the errors.
    static void Quiet(gensio_os_funcs*, gensio_log_levels, const char*, va_list) {}

    static void OnTasks(int fd, void* data) {
        std::uint64_t counter;
        [[maybe_unused]] ssize_t n = ::read(fd, &counter, sizeof counter);
        auto* loop = static_cast<GensioLoop*>(data);
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard guard(loop->m_mutex);
            tasks.swap(loop->m_tasks);
        }
        for (auto& task : tasks) {
            task();
        }
    }

    [[noreturn]] void Run() {
        // A write to a connection the server has just reset must fail with EPIPE, not end the program;
        // this thread makes every write to the network.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        for (;;) {
            gensio_os_funcs_service(m_os, nullptr);
        }
    }

    selector_s* m_selector = nullptr;
    gensio_os_funcs* m_os = nullptr;
    int m_taskFd = -1;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_tasks;
};

enum class Phase { Connecting, Setting, Ready, Failed, Closed };

}  // namespace

// One connection. The fields above the mutex belong to the loop thread; the caller of Open and Close
// waits for the phase under the mutex.
struct NetworkLink::State : std::enable_shared_from_this<NetworkLink::State> {
    GensioLoop& loop = GensioLoop::Instance();
    gensio* io = nullptr;
    int pump = -1;    // the link's end of the pair
    int wakeFd = -1;  // the device's, until the link is closed
    bool rfc2217 = false;
    int baud = 0;
    bool pumpWatched = false;
    bool gone = false;  // the server ended the connection; the pair is shut down
    unsigned settingsLeft = 0;
    bool settingFailed = false;
    int confirmedBaud = 0;
    std::string pending;               // taken from the pair, not yet accepted by the connection
    std::shared_ptr<State> keepAlive;  // while gensio may still call back

    std::mutex mutex;
    std::condition_variable changed;
    Phase phase = Phase::Connecting;
    int error = 0;
    bool settingRefused = false;  // the failure came from the line settings

    ~State() {
        if (pump >= 0) {
            ::close(pump);
        }
    }

    void SetPhase(Phase next, int err = 0, bool refused = false) {
        {
            std::lock_guard guard(mutex);
            // A settled link changes only to closed.
            if (phase != Phase::Connecting && phase != Phase::Setting && next != Phase::Closed) {
                return;
            }
            if (next == Phase::Failed) {
                error = err;
                settingRefused = refused;
            }
            phase = next;
        }
        changed.notify_all();
    }

    // Waits up to timeoutMs while the phase is `during`; returns the phase then.
    Phase WaitWhile(Phase during, int timeoutMs) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return phase != during; });
        return phase;
    }

    void Wake() {
        if (wakeFd >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
        }
    }

    // --- on the loop thread ---

    void Start(const std::string& connection) {
        keepAlive = shared_from_this();
        if (int err = str_to_gensio(connection.c_str(), loop.Os(), OnEvent, this, &io); err != 0) {
            io = nullptr;
            keepAlive.reset();
            SetPhase(Phase::Failed, err);
            return;
        }
        if (int err = gensio_open(io, OnOpened, this); err != 0) {
            SetPhase(Phase::Failed, err);
        }
    }

    void Opened(int err) {
        if (err != 0) {
            SetPhase(Phase::Failed, err);
            return;
        }
        // Reading starts at once: the telnet layer sees the server's option negotiation only through it.
        gensio_set_read_callback_enable(io, true);
        if (sel_set_fd_handlers(loop.Selector(), pump, this, OnPumpReadable, OnPumpWritable, nullptr,
                                nullptr) != 0) {
            SetPhase(Phase::Failed, GE_NOMEM);
            return;
        }
        pumpWatched = true;
        sel_set_fd_read_handler(loop.Selector(), pump, SEL_FD_HANDLER_ENABLED);
        if (!rfc2217) {
            SetPhase(Phase::Ready);
            return;
        }
        SetPhase(Phase::Setting);
        sergensio* serial = gensio_to_sergensio(io);
        if (serial == nullptr) {
            SetPhase(Phase::Failed, GE_NOTSUP, true);
            return;
        }
        settingsLeft = 5;
        // A server that never took up COM port control in the telnet negotiation (a raw port) leaves
        // every setting unsupported.
        const int baudRequest = sergensio_baud(serial, static_cast<unsigned>(baud), OnBaud, this);
        int refused = baudRequest != 0;
        refused += sergensio_datasize(serial, 8, OnSetting, this) != 0;
        refused += sergensio_parity(serial, SERGENSIO_PARITY_NONE, OnSetting, this) != 0;
        refused += sergensio_stopbits(serial, 1, OnSetting, this) != 0;
        refused += sergensio_flowcontrol(serial, SERGENSIO_FLOWCONTROL_NONE, OnSetting, this) != 0;
        // The modem lines are asked for but not waited on: a server port without them (a
        // pseudo-terminal) never confirms them, which is no fault.
        sergensio_dtr(serial, SERGENSIO_DTR_ON, nullptr, nullptr);
        sergensio_rts(serial, SERGENSIO_RTS_ON, nullptr, nullptr);
        if (refused != 0) {
            SetPhase(Phase::Failed, baudRequest != 0 ? baudRequest : GE_NOTSUP, true);
        }
    }

    void SettingDone(int err, int confirmed) {
        settingFailed = settingFailed || err != 0;
        if (confirmed != 0) {
            confirmedBaud = confirmed;
        }
        if (settingsLeft > 0 && --settingsLeft == 0) {
            if (settingFailed || confirmedBaud != baud) {
                SetPhase(Phase::Failed, err != 0 ? err : GE_INVAL, true);
            } else {
                SetPhase(Phase::Ready);
            }
        }
    }

    // The server has gone: the device's user reads what came before, then sees the hang-up.
    void ServerGone(int err) {
        if (gone) {
            return;
        }
        gone = true;
        SetPhase(Phase::Failed, err);  // tells an Open still waiting
        gensio_set_read_callback_enable(io, false);
        gensio_set_write_callback_enable(io, false);
        if (pumpWatched) {
            sel_set_fd_read_handler(loop.Selector(), pump, SEL_FD_HANDLER_DISABLED);
            sel_set_fd_write_handler(loop.Selector(), pump, SEL_FD_HANDLER_DISABLED);
        }
        ::shutdown(pump, SHUT_RDWR);
        Wake();
    }

    // Hands pending bytes to the server; true when none are left.
    bool SendPending() {
        while (!pending.empty()) {
            gensiods count = 0;
            if (int err = gensio_write(io, &count, pending.data(), pending.size(), nullptr); err != 0) {
                ServerGone(err);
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
    void PumpReadable() {
        char buffer[4096];
        const ssize_t n = ::recv(pump, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) {
            return;
        }
        pending.assign(buffer, static_cast<std::size_t>(n));
        if (!SendPending() && !gone) {
            // The connection is full: take no more from the pair until it has room.
            sel_set_fd_read_handler(loop.Selector(), pump, SEL_FD_HANDLER_DISABLED);
            gensio_set_write_callback_enable(io, true);
        }
        Wake();
    }

    void ServerWritable() {
        if (SendPending()) {
            gensio_set_write_callback_enable(io, false);
            sel_set_fd_read_handler(loop.Selector(), pump, SEL_FD_HANDLER_ENABLED);
        }
    }

    // Bytes from the server: into the pair as far as it has room; the rest the connection keeps and
    // offers again once the pair can take it.
    void ServerData(const unsigned char* data, gensiods* length) {
        const ssize_t n = ::send(pump, data, *length, MSG_DONTWAIT | MSG_NOSIGNAL);
        const gensiods taken = n < 0 ? 0 : static_cast<gensiods>(n);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            *length = taken;
            return;  // the device's end is closing
        }
        if (taken < *length && pumpWatched) {
            gensio_set_read_callback_enable(io, false);
            sel_set_fd_write_handler(loop.Selector(), pump, SEL_FD_HANDLER_ENABLED);
        }
        *length = taken;
    }

    void PumpWritable() {
        sel_set_fd_write_handler(loop.Selector(), pump, SEL_FD_HANDLER_DISABLED);
        if (!gone) {
            gensio_set_read_callback_enable(io, true);
        }
    }

    void Shutdown() {
        wakeFd = -1;  // the device may be gone once Close returns
        if (pumpWatched) {
            sel_clear_fd_handlers_norpt(loop.Selector(), pump);
            pumpWatched = false;
        }
        if (io == nullptr) {
            Closed();
            return;
        }
        gensio_set_read_callback_enable(io, false);
        gensio_set_write_callback_enable(io, false);
        if (gensio_close(io, OnClosed, this) != 0) {
            Closed();  // never opened, or closing already: the free below ends it
        }
    }

    void Closed() {
        if (io != nullptr) {
            gensio_free(io);
            io = nullptr;
        }
        SetPhase(Phase::Closed);
        std::shared_ptr<State> last = std::move(keepAlive);  // may end this object on return
    }

    // --- gensio's callbacks, all on the loop thread ---

    static int OnEvent(gensio*, void* data, int event, int err, unsigned char* buf, gensiods* buflen,
                       const char* const*) {
        auto* state = static_cast<State*>(data);
        switch (event) {
            case GENSIO_EVENT_READ:
                if (err != 0) {
                    state->ServerGone(err);
                    return 0;
                }
                state->ServerData(buf, buflen);
                return 0;
            case GENSIO_EVENT_WRITE_READY:
                state->ServerWritable();
                return 0;
            default:
                return GE_NOTSUP;
        }
    }
    static void OnOpened(gensio*, int err, void* data) { static_cast<State*>(data)->Opened(err); }
    static void OnClosed(gensio*, void* data) { static_cast<State*>(data)->Closed(); }
    static void OnBaud(sergensio*, int err, unsigned int value, void* data) {
        static_cast<State*>(data)->SettingDone(err, err == 0 ? static_cast<int>(value) : 0);
    }
    static void OnSetting(sergensio*, int err, unsigned int, void* data) {
        static_cast<State*>(data)->SettingDone(err, 0);
    }
    static void OnPumpReadable(int, void* data) { static_cast<State*>(data)->PumpReadable(); }
    static void OnPumpWritable(int, void* data) { static_cast<State*>(data)->PumpWritable(); }
};

namespace {

// A server that has just ended the previous connection to the same port (the window closes the port
// after the login and opens it again for the operation) may turn a new one away while it releases its
// port: it is asked again for this long.
constexpr int kBusyRetryMs = 3000;

void CloseLink(const std::shared_ptr<NetworkLink::State>& state) {
    state->loop.Post([state] { state->Shutdown(); });
    // A server that does not take the close in time is left; the connection is freed when it does.
    std::unique_lock lock(state->mutex);
    state->changed.wait_for(lock, std::chrono::milliseconds(2000),
                            [&] { return state->phase == Phase::Closed; });
}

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
    if (!GensioLoop::Instance().Usable()) {
        error = Failure(SerialFault::Other, "The connection to " + name + " cannot be set up.");
        return -1;
    }
    // Small commands go out at once rather than waiting for the previous one's acknowledgement.
    const std::string transport = "tcp(nodelay)," + address->host + "," + std::to_string(address->port);
    const bool rfc2217 = address->kind == NetworkAddress::Kind::Rfc2217;
    const std::string connection = rfc2217 ? "telnet(rfc2217)," + transport : transport;
    const std::string refused = "The serial server at " + name + " did not set its port to " +
                                std::to_string(baud) + " bit/s, 8 data bits, no parity, 1 stop bit";

    const auto busyUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyRetryMs);
    for (;;) {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) {
            error = DescribeSerialError(errno, name);
            return -1;
        }
        auto state = std::make_shared<State>();
        state->pump = pair[1];
        state->wakeFd = wakeFd;
        state->rfc2217 = rfc2217;
        state->baud = baud;
        state->loop.Post([state, connection] { state->Start(connection); });

        Phase phase = state->WaitWhile(Phase::Connecting, kNetworkConnectTimeoutMs);
        bool timedOut = phase == Phase::Connecting;
        if (phase == Phase::Setting) {
            phase = state->WaitWhile(Phase::Setting, kNetworkConnectTimeoutMs);
            timedOut = phase == Phase::Setting;
        }
        if (phase == Phase::Ready) {
            m_local = pair[0];
            m_state = std::move(state);
            return m_local;
        }
        int err;
        bool settingRefused;
        {
            std::lock_guard guard(state->mutex);
            err = timedOut ? GE_TIMEDOUT : state->error;
            settingRefused = state->settingRefused || (timedOut && phase == Phase::Setting);
        }
        CloseLink(state);
        ::close(pair[0]);
        if (err == GE_REMCLOSE && std::chrono::steady_clock::now() < busyUntil) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        if (settingRefused) {
            error = Failure(SerialFault::BadSetting,
                            timedOut || err == GE_NOTSUP
                                ? refused +
                                      ": it did not confirm them (a server port without RFC 2217 is "
                                      "given as tcp://)."
                                : refused + ".");
        } else {
            error = ConnectFailure(err, name);
        }
        return -1;
    }
}

void NetworkLink::Close() {
    if (!m_state) {
        return;
    }
    CloseLink(m_state);
    m_state.reset();
    ::close(m_local);
    m_local = -1;
}

}  // namespace oxt
