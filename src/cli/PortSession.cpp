#include "cli/PortSession.h"

#include <QFileInfo>
#include <QTimer>

#include "app/AppSettings.h"
#include "app/Application.h"
#include "app/LoginController.h"
#include "app/MainWindow.h"
#include "app/PageTable.h"
#include "app/ShellTexts.h"
#include "cli/CliTexts.h"
#include "cli/Console.h"
#include "cli/HeadlessLoginView.h"
#include "cli/LinkRelay.h"
#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "pages/ForwardPage.h"
#include "pages/MemoryPageSet.h"
#include "pages/PasswordsPage.h"
#include "pages/StatusPage.h"
#include "platform/Messages.h"
#include "platform/ProfileDocument.h"

namespace oxt {
namespace {

bool ReadsTerminal(CliCommand command) {
    return command == CliCommand::Receive || command == CliCommand::Verify || command == CliCommand::Diff;
}

bool ReadsFile(CliCommand command) {
    return command == CliCommand::Transmit || command == CliCommand::Verify || command == CliCommand::Diff;
}

bool IsResultNotification(uint32_t msg) {
    switch (msg) {
        case WM_READ_PARA_ERR_NOTIFY:
        case WM_READ_PARA_SUCCESS_NOTIFY:
        case WM_WRITE_PARA_ERR_NOTIFY:
        case WM_WRITE_PARA_SUCCESS_NOTIFY:
        case WM_MODIFY_PASSWORD_ERR_NOTIFY:
        case WM_MODIFY_PASSWORD_SUCCESS_NOTIFY:
            return true;
        default:
            return false;
    }
}

}  // namespace

PortSession::PortSession(const CliOptions& options, std::string port, Secrets secrets, Console& console,
                         std::string label)
    : m_options(options),
      m_port(std::move(port)),
      m_secrets(std::move(secrets)),
      m_console(console),
      m_label(std::move(label)) {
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
    m_relay.reset();
    m_mainWindow.reset();
}

void PortSession::Later(std::function<void()> action) {
    // After the controller that called us has finished handling its event.
    QTimer::singleShot(0, this, std::move(action));
}

void PortSession::BeginStep(Step step) {
    m_step = step;
    m_stepBoxes.clear();
    m_stepPage = -1;
}

void PortSession::Start() {
    m_context = std::make_unique<LinkContext>(m_options.timing);
    m_application = std::make_unique<Application>(*m_context);
    if (!m_application->Begin()) {
        Fail(PortOutcome::BadInput, m_application->Error());
        return;
    }
    // The pages take their captions and messages from the language when they are created.
    m_context->SetLanguage(m_options.language);
    m_context->SetPortName(m_port);
    m_context->SetBaudText(m_options.baud);

    HeadlessMainWindowView::Listener& listener = *this;
    m_view = std::make_unique<HeadlessMainWindowView>(listener, m_console, m_label);
    m_mainWindow = std::make_unique<MainWindow>(*m_context, *m_view);
    m_relay = std::make_unique<LinkRelay>(*m_mainWindow, [this](const Message& m) { OnLinkNotification(m); });
    m_context->SetMainWindow(m_relay.get());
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

// ---- The file side ----

void PortSession::StartOpenFile() {
    BeginStep(Step::OpenFile);
    if (!QFileInfo(QString::fromStdString(m_options.inPath)).isFile()) {
        Fail(PortOutcome::BadInput,
             Format(cli_texts::kFileMissing(m_options.language), m_options.inPath.c_str()));
        return;
    }
    m_mainWindow->OnOpen();
}

void PortSession::FileOpened() {
    if (!m_stepBoxes.empty()) {
        Fail(PortOutcome::BadInput);  // a file without settings
        return;
    }
    // Every page checks the file before the port is opened, in page order, as a Transmit would.
    const std::vector<PageBase*> pages = m_pages->Pages();
    for (size_t i = 0; i < pages.size(); ++i) {
        if (!pages[i]->CheckInput()) {
            m_stepPage = static_cast<int>(i);
            Fail(PortOutcome::BadInput);
            return;
        }
    }
    if (m_options.command == CliCommand::Transmit) {
        StartLogin();
    } else {
        StartSaveFileSide();
    }
}

void PortSession::StartSaveFileSide() {
    BeginStep(Step::SaveFileSide);
    m_tempDir.emplace();
    if (!m_tempDir->isValid()) {
        Fail(PortOutcome::BadInput, "cannot create a temporary folder");
        return;
    }
    m_fileSidePath = m_tempDir->filePath("file-side.txt").toStdString();
    m_receivedPath = m_tempDir->filePath("terminal-side.txt").toStdString();
    m_savePath = m_fileSidePath;
    m_mainWindow->OnSave();
}

// ---- Login ----

void PortSession::StartLogin() {
    BeginStep(Step::Login);
    HeadlessLoginView::Choices choices{m_port, m_options.baud, m_secrets.password, m_options.language};
    m_loginView = std::make_unique<HeadlessLoginView>(
        choices, [this](std::string_view text, int type) { LoginBox(text, type); },
        [this] { Later([this] { LoggedIn(); }); });
    AppSettings saved;
    saved.port = m_port;
    saved.baud = m_options.baud;
    saved.language = std::to_string(m_options.language);
    m_login =
        std::make_unique<LoginController>(*m_context, *m_loginView, saved, std::vector<std::string>{m_port});
    m_login->OnInitDialog();
    m_login->OnOk();
    if (m_step == Step::Login && !m_stepBoxes.empty() && !m_login->Waiting()) {
        Fail(ImmediateFailure());
    }
}

void PortSession::LoginBox(std::string_view text, int type) {
    m_console.Message(m_label, text);
    OnBox(text, type);
    if (m_step != Step::Login || m_login == nullptr || m_login->Waiting()) {
        return;
    }
    // Inside OnOk the failure is the operator's entry or the port; afterwards it is the terminal's.
    const bool timedOut = text == texts::kLoginTimeout(m_context->Language());
    const bool portLost = m_login->PortLost();
    Later([this, timedOut, portLost] {
        if (m_step == Step::Login && !m_login->LoggedIn()) {
            Fail(portLost   ? PortOutcome::PortUnavailable
                 : timedOut ? PortOutcome::NoAnswer
                            : PortOutcome::Refused);
        }
    });
}

void PortSession::LoggedIn() {
    if (m_step != Step::Login || !m_application->TakeLogin(*m_login)) {
        return;
    }
    StartFirmware();
}

// ---- Tasks on the terminal ----

bool PortSession::StartTask(const std::function<void()>& action, const std::function<bool()>& started) {
    m_taskRunning = true;
    m_taskFailed = false;
    m_taskSilent = false;
    m_endScheduled = false;
    m_abandonedAtStart = m_mainWindow->AbandonedTasks();
    action();
    if (m_step == Step::Done) {
        return false;
    }
    if (!started()) {
        m_taskRunning = false;
        Fail(ImmediateFailure());
        return false;
    }
    return true;
}

void PortSession::StartFirmware() {
    BeginStep(Step::Firmware);
    auto& status = m_pages->Page(StatusPage::kDialogId);
    StartTask([&] { status.OnClicked(StatusPage::kVersionVerify); },
              [this] { return m_mainWindow->PortInUse(); });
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
            StartTask([this] { m_mainWindow->OnReceive(); },
                      [this] { return m_mainWindow->ControlsLocked(); });
            return;
        case CliCommand::Transmit:
            StartTask([this] { m_mainWindow->OnTransmit(); },
                      [this] { return m_mainWindow->ControlsLocked(); });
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
    m_passwordChanged = false;
    StartTask(
        [&] {
            controls.SetChecked(PasswordsPage::kChangeSoftware, true);
            page.OnClicked(PasswordsPage::kChangeSoftware);
            controls.SetText(PasswordsPage::kOldPassword, m_context->SoftwarePassword());
            controls.SetText(PasswordsPage::kNewPassword, m_secrets.newPassword);
            controls.SetText(PasswordsPage::kConfirmPassword, m_secrets.newPasswordConfirmation);
            page.OnClicked(PasswordsPage::kSoftwareConfirm);
        },
        [this] { return m_context->Port().IsOpen(); });
}

void PortSession::OnLinkNotification(const Message& m) {
    if (!m_taskRunning || !IsResultNotification(m.msg)) {
        return;
    }
    if (m.msg == WM_READ_PARA_ERR_NOTIFY || m.msg == WM_WRITE_PARA_ERR_NOTIFY ||
        m.msg == WM_MODIFY_PASSWORD_ERR_NOTIFY) {
        m_taskFailed = true;
    }
    if (m.msg == WM_MODIFY_PASSWORD_SUCCESS_NOTIFY && m.wParam == 2) {
        m_passwordChanged = true;
    }
    // The link marks itself idle before it posts a task's last notification; a refused parameter is
    // reported while the task goes on to close write mode.
    if (!m_context->CommBusy() && !m_endScheduled) {
        m_endScheduled = true;
        Later([this] { TaskEnded(); });
    }
}

void PortSession::TaskEnded() {
    if (!m_taskRunning) {
        return;
    }
    m_taskRunning = false;
    if (m_taskSilent) {
        Fail(m_portLost ? PortOutcome::PortUnavailable : PortOutcome::NoAnswer);
        return;
    }
    if (m_taskFailed ||
        (m_options.command == CliCommand::Passwd && m_step == Step::Operation && !m_passwordChanged)) {
        Fail(PortOutcome::Refused);
        return;
    }
    if (m_step == Step::Firmware) {
        m_result.firmware = m_mainWindow->Store().firmwareVersion;
        StartOperation();
        return;
    }
    if (ReadsTerminal(m_options.command)) {
        StartSaveReceived();
        return;
    }
    Finish(PortOutcome::Ok);
}

// ---- The received side ----

void PortSession::StartSaveReceived() {
    BeginStep(Step::SaveReceived);
    m_savePath =
        m_options.command == CliCommand::Receive ? OutputPathFor(m_options.outPath, m_port) : m_receivedPath;
    m_mainWindow->OnSave();
}

void PortSession::ReceivedSaved() {
    if (!m_stepBoxes.empty()) {
        if (m_stepPage < 0) {
            Fail(PortOutcome::BadInput);  // the file could not be written
            return;
        }
        // A page refuses what the terminal holds: the parameter file as read stands in for it.
        ProfileDocument asRead;
        if (!asRead.Load(m_context->ParameterFilePath()) || !asRead.Save(m_savePath)) {
            Fail(PortOutcome::BadInput, "cannot write " + m_savePath);
            return;
        }
        const std::string warning = Format(cli_texts::kPageRefusesReceived(m_options.language),
                                           PageCaption(m_stepPage).c_str(), m_savePath.c_str());
        m_console.Message(m_label, warning);
        m_result.warnings.push_back(warning);
    }
    if (m_options.command == CliCommand::Receive) {
        m_result.outputPath = m_savePath;
        Finish(PortOutcome::Ok);
        return;
    }
    Compare();
}

void PortSession::Compare() {
    ProfileDocument terminal;
    ProfileDocument file;
    if (!terminal.Load(m_receivedPath) || !file.Load(m_fileSidePath)) {
        Fail(PortOutcome::BadInput, "cannot read the compared files");
        return;
    }
    m_result.compared = true;
    m_result.differences = ParameterDiff::Compare(terminal, file, m_options.language);
    if (!m_result.differences.empty() && m_options.command == CliCommand::Verify) {
        m_result.failure = ParameterDiff::Describe(m_result.differences.front(), m_options.language);
        m_result.failurePage = m_result.differences.front().page;
        Finish(PortOutcome::Differs);
        return;
    }
    Finish(PortOutcome::Ok);
}

// ---- The view's events ----

void PortSession::OnBox(std::string_view text, int type) {
    m_result.messages.emplace_back(text);
    m_stepBoxes.emplace_back(std::string(text), type);
    if (m_taskRunning && m_mainWindow->AbandonedTasks() != m_abandonedAtStart) {
        // The main window has given the task up (silence or a lost port); nothing more will come
        // from the link for it.
        m_taskSilent = true;
        m_portLost = m_mainWindow->LastAbandonLostThePort();
        if (!m_endScheduled) {
            m_endScheduled = true;
            Later([this] { TaskEnded(); });
        }
    }
}

void PortSession::OnPageShown(int index) {
    m_stepPage = index;
}

void PortSession::OnControlsEnabled(bool enabled) {
    if (!enabled) {
        return;
    }
    // Open and Save end by unlocking the controls.
    switch (m_step) {
        case Step::OpenFile:
            Later([this] { FileOpened(); });
            break;
        case Step::SaveFileSide:
            Later([this] {
                if (!m_stepBoxes.empty()) {
                    Fail(PortOutcome::BadInput);
                } else {
                    StartLogin();
                }
            });
            break;
        case Step::SaveReceived:
            Later([this] { ReceivedSaved(); });
            break;
        default:
            break;
    }
}

std::optional<std::string> PortSession::OpenPath() {
    return m_options.inPath;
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

PortOutcome PortSession::ImmediateFailure() const {
    const SerialPort& port = m_context->Port();
    return !port.IsOpen() && port.LastError().fault != SerialFault::None ? PortOutcome::PortUnavailable
                                                                         : PortOutcome::BadInput;
}

std::string PortSession::PageCaption(int index) const {
    if (index < 0 || index >= static_cast<int>(kPageTable.size())) {
        return {};
    }
    return std::string(kPageTable[static_cast<size_t>(index)].caption(m_options.language));
}

std::string PortSession::StepFailure() const {
    for (const auto& [text, type] : m_stepBoxes) {
        if (type != MB_ICONQUESTION) {
            return text;
        }
    }
    return m_stepBoxes.empty() ? std::string() : m_stepBoxes.front().first;
}

void PortSession::Fail(PortOutcome outcome, const std::string& text) {
    if (m_result.failure.empty()) {
        if (!text.empty()) {
            m_console.Message(m_label, text);
            m_result.messages.push_back(text);
        }
        m_result.failure = text.empty() ? StepFailure() : text;
        if (m_result.failure.empty() && m_stepPage >= 0) {
            m_result.failure = cli_texts::kPageRefusesSilently(m_options.language);
        }
        if (outcome == PortOutcome::PortUnavailable && m_context) {
            const std::string& reason = m_context->Port().LastError().text;
            if (!reason.empty()) {
                m_console.Message(m_label, reason);
                m_result.failure += m_result.failure.empty() ? reason : " (" + reason + ")";
            }
        }
        m_result.failurePage = PageCaption(m_stepPage);
    }
    Finish(outcome);
}

void PortSession::Finish(PortOutcome outcome) {
    if (m_step == Step::Done) {
        return;
    }
    m_step = Step::Done;
    m_taskRunning = false;
    m_result.outcome = outcome;
    if (m_mainWindow) {
        m_mainWindow->Shutdown();
    }
    m_console.ClearProgress(m_label);
    if (m_onFinished) {
        Later(m_onFinished);
    }
}

}  // namespace oxt
