#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "link/CCommThread.h"
#include "link/SerialPort.h"
#include "pages/PasswordsPage.h"
#include "pages/PinPage.h"
#include "pages/StatusPage.h"
#include "platform/Messages.h"
#include "support/EventLoop.h"
#include "support/MainWindowRig.h"

// Every operation of the window against every way it can end on the simulated terminal: the window's
// view hears exactly one report for it, with the outcome that names how it ended, whether the link's
// answers arrive after the operation's boxes or while one of them is open.
namespace oxt {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

enum class Op {
    Receive,
    TransmitBackup,
    TransmitPlain,
    TransmitVerify,
    Compare,
    PasswordChange,
    PinChange,
    Refresh
};
// The port goes in two ways: the terminal closes its side in order (a hang-up), or it is killed.
enum class Ending { Done, RefusedItem, RefusedClosing, NoAnswer, HungUp, Killed, Cancel };

struct Row {
    const char* name;
    Op op;
    Lines terminal;       // the simulator's options the operation needs to succeed
    Lines refuseItem;     // the simulator's options that refuse one item of the operation
    Lines refuseClosing;  // ... one of its closing commands; empty: it has none
    Operation reported;
};

// Reads end with their last answer: Receive, Compare and a page's refresh have no closing command, so
// they have no refused-closing cell. A password change closes by quitting write mode; every write by
// storing (AT&W).
const Row kRows[] = {
    {"Receive", Op::Receive, {}, {"--refuse-id", "33:read"}, {}, Operation::Receive},
    {"TransmitBackupOn",
     Op::TransmitBackup,
     {},
     {"--refuse-id", "33:write"},
     {"--refuse-command", "AT&W"},
     Operation::Transmit},
    {"TransmitBackupOff",
     Op::TransmitPlain,
     {},
     {"--refuse-id", "33:write"},
     {"--refuse-command", "AT&W"},
     Operation::Transmit},
    // The faults hit the read-back after a write that ended well (a refused AT&W ends the write
    // itself, and nothing is read back); the read-back reports as the check it is.
    {"TransmitVerify",
     Op::TransmitVerify,
     {},
     {"--refuse-id", "33:read"},
     {"--refuse-command", "AT&W"},
     Operation::Compare},
    {"Compare", Op::Compare, {}, {"--refuse-id", "33:read"}, {}, Operation::Compare},
    {"PasswordChange",
     Op::PasswordChange,
     {},
     {"--refuse-command", "AT+WPAR=1,"},
     {"--refuse-command", "AT+WPAR=9995"},
     Operation::PasswordChange},
    {"PinChange",
     Op::PinChange,
     {"--pin", "3069", "--param", "16550=01"},
     {"--refuse-command", "AT+WPAR=16548"},
     {"--refuse-command", "AT&W"},
     Operation::PageWrite},
    {"StatusRefresh", Op::Refresh, {}, {"--refuse-id", "18002:read"}, {}, Operation::PageRefresh},
};

struct Cell {
    const Row* row;
    Ending ending;
    bool boxPumps;  // every box the window shows runs the event loop until the operation could end
};

const char* EndingName(Ending ending) {
    switch (ending) {
        case Ending::Done:
            return "Done";
        case Ending::RefusedItem:
            return "RefusedItem";
        case Ending::RefusedClosing:
            return "RefusedClosing";
        case Ending::NoAnswer:
            return "NoAnswer";
        case Ending::HungUp:
            return "HungUp";
        case Ending::Killed:
            return "Killed";
        case Ending::Cancel:
            return "Cancel";
    }
    return "?";
}

// Where the operation shows a box, so that the link can deliver while it is open.
bool ShowsABox(const Row& row, Ending ending) {
    if (row.op == Op::PasswordChange) {
        return true;  // its success box is open while quitting write mode is still answered
    }
    return ending != Ending::Done && ending != Ending::Cancel;
}

std::vector<Cell> AllCells() {
    std::vector<Cell> cells;
    for (const Row& row : kRows) {
        for (Ending ending : {Ending::Done, Ending::RefusedItem, Ending::RefusedClosing, Ending::NoAnswer,
                              Ending::HungUp, Ending::Killed, Ending::Cancel}) {
            if (ending == Ending::RefusedClosing && row.refuseClosing.empty()) {
                continue;
            }
            cells.push_back({&row, ending, false});
            if (ShowsABox(row, ending)) {
                cells.push_back({&row, ending, true});
            }
        }
    }
    return cells;
}

void PrintTo(const Cell& cell, std::ostream* out) {
    *out << cell.row->name << "/" << EndingName(cell.ending) << (cell.boxPumps ? "/BoxOpen" : "");
}

struct Expected {
    Operation operation;
    Outcome outcome;
    bool operator==(const Expected&) const = default;
};

void PrintTo(const Expected& e, std::ostream* out) {
    *out << OperationName(e.operation) << ":" << OutcomeName(e.outcome);
}

std::vector<Expected> Reports(const std::vector<OperationReport>& reports) {
    std::vector<Expected> out;
    for (const OperationReport& report : reports) {
        out.push_back({report.operation, report.outcome});
    }
    return out;
}

// The operations that check every page first need pages that pass: they hold what a Receive from a
// terminal like this one brought, as when an operator starts.
bool NeedsReceivedPages(const Row& row) {
    return row.op == Op::TransmitBackup || row.op == Op::TransmitPlain || row.op == Op::TransmitVerify ||
           row.op == Op::Compare;
}

// The rig's own terminal serves the Receive; the operation then runs against `terminal`, whose
// commands are counted from the operation's first.
bool PointAt(const Row& row, test::MainWindowRig& rig, const test::SimProcess& terminal) {
    if (!rig.Started() || !terminal.Started() || (NeedsReceivedPages(row) && !rig.Receive())) {
        return false;
    }
    rig.view.reports.clear();
    rig.view.boxes.clear();
    rig.Context().SetPortName(terminal.PtyPath());
    return true;
}

void StartOperation(const Row& row, test::MainWindowRig& rig) {
    MainWindow& window = rig.Window();
    const std::string backups = rig.Folder() + "/backups";
    switch (row.op) {
        case Op::Receive:
            window.OnReceive();
            break;
        case Op::TransmitBackup:
        case Op::TransmitPlain:
        case Op::TransmitVerify:
            window.SetTransmitSafety({row.op == Op::TransmitBackup, row.op == Op::TransmitVerify, backups});
            window.OnTransmit();
            break;
        case Op::Compare:
            window.OnCompare();
            break;
        case Op::PasswordChange:
            rig.Click(PasswordsPage::kDialogId, PasswordsPage::kChangeSoftware);
            rig.Type(PasswordsPage::kDialogId, PasswordsPage::kOldPassword, "1234");
            rig.Type(PasswordsPage::kDialogId, PasswordsPage::kNewPassword, "7315");
            rig.Type(PasswordsPage::kDialogId, PasswordsPage::kConfirmPassword, "7315");
            rig.Click(PasswordsPage::kDialogId, PasswordsPage::kSoftwareConfirm);
            break;
        case Op::PinChange:
            rig.Click(PinPage::kDialogId, PinPage::kPinSetting);
            rig.Type(PinPage::kDialogId, PinPage::kOldPin, "3069");
            rig.Type(PinPage::kDialogId, PinPage::kNewPin, "8152");
            rig.Type(PinPage::kDialogId, PinPage::kConfirmPin, "8152");
            rig.Click(PinPage::kDialogId, PinPage::kChangeConfirm);
            break;
        case Op::Refresh:
            rig.Click(StatusPage::kDialogId, StatusPage::kSignalVerify);
            break;
    }
}

// The number (from the terminal's first) of the command on which silence, a vanished port or Cancel
// lands: one inside the operation's work. A page's refresh sends a single command; a Transmit with
// verify is hit in its read-back, which begins after the first "AT&W" of a clean run.
int FaultCommand(const Row& row) {
    switch (row.op) {
        case Op::Refresh:
            return 1;
        case Op::TransmitVerify: {
            static const int readBack = [&row] {
                test::MainWindowRig rig(row.terminal);
                const test::SimProcess clean(row.terminal);
                if (!PointAt(row, rig, clean)) {
                    return 0;
                }
                StartOperation(row, rig);
                if (!rig.WaitUntilIdle()) {
                    return 0;
                }
                const Lines commands = clean.Commands();
                const auto store = std::find(commands.begin(), commands.end(), "AT&W");
                return store == commands.end() ? 0 : static_cast<int>(store - commands.begin()) + 2;
            }();
            return readBack;
        }
        default:
            return 2;
    }
}

Lines SimOptions(const Row& row, Ending ending, int at) {
    Lines options = row.terminal;
    const auto add = [&options](const Lines& more) {
        options.insert(options.end(), more.begin(), more.end());
    };
    switch (ending) {
        case Ending::Done:
            break;
        case Ending::RefusedItem:
            add(row.refuseItem);
            break;
        case Ending::RefusedClosing:
            add(row.refuseClosing);
            break;
        case Ending::NoAnswer:
            add({"--silent-after", std::to_string(at - 1)});
            break;
        case Ending::HungUp:
            add({"--hangup-after", std::to_string(at - 1)});
            break;
        case Ending::Killed:
            add({"--kill-at", std::to_string(at)});
            break;
        case Ending::Cancel:
            // Held back long enough for Cancel to be pressed while that command waits.
            add({"--late", std::to_string(at) + ":1000"});
            break;
    }
    return options;
}

std::vector<Expected> ExpectedReports(const Row& row, Ending ending) {
    Outcome outcome = Outcome::Done;
    switch (ending) {
        case Ending::Done:
            break;
        case Ending::RefusedItem:
        case Ending::RefusedClosing:
            outcome = Outcome::TerminalRefused;
            break;
        case Ending::NoAnswer:
            outcome = Outcome::NoAnswer;
            break;
        case Ending::HungUp:
        case Ending::Killed:
            outcome = Outcome::PortUnavailable;
            break;
        case Ending::Cancel:
            // A password change runs its three commands to their end: it has no Cancel.
            outcome = row.op == Op::PasswordChange ? Outcome::Done : Outcome::Interrupted;
            break;
    }
    if (row.op == Op::TransmitVerify) {
        if (ending == Ending::RefusedClosing) {
            return {{Operation::Transmit, outcome}};  // the write failed: nothing to read back
        }
        return {{Operation::Transmit, Outcome::Done}, {Operation::Compare, outcome}};
    }
    return {{row.reported, outcome}};
}

// A call sent through the engine's thread comes back to the window behind every message the engine
// posted to it before.
void DeliverWhatTheEnginePosted(test::MainWindowRig& rig) {
    bool back = false;
    rig.Context().CommThread()->PostCall([&rig, &back] { rig.Window().PostCall([&back] { back = true; }); });
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return back; }));
}

