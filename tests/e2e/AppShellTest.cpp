/*
 * Runs the login controller and the main window end to end against a simulated terminal process.
 * The fixtures start the simulator with options that shape its answers, then build the controller
 * on a LinkContext with shortened timings. They pump the Qt event loop until the recording view or
 * the link reaches the awaited state. Each test then checks the message boxes, wait texts,
 * parameter store and page controls. It also checks the exact AT commands the simulator logged.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "app/LoginController.h"
#include "app/MainWindow.h"
#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "pages/ForbidsOutgoingPage.h"
#include "pages/MemoryPageSet.h"
#include "platform/Messages.h"
#include "platform/ProfileDocument.h"
#include "support/EventLoop.h"
#include "support/RecordingViews.h"
#include "support/SimProcess.h"
#include "support/TestCommandGap.h"

// The application shell (login and main window) against the simulated terminal over a real
// pseudo-terminal, with recording views in place of the dialogs.
namespace oxt {
namespace {

using namespace std::chrono_literals;

// Production timings, with the pacing cut short so that a full Receive takes a moment.
Timing FastTiming() {
    Timing t;
    // The watchdog and login timer keep values long enough for a simulator that answers. A test
    // that needs a timeout lowers the watchdog itself, as ASilentTerminalEndsInOvertime does with
    // 500 ms.
    t.responseWatchdog = 3000ms;
    t.loginTimer = 500ms;
    t.commandGap = test::TestCommandGap(1ms);
    t.beforeStoreNoAt = 10ms;
    t.beforeStoreAfterAt = 10ms;
    t.afterPinLock = 10ms;
    t.closeSettle = 0ms;
    return t;
}

// ---- Login ----

class LoginE2E : public testing::Test {
  protected:
    // OnInitDialog fills the view's port list and selects the saved port, so it must run before
    // any OnOk. The assertion proves the simulator's pseudo-terminal was the port chosen.
    void Start(std::vector<std::string> simArgs = {}) {
        sim = std::make_unique<test::SimProcess>(std::move(simArgs));
        ASSERT_TRUE(sim->Started());
        AppSettings saved;
        saved.port = sim->PtyPath();
        login = std::make_unique<LoginController>(context, view, saved, std::vector<std::string>{});
        login->OnInitDialog();
        ASSERT_EQ(view.ports.at(static_cast<size_t>(view.port)), sim->PtyPath());
    }

    // Members are destroyed in reverse order, so the controller goes before the view and the
    // context it was built on.
    LinkContext context{FastTiming()};
    test::RecordingLoginView view;
    std::unique_ptr<test::SimProcess> sim;
    std::unique_ptr<LoginController> login;
};

TEST_F(LoginE2E, TheTerminalAcceptsTheSoftwarePassword) {
    // The simulator is asked to send an unsolicited +CPIN line, and login must still succeed.
    Start({"--unsolicited", "1:+CPIN: READY"});
    view.password = "1234";
    login->OnOk();
    // The wait also stops on a message box, so a failed login reports that box's text at once
    // instead of running out of time.
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return view.closedWithOk || !view.boxes.empty(); }));
    EXPECT_TRUE(view.closedWithOk) << view.LastBox();
    EXPECT_TRUE(login->LoggedIn());
    EXPECT_FALSE(context.Port().IsOpen());
    // The write access the check opened is closed at once.
    EXPECT_EQ(sim->Commands(), (std::vector<std::string>{"AT+WPAR=9996,\"1234\"", "AT+WPAR=9995"}));
    const auto transcript = sim->Transcript();
    EXPECT_TRUE(std::any_of(transcript.begin(), transcript.end(), [](const test::TranscriptEntry& e) {
        return e.direction == '<' && e.text == std::string(1, '\0');
    })) << "the NUL byte after the CR reached the terminal";
}

TEST_F(LoginE2E, TheTerminalRefusesAWrongPasswordInEachLanguage) {
    Start();
    // Indexed by the language value: 0 English, 1 Portuguese, 2 Spanish.
    const char* expected[] = {"ERROR:Software Password invalid!", "Erro: Senha inválida!",
                              "Error: Contraseña no válida!"};
    for (int language = 0; language < 3; ++language) {
        // Boxes are cleared each round, so the wait below needs this round's box and not the
        // previous one.
        view.boxes.clear();
        view.language = language;
        view.password = "4321";
        login->OnOk();
        ASSERT_TRUE(test::ProcessEventsUntil([&] { return !view.boxes.empty(); }));
        EXPECT_EQ(view.LastBox(), expected[language]);
        EXPECT_FALSE(login->LoggedIn());
        EXPECT_FALSE(view.closedWithOk);
        EXPECT_FALSE(context.Port().IsOpen());
    }
    // The dialog stays for another try.
    view.password = "1234";
    login->OnOk();
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return view.closedWithOk; }));
}

TEST_F(LoginE2E, ASilentTerminalTimesOut) {
    Start({"--silent-after", "0"});
    view.password = "1234";
    login->OnOk();
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !view.boxes.empty(); }));
    EXPECT_EQ(view.LastBox(), "Error: Timeout, check the COM Port!");
    EXPECT_FALSE(login->LoggedIn());
    EXPECT_FALSE(context.Port().IsOpen());
}

TEST_F(LoginE2E, ShortOrLongPasswordsNeverReachTheTerminal) {
    Start();
    // Three and thirteen characters lie just outside the 4 to 12 range. The check is made inside
    // OnOk before any port opens, so no event pumping is needed before reading the box.
    for (const char* password : {"123", "1234567890123"}) {
        view.boxes.clear();
        view.password = password;
        login->OnOk();
        EXPECT_EQ(view.LastBox(), "Error: The Software Password must be between 4 and 12 characters!");
        EXPECT_FALSE(context.Port().IsOpen());
    }
    view.password = "1234";
    login->OnOk();
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return view.closedWithOk; }));
    EXPECT_EQ(sim->Commands(), (std::vector<std::string>{"AT+WPAR=9996,\"1234\"", "AT+WPAR=9995"}))
        << "only the valid password was sent";
}

// ---- Main window ----

// Forwards the four operations to a real page and counts them.
class CountingPage final : public PageBase {
  public:
    // Built on the inner page's controls, so both pages see one set of controls. DialogId and
    // Template are forwarded, so the main window treats the wrapper as the real page.
    CountingPage(PageHost& host, PageBase& inner) : PageBase(host, inner.Ctl()), m_inner(inner) {}
    int DialogId() const override { return m_inner.DialogId(); }
    const PageTemplate& Template() const override { return m_inner.Template(); }
    bool CheckInput() override { return m_inner.CheckInput(); }
    void SaveToStore() override {
        ++saves;
        m_inner.SaveToStore();
    }
    void AddReadIds(ReadLists& lists) override {
        ++adds;
        m_inner.AddReadIds(lists);
    }
    void LoadFromStore() override {
        ++loads;
        m_inner.LoadFromStore();
    }
    int saves = 0, adds = 0, loads = 0;

  private:
    PageBase& m_inner;
};

class MainWindowE2E : public testing::Test {
  protected:
    // The context gets its folders, port and password before the window is built on it. SetPages
    // must precede OnInitDialog.
    void Start(std::vector<std::string> simArgs = {}, Timing timing = FastTiming()) {
        ASSERT_TRUE(folder.isValid());
        sim = std::make_unique<test::SimProcess>(std::move(simArgs));
        ASSERT_TRUE(sim->Started());
        context = std::make_unique<LinkContext>(timing);
        context->SetProgramFolder(folder.path().toStdString());
        context->SetLogFolder(folder.path().toStdString());
        context->SetPortName(sim->PtyPath());
        context->SetSoftwarePassword("1234");
        window = std::make_unique<MainWindow>(*context, view);
        pageSet = std::make_unique<MemoryPageSet>(*window);
        std::vector<PageBase*> pages;
        // Only the counting wrappers reach the window, so every call the window makes to a page
        // passes through a counter.
        for (PageBase* page : pageSet->Pages()) {
            counting.push_back(std::make_unique<CountingPage>(*window, *page));
            pages.push_back(counting.back().get());
        }
        window->SetPages(pages);
        window->OnInitDialog();
    }

    void TearDown() override {
        if (window) {
            // Shutdown runs while the context and simulator still exist, since the fixture's
            // members are destroyed only after TearDown.
            window->Shutdown();
        }
    }

    // Waits until the operation has ended: controls unlocked and the link idle.
    bool WaitForEnd() {
        // All three conditions are checked, because the controls, the link and the wait window
        // each clear at their own moment.
        return test::ProcessEventsUntil(
            [&] { return !window->ControlsLocked() && !context->CommBusy() && !view.waitShown; }, 30000ms);
    }

    // Loads every page from the terminal, as an operator does before changing anything; returns the
    // number of commands the terminal has received so far.
    size_t ReceiveFirst() {
        window->OnReceive();
        EXPECT_TRUE(WaitForEnd());
        EXPECT_TRUE(view.boxes.empty()) << view.LastBox();
        return sim->Commands().size();
    }

    MemoryControls& Forbids() { return pageSet->ControlsOf(ForbidsOutgoingPage::kDialogId); }

    QTemporaryDir folder;
    std::unique_ptr<test::SimProcess> sim;
    std::unique_ptr<LinkContext> context;
    test::RecordingMainView view;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MemoryPageSet> pageSet;
    std::vector<std::unique_ptr<CountingPage>> counting;
};

TEST_F(MainWindowE2E, ReceiveFillsTheStoreAndReloadsEveryPage) {
    // The simulator starts with three parameters set. Every page must be read and reloaded exactly
    // once, and unset parameters come back as "00".
    Start({"--param", "33=01", "--param", "35=01", "--param", "3002=5551234"});
    window->OnReceive();
    EXPECT_TRUE(window->ControlsLocked());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(view.boxes.empty()) << view.LastBox();
    EXPECT_EQ(view.waitTexts.back(), "Read parameter success!");
    EXPECT_TRUE(view.SawWaitText("Reading parameter 2 ..."));
    // The total falls back to 0 when the wait window is put away after the operation.
    EXPECT_EQ(view.progressTotal, 0) << "the bar is put away with the wait window";

    EXPECT_EQ(window->Store().Get(33), "01");
    EXPECT_EQ(window->Store().Get(5), "00");
    EXPECT_EQ(window->Store().Get(3002), "5551234");
    EXPECT_TRUE(window->Store().loaded);
    for (const auto& page : counting) {
        EXPECT_EQ(page->adds, 1) << page->DialogId();
        EXPECT_EQ(page->loads, 1) << page->DialogId();
    }
    EXPECT_TRUE(Forbids().IsChecked(ForbidsOutgoingPage::kLocalBlock));
    EXPECT_TRUE(Forbids().IsChecked(ForbidsOutgoingPage::kInternationalBlock));
    EXPECT_FALSE(Forbids().IsChecked(ForbidsOutgoingPage::kLongDistanceBlock));
    EXPECT_FALSE(context->Port().IsOpen());
    EXPECT_FALSE(window->PortInUse());

    const auto commands = sim->Commands();
    EXPECT_TRUE(std::find(commands.begin(), commands.end(), "AT+RPAR=33") != commands.end());
    EXPECT_TRUE(std::find(commands.begin(), commands.end(), "AT+RPAR=17599") != commands.end());
}

TEST_F(MainWindowE2E, TransmitWritesWhatThePagesSaved) {
    Start();
    const size_t received = ReceiveFirst();
    // Counted after the Receive, so only the saves made by the Transmit are compared below.
    std::vector<int> savesBefore;
    for (const auto& page : counting) {
        savesBefore.push_back(page->saves);
    }
    Forbids().SetChecked(ForbidsOutgoingPage::kLocalBlock, true);
    Forbids().SetChecked(ForbidsOutgoingPage::kInternationalBlock, true);
    window->OnTransmit();
    EXPECT_TRUE(window->ControlsLocked());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(view.boxes.empty()) << view.LastBox();
    EXPECT_EQ(view.waitTexts.back(), "Save AT command success!");
    for (size_t i = 0; i < counting.size(); ++i) {
        EXPECT_EQ(counting[i]->saves, savesBefore[i] + 1) << "once per Transmit";
    }

    const auto state = sim->State();
    EXPECT_EQ(state.at("param.33"), "01");
    EXPECT_EQ(state.at("param.35"), "01");
    EXPECT_EQ(state.at("param.5"), "00");
    const auto all = sim->Commands();
    // Only the commands sent after the Receive belong to the Transmit.
    const std::vector<std::string> commands(all.begin() + static_cast<long>(received), all.end());
    ASSERT_GE(commands.size(), 5u);
    // The Transmit opens with the software password and first writes parameter 33. It ends with
    // the three closing commands in this order.
    EXPECT_EQ(commands.front(), "AT+WPAR=9996,\"1234\"");
    EXPECT_EQ(commands[1], "AT+WPAR=33,\"01\"");
    EXPECT_EQ(commands[commands.size() - 3], "AT+WPAR=9999");
    EXPECT_EQ(commands[commands.size() - 2], "AT+WPAR=9995");
    EXPECT_EQ(commands.back(), "AT&W");
    // The port closes only after the operation has ended, so it is awaited rather than checked at
    // once.
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !context->Port().IsOpen(); }));
}

TEST_F(MainWindowE2E, ARefusedParameterIsNamedAndItsPageComesUp) {
    Start({"--refuse-id", "35:write"});
    ReceiveFirst();
    // A different page is shown first, so the check below proves that the refusal itself brings
    // the Forbids page up.
    window->OnPageButton(1382);  // Hot Line
    window->OnTransmit();
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].text,
              "Error: Fail to write parameter [3].Error Enable International Call Block!");
    EXPECT_EQ(view.shownPages.back(), 2) << "Forbids(Outgoing calls) comes up";
    EXPECT_EQ(view.pageTitle, "Forbids(Outgoing calls)");
    const auto commands = sim->Commands();
    EXPECT_EQ(commands.back(), "AT&W") << "write access is still closed properly";
}

TEST_F(MainWindowE2E, ASilentTerminalEndsInOvertime) {
    Timing timing = FastTiming();
    // The watchdog is lowered so that the simulator, which stops answering partway, ends the
    // Receive quickly.
    timing.responseWatchdog = 500ms;
    Start({"--silent-after", "5"}, timing);
    window->OnReceive();
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !view.boxes.empty(); }, 30000ms));
    EXPECT_EQ(view.LastBox(), "Error:Overtime!");
    EXPECT_FALSE(window->ControlsLocked());
    EXPECT_FALSE(view.waitShown);
    EXPECT_FALSE(context->Port().IsOpen());
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !context->CommBusy(); }));

    // The link takes the next operation, here on a terminal that answers.
    sim = std::make_unique<test::SimProcess>();
    ASSERT_TRUE(sim->Started());
    context->SetPortName(sim->PtyPath());
    view.boxes.clear();
    window->OnReceive();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(view.boxes.empty()) << view.LastBox();
    EXPECT_EQ(view.waitTexts.back(), "Read parameter success!");
}

TEST_F(MainWindowE2E, ExitIsIgnoredWhileATaskRuns) {
    Start({"--silent-after", "3"});
    window->OnReceive();
    // Exit is tried only once the link is busy, so it lands in the middle of the task.
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return context->CommBusy(); }));
    window->OnExit();
    EXPECT_FALSE(view.closed);
    EXPECT_FALSE(window->CanClose());

    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !view.boxes.empty(); }, 30000ms));
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !context->CommBusy(); }));
    window->OnExit();
    EXPECT_TRUE(view.closed);
}

TEST_F(MainWindowE2E, PasswordChangeClosesThePortWhenTheTaskHasEnded) {
    Start();
    // What the Passwords page does: open the port, set the new password, submit the task.
    ASSERT_TRUE(window->OpenPort());
    window->SetNewPasswords("5678", "5678");
    window->SubmitTask(TASK_MODIFY_PASSWORD);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !view.boxes.empty(); }));
    EXPECT_EQ(view.LastBox(), "Successfully changed password!");
    // The port is awaited until closed, and the box count shows that closing it raised no second
    // message.
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !context->CommBusy() && !context->Port().IsOpen(); }));
    EXPECT_EQ(view.boxes.size(), 1u) << view.LastBox();
    EXPECT_EQ(context->SoftwarePassword(), "5678");
    EXPECT_EQ(sim->State().at("software_password"), "5678");
    EXPECT_EQ(sim->Commands().back(), "AT+WPAR=9995")
        << "quit write mode was answered before the port closed";
}

TEST_F(MainWindowE2E, SaveAndOpenRoundTripAScriptFile) {
    Start();
    const size_t received = ReceiveFirst();
    const std::string path = folder.path().toStdString() + "/terminals.txt";
    Forbids().SetChecked(ForbidsOutgoingPage::kLocalBlock, true);
    view.nextPath = path;
    window->OnSave();
    // Delivers the events already posted, so the wait text is set before it is read. Save and Open
    // never start a link task.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view.waitText, "Successfully exported to script file [terminals.txt]!");

    Forbids().SetChecked(ForbidsOutgoingPage::kLocalBlock, false);
    view.nextPath = path;
    window->OnOpen();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view.waitText, "Successfully imported from script file [terminals.txt]!");
    EXPECT_TRUE(Forbids().IsChecked(ForbidsOutgoingPage::kLocalBlock));
    EXPECT_TRUE(view.boxes.empty()) << view.LastBox();
    EXPECT_FALSE(window->ControlsLocked());
    EXPECT_EQ(sim->Commands().size(), received) << "script files never touch the terminal";

    // A read-only file of the same name is replaced.
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(path), QFileDevice::ReadOwner));
    Forbids().SetChecked(ForbidsOutgoingPage::kLocalBlock, false);
    view.nextPath = path;
    window->OnSave();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(view.boxes.empty()) << view.LastBox();
    ProfileDocument file;
    ASSERT_TRUE(file.Load(path));
    EXPECT_EQ(file.GetString("PARA", "33"), "00");
}

}  // namespace
}  // namespace oxt
