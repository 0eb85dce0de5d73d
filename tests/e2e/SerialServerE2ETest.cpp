#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/NetworkPort.h"
#include "platform/Timing.h"
#include "support/OxtctlFolderTest.h"
#include "support/OxtctlProcess.h"
#include "support/PopulatedTerminal.h"
#include "support/Ser2netProcess.h"
#include "support/SettingEntries.h"
#include "support/SimProcess.h"

// oxtctl, the built program, reaching the simulated terminal through a real serial server (ser2net) on
// the loopback interface, over RFC 2217 and over raw TCP.
namespace oxt {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::OxtctlRun;
using test::Ser2netConnection;
using test::Ser2netProcess;
using test::SimProcess;

using Kind = Ser2netConnection::Kind;

std::vector<std::string> Args(std::vector<std::string> args) {
    const std::vector<std::string> fast = test::FastOxtctlTimings();
    args.insert(args.end(), fast.begin(), fast.end());
    return args;
}

// The output speed the device side of a pty has now (what ser2net set on its port), in bit/s; 0 when
// it cannot be read.
int PtySpeed(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    termios tio{};
    const bool ok = ::tcgetattr(fd, &tio) == 0;
    ::close(fd);
    if (!ok) {
        return 0;
    }
    switch (::cfgetospeed(&tio)) {
        case B9600:
            return 9600;
        case B19200:
            return 19200;
        case B38400:
            return 38400;
        default:
            return -1;
    }
}

const char* KindName(Kind kind) {
    return kind == Kind::Rfc2217 ? "Rfc2217" : "Raw";
}

class SerialServerE2E : public test::OxtctlFolderTest {
  protected:
    void SetUp() override {
        OXT_SKIP_WITHOUT_SER2NET();
        OxtctlFolderTest::SetUp();
    }
};

class SerialServerKinds : public SerialServerE2E, public testing::WithParamInterface<Kind> {};

// The same terminal received over its own pty and through the server gives the same file, and the
// terminal was asked the same commands both times.
TEST_P(SerialServerKinds, ReceiveGivesWhatTheLocalPortGives) {
    SimProcess sim(test::PopulatedTerminalArgs());
    ASSERT_TRUE(sim.Started());
    const OxtctlRun local =
        Run(Args({"receive", "--port", sim.PtyPath(), "--password", "1234", "--out", Path("local.txt")}));
    ASSERT_EQ(local.exitCode, 0) << local.out << local.err;
    const std::vector<std::string> localCommands = sim.Commands();
    ASSERT_GT(localCommands.size(), 100u);

    Ser2netProcess server({{GetParam(), sim.PtyPath()}});
    ASSERT_TRUE(server.Started());
    const OxtctlRun remote = Run(
        Args({"receive", "--port", server.Address(0), "--password", "1234", "--out", Path("remote.txt")}));
    ASSERT_EQ(remote.exitCode, 0) << remote.out << remote.err;
    EXPECT_EQ(test::SettingEntries(Path("remote.txt")), test::SettingEntries(Path("local.txt")));
    EXPECT_EQ(test::SettingEntries(Path("remote.txt")).at("PARA.3005"), "300155104");

    const std::vector<std::string> all = sim.Commands();
    ASSERT_EQ(all.size(), 2 * localCommands.size());
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(localCommands.size()), all.end()),
              localCommands);
}

TEST_P(SerialServerKinds, TransmitWithVerifyLeavesTheValuesInTheTerminal) {
    {
        SimProcess populated(test::PopulatedTerminalArgs());
        ASSERT_TRUE(populated.Started());
        const OxtctlRun run = Run(
            Args({"receive", "--port", populated.PtyPath(), "--password", "1234", "--out", Path("in.txt")}));
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    }
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    Ser2netProcess server({{GetParam(), sim.PtyPath()}});
    ASSERT_TRUE(server.Started());

    const OxtctlRun run = Run(Args(
        {"transmit", "--verify", "--port", server.Address(0), "--password", "1234", "--in", Path("in.txt")}));
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    const auto state = sim.State();
    EXPECT_EQ(state.at("param.3005"), "300155104");
    EXPECT_EQ(state.at("param.17599"), "11991599");
    EXPECT_EQ(state.at("param.9630"), "5551234");
}