class OperationOutcomesE2E : public testing::TestWithParam<Cell> {};

TEST_P(OperationOutcomesE2E, ExactlyOneReportWithTheOutcome) {
    const Row& row = *GetParam().row;
    const Ending ending = GetParam().ending;
    const int at = FaultCommand(row);
    ASSERT_GT(at, 0) << "a clean run found no read-back to place the fault in";
    test::MainWindowRig rig(row.terminal);
    const test::SimProcess terminal(SimOptions(row, ending, at));
    ASSERT_TRUE(PointAt(row, rig, terminal));
    if (ending == Ending::NoAnswer) {
        rig.Context().Timings().responseWatchdog = 1000ms;
    }
    if (GetParam().boxPumps) {
        // A modal box lets the link's messages through until the operation has ended, or until the
        // engine is idle and everything it posted to the window has been handled (a box shown on the
        // way to an end that no message brings).
        rig.view.onBox = [&rig](const test::RecordedBox&) {
            test::ProcessEventsUntil(
                [&] { return !rig.Window().OperationRunning() || !rig.Context().CommBusy(); });
            if (rig.Window().OperationRunning()) {
                DeliverWhatTheEnginePosted(rig);
            }
        };
    }

    StartOperation(row, rig);
    if (ending == Ending::Cancel) {
        ASSERT_TRUE(
            test::ProcessEventsUntil([&] { return terminal.Commands().size() >= static_cast<size_t>(at); }));
        rig.Window().OnCancel();
    }
    ASSERT_TRUE(rig.WaitUntilIdle());

    const std::vector<OperationReport>& reports = rig.view.reports;
    EXPECT_EQ(Reports(reports), ExpectedReports(row, ending))
        << (reports.empty() ? std::string() : reports.back().text);
    if (GetParam().boxPumps) {
        EXPECT_FALSE(rig.view.boxes.empty()) << "no box was open to deliver through";
    }
    // A failure's report carries what the operator was first told about it, not what came after.
    if (!reports.empty() && reports.back().outcome != Outcome::Done) {
        EXPECT_FALSE(reports.back().text.empty());
        const auto failure =
            std::find_if(rig.view.boxes.begin(), rig.view.boxes.end(),
                         [](const test::RecordedBox& box) { return box.type != MB_ICONINFORMATION; });
        if (failure != rig.view.boxes.end()) {
            EXPECT_EQ(reports.back().text, failure->text);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, OperationOutcomesE2E, testing::ValuesIn(AllCells()), [](const auto& info) {
    const Cell& cell = info.param;
    return std::string(cell.row->name) + "_" + EndingName(cell.ending) + (cell.boxPumps ? "_BoxOpen" : "");
});

}  // namespace
}  // namespace oxt
