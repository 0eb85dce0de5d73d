/*
 * Drives a MainWindow against a simulator process, with in-memory pages standing in for real
 * controls. The constructor starts the simulator and, when a state is given, restarts it on that
 * state. It then builds a LinkContext with short timings on the simulator's pty, the window on the
 * recording view, and the page set. m_started is set only when every step succeeds. Click, Tick
 * and Type change MemoryControls and then call the page's handler, as operator input would.
 * Receive and Transmit start an operation and wait until the window and the link are idle.
 * SnapshotPages and PrintTo capture and print page controls for comparison.
 */
#include "support/MainWindowRig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "pages/PageTable.h"
#include "support/EventLoop.h"
#include "support/LinkStandIn.h"
#include "support/ParameterFileEntries.h"

namespace oxt::test {

MainWindowRig::MainWindowRig(std::vector<std::string> simArgs, std::string_view simState,
                             std::string softwarePassword) {
    // Each early return leaves m_started false and m_window empty, so the destructor skips
    // Shutdown.
    if (!m_folder.isValid()) {
        ADD_FAILURE() << "MainWindowRig: no temporary folder";
        return;
    }
    m_sim = std::make_unique<SimProcess>(std::move(simArgs));
    if (!m_sim->Started()) {
        return;
    }
    // An empty state leaves the simulator as it started. Otherwise the state file is written and
    // the simulator restarted so that it reads the file.
    if (!simState.empty()) {
        // The simulator reads its state file when it starts.
        std::ofstream(m_sim->StatePath(), std::ios::binary) << simState;
        if (!m_sim->Restart()) {
            ADD_FAILURE() << "MainWindowRig: the simulator did not come back with the state";
            return;
        }
    }
    m_context = std::make_unique<LinkContext>(ShortTiming());
    const std::string folder = m_folder.path().toStdString();
    m_context->SetProgramFolder(folder);
    m_context->SetLogFolder(folder);
    m_context->SetPortName(m_sim->PtyPath());
    m_context->SetSoftwarePassword(std::move(softwarePassword));
    m_window = std::make_unique<MainWindow>(*m_context, view);
    m_pageSet = std::make_unique<MemoryPageSet>(*m_window);
    // The window gets its pages before OnInitDialog runs.
    m_window->SetPages(m_pageSet->Pages());
    m_window->OnInitDialog();
    m_started = true;
}

MainWindowRig::~MainWindowRig() {
    if (m_window) {
        m_window->Shutdown();
    }
}

void MainWindowRig::Click(int dialogId, int controlId) {
    MemoryControls& controls = Controls(dialogId);
    const ControlDecl* decl = PageTemplateFor(dialogId).Find(controlId);
    if (decl == nullptr) {
        ADD_FAILURE() << "no control " << controlId << " on page " << dialogId;
        return;
    }
    // A check box toggles and a radio button turns on. Other kinds change no state, but every kind
    // still reaches the page's OnClicked.
    if (decl->kind == ControlKind::CheckBox) {
        controls.SetChecked(controlId, !controls.IsChecked(controlId));
    } else if (decl->kind == ControlKind::RadioButton) {
        controls.SetChecked(controlId, true);
    }
    m_pageSet->Page(dialogId).OnClicked(controlId);
}

void MainWindowRig::Tick(int dialogId, int controlId, bool on) {
    // Clicks only when the state differs, so a box already in the wanted state fires no OnClicked.
    if (Controls(dialogId).IsChecked(controlId) != on) {
        Click(dialogId, controlId);
    }
}

void MainWindowRig::Type(int dialogId, int controlId, std::string_view text) {
    // The text is stored before OnTextChanged, so the handler reads the new text.
    Controls(dialogId).SetText(controlId, text);
    m_pageSet->Page(dialogId).OnTextChanged(controlId);
}

void MainWindowRig::SetCell(int dialogId, int gridId, int row, std::string_view text) {
    MemoryControls& controls = Controls(dialogId);
    // Rows at or past RowCount are refused with a test failure.
    if (row >= controls.RowCount(gridId)) {
        ADD_FAILURE() << "grid " << gridId << " of page " << dialogId << " has no row " << row;
        return;
    }
    // Writes column 1 only and calls no page handler.
    controls.SetCell(gridId, row, 1, text);
}

bool MainWindowRig::WaitUntilIdle(std::chrono::milliseconds timeout) {
    return ProcessEventsUntil(
        [&] {
            // Idle means all six conditions hold at once: no operation, no locked controls, no
            // wait window, no busy link, no pending write and no running watchdog.
            return !m_window->OperationRunning() && !m_window->ControlsLocked() &&
                   !m_window->WaitWindowShown() && !m_context->CommBusy() && !m_context->PendingWrite() &&
                   !m_window->WatchdogRunning();
        },
        timeout);
}

bool MainWindowRig::Receive() {
    // The result only tells whether the window went idle in time, not whether the Receive
    // succeeded.
    m_window->OnReceive();
    return WaitUntilIdle();
}

bool MainWindowRig::Transmit() {
    m_window->OnTransmit();
    return WaitUntilIdle();
}

std::string MainWindowRig::AtLogText() const {
    return FileText(m_context->AtLogPath());
}

std::vector<std::string> MainWindowRig::BoxTexts() const {
    std::vector<std::string> texts;
    for (const RecordedBox& box : view.boxes) {
        texts.push_back(box.text);
    }
    return texts;
}

// Walks the pages in kPageTable order and each page's controls in template order. For each control
// it records the check, enabled and text states and the column-1 cell of every row (none for
// controls without rows).
std::vector<ControlState> SnapshotPages(MemoryPageSet& pages) {
    std::vector<ControlState> states;
    for (const PageEntry& entry : kPageTable) {
        const int dialogId = entry.dialogId;
        const MemoryControls& controls = pages.ControlsOf(dialogId);
        for (const ControlDecl& decl : PageTemplateFor(dialogId).controls) {
            ControlState s{dialogId,
                           decl.id,
                           controls.IsChecked(decl.id),
                           controls.IsEnabled(decl.id),
                           controls.GetText(decl.id),
                           {}};
            for (int row = 0; row < controls.RowCount(decl.id); ++row) {
                s.cells.push_back(controls.Cell(decl.id, row, 1));
            }
            states.push_back(std::move(s));
        }
    }
    return states;
}

// Prints a state for test failure messages: disabled controls are marked, and empty cells are left
// out of the cell list.
void PrintTo(const ControlState& state, std::ostream* out) {
    *out << "page " << state.dialogId << " control " << state.controlId << (state.checked ? " checked" : "")
         << (state.enabled ? "" : " disabled") << " \"" << state.text << "\"";
    if (!state.cells.empty()) {
        *out << " cells";
        for (const std::string& cell : state.cells) {
            if (!cell.empty()) {
                *out << " " << cell;
            }
        }
    }
}

}  // namespace oxt::test
