// Populated terminals received through a real serial server (ser2net on the loopback interface, RFC
// 2217), production timings, the simulator emulating the wire time of 19200 baud. First eight terminals
// behind one ser2net received at once by one `oxtctl receive` against one terminal alone behind it:
// target ratio 1.25. Then one terminal over RFC 2217 against the same terminal on its own pty: target
// ratio 1.30. Prints the times and ratios; exits 1 when a target is missed or a receive failed, 2 when
// ser2net is not installed.

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/PortNames.h"
#include "support/OxtctlProcess.h"
#include "support/PopulatedTerminal.h"
#include "support/Ser2netProcess.h"
#include "support/SimProcess.h"

namespace {

using namespace oxt;
using Clock = std::chrono::steady_clock;
using test::Ser2netConnection;

struct Timed {
    bool ok = false;
    double seconds = 0;
};

std::vector<std::unique_ptr<test::SimProcess>> Terminals(int count) {
    std::vector<std::string> args = test::PopulatedTerminalArgs();
    args.insert(args.end(), {"--baud", "19200"});
    std::vector<std::unique_ptr<test::SimProcess>> sims;
    for (int i = 0; i < count; ++i) {
        sims.push_back(std::make_unique<test::SimProcess>(args));
        if (!sims.back()->Started()) {
            return {};
        }
    }
    return sims;
}

// One run of oxtctl receiving every port at once; every port must have given its file.
Timed Receive(const std::vector<std::string>& ports, const std::string& dir) {
    const std::string out = dir + "/r-{port}.txt";
    std::vector<std::string> args = {"receive", "--password", "1234", "--baud", "19200", "--out", out};
    for (const std::string& port : ports) {
        args.push_back("--port");
        args.push_back(port);
    }
    const auto start = Clock::now();
    const test::OxtctlRun run = test::RunOxtctl(args, dir, std::chrono::minutes(10));
    Timed t;
    t.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    t.ok = run.finished && run.exitCode == 0;
    for (const std::string& port : ports) {
        const std::string file = dir + "/r-" + FilePrefix(port) + ".txt";
        t.ok = t.ok && QFileInfo::exists(QString::fromStdString(file));
    }
    if (!t.ok) {
        std::fprintf(stderr, "receive of %zu ports failed (%d):\n%s%s\n", ports.size(), run.exitCode,
                     run.out.c_str(), run.err.c_str());
    }
    return t;
}

// `count` terminals behind one ser2net, one connection each, received at once.
Timed ReceiveThroughServer(int count, const std::string& dir) {
    const auto sims = Terminals(count);
    if (sims.empty()) {
        return {};
    }
    std::vector<Ser2netConnection> connections;
    for (const auto& sim : sims) {
        connections.push_back({Ser2netConnection::Kind::Rfc2217, sim->PtyPath(), "19200n81"});
    }
    test::Ser2netProcess server(connections);
    if (!server.Started()) {
        return {};
    }
    std::vector<std::string> ports;
    for (int i = 0; i < count; ++i) {
        ports.push_back(server.Address(static_cast<size_t>(i)));
    }
    return Receive(ports, dir);
}

Timed ReceiveLocal(const std::string& dir) {
    const auto sims = Terminals(1);
    if (sims.empty()) {
        return {};
    }
    return Receive({sims.front()->PtyPath()}, dir);
}

bool Report(const char* title, const char* oneName, const Timed& one, const char* otherName,
            const Timed& other, double target) {
    if (!one.ok || !other.ok) {
        return false;
    }
    const double ratio = other.seconds / one.seconds;
    std::printf("%s\n", title);
    std::printf("  %-34s %.2f s\n", oneName, one.seconds);
    std::printf("  %-34s %.2f s\n", otherName, other.seconds);
    std::printf("  ratio:                             %.2f, target <= %.2f: %s\n", ratio, target,
                ratio <= target ? "met" : "MISSED");
    return ratio <= target;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (test::Ser2netProgram().empty()) {
        std::fprintf(stderr, "ser2net is not installed (scripts/setup installs it)\n");
        return 2;
    }
    QTemporaryDir dir;
    const std::string work = dir.path().toStdString();

    const Timed one = ReceiveThroughServer(1, work);
    const Timed eight = ReceiveThroughServer(8, work);
    bool ok = Report(
        "oxtctl receive of populated terminals behind one ser2net (RFC 2217), production timings, 19200 baud "
        "wire",
        "one terminal:", one, "eight terminals at once:", eight, 1.25);

    const Timed local = ReceiveLocal(work);
    ok = Report("oxtctl receive of one populated terminal, production timings, 19200 baud wire",
                "on its own pseudo-terminal:", local, "through ser2net over RFC 2217:", one, 1.30) &&
         ok;
    return ok ? 0 : 1;
}
