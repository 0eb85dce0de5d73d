// The longest stall of the window's thread during a full Receive and a full Transmit in the real main
// dialog (offscreen), against the simulated terminal with a populated setting, emulating 115200 baud,
// with the production timings (command gap 20 ms). A precise 1 ms timer on the window's thread notes
// the longest time between two of its ticks while the operation runs. Exits 1 when a stall reaches
// 50 ms or an operation does not end in success.

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "gui/MainDialog.h"
#include "link/LinkContext.h"
#include "support/PopulatedTerminal.h"
#include "support/SimProcess.h"

namespace {

using namespace oxt;

constexpr qint64 kTargetMs = 50;

struct Stall {
    bool ok = false;
    qint64 longestMs = 0;
    double seconds = 0;
};

template <class Start>
Stall Measure(MainDialog& dialog, Start start) {
    MainWindow& window = dialog.Controller();
    const int reportsBefore = window.Reports();
    QElapsedTimer clock;
    QElapsedTimer total;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longest = std::max(longest, clock.restart()); });
    total.start();
    clock.start();
    ticker.start();
    start(window);
    while (window.Reports() == reportsBefore && total.elapsed() < 600000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    ticker.stop();
    Stall s;
    s.longestMs = longest;
    s.seconds = static_cast<double>(total.elapsed()) / 1000.0;
    s.ok = window.Reports() > reportsBefore && window.LastReport().outcome == Outcome::Done;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<std::string> args = test::PopulatedTerminalArgs();
    args.insert(args.end(), {"--baud", "115200", "--state", ""});
    test::SimProcess sim(args);
    QTemporaryDir dir;
    if (!sim.Started() || !dir.isValid()) {
        std::fprintf(stderr, "cannot start the simulated terminal\n");
        return 1;
    }
    LinkContext context;
    context.SetProgramFolder(dir.path().toStdString());
    context.SetLogFolder(dir.path().toStdString());
    context.SetPortName(sim.PtyPath());
    context.SetBaudText("115200");
    context.SetSoftwarePassword("1234");
    MainDialog dialog(context);
    dialog.show();

    int status = 0;
    const struct {
        const char* name;
        void (MainWindow::*start)();
    } operations[] = {{"Receive", &MainWindow::OnReceive}, {"Transmit", &MainWindow::OnTransmit}};
    for (const auto& op : operations) {
        const Stall s = Measure(dialog, [&](MainWindow& w) { (w.*op.start)(); });
        std::printf("%-8s %6.2f s: longest stall of the window's thread %3lld ms (target < %lld ms)%s\n",
                    op.name, s.seconds, static_cast<long long>(s.longestMs),
                    static_cast<long long>(kTargetMs), s.ok ? "" : "  FAILED");
        std::fflush(stdout);
        if (!s.ok || s.longestMs >= kTargetMs) {
            status = 1;
        }
    }
    return status;
}
