// A full Receive (every id the fifteen pages ask for, the five forward queries and the clock query) and
// a full Transmit (a fully exported value store) against the simulated terminal emulating the wire
// time of 19200 and 115200 baud, with the production pacing. Prints each as the ratio of the measured
// time to its lower bound: the bytes on the wire (both directions, from the terminal's transcript) x 10
// / baud, plus the pacing the design prescribes (20 ms per received line and per step kick, and the
// delay before "AT&W"). Exits 1 when a ratio is above 1.10.

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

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
    }
}

Result RunOnce(bool receive, int baud) {
    Result r;
    // No state file: the terminal would write it before every answer, which is not wire time.
    test::SimProcess sim({"--baud", std::to_string(baud), "--state", ""});
    if (!sim.Started()) {
        return r;
    }
    Timing production;
    production.workerShutdown = Timing::ms(5000);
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
        r.ok = link.Run(TASK_READ_PARA, WM_READ_PARA_SUCCESS_NOTIFY, 4, std::chrono::minutes(5));
    } else {
        if (!ExportParameterFile(test::FullLinkStore(), context.ParameterFilePath(), false).ok) {
            return r;
        }
        start = Clock::now();
        r.ok = link.Run(TASK_WRITE_PARA, WM_WRITE_PARA_SUCCESS_NOTIFY, 7, std::chrono::minutes(5));
    }
    r.measuredS = std::chrono::duration<double>(Clock::now() - start).count();
    r.ok =
        r.ok && !link.Window().Has(WM_READ_PARA_ERR_NOTIFY) && !link.Window().Has(WM_WRITE_PARA_ERR_NOTIFY);
    CountWire(sim, r);
    r.wireS = static_cast<double>(r.bytes) * 10.0 / baud;
    // Every line received and the step kick are followed by one pacing pause; a write waits before
    // "AT&W" (the full store has AT settings, so the longer wait).
    r.pacingS = static_cast<double>(r.lines + 1) * std::chrono::duration<double>(t.stepPacing).count();
    if (!receive) {
        r.pacingS += std::chrono::duration<double>(t.beforeStoreAfterAt).count();
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int status = 0;
    for (bool receive : {true, false}) {
        for (int baud : {19200, 115200}) {
            const Result r = RunOnce(receive, baud);
            const double bound = r.wireS + r.pacingS;
            const double ratio = bound > 0 ? r.measuredS / bound : 0;
            std::printf(
                "%-8s %6d baud: measured %7.2f s, lower bound %7.2f s (%zu bytes: wire %6.2f s, "
                "pacing %6.2f s for %zu lines), ratio %.3f%s\n",
                receive ? "Receive" : "Transmit", baud, r.measuredS, bound, r.bytes, r.wireS, r.pacingS,
                r.lines, ratio, r.ok ? "" : "  FAILED");
            std::fflush(stdout);
            if (!r.ok || ratio > kTargetRatio) {
                status = 1;
            }
        }
    }
    std::printf("target: ratio <= %.2f\n", kTargetRatio);
    return status;
}
