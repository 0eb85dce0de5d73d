#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/NetworkPort.h"
#include "platform/PortNames.h"
#include "platform/SerialDevice.h"

namespace oxt {
namespace {

using Wait = SerialDevice::WaitResult;

// For invalid names only valid is checked; kind, host and port are left unset.
struct AddressCase {
    const char* name;
    bool valid;
    NetworkAddress::Kind kind;
    const char* host;
    int port;
};

class NetworkAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(NetworkAddresses, ParseOnlyWellFormedAddresses) {
    const AddressCase& c = GetParam();
    const auto address = ParseNetworkPort(c.name);
    ASSERT_EQ(address.has_value(), c.valid) << c.name;
    if (c.valid) {
        EXPECT_EQ(address->kind, c.kind);
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port, c.port);
    }
}

using K = NetworkAddress::Kind;
// The scheme is case-insensitive and the port must be all digits from 1 to 65535. A bracketed IPv6
// host comes back without its brackets, and "::1:1" without brackets is refused.
INSTANTIATE_TEST_SUITE_P(
    Names, NetworkAddresses,
    ::testing::Values(AddressCase{"rfc2217://10.0.0.5:4001", true, K::Rfc2217, "10.0.0.5", 4001},
                      AddressCase{"RFC2217://bench-1.lab:2000", true, K::Rfc2217, "bench-1.lab", 2000},
                      AddressCase{"tcp://localhost:65535", true, K::RawTcp, "localhost", 65535},
                      AddressCase{"tcp://[::1]:3000", true, K::RawTcp, "::1", 3000},
                      AddressCase{"tcp://host", false}, AddressCase{"tcp://:2000", false},
                      AddressCase{"tcp://host:0", false}, AddressCase{"tcp://host:65536", false},
                      AddressCase{"tcp://host:20x", false}, AddressCase{"tcp://[::1]3000", false},
                      // Nothing in a name may reach the connection's own syntax as options or more hops.
                      AddressCase{"tcp://a,b:1", false}, AddressCase{"tcp://a(b):1", false},
                      AddressCase{"tcp://a b:1", false}, AddressCase{"tcp://::1:1", false},
                      AddressCase{"ttyUSB0", false}, AddressCase{"udp://host:1", false}));

TEST(NetworkPortNames, AreTheirOwnDevicePathAndGiveAPlainFilePrefix) {
    EXPECT_TRUE(IsNetworkPort("rfc2217://x:1"));
    EXPECT_TRUE(IsNetworkPort("Tcp://whatever"));
    EXPECT_FALSE(IsNetworkPort("/dev/ttyUSB0"));
    EXPECT_EQ(DevicePath("rfc2217://10.0.0.5:4001"), "rfc2217://10.0.0.5:4001");
    EXPECT_EQ(FilePrefix("rfc2217://10.0.0.5:4001"), "rfc2217_3A_2F_2F10.0.0.5_3A4001");
    EXPECT_NE(FilePrefix("tcp://10.0.0.5:4001"), FilePrefix("rfc2217://10.0.0.5:4001"));
}

// A loopback listener standing in for a raw serial server: accepts one connection and lets the test
// speak for the server's port.
class RawServer {
  public:
    RawServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::listen(m_listener, 1) == 0 &&
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &length) == 0) {
            m_port = ntohs(addr.sin_port);
        }
    }
    ~RawServer() {
        for (int fd : {m_peer, m_listener}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    std::string Name() const { return "tcp://127.0.0.1:" + std::to_string(m_port); }
    // Opening the device can finish before this call, because the system completes the connection
    // in the listen backlog; Accept then blocks until it takes that connection.
    bool Accept() {
        m_peer = ::accept(m_listener, nullptr, nullptr);
        return m_peer >= 0;
    }
    bool Send(const std::string& bytes) {
        // True only if a single send took the whole string.
        return ::send(m_peer, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size());
    }
    // Reads until count bytes arrive or the peer closes or fails, so a shorter string means the
    // link ended early.
    std::string Receive(std::size_t count) {
        std::string got;
        char buffer[256];
        while (got.size() < count) {
            // Each read asks for no more than is still missing, so bytes past count stay queued
            // for the next Receive.
            const ssize_t n = ::recv(m_peer, buffer, std::min(sizeof buffer, count - got.size()), 0);
            if (n <= 0) {
                break;
            }
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }
    // Closing the peer is the hang-up the device must report; -1 keeps the destructor from closing
    // it again.
    void Hangup() {
        ::close(m_peer);
        m_peer = -1;
    }
    void StopListening() {
        ::close(m_listener);
        m_listener = -1;
    }

  private:
    int m_listener = -1;
    int m_peer = -1;
    int m_port = 0;
};

// Waits past the link's own wake-ups (it wakes the waiter whenever it took written bytes).
Wait NextEvent(SerialDevice& device, int timeoutMs = 5000) {
    for (;;) {
        const Wait result = device.Wait(timeoutMs);
        if (result != Wait::Woken) {
            return result;
        }
    }
}

TEST(NetworkDevice, MovesBytesBothWaysThenSeesTheServerHangUp) {
    RawServer server;
    SerialDevice device;
    ASSERT_TRUE(device.Open(server.Name(), "19200")) << device.LastError().text;
    ASSERT_TRUE(server.Accept());

    EXPECT_EQ(device.WriteAll("AT\r", 3, 1000), 3u);
    EXPECT_EQ(server.Receive(3), "AT\r");
    // Nothing was sent back, so after the write the only outcome expected within 200 ms is a
    // timeout.
    EXPECT_EQ(NextEvent(device, 200), Wait::Timeout) << "nothing to read, and the output queue drained";
    EXPECT_EQ(device.OutputQueued(), 0);

    ASSERT_TRUE(server.Send("OK\r\n"));
    ASSERT_EQ(NextEvent(device), Wait::Readable);
    char buffer[8] = {};
    ASSERT_EQ(device.Read(buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), "OK\r\n");

    server.Hangup();
    EXPECT_EQ(NextEvent(device), Wait::HangUp);
    // Writing to a connection that has gone is an error, not a signal that ends the program.
    EXPECT_EQ(device.WriteAll("AT\r", 3, 200), 0u);
    device.Close();
    EXPECT_FALSE(device.IsOpen());
}

// The window opens the port for the login, again for each operation; oxtctl opens several at once.
TEST(NetworkDevice, LinksOpenedOneAfterAnotherAndSideBySideAllCarryBytes) {
    auto exchange = [](RawServer& server, SerialDevice& device) {
        return device.WriteAll("AT\r", 3, 1000) == 3 && server.Receive(3) == "AT\r";
    };
    // Each round builds and destroys its own server and device, so 20 rounds check that a link can
    // be opened again after the last one closed.
    for (int round = 0; round < 20; ++round) {
        RawServer server;
        SerialDevice device;
        ASSERT_TRUE(device.Open(server.Name(), "19200"))
            << "round " << round << ": " << device.LastError().text;
        ASSERT_TRUE(server.Accept());
        ASSERT_TRUE(exchange(server, device)) << "round " << round;
    }
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    // The threads count successes instead of asserting, and 6 threads times 5 rounds must give 30
    // after the join.
    for (int i = 0; i < 6; ++i) {
        threads.emplace_back([&] {
            for (int round = 0; round < 5; ++round) {
                RawServer server;
                SerialDevice device;
                if (device.Open(server.Name(), "19200") && server.Accept() && exchange(server, device)) {
                    ++good;
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(good.load(), 30);
}

TEST(NetworkDevice, ARefusedConnectionIsAnUnreachableServerNamedByItsAddress) {
    std::string name;
    {
        RawServer server;  // a port that was free a moment ago and has no listener now
        name = server.Name();
        // The listener is closed before the device connects, so the connection to that port is
        // refused.
        server.StopListening();
    }
    SerialDevice device;
    EXPECT_FALSE(device.Open(name, "19200"));
    EXPECT_EQ(device.LastError().fault, SerialFault::Unreachable);
    EXPECT_NE(device.LastError().text.find(name), std::string::npos) << device.LastError().text;
    EXPECT_NE(device.LastError().text.find("refused"), std::string::npos) << device.LastError().text;
    EXPECT_FALSE(device.IsOpen());
}

TEST(NetworkDevice, AMalformedAddressOpensNothing) {
    SerialDevice device;
    EXPECT_FALSE(device.Open("tcp://a,b:1", "19200"));
    EXPECT_EQ(device.LastError().fault, SerialFault::NotSerial);
    EXPECT_NE(device.LastError().text.find("tcp://a,b:1"), std::string::npos);
}

TEST(NetworkDevice, AServerThatDoesNotSetLineSettingsIsRefusedForRfc2217) {
    RawServer server;  // accepts, but speaks no telnet: never confirms the baud rate
    // Reuses RawServer's port, the digits after the last ':' of its name, under the rfc2217
    // scheme.
    const std::string name = "rfc2217://127.0.0.1:" + server.Name().substr(server.Name().rfind(':') + 1);
    SerialDevice device;
    // The server's backlog takes the connection but never answers, so Open must fail with a bad
    // setting and name the 19200 baud rate it asked for.
    EXPECT_FALSE(device.Open(name, "19200"));
    EXPECT_EQ(device.LastError().fault, SerialFault::BadSetting);
    EXPECT_NE(device.LastError().text.find("19200"), std::string::npos) << device.LastError().text;
}

}  // namespace
}  // namespace oxt
