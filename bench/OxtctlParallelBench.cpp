// Three simulated terminals programmed at once by one `oxtctl transmit` from one file, against one
// terminal programmed alone, with the production timings and the simulator emulating the wire time of
// 19200 baud. Prints both times, their ratio and oxtctl's report naming each port; exits 1 when the ratio
// is above 1.25 or a transmit failed. The same without pacing (where the machine's cores, not the
// terminal, set the pace) is printed for comparison. Then twelve populated terminals received at once
// by one `oxtctl receive` against one alone, production timings, 19200 baud: target ratio 1.10.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/OxtctlProcess.h"
#include "support/PopulatedTerminal.h"
#include "support/SimProcess.h"

namespace {

using namespace oxt;
using Clock = std::chrono::steady_clock;

constexpr double kTargetRatio = 1.25;
const std::vector<std::string> kWire = {"--baud", "19200"};
const std::vector<std::string> kNoPacing = {"--test-timing",     "commandGap=0",  "--test-timing",
                                            "beforeStoreNoAt=0", "--test-timing", "beforeStoreAfterAt=0"};

struct Timed {
    bool ok = false;
    double seconds = 0;
    std::string report;
};

// Transmits the file to `count` fresh terminals in one run of oxtctl.
Timed Transmit(const std::string& file, int count, const std::vector<std::string>& timing,
               const std::string& dir) {
    std::vector<std::unique_ptr<test::SimProcess>> sims;
    std::vector<std::string> args = {"transmit", "--password", "1234", "--in", file, "--baud", "19200"};
    for (int i = 0; i < count; ++i) {
        sims.push_back(std::make_unique<test::SimProcess>(kWire));
        if (!sims.back()->Started()) {
            return {};
        }
        args.push_back("--port");
        args.push_back(sims.back()->PtyPath());
    }
    args.insert(args.end(), timing.begin(), timing.end());
    const auto start = Clock::now();
    const test::OxtctlRun run = test::RunOxtctl(args, dir, std::chrono::minutes(5));
    Timed t;
    t.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    t.ok = run.finished && run.exitCode == 0;
    t.report = run.out;
    if (!t.ok) {
        std::fprintf(stderr, "transmit to %d terminals failed (%d):\n%s%s\n", count, run.exitCode,
                     run.out.c_str(), run.err.c_str());
    }
    return t;
}

// Receives `count` populated terminals in one run of oxtctl.
Timed Receive(int count, const std::string& dir) {
    std::vector<std::unique_ptr<test::SimProcess>> sims;
    std::vector<std::string> args = {
        "receive", "--password", "1234", "--baud", "19200", "--out", dir + "/received-{port}.txt"};
    std::vector<std::string> simArgs = test::PopulatedTerminalArgs();
    simArgs.insert(simArgs.end(), kWire.begin(), kWire.end());
    for (int i = 0; i < count; ++i) {
        sims.push_back(std::make_unique<test::SimProcess>(simArgs));
        if (!sims.back()->Started()) {
            return {};
        }
        args.push_back("--port");
        args.push_back(sims.back()->PtyPath());
    }
    const auto start = Clock::now();
    const test::OxtctlRun run = test::RunOxtctl(args, dir, std::chrono::minutes(10));
    Timed t;
    t.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    t.ok = run.finished && run.exitCode == 0;
    t.report = run.out;
    if (!t.ok) {
        std::fprintf(stderr, "receive of %d terminals failed (%d):\n%s%s\n", count, run.exitCode,
                     run.out.c_str(), run.err.c_str());
    }
    return t;
}

bool ReceiveRow(const std::string& dir) {
    constexpr double kTarget = 1.10;
    const Timed one = Receive(1, dir);
    const Timed twelve = Receive(12, dir);
    if (!one.ok || !twelve.ok) {
        return false;
    }
    const double ratio = twelve.seconds / one.seconds;
    std::printf("oxtctl receive of populated terminals, production timings, 19200 baud wire\n");
    std::printf("  one terminal:             %.2f s\n", one.seconds);
    std::printf("  twelve terminals at once: %.2f s\n", twelve.seconds);
    std::printf("  ratio twelve / one:       %.2f, target <= %.2f: %s\n", ratio, kTarget,
                ratio <= kTarget ? "met" : "MISSED");
    return ratio <= kTarget;
}

bool Row(const char* title, const std::string& file, const std::vector<std::string>& timing,
         const std::string& dir, bool gated) {
    const Timed one = Transmit(file, 1, timing, dir);
    const Timed three = Transmit(file, 3, timing, dir);
    if (!one.ok || !three.ok) {
        return false;
    }
    const double ratio = three.seconds / one.seconds;
    std::printf("%s\n", title);
    std::printf("  one terminal:            %.2f s\n", one.seconds);
    std::printf("  three terminals at once: %.2f s\n", three.seconds);
    if (gated) {
        std::printf("  ratio three / one:       %.2f, target <= %.2f: %s\n", ratio, kTargetRatio,
                    ratio <= kTargetRatio ? "met" : "MISSED");
    } else {
        std::printf("  ratio three / one:       %.2f (for comparison)\n", ratio);
    }
    std::printf("  report of the three:\n");
    size_t begin = 0;
    while (begin < three.report.size()) {
        const size_t end = three.report.find('\n', begin);
        std::printf("    %s\n", three.report.substr(begin, end - begin).c_str());
        begin = end == std::string::npos ? three.report.size() : end + 1;
    }
    return !gated || ratio <= kTargetRatio;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string work = dir.path().toStdString();
    const std::string file = work + "/populated.txt";

    // The one file: a populated terminal as oxtctl receives it.
    {
        test::SimProcess populated(test::PopulatedTerminalArgs());
        std::vector<std::string> args = {"receive", "--port", populated.PtyPath(), "--password", "1234",
                                         "--out",   file};
        args.insert(args.end(), kNoPacing.begin(), kNoPacing.end());
        const test::OxtctlRun run = test::RunOxtctl(args, work);
        if (!populated.Started() || run.exitCode != 0) {
            std::fprintf(stderr, "could not receive the file to transmit:\n%s%s\n", run.out.c_str(),
                         run.err.c_str());
            return 1;
        }
    }

    bool ok = Row("oxtctl transmit of a populated terminal, production timings, 19200 baud wire", file, {},
                  work, true);
    ok = Row("the same without pacing", file, kNoPacing, work, false) && ok;
    ok = ReceiveRow(work) && ok;
    return ok ? 0 : 1;
}
