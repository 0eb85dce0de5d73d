/*
 * Starts a real ser2net for a test and only reports success once ser2net itself is listening. The
 * constructor makes a temporary folder and calls Start, up to five times. Each Start picks
 * distinct free loopback ports, writes a YAML configuration with one connection per requested
 * device, and forks and execs ser2net with its output sent to a log in that folder. It then polls
 * ListensOnAll, which matches each port's listening socket in /proc/net/tcp against the sockets in
 * ser2net's own fd table. Stop ends the child with SIGTERM, then SIGKILL, and the destructor also
 * removes the folder.
 */
#include "support/Ser2netProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace oxt::test {

namespace {

using Clock = std::chrono::steady_clock;

// Checks execute permission with access(X_OK); an empty candidate never counts.
bool Executable(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), X_OK) == 0;
}

// The inodes of the sockets process `pid` holds.
std::set<std::string> SocketInodes(pid_t pid) {
    // Each socket descriptor in /proc/<pid>/fd links to "socket:[INODE]". A missing directory or
    // an unreadable link sets ec, so that entry, or the whole loop, is skipped.
    std::set<std::string> inodes;
    std::error_code ec;
    const std::string fdDir = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(fdDir, ec)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
        if (!ec && target.rfind("socket:[", 0) == 0 && target.back() == ']') {
            // Keeps the digits between the 8-character "socket:[" and the closing bracket:
            // "socket:[4711]" (size 13) gives substr(8, 4) = "4711".
            inodes.insert(target.substr(8, target.size() - 9));
        }
    }
    return inodes;
}

// The inode of the socket listening on 127.0.0.1:port, or empty.
std::string ListenerInode(int port) {
    char local[32];
    // /proc/net/tcp prints the local address as eight hex digits, a colon, and the port as four
    // uppercase hex digits; port 5000 gives "0100007F:1388".
    std::snprintf(local, sizeof local, "0100007F:%04X", port);
    std::ifstream in("/proc/net/tcp");
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, localAddress, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> localAddress >> remote >> state >> queues >> timer >> retransmits >> uid >>
            timeout >> inode;
        // State "0A" is a listening socket; connected sockets on the same port have other states
        // and are skipped.
        if (localAddress == local && state == "0A") {
            return inode;
        }
    }
    return {};
}

}  // namespace

// The PATH entries are tried in order and the first executable ser2net wins; empty entries are
// skipped.
std::string Ser2netProgram() {
    if (const char* path = std::getenv("PATH")) {
        std::istringstream dirs(path);
        std::string dir;
        while (std::getline(dirs, dir, ':')) {
            if (!dir.empty() && Executable(dir + "/ser2net")) {
                return dir + "/ser2net";
            }
        }
    }
    return Executable("/usr/sbin/ser2net") ? "/usr/sbin/ser2net" : std::string();
}

// Binding to port 0 makes the kernel choose an unused port, which getsockname reads back. The
// socket is closed again, so the port is free but not reserved. Any failure gives 0.
int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return 0;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

Ser2netProcess::Ser2netProcess(std::vector<Ser2netConnection> connections)
    : m_connections(std::move(connections)) {
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable NUL-terminated buffer.
    std::string base = std::filesystem::temp_directory_path() / "oxt-ser2net-XXXXXX";
    std::vector<char> buffer(base.begin(), base.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        ADD_FAILURE() << "Ser2netProcess: cannot create a temporary folder: " << std::strerror(errno);
        return;
    }
    // Set before the ser2net check so that the destructor removes the folder even when no start is
    // tried.
    m_dir = buffer.data();
    if (Ser2netProgram().empty()) {
        ADD_FAILURE() << "Ser2netProcess: ser2net is not installed";
        return;
    }
    // A free port can be taken by another test between asking and ser2net's bind; then try others.
    for (int attempt = 0; attempt < 5 && !Started(); ++attempt) {
        // A failed Start can leave a live child, for example one that timed out or listens on only
        // some ports, so Stop kills it before the next try.
        if (!Start()) {
            Stop();
        }
    }
    if (!Started()) {
        // The child's stdout and stderr both go to this log, appended across every try, so the
        // failure message shows what ser2net said.
        std::ifstream log(m_dir + "/ser2net.log");
        std::ostringstream text;
        text << log.rdbuf();
        ADD_FAILURE() << "Ser2netProcess: ser2net did not listen on its ports: " << text.str();
    }
}