// The server cuts the connection in the middle of a Receive: oxtctl sees the port gone at once, not by
// its watchdog, and leaves no partial file.
TEST_P(SerialServerKinds, AServerThatStopsMidReceiveIsAPortGone) {
    SimProcess sim({"--latency", "10"});
    ASSERT_TRUE(sim.Started());
    Ser2netProcess server({{GetParam(), sim.PtyPath()}});
    ASSERT_TRUE(server.Started());
    const std::string address = server.Address(0);

    test::OxtctlChild child(
        Args({"receive", "--port", address, "--password", "1234", "--out", Path("out.txt")}), Dir());
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(sim.WaitForTranscript(
        [](const std::vector<test::TranscriptEntry>& entries) { return entries.size() >= 60; }, 60s));
    server.Stop();
    const auto stopped = Clock::now();
    const OxtctlRun run = child.Wait(60s);
    const auto took = Clock::now() - stopped;

    ASSERT_TRUE(run.finished);
    EXPECT_LT(took, Timing{}.responseWatchdog / 3) << "ended by the watchdog, not by the hang-up";
    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    EXPECT_NE(run.err.find("The serial server at " + address + " closed the connection"), std::string::npos)
        << run.err;
    EXPECT_FALSE(Exists("out.txt"));
}

// A second client of a port the server is already serving is turned away: it is told that the server
// closed the connection, not that a terminal hung up, and the first client's work goes on.
TEST_P(SerialServerKinds, ASecondClientIsToldTheServerClosedTheConnection) {
    SimProcess sim({"--latency", "10"});
    ASSERT_TRUE(sim.Started());
    Ser2netProcess server({{GetParam(), sim.PtyPath()}});
    ASSERT_TRUE(server.Started());
    const std::string address = server.Address(0);

    test::OxtctlChild first(
        Args({"receive", "--port", address, "--password", "1234", "--out", Path("first.txt")}), Dir());
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(sim.WaitForTranscript(
        [](const std::vector<test::TranscriptEntry>& entries) { return entries.size() >= 20; }, 60s));
    const OxtctlRun second =
        Run(Args({"receive", "--port", address, "--password", "1234", "--out", Path("second.txt")}));
    EXPECT_EQ(second.exitCode, 3) << second.out << second.err;
    EXPECT_NE(second.err.find("The serial server at " + address + " closed the connection"),
              std::string::npos)
        << second.err;
    EXPECT_EQ(second.err.find("hung up"), std::string::npos) << second.err;
    EXPECT_FALSE(Exists("second.txt"));

    const OxtctlRun run = first.Wait(120s);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST_P(SerialServerKinds, ARefusedConnectionNamesTheAddress) {
    const int port = test::FreeLoopbackPort();
    ASSERT_NE(port, 0);
    const std::string address =
        std::string(GetParam() == Kind::Rfc2217 ? "rfc2217" : "tcp") + "://127.0.0.1:" + std::to_string(port);
    const OxtctlRun run =
        Run(Args({"receive", "--port", address, "--password", "1234", "--out", Path("out.txt")}));
    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    EXPECT_NE(run.err.find("The serial server at " + address + " refused the connection."), std::string::npos)
        << run.err;
    EXPECT_FALSE(Exists("out.txt"));
}

// A server whose own port cannot be opened accepts the connection and closes it at once: oxtctl ends
// at once with the port unavailable (over RFC 2217, before any setting) or gone (raw), and is not killed by
// the broken connection.
TEST_P(SerialServerKinds, AServerWhosePortIsMissingClosesTheConnection) {
    Ser2netProcess server({{GetParam(), Dir() + "/no-such-device"}});
    ASSERT_TRUE(server.Started());
    const std::string address = server.Address(0);
    const auto start = Clock::now();
    const OxtctlRun run =
        Run(Args({"receive", "--port", address, "--password", "1234", "--out", Path("out.txt")}));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(kNetworkConnectTimeoutMs))
        << "waited for settings from a server that had gone";
    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    EXPECT_NE(run.err.find("The serial server at " + address + " closed the connection"), std::string::npos)
        << run.err;
    EXPECT_FALSE(Exists("out.txt"));
}

