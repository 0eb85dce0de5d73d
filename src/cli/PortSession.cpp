#include "cli/PortSession.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/AppSettings.h"
#include "app/Application.h"
#include "app/BackupFolder.h"
#include "app/LoginController.h"
#include "app/MainWindow.h"
#include "app/PageButtons.h"
#include "app/ParameterDiff.h"
#include "app/ShellTexts.h"
#include "cli/CliTexts.h"
#include "cli/Console.h"
#include "cli/HeadlessLoginView.h"
#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "pages/ForwardPage.h"
#include "pages/MemoryPageSet.h"
#include "pages/PasswordsPage.h"
#include "pages/StatusPage.h"
#include "platform/Messages.h"
#include "platform/OutputFile.h"
#include "platform/ProfileDocument.h"

namespace oxt {
namespace {

bool ReadsTerminal(CliCommand command) {
    return command == CliCommand::Receive || command == CliCommand::Verify || command == CliCommand::Diff;
}

bool ReadsFile(CliCommand command) {
    return command == CliCommand::Transmit || command == CliCommand::Verify || command == CliCommand::Diff;
}

}  // namespace

PortSession::PortSession(const CliOptions& options, std::string port, Secrets secrets, Console& console,
                         std::string label, std::string inPath)
    : m_options(options),
      m_port(std::move(port)),
      m_secrets(std::move(secrets)),
      m_console(console),
      m_label(std::move(label)),
      m_inPath(std::move(inPath)) {
    if (m_inPath.empty()) {
        m_inPath = m_options.inPath;
    }
    m_result.port = m_port;
}

PortSession::~PortSession() {
    if (m_mainWindow) {
        m_mainWindow->Shutdown();
    }
    if (m_context) {
        m_context->SetMainWindow(nullptr);
    }
    // The login controller and the pages go before the window and the views they talk to.
    m_login.reset();
    m_pages.reset();
    m_mainWindow.reset();
}

void PortSession::Later(std::function<void()> action) {
    // After the controller that called us has finished handling its event.
    QTimer::singleShot(0, this, std::move(action));
}

void PortSession::BeginStep(Step step) {
    m_step = step;
}

void PortSession::OnOperationEnded(const OperationReport& report) {
    // Taken up after the controller that reported has finished handling its event.
    Later([this, report] { StepEnded(report); });
}

void PortSession::StepEnded(const OperationReport& report) {
    if (m_step == Step::Done) {
        return;
    }
    // No step starts after an interrupt: a step that ended well still ends the session there, except
    // the last one (a Transmit the interrupt came too late to stop, a Save of what was received).
    const bool lastStep =
        m_step == Step::SaveReceived ||
        (m_step == Step::Operation && !ReadsTerminal(m_options.command) && !m_options.verify);
    if (m_interrupted && report.outcome == Outcome::Done && !lastStep) {
        Fail(PortOutcome::Interrupted,
             OperationReport{report.operation, Outcome::Interrupted,
                             std::string(texts::kInterrupted(m_options.language)), -1});
        return;
    }
    // The signal level is only reported: a terminal that will not tell it is still worked on.
    if (m_step == Step::Signal && report.outcome == Outcome::TerminalRefused && !m_interrupted) {
        AfterStatus();
        return;
    }
    if (report.outcome != Outcome::Done) {
        // A Save of what the terminal holds that a page refuses: the parameter file as read stands in.
        if ((m_step == Step::SaveReceived || m_step == Step::SaveBackup) &&
            report.outcome == Outcome::InputRefused && report.page >= 0) {
            SaveAsRead(report);
            return;
        }
        Fail(PortOutcomeOf(report.outcome), report);
        return;
    }
    switch (m_step) {
        case Step::OpenFile:
            FileOpened();
            return;
        case Step::SaveFileSide:
            m_fileUnshown = m_mainWindow->Store().UnshownIds();
            StartLogin();
            return;
        case Step::Login:
            LoggedIn();
            return;
        case Step::Firmware:
            m_result.firmware = m_mainWindow->Store().firmwareVersion;
            if (!m_options.reportPath.empty()) {
                StartSignal();
            } else {
                AfterStatus();
            }
            return;
        case Step::Signal:
            if (const std::string& level = m_mainWindow->Store().Get(StatusPage::kSignalLevelId);
                !level.empty()) {
                m_result.signal = "-" + level;  // in dBm, as the Status page shows it
            }
            AfterStatus();
            return;
        case Step::Backup:
            BeginStep(Step::SaveBackup);
            m_savePath = TempPath("backup.txt");
            StartAction([this] { m_mainWindow->OnSave(); });
            return;
        case Step::SaveBackup:
            BackupSaved();
            return;
        case Step::ReopenFile:
            StartOperation();
            return;
        case Step::VerifyRead:
            StartSaveReceived();
            return;
        case Step::Operation:
            if (m_options.command == CliCommand::Transmit && m_options.verify) {
                StartVerifyRead();
            } else if (ReadsTerminal(m_options.command)) {
                StartSaveReceived();
            } else {
                Finish(PortOutcome::Ok);
            }
            return;
        case Step::SaveReceived:
            ReceivedSaved();
            return;
        default:
            return;
    }
}

void PortSession::Start() {
    m_clock.start();
    m_result.startTime = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    m_context = std::make_unique<LinkContext>(m_options.timing);
    m_application = std::make_unique<Application>(*m_context);
    if (!m_application->Begin()) {
        Fail(PortOutcome::BadInput, m_application->Error());
        return;
    }
    // The pages take their captions and messages from the language when they are created.
    m_context->SetLanguage(m_options.language);
    m_context->Timings().commandGap =
        Timing::ms(m_options.commandGapMs.value_or(m_application->Settings().commandGapMs));
    m_context->SetPortName(m_port);
    m_context->SetBaudText(m_options.baud);

    HeadlessMainWindowView::Listener& listener = *this;
    m_view = std::make_unique<HeadlessMainWindowView>(listener, m_console, m_label);
    m_mainWindow = std::make_unique<MainWindow>(*m_context, *m_view);
    m_pages = std::make_unique<MemoryPageSet>(*m_mainWindow);
    m_mainWindow->SetPages(m_pages->Pages());
    m_mainWindow->OnInitDialog();
    ApplyForwards();

    if (ReadsFile(m_options.command)) {
        StartOpenFile();
    } else {
        StartLogin();
    }
}

// ---- Interrupts ----

void PortSession::Interrupt() {
    if (m_step == Step::Done || m_interrupted) {
        return;
    }
    m_interrupted = true;
    if (m_step == Step::Login && m_login) {
        m_login->Interrupt();
    } else if (m_mainWindow && m_mainWindow->OperationRunning()) {
        m_mainWindow->Interrupt();
    }
    // Otherwise a step that handles files only, or the moment between two steps: the report of that
    // step (or the one already on its way) finds the flag.
}

void PortSession::ReleasePort() {
    if (m_context) {
        m_context->Port().Close();
    }
}

// ---- The file side ----

void PortSession::StartOpenFile() {
    BeginStep(Step::OpenFile);
    const QFileInfo in(QString::fromStdString(m_inPath));
    if (!in.isFile() || in.isSymLink()) {
        // Settings are read without following a link at the file's own name.
        const LocalText& why =
            in.exists() || in.isSymLink() ? cli_texts::kNotRegularFile : cli_texts::kFileMissing;
        Fail(PortOutcome::BadInput, Format(why(m_options.language), m_inPath.c_str()));
        return;
    }
    StartAction([this] { m_mainWindow->OnOpen(); });
}

void PortSession::FileOpened() {
    // Every page checks the file before the port is opened, in page order, as a Transmit would.
    const std::vector<PageBase*> pages = m_pages->Pages();
    const size_t boxesBefore = m_result.messages.size();
    for (size_t i = 0; i < pages.size(); ++i) {
        if (!pages[i]->CheckInput()) {
            OperationReport refused{Operation::OpenFile, Outcome::InputRefused, {}, static_cast<int>(i)};
            if (m_result.messages.size() > boxesBefore) {
                refused.text = m_result.messages.back();
            }
            Fail(PortOutcome::BadInput, refused);
            return;
        }
    }
    if (m_checkOnly) {
        Finish(PortOutcome::Ok);
    } else if (m_options.command == CliCommand::Transmit && !m_options.verify) {
        StartLogin();
    } else {
        StartSaveFileSide();
    }
}

std::string PortSession::TempPath(const char* name) {
    if (!m_tempDir) {
        m_tempDir.emplace();
    }
    return m_tempDir->isValid() ? m_tempDir->filePath(name).toStdString() : std::string();
}

void PortSession::StartSaveFileSide() {
    BeginStep(Step::SaveFileSide);
    m_fileSidePath = TempPath("file-side.txt");
    m_receivedPath = TempPath("terminal-side.txt");
    if (m_fileSidePath.empty()) {
        Fail(PortOutcome::BadInput, "cannot create a temporary folder");
        return;
    }
    m_savePath = m_fileSidePath;
    StartAction([this] { m_mainWindow->OnSave(); });
}

// ---- Login ----

void PortSession::StartLogin() {
    BeginStep(Step::Login);
    HeadlessLoginView::Choices choices{m_port, m_options.baud, m_secrets.password, m_options.language};
    m_loginView = std::make_unique<HeadlessLoginView>(
        choices, [this](std::string_view text, int type) { LoginBox(text, type); },
        [this](const OperationReport& report) { OnOperationEnded(report); });
    AppSettings saved;
    saved.port = m_port;
    saved.baud = m_options.baud;
    saved.language = std::to_string(m_options.language);
    m_login =
        std::make_unique<LoginController>(*m_context, *m_loginView, saved, std::vector<std::string>{m_port});
    m_login->OnInitDialog();
    m_login->OnOk();
}

void PortSession::LoginBox(std::string_view text, int type) {
    m_console.Message(m_label, text);
    OnBox(text, type);
}

void PortSession::LoggedIn() {
    if (!m_application->TakeLogin(*m_login)) {
        Fail(PortOutcome::Refused, OperationReport{Operation::Login, Outcome::TerminalRefused, {}, -1});
        return;
    }
    StartFirmware();
}

// ---- Tasks on the terminal ----

void PortSession::StartAction(const std::function<void()>& action) {
    const int reportsBefore = m_mainWindow->Reports();
    action();
    // Every action starts an operation that reports its end; one that neither runs nor reported
    // would leave the session waiting for ever.
    if (m_step != Step::Done && !m_mainWindow->OperationRunning() &&
        m_mainWindow->Reports() == reportsBefore) {
        Fail(PortOutcome::BadInput,
             OperationReport{Operation::Receive, Outcome::InputRefused, "the operation did not start", -1});
    }
}

void PortSession::StartFirmware() {
    BeginStep(Step::Firmware);
    auto& status = m_pages->Page(StatusPage::kDialogId);
    StartAction([&] { status.OnClicked(StatusPage::kVersionVerify); });
}

void PortSession::StartOperation() {
    BeginStep(Step::Operation);
    switch (m_options.command) {
        case CliCommand::Login:
            Finish(PortOutcome::Ok);
            return;
        case CliCommand::Receive:
        case CliCommand::Verify:
        case CliCommand::Diff:
            StartAction([this] { m_mainWindow->OnReceive(); });
            return;
        case CliCommand::Transmit:
            StartAction([this] { m_mainWindow->OnTransmit(); });
            return;
        case CliCommand::Passwd:
            StartPasswordChange();
            return;
        default:
            Finish(PortOutcome::Ok);
            return;
    }
}

void PortSession::StartPasswordChange() {
    PageBase& page = m_pages->Page(PasswordsPage::kDialogId);
    MemoryControls& controls = m_pages->ControlsOf(PasswordsPage::kDialogId);
    StartAction([&] {
        controls.SetChecked(PasswordsPage::kChangeSoftware, true);
        page.OnClicked(PasswordsPage::kChangeSoftware);
        controls.SetText(PasswordsPage::kOldPassword, m_context->SoftwarePassword());
        controls.SetText(PasswordsPage::kNewPassword, m_secrets.newPassword);
        controls.SetText(PasswordsPage::kConfirmPassword, m_secrets.newPasswordConfirmation);
        page.OnClicked(PasswordsPage::kSoftwareConfirm);
    });
}

void PortSession::StartSignal() {
    BeginStep(Step::Signal);
    auto& status = m_pages->Page(StatusPage::kDialogId);
    StartAction([&] { status.OnClicked(StatusPage::kSignalVerify); });
}

void PortSession::AfterStatus() {
    if (m_options.command == CliCommand::Transmit && !m_options.backupDir.empty()) {
        StartBackup();
    } else {
        StartOperation();
    }
}

// ---- Backup and read back ----

void PortSession::StartBackup() {
    BeginStep(Step::Backup);
    StartAction([this] { m_mainWindow->OnReceive(); });
}

void PortSession::BackupSaved() {
    // The backup is on the disk under its name before the Transmit is started.
    ProfileDocument setting;
    BackupFolder::SaveResult saved{false, m_options.backupDir, {}};
    if (!setting.Load(m_savePath)) {
        saved.error = std::strerror(errno != 0 ? errno : EIO);
    } else {
        const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
        saved = BackupFolder(m_options.backupDir).Save(setting, m_port, m_result.firmware, now);
    }
    if (!saved.ok) {
        const std::string text = Format(cli_texts::kCannotWrite(m_options.language),
                                        OutputFile::FullPath(saved.path).c_str(), saved.error.c_str());
        m_console.Message(m_label, text);
        Fail(PortOutcome::FileError, OperationReport{Operation::SaveFile, Outcome::FileError, text, -1});
        return;
    }
    m_result.backupPath = saved.path;
    m_console.Message(m_label,
                      Format(cli_texts::kBackupSaved(m_options.language), m_result.backupPath.c_str()));
    // The Receive replaced the setting the pages held: the file is taken up again for the Transmit.
    BeginStep(Step::ReopenFile);
    StartAction([this] { m_mainWindow->OnOpen(); });
}

void PortSession::StartVerifyRead() {
    BeginStep(Step::VerifyRead);
    StartAction([this] { m_mainWindow->OnReceive(); });
}

// ---- The received side ----

void PortSession::StartSaveReceived() {
    BeginStep(Step::SaveReceived);
    m_savePath = m_receivedPath;
    m_terminalUnshown = m_mainWindow->Store().UnshownIds();
    if (m_options.command == CliCommand::Receive) {
        if (const std::string warning =
                ParameterDiff::UnshownWarning(m_mainWindow->Store(), m_terminalUnshown, m_options.language);
            !warning.empty()) {
            m_console.Message(m_label, warning);
            m_result.warnings.push_back(warning);
        }
        // The pages are saved beside the program's own files first; the output is then written whole
        // or not at all, and a failure names its full path and the system's reason.
        m_outPath = OutputPathFor(m_options.outPath, m_port);
        m_savePath = TempPath("received.txt");
        if (m_savePath.empty()) {
            Fail(PortOutcome::FileError, "cannot create a temporary folder");
            return;
        }
    }
    StartAction([this] { m_mainWindow->OnSave(); });
}

void PortSession::SaveAsRead(const OperationReport& refused) {
    // A page refuses what the terminal holds: the parameter file as read stands in for it.
    ProfileDocument asRead;
    if (!asRead.Load(m_context->ParameterFilePath()) || !asRead.Save(m_savePath)) {
        const int error = errno;
        Fail(PortOutcome::FileError, OperationReport{Operation::SaveFile, Outcome::FileError,
                                                     Format(cli_texts::kCannotWrite(m_options.language),
                                                            m_savePath.c_str(), std::strerror(error)),
                                                     -1});
        return;
    }
    const std::string warning =
        Format(cli_texts::kPageRefusesReceived(m_options.language), PageCaption(refused.page).c_str(),
               (m_step == Step::SaveReceived && !m_outPath.empty() ? m_outPath : m_savePath).c_str());
    m_console.Message(m_label, warning);
    m_result.warnings.push_back(warning);
    if (m_step == Step::SaveBackup) {
        BackupSaved();
        return;
    }
    ReceivedSaved();
}

void PortSession::ReceivedSaved() {
    if (m_options.command == CliCommand::Receive) {
        std::ifstream saved(m_savePath, std::ios::binary);
        std::ostringstream text;
        text << saved.rdbuf();
        errno = 0;
        // The setting holds passwords and PINs: the output is the owner's only, as the program's files.
        if (!saved || !OutputFile::Write(m_outPath, text.str(), FileAccess::kOwnerOnly)) {
            const std::string failure =
                Format(cli_texts::kCannotWrite(m_options.language), OutputFile::FullPath(m_outPath).c_str(),
                       std::strerror(errno != 0 ? errno : EIO));
            Fail(PortOutcome::FileError, failure);
            return;
        }
        m_result.outputPath = m_outPath;
        Finish(PortOutcome::Ok);
        return;
    }
    Compare();
}

void PortSession::Compare() {
    ProfileDocument terminal;
    ProfileDocument file;
    if (!terminal.Load(m_receivedPath) || !file.Load(m_fileSidePath)) {
        const int error = errno;
        Fail(PortOutcome::FileError, OperationReport{Operation::SaveFile, Outcome::FileError,
                                                     Format(cli_texts::kCannotRead(m_options.language),
                                                            m_receivedPath.c_str(), std::strerror(error)),
                                                     -1});
        return;
    }
    m_result.compared = true;
    m_result.differences =
        ParameterDiff::Compare(terminal, file, m_options.language, m_terminalUnshown, m_fileUnshown);
    if (m_options.command == CliCommand::Transmit) {
        m_result.verify = m_result.differences.empty() ? VerifyResult::Passed : VerifyResult::Failed;
    }
    if (!m_result.differences.empty()) {
        // diff lists them all and ends with status 1, as diff(1) does; verify names the first.
        if (m_options.command != CliCommand::Diff) {
            m_result.failure = ParameterDiff::Describe(m_result.differences.front(), m_options.language);
            m_result.failurePage = m_result.differences.front().page;
        }
        Finish(PortOutcome::Differs);
        return;
    }
    Finish(PortOutcome::Ok);
}

// ---- The view's events ----

void PortSession::OnBox(std::string_view text, int /*type*/) {
    if (!HoldsTextsBack()) {
        m_result.messages.emplace_back(text);
    }
}

bool PortSession::HoldsTextsBack() const {
    // Saves into the session's temporary folder are steps of this program's own: their texts name a
    // file the operator never sees, and their success is not the output's. The session says itself
    // what became of the operator's files.
    return m_step == Step::SaveReceived || m_step == Step::SaveBackup || m_step == Step::SaveFileSide;
}

std::optional<std::string> PortSession::OpenPath() {
    return m_inPath;
}

std::optional<std::string> PortSession::SavePath() {
    return m_savePath;
}

std::optional<std::string> PortSession::AdminPassword() {
    return m_secrets.password;
}

// ---- Helpers ----

void PortSession::ApplyForwards() {
    // The Forward page takes part (reads on Receive, writes on Transmit) only while its master box is
    // ticked; --forwards ticks it as the operator would.
    if (!m_options.forwards) {
        return;
    }
    m_pages->ControlsOf(ForwardPage::kDialogId).SetChecked(ForwardPage::kMasterBox, true);
    m_pages->Page(ForwardPage::kDialogId).OnClicked(ForwardPage::kMasterBox);
}

std::string PortSession::PageCaption(int index) const {
    if (index < 0 || index >= static_cast<int>(kPageCount)) {
        return {};
    }
    return std::string(PageRows()[static_cast<size_t>(index)].caption(m_options.language));
}

void PortSession::Fail(PortOutcome outcome, const OperationReport& report) {
    if (m_result.failure.empty()) {
        m_result.failure = report.text;
        if (m_result.failure.empty() && report.page >= 0) {
            m_result.failure = cli_texts::kPageRefusesSilently(m_options.language);
        }
        if (outcome == PortOutcome::PortUnavailable && m_context) {
            const std::string& reason = m_context->Port().LastError().text;
            if (!reason.empty() && m_result.failure.find(reason) == std::string::npos) {
                m_console.Message(m_label, reason);
                m_result.failure += m_result.failure.empty() ? reason : " (" + reason + ")";
            }
        }
        m_result.failurePage = PageCaption(report.page);
    }
    Finish(outcome);
}

void PortSession::Fail(PortOutcome outcome, const std::string& text) {
    if (!text.empty()) {
        m_console.Message(m_label, text);
        m_result.messages.push_back(text);
    }
    Fail(outcome, OperationReport{Operation::Receive, Outcome::InputRefused, text, -1});
}

void PortSession::Finish(PortOutcome outcome) {
    if (m_step == Step::Done) {
        return;
    }
    m_step = Step::Done;
    m_result.outcome = outcome;
    if (m_context) {
        if (const auto failure = m_context->TakeLogFailure()) {
            const std::string warning =
                Format(kAtLogNotWritten(m_options.language), OutputFile::FullPath(failure->path).c_str(),
                       std::strerror(failure->error));
            m_console.Message(m_label, warning);
            m_result.warnings.push_back(warning);
        }
    }
    m_result.durationSeconds = static_cast<double>(m_clock.elapsed()) / 1000.0;
    if (m_mainWindow) {
        m_mainWindow->Shutdown();
    }
    m_console.ClearProgress(m_label);
    if (m_onFinished) {
        Later(m_onFinished);
    }
}

}  // namespace oxt
