// The pages' reload after a Receive, on real widgets: LoadFromStore of the Call Back page with all 600
// numbers (its grid refilled) and painted, and the reload of all fifteen pages of the main window with
// the Call Back page in view. Prints the median and worst of each in milliseconds; exits 1 when a median
// reaches 100 ms (a pause the operator would see). Runs on the offscreen platform unless told otherwise.

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "gui/MainDialog.h"
#include "link/LinkContext.h"
#include "pages/CallBackPage.h"
#include "pages/PageBase.h"
#include "widgets/PageView.h"

namespace {

constexpr double kTargetMs = 100.0;
constexpr int kRounds = 30;

struct Result {
    double medianMs;
    double worstMs;
};

template <class F>
Result Measure(F&& round) {
    std::vector<double> ms;
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        round(i);
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QTemporaryDir dir;
    oxt::LinkContext context;
    context.SetProgramFolder(dir.path().toStdString());
    context.SetLogFolder(dir.path().toStdString());
    context.SetPortName("ttyBENCH");
    oxt::MainDialog window(context);
    window.show();
    window.Controller().OnPageButton(1379);  // Call Back in view, so its grid paints
    QApplication::processEvents();

    oxt::ValueStore& store = window.Controller().Store();
    store.Set(16517, "01");
    auto fill = [&store](int round) {
        for (int i = 0; i < oxt::CallBackPage::kListSize; ++i) {
            store.Set(17000 + i, "5511" + std::to_string(round) + std::to_string(100000 + i));
        }
    };

    oxt::PageBase& callBack = window.Page(13);
    oxt::PageView& callBackView = window.View(13);
    const Result one = Measure([&](int round) {
        fill(round);
        callBack.LoadFromStore();
        callBackView.repaint();
    });
    const Result all = Measure([&](int round) {
        fill(round);
        for (int i = 0; i < 15; ++i) {
            window.Page(i).LoadFromStore();
        }
        window.repaint();
    });
    window.Controller().Shutdown();

    std::printf("Call Back page, 600 numbers: median %.2f ms, worst %.2f ms\n", one.medianMs, one.worstMs);
    std::printf("all fifteen pages:           median %.2f ms, worst %.2f ms\n", all.medianMs, all.worstMs);
    const bool ok = one.medianMs < kTargetMs && all.medianMs < kTargetMs;
    std::printf("%s (target: median below %.0f ms)\n", ok ? "ok" : "TOO SLOW", kTargetMs);
    return ok ? 0 : 1;
}
