#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/HeadlessMainWindowView.h"
#include "cli/PortResult.h"
#include "platform/Message.h"

namespace oxt {

class Application;
class Console;
class HeadlessLoginView;
class LinkContext;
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
//   firmware: the Status page's version refresh, and with --report its signal level refresh;
//   backup (transmit --backup): a Receive, saved into the backup folder, then the file opened again;
//   the operation: Receive, Transmit, or the Passwords page's change;
//   read back (transmit --verify): a Receive;
//   received side (receive, verify, diff, transmit --verify): Save after the Receive.
class PortSession final : public QObject, private HeadlessMainWindowView::Listener {
  public:
    struct Secrets {
        std::string password;
        std::string newPassword;  // passwd
        std::string newPasswordConfirmation;
    };

    // label: put in front of this port's lines on standard error (empty with one port).
    // inPath: the setting file of this port (transmit --units); empty: the options' --in file.
    PortSession(const CliOptions& options, std::string port, Secrets secrets, Console& console,
                std::string label, std::string inPath = {});
    ~PortSession() override;

    // Begins; the steps run as the event loop delivers their events.
    void Start();
    // Only the file side: the session ends after every page has checked the file, before the login.
    void SetCheckOnly() { m_checkOnly = true; }
    bool Finished() const { return m_step == Step::Done; }
    const PortResult& Result() const { return m_result; }
    void SetOnFinished(std::function<void()> onFinished) { m_onFinished = std::move(onFinished); }
    // Told to stop (a signal): the step that runs on the terminal is interrupted (a Transmit after the
    // item in progress, with the closing commands; a Receive, the login or the firmware read at once,
    // the port closed) and no further step starts, so a Receive writes no output. A step that only
    // reads or writes the operator's files runs to its end first. The session ends as Interrupted
    // unless the operation had already done everything.
    void Interrupt();
    // Told to stop again, just before the program ends at once: the port is closed now, whatever runs
    // on it, so that its exclusive mode and lock go with it.
    void ReleasePort();

  private:
    enum class Step {
        Idle,
        OpenFile,
        SaveFileSide,
        Login,
        Firmware,
        Signal,
        Backup,
        SaveBackup,
        ReopenFile,
        Operation,
        VerifyRead,
        SaveReceived,
        Done
    };

    // HeadlessMainWindowView::Listener
    void OnBox(std::string_view text, int type) override;
    bool HoldsTextsBack() const override;
    void OnPageShown(int /*index*/) override {}
    void OnControlsEnabled(bool /*enabled*/) override {}
    void OnWaitHidden() override {}
    void OnOperationEnded(const OperationReport& report) override;
    std::optional<std::string> OpenPath() override;
    std::optional<std::string> SavePath() override;
    std::optional<std::string> AdminPassword() override;

    void BeginStep(Step step);
    void Later(std::function<void()> action);
    // The main window's or the login's report of the step's operation decides what comes next.
    void StepEnded(const OperationReport& report);

    void StartOpenFile();
    void FileOpened();
    void StartSaveFileSide();
    void StartLogin();
    void LoginBox(std::string_view text, int type);
    void LoggedIn();
    void StartFirmware();
    void StartOperation();
    void StartPasswordChange();
    void StartSignal();
    // After the firmware (and, for a report, the signal level) was read.
    void AfterStatus();
    void StartBackup();
    void BackupSaved();
    void StartVerifyRead();
    void StartSaveReceived();
    void SaveAsRead(const OperationReport& refused);
    void ReceivedSaved();
    void Compare();

    // Runs an action of the main window or a page, whose operation reports its end.
    void StartAction(const std::function<void()>& action);
    void ApplyForwards();
    std::string PageCaption(int index) const;

    void Fail(PortOutcome outcome, const OperationReport& report);
    void Fail(PortOutcome outcome, const std::string& text);
    void Finish(PortOutcome outcome);

    const CliOptions& m_options;
    std::string m_port;
    Secrets m_secrets;
    Console& m_console;
    std::string m_label;
    std::string m_inPath;
    std::function<void()> m_onFinished;
    bool m_checkOnly = false;
    QElapsedTimer m_clock;

    Step m_step = Step::Idle;
    PortResult m_result;
    bool m_interrupted = false;

    std::string m_savePath;              // the answer to the next Save dialog
    std::string m_outPath;               // receive: the output file, written once the Save is done
    std::string m_fileSidePath;          // verify, diff: the file as a Transmit of it would send it
    std::string m_receivedPath;          // verify, diff: the terminal's settings as Save writes them
    std::vector<int> m_fileUnshown;      // the file side's values no page can show
    std::vector<int> m_terminalUnshown;  // the terminal side's
    std::optional<QTemporaryDir> m_tempDir;
    // The temporary folder's file of that name; empty when the folder cannot be made.
    std::string TempPath(const char* name);

    std::unique_ptr<LinkContext> m_context;
    std::unique_ptr<Application> m_application;
    std::unique_ptr<HeadlessMainWindowView> m_view;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<MemoryPageSet> m_pages;
    std::unique_ptr<HeadlessLoginView> m_loginView;
    std::unique_ptr<LoginController> m_login;
};

}  // namespace oxt
