#pragma once

#include <QTemporaryDir>
#include <chrono>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/MainWindow.h"
#include "link/LinkContext.h"
#include "pages/MemoryPageSet.h"
#include "support/RecordingViews.h"
#include "support/SimProcess.h"

namespace oxt::test {

// The real main window controller with its fifteen real pages on in-memory controls, a recording
// view in place of the widgets, logged in (software password held) on the pty of a simulated
// terminal. Tests act as the operator through Click, Type and SetCell, then press the window's
// buttons, and check what the view recorded, what the pages show and what reached the terminal.
class MainWindowRig {
  public:
    // Starts the simulator with the options; a non-empty state text (the simulator's state-file form,
    // "key=value" lines over its defaults) is loaded before the program first talks to it.
    // Check Started() before use.
    explicit MainWindowRig(std::vector<std::string> simArgs = {}, std::string_view simState = {},
                           std::string softwarePassword = "1234");
    ~MainWindowRig();
    MainWindowRig(const MainWindowRig&) = delete;
    MainWindowRig& operator=(const MainWindowRig&) = delete;

    bool Started() const { return m_started; }
    // The program and log folder of this session (temporary).
    std::string Folder() const { return m_folder.path().toStdString(); }

    SimProcess& Sim() { return *m_sim; }
    LinkContext& Context() { return *m_context; }
    MainWindow& Window() { return *m_window; }
    MemoryPageSet& PageSet() { return *m_pageSet; }
    MemoryControls& Controls(int dialogId) { return m_pageSet->ControlsOf(dialogId); }
    RecordingMainView view;

    // The operator's hand on a page: a check box flips, a radio button becomes chosen, a button is
    // pressed; the control changes first, then the page hears of it.
    void Click(int dialogId, int controlId);
    // Ticks or unticks a check box through a click, when it is not so already.
    void Tick(int dialogId, int controlId, bool on = true);
    void Type(int dialogId, int controlId, std::string_view text);
    // Edits one number cell of a list grid in place (the grids tell their page nothing).
    void SetCell(int dialogId, int gridId, int row, std::string_view text);

    // Waits until the operation has ended: no task running or about to run, controls unlocked,
    // wait window gone, watchdog stopped.
    bool WaitUntilIdle(std::chrono::milliseconds timeout = std::chrono::milliseconds(30000));
    // Receive or Transmit through the window's buttons, waiting for the end.
    bool Receive();
    bool Transmit();

    // The AT traffic log of the port, as written so far.
    std::string AtLogText() const;
    // The boxes the view showed, texts only.
    std::vector<std::string> BoxTexts() const;

  private:
    QTemporaryDir m_folder;
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<LinkContext> m_context;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<MemoryPageSet> m_pageSet;
    bool m_started = false;
};

// Every snapshot-able state of a page's controls (check state, text, enabled, grid cells), for
// comparing what a page shows before and after a round trip.
struct ControlState {
    int dialogId = 0;
    int controlId = 0;
    bool checked = false;
    bool enabled = false;
    std::string text;
    std::vector<std::string> cells;  // list grids: column 1 of every row
    bool operator==(const ControlState&) const = default;
};
std::vector<ControlState> SnapshotPages(MemoryPageSet& pages);
// For test failure messages.
void PrintTo(const ControlState& state, std::ostream* out);

}  // namespace oxt::test
