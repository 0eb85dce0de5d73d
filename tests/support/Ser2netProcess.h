#pragma once

#include <sys/types.h>

#include <ostream>
#include <string>
#include <vector>

namespace oxt::test {

// One port of the serial server: how clients reach it and the device behind it.
struct Ser2netConnection {
    enum class Kind { Rfc2217, Raw };
    Kind kind = Kind::Rfc2217;
    std::string device;               // e.g. a simulator's pty path
    std::string setting = "9600n81";  // the line setting the server gives the device at first
};

// For the names of parameterised tests.
inline void PrintTo(Ser2netConnection::Kind kind, std::ostream* out) {
    *out << (kind == Ser2netConnection::Kind::Rfc2217 ? "rfc2217" : "raw");
}

// The ser2net program to run: the one on PATH, else /usr/sbin/ser2net; empty when there is none.
std::string Ser2netProgram();

// Skips the calling test (from its body or SetUp) when ser2net is not installed.
#define OXT_SKIP_WITHOUT_SER2NET()             \
    if (::oxt::test::Ser2netProgram().empty()) \
    GTEST_SKIP() << "ser2net is not installed (scripts/setup installs it)"

// Runs a real ser2net for one test, listening on 127.0.0.1 at free ports with a configuration file of
// its own in a fresh temporary folder. Construction returns once ser2net itself listens on every port
// (a port some other program took in the meantime means a new try at other ports); it fails the calling
// test (ADD_FAILURE) and leaves Started() false when that does not happen. Stop or destruction ends it.
class Ser2netProcess {
  public:
    explicit Ser2netProcess(std::vector<Ser2netConnection> connections);
    ~Ser2netProcess();
    Ser2netProcess(const Ser2netProcess&) = delete;
    Ser2netProcess& operator=(const Ser2netProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // The TCP port of connection i.
    int Port(size_t i) const { return m_ports.at(i); }
    // Connection i as oxtctl takes it: "rfc2217://127.0.0.1:PORT" or "tcp://127.0.0.1:PORT".
    std::string Address(size_t i) const;
    // Ends ser2net (SIGTERM, then SIGKILL after 5 s); the clients' connections go with it.
    void Stop();

  private:
    bool Start();
    bool ListensOnAll() const;

    std::vector<Ser2netConnection> m_connections;
    std::vector<int> m_ports;
    std::string m_dir;
    pid_t m_pid = -1;
};

// A TCP port on 127.0.0.1 that nothing listens on at the moment of asking.
int FreeLoopbackPort();

}  // namespace oxt::test
