#pragma once

#include <QObject>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cli/CliOptions.h"
#include "cli/HeadlessMainWindowView.h"
#include "cli/PortResult.h"
#include "platform/Message.h"

namespace oxt {

class Application;
class Console;
class HeadlessLoginView;
class LinkContext;
class LinkRelay;
class LoginController;
class MainWindow;
class MemoryPageSet;
class PageBase;

// One command on one terminal, run by the program's own controllers on the thread's event loop: the
// MainWindow controller with the fifteen pages on in-memory controls, and the login controller, each
// behind a headless view. Its own LinkContext (channel, workers, parameter file, AT log) keeps it apart
// from the sessions of other ports running at the same time.
//
// The steps, each started when the one before has ended:
//   file side (transmit, verify, diff): Open the file, every page checks it; verify and diff also
//     Save it to a temporary file, which is what a Transmit of it would send;
//   login: the password is proven exactly as the login dialog does;
//   firmware: the Status page's version refresh;
//   the operation: Receive, Transmit, or the Passwords page's change;
//   received side (receive, verify, diff): Save after the Receive.
class PortSession final : public QObject, private HeadlessMainWindowView::Listener {
  public:
    struct Secrets {
        std::string password;
        std::string newPassword;  // passwd
        std::string newPasswordConfirmation;
    };

    // label: put in front of this port's lines on standard error (empty with one port).
    PortSession(const CliOptions& options, std::string port, Secrets secrets, Console& console,
                std::string label);
    ~PortSession() override;

    // Begins; the steps run as the event loop delivers their events.
    void Start();
    bool Finished() const { return m_step == Step::Done; }
    const PortResult& Result() const { return m_result; }
    void SetOnFinished(std::function<void()> onFinished) { m_onFinished = std::move(onFinished); }

  private:
    enum class Step { Idle, OpenFile, SaveFileSide, Login, Firmware, Operation, SaveReceived, Done };

    // HeadlessMainWindowView::Listener
    void OnBox(std::string_view text, int type) override;
    void OnPageShown(int index) override;
    void OnControlsEnabled(bool enabled) override;
    void OnWaitHidden() override {}
    std::optional<std::string> OpenPath() override;
    std::optional<std::string> SavePath() override;
    std::optional<std::string> AdminPassword() override;

    void BeginStep(Step step);
    void Later(std::function<void()> action);

    void StartOpenFile();
    void FileOpened();
    void StartSaveFileSide();
    void StartLogin();
    void LoginBox(std::string_view text, int type);
    void LoggedIn();
    void StartFirmware();
    void StartOperation();
    void StartPasswordChange();
    void OnLinkNotification(const Message& m);
    void TaskEnded();
    void StartSaveReceived();
    void ReceivedSaved();
    void Compare();

    // Starts an action of the main window or a page that either starts a task or fails at once; true
    // when a task is running afterwards, else the session has ended with the failure.
    bool StartTask(const std::function<void()>& action, const std::function<bool()>& started);
    void ApplyForwards();
    PortOutcome ImmediateFailure() const;
    std::string PageCaption(int index) const;
    std::string StepFailure() const;

    void Fail(PortOutcome outcome, const std::string& text = {});
    void Finish(PortOutcome outcome);

    const CliOptions& m_options;
    std::string m_port;
    Secrets m_secrets;
    Console& m_console;
    std::string m_label;
    std::function<void()> m_onFinished;

    Step m_step = Step::Idle;
    PortResult m_result;

    // Events of the current step.
    std::vector<std::pair<std::string, int>> m_stepBoxes;
    int m_stepPage = -1;  // the page the step last brought up
    bool m_taskRunning = false;
    bool m_taskFailed = false;
    bool m_taskSilent = false;
    bool m_portLost = false;     // the task was given up because the port went away
    int m_abandonedAtStart = 0;  // the main window's count of given-up tasks when this one began
    bool m_passwordChanged = false;
    bool m_endScheduled = false;

    std::string m_savePath;      // the answer to the next Save dialog
    std::string m_fileSidePath;  // verify, diff: the file as a Transmit of it would send it
    std::string m_receivedPath;  // verify, diff: the terminal's settings as Save writes them
    std::optional<QTemporaryDir> m_tempDir;

    std::unique_ptr<LinkContext> m_context;
    std::unique_ptr<Application> m_application;
    std::unique_ptr<HeadlessMainWindowView> m_view;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<LinkRelay> m_relay;
    std::unique_ptr<MemoryPageSet> m_pages;
    std::unique_ptr<HeadlessLoginView> m_loginView;
    std::unique_ptr<LoginController> m_login;
};

}  // namespace oxt
