#pragma once

#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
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
    // portOf names the port the window uses to reach the simulator (its pty when not given).
    bool Open(int language, std::vector<std::string> simArgs = {},
              const std::function<std::string(const SimProcess&)>& portOf = {}) {
        sim = std::make_unique<SimProcess>(std::move(simArgs));
        if (!sim->Started() || !dir.isValid()) {
            return false;
        }
        const std::string port = portOf ? portOf(*sim) : sim->PtyPath();
        context.Timings().commandGap = TestCommandGap(std::chrono::milliseconds(5));
        context.SetProgramFolder(dir.path().toStdString());
        context.SetLogFolder(dir.path().toStdString());
        context.SetPortName(port);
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
