#pragma once

#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "gui/MainDialog.h"
#include "link/LinkContext.h"
#include "support/SimProcess.h"
#include "support/TestCommandGap.h"

#include "ModalWatcher.h"

namespace oxt::test {

// The main dialog, logged in, on a simulated terminal started with the given options; the program's
// files in a folder of its own, dialogs answered by a watcher.
class SimDialog {
  public:
    bool Open(int language, std::vector<std::string> simArgs = {}) {
        sim = std::make_unique<SimProcess>(std::move(simArgs));
        if (!sim->Started() || !dir.isValid()) {
            return false;
        }
        context.Timings().commandGap = TestCommandGap(std::chrono::milliseconds(5));
        context.SetProgramFolder(dir.path().toStdString());
        context.SetLogFolder(dir.path().toStdString());
        context.SetPortName(sim->PtyPath());
        context.SetSoftwarePassword("1234");
        context.SetLanguage(language);
        dialog = std::make_unique<MainDialog>(context);
        dialog->show();
        return QTest::qWaitForWindowExposed(dialog.get());
    }
    MainWindow& Window() { return dialog->Controller(); }
    // Until this many operations have ended and none runs.
    bool WaitForReports(int reports) {
        return QTest::qWaitFor([&] { return Window().Reports() >= reports && !Window().OperationRunning(); },
                               120000);
    }

    QTemporaryDir dir;
    LinkContext context;
    ModalWatcher boxes;
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<MainDialog> dialog;
};

}  // namespace oxt::test