// rfc2217:// given for a port the server carries as raw bytes: no setting is confirmed, and the message
// says which form of address such a port takes.
TEST_F(SerialServerE2E, Rfc2217ToARawPortSaysToGiveTcp) {
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    Ser2netProcess server({{Kind::Raw, sim.PtyPath()}});
    ASSERT_TRUE(server.Started());
    const std::string address = "rfc2217://127.0.0.1:" + std::to_string(server.Port(0));

    const OxtctlRun run =
        Run(Args({"receive", "--port", address, "--password", "1234", "--out", Path("out.txt")}));
    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    EXPECT_NE(run.err.find("The serial server at " + address + " did not set its port"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("a server port without RFC 2217 is given as tcp://"), std::string::npos)
        << run.err;
    EXPECT_TRUE(sim.Commands().empty()) << "nothing was sent to the terminal";
    EXPECT_FALSE(Exists("out.txt"));
}

INSTANTIATE_TEST_SUITE_P(SerialServer, SerialServerKinds, testing::Values(Kind::Rfc2217, Kind::Raw),
                         [](const testing::TestParamInfo<Kind>& info) { return KindName(info.param); });

struct SpeedCase {
    Kind kind;
    int expected;  // the speed of the server's port while oxtctl is connected at 19200
};

void PrintTo(const SpeedCase& c, std::ostream* out) {
    test::PrintTo(c.kind, out);
    *out << " at " << c.expected;
}

class SerialServerSpeed : public SerialServerE2E, public testing::WithParamInterface<SpeedCase> {};

// Over RFC 2217 the login's baud rate reaches the server's port, which ser2net's configuration starts
// at 9600; a raw TCP port keeps the configured speed.
TEST_P(SerialServerSpeed, TheLoginBaudRateReachesTheServerPortOnlyOverRfc2217) {
    const SpeedCase& c = GetParam();
    // Slow answers keep oxtctl connected while the speed is looked at.
    SimProcess sim({"--latency", "20"});
    ASSERT_TRUE(sim.Started());
    Ser2netProcess server({{c.kind, sim.PtyPath(), "9600n81"}});
    ASSERT_TRUE(server.Started());

    test::OxtctlChild child(Args({"receive", "--port", server.Address(0), "--baud", "19200", "--password",
                                  "1234", "--out", Path("out.txt")}),
                            Dir());
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(sim.WaitForTranscript(
        [](const std::vector<test::TranscriptEntry>& entries) { return entries.size() >= 10; }, 60s));
    const int speed = PtySpeed(sim.PtyPath());
    EXPECT_EQ(child.Wait(0ms).finished, false) << "oxtctl was still connected when the speed was read";
    EXPECT_EQ(speed, c.expected);
}

INSTANTIATE_TEST_SUITE_P(SerialServer, SerialServerSpeed,
                         testing::Values(SpeedCase{Kind::Rfc2217, 19200}, SpeedCase{Kind::Raw, 9600}),
                         [](const testing::TestParamInfo<SpeedCase>& info) {
                             return KindName(info.param.kind);
                         });

// A server that takes the connection and never says a word is a terminal that does not answer: the
// ordinary login timer ends it.
TEST_F(SerialServerE2E, AServerThatNeverAnswersIsASilentTerminal) {
    // Connections to a listening socket complete in the kernel, unaccepted and unanswered.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string port = "tcp://127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    const OxtctlRun run = Run(Args({"receive", "--port", port, "--password", "1234", "--out", Path("out.txt"),
                                    "--test-timing", "loginTimer=300"}));
    ::close(listener);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("Error: Timeout, check the COM Port!"), std::string::npos) << run.err;
    EXPECT_FALSE(Exists("out.txt"));
}

}  // namespace
}  // namespace oxt