Ser2netProcess::~Ser2netProcess() {
    Stop();
    if (!m_dir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
}

std::string Ser2netProcess::Address(size_t i) const {
    const char* scheme = m_connections.at(i).kind == Ser2netConnection::Kind::Rfc2217 ? "rfc2217" : "tcp";
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(Port(i));
}

bool Ser2netProcess::Start() {
    // Cleared so that a retry chooses a fresh set of ports.
    m_ports.clear();
    std::ostringstream config;
    for (size_t i = 0; i < m_connections.size(); ++i) {
        int port = 0;
        do {
            port = FreeLoopbackPort();
        } while (port != 0 && std::find(m_ports.begin(), m_ports.end(), port) != m_ports.end());
        if (port == 0) {
            return false;
        }
        m_ports.push_back(port);
        const Ser2netConnection& c = m_connections[i];
        const char* filter = c.kind == Ser2netConnection::Kind::Rfc2217 ? "telnet(rfc2217)," : "";
        config << "connection: &port" << i << "\n"
               << "  accepter: " << filter << "tcp,127.0.0.1," << port << "\n"
               << "  connector: serialdev," << c.device << "," << c.setting << ",local\n";
    }
    const std::string configPath = m_dir + "/ser2net.yaml";
    {
        // Scoped so the file is flushed and closed before ser2net reads it.
        std::ofstream out(configPath, std::ios::trunc);
        out << config.str();
        if (!out) {
            return false;
        }
    }

    // "-n" keeps ser2net in the foreground, so the forked pid is the server itself, which waitpid
    // and ListensOnAll depend on.
    std::vector<std::string> args = {Ser2netProgram(),      "-n", "-u", "-c", configPath, "-P",
                                     m_dir + "/ser2net.pid"};
    // argv points into the strings in args, built before fork so the child needs no allocation.
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const std::string logPath = m_dir + "/ser2net.log";
    // If either open fails, dup2 in the child fails and the child exits with 127, which the
    // waitpid poll below reports as a failed start.
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Taken before fork so the child can compare getppid. If the parent died before prctl took
    // effect, no death signal would come, so the child exits instead.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec: the test process has threads. ser2net
        // dies with the test, so a crashed test leaves no server holding the simulator's pty.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent || ::dup2(null, 0) < 0 ||
            ::dup2(log, 1) < 0 || ::dup2(log, 2) < 0) {
            ::_exit(127);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(log);
    ::close(null);
    // The parent's copies of log and null are closed whatever fork returned.
    if (pid < 0) {
        return false;
    }
    m_pid = pid;

    // Polls every 10 ms for up to 10 s. A reaped child clears m_pid. A timeout returns false with
    // m_pid still set, so the caller's Stop kills the child.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        if (ListensOnAll()) {
            return true;
        }
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// True when every port is listened on by this ser2net, not merely by someone.
bool Ser2netProcess::ListensOnAll() const {
    // Comparing inodes turns a port that another program grabbed into a false result instead of a
    // false success.
    const std::set<std::string> own = SocketInodes(m_pid);
    return std::all_of(m_ports.begin(), m_ports.end(), [&](int port) {
        const std::string inode = ListenerInode(port);
        return !inode.empty() && own.count(inode) != 0;
    });
}

void Ser2netProcess::Stop() {
    // Does nothing when never started or already stopped, so the destructor can call it after a
    // failed construction or an explicit Stop.
    if (m_pid <= 0) {
        return;
    }
    ::kill(m_pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    for (;;) {
        const pid_t done = ::waitpid(m_pid, nullptr, WNOHANG);
        // Stops polling once the child is reaped or waitpid fails for a reason other than EINTR.
        if (done == m_pid || (done < 0 && errno != EINTR)) {
            break;
        }
        if (Clock::now() >= deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Makes Started() false.
    m_pid = -1;
}

}  // namespace oxt::test
