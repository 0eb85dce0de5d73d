// A full Receive (every id the fifteen pages ask for, the five forward queries and the clock query) and
// a full Transmit (a fully exported value store) against the simulated terminal emulating the wire
// time of 19200 and 115200 baud, with command gaps of 20 ms (the default) and 0 ms. Prints each as the
// ratio of the measured time to its bound: the bytes on the wire (both directions, from the terminal's
// transcript) x 10 / baud, plus one command gap per command, plus the fixed wait before "AT&W".
// Beside each Receive: the pacing alone of the old rule (20 ms after every line: 40 ms per parameter).
// Exits 1 when a ratio is above 1.10. Arguments receive|transmit [baud [gap]] run one case alone.

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/LinkCodes.h"
#include "link/LinkContext.h"
#include "params/ParameterFile.h"
#include "platform/Messages.h"
#include "support/LinkScenarios.h"
#include "support/LinkStandIn.h"
#include "support/SimProcess.h"

namespace {

using namespace oxt;
using Clock = std::chrono::steady_clock;

constexpr double kTargetRatio = 1.10;

struct Result {
    bool ok = false;
    double measuredS = 0;
    double wireS = 0;
    double pacingS = 0;
    std::size_t bytes = 0;
    std::size_t lines = 0;
    std::size_t commands = 0;
    double turnaroundMs = 0;  // mean time from an answer's last byte to the next command
};

// Bytes on the wire and lines the terminal sent, from its transcript.
void CountWire(const test::SimProcess& sim, Result& r) {
    for (const test::TranscriptEntry& e : sim.Transcript()) {
        if (e.direction == '<' || e.direction == '>') {
            r.bytes += e.text.size();
        }
        if (e.direction == '>') {
            ++r.lines;
        }
        if (e.direction == '<') {
            ++r.commands;
        }
    }
}

// This side's turnaround, from the terminal's transcript: a command is stamped when it arrived, its
// answer's last byte was due after the command's and the answer's bytes had crossed the wire; the next
// command's arrival less that is the time this side took (and whatever the gap asked for).
void CountTurnaround(const test::SimProcess& sim, int baud, Result& r) {
    const double byteS = 10.0 / baud;
    double commandAt = -1;
    std::size_t bytesSinceCommand = 0;
    double total = 0;
    std::size_t count = 0;
    for (const test::TranscriptEntry& e : sim.Transcript()) {
        if (e.direction == '<') {
            if (commandAt >= 0) {
                total += e.seconds - (commandAt + static_cast<double>(bytesSinceCommand) * byteS);
                ++count;
            }
            commandAt = e.seconds;
            bytesSinceCommand = e.text.size();
        } else if (e.direction == '>') {
            bytesSinceCommand += e.text.size();
        }
    }
    r.turnaroundMs = count > 0 ? total / static_cast<double>(count) * 1000.0 : 0;
}

Result RunOnce(bool receive, int baud, Timing::ms gap) {
    Result r;
    // No state file: the terminal would write it before every answer, which is not wire time.
    test::SimProcess sim({"--baud", std::to_string(baud), "--state", ""});
    if (!sim.Started()) {
        return r;
    }
    Timing production;
    production.workerShutdown = Timing::ms(5000);
    production.commandGap = gap;
    test::LinkStandIn link(sim.PtyPath(), std::to_string(baud), production);
    if (!link.OpenPort()) {
        return r;
    }
    LinkContext& context = link.Context();
    const Timing& t = context.Timings();
    Clock::time_point start;
    if (receive) {
        context.ReadRequest().ids = test::FullReadIds();
        context.ReadRequest().atQueries = test::FullAtQueries();
        start = Clock::now();
        r.ok = link.Run(TASK_READ_PARA, WM_READ_PARA_SUCCESS_NOTIFY, Code(ReadStage::AtQueries),
                        std::chrono::minutes(5));
    } else {
        if (!ExportParameterFile(test::FullLinkStore(), context.ParameterFilePath(), false).ok) {
            return r;
        }
        start = Clock::now();
        r.ok = link.Run(TASK_WRITE_PARA, WM_WRITE_PARA_SUCCESS_NOTIFY, Code(WriteStage::StoringAtCommands),
                        std::chrono::minutes(5));
    }
    r.measuredS = std::chrono::duration<double>(Clock::now() - start).count();
    r.ok =
        r.ok && !link.Window().Has(WM_READ_PARA_ERR_NOTIFY) && !link.Window().Has(WM_WRITE_PARA_ERR_NOTIFY);
    CountWire(sim, r);
    CountTurnaround(sim, baud, r);
    r.wireS = static_cast<double>(r.bytes) * 10.0 / baud;
    // One gap per command (after the final line of the answer before it); a write waits before "AT&W"
    // (the full store has AT settings, so the longer wait).
    r.pacingS = static_cast<double>(r.commands) * std::chrono::duration<double>(t.commandGap).count();
    if (!receive) {
        r.pacingS += std::chrono::duration<double>(t.beforeStoreAfterAt).count();
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Optional filter, for profiling one case: receive|transmit [baud [gap]].
    const std::string onlyTask = argc > 1 ? argv[1] : "";
    const int onlyBaud = argc > 2 ? std::atoi(argv[2]) : 0;
    const int onlyGap = argc > 3 ? std::atoi(argv[3]) : -1;
    int status = 0;
    for (bool receive : {true, false}) {
        if (!onlyTask.empty() && onlyTask != (receive ? "receive" : "transmit")) {
            continue;
        }
        for (int baud : {19200, 115200}) {
            if (onlyBaud != 0 && onlyBaud != baud) {
                continue;
            }
            for (int gapMs : {20, 0}) {
                if (onlyGap >= 0 && onlyGap != gapMs) {
                    continue;
                }
                const Result r = RunOnce(receive, baud, Timing::ms(gapMs));
                const double bound = r.wireS + r.pacingS;
                const double ratio = bound > 0 ? r.measuredS / bound : 0;
                std::printf(
                    "%-8s %6d baud, gap %2d ms: measured %7.2f s, bound %7.2f s (%zu bytes: wire %6.2f s, "
                    "gaps and waits %6.2f s for %zu commands), ratio %.3f, turnaround %.2f ms%s\n",
                    receive ? "Receive" : "Transmit", baud, gapMs, r.measuredS, bound, r.bytes, r.wireS,
                    r.pacingS, r.commands, ratio, r.turnaroundMs, r.ok ? "" : "  FAILED");
                if (receive) {
                    // The old rule paused 20 ms after every line: value and "OK" make 40 ms a parameter.
                    std::printf("         old rule: %zu lines x 20 ms = %6.2f s of pauses alone\n", r.lines,
                                static_cast<double>(r.lines) * 0.020);
                }
                std::fflush(stdout);
                if (!r.ok || ratio > kTargetRatio) {
                    status = 1;
                }
            }
        }
    }
    std::printf("target: ratio <= %.2f\n", kTargetRatio);
    return status;
}
