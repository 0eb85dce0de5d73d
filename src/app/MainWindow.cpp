/*
 * Main window logic over the link context. It ties the context's serial port to a line receiver,
 * and the receiver's faults and lost line to an operation runner. It turns the operator's actions
 * into operations started or continued on that runner, and keeps the status line from their
 * reports. The constructor registers the window with the context and starts it; Shutdown undoes
 * this once, and the destructor calls it. Page checks and page commands route their message boxes
 * through MessageBox, so the runner can record a page's own words for a refusal. Messages are
 * offered to the receiver first and then to the runner.
 */
#include "app/MainWindow.h"

#include <QDate>
#include <QDebug>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QString>
#include <QThread>
#include <QTime>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/AppSettings.h"
#include "app/AtCommandDescriptions.h"
#include "app/BackupFolder.h"
#include "app/CompareOperation.h"
#include "app/OwnFiles.h"
#include "app/PageButtons.h"
#include "app/PasswordChangeOperation.h"
#include "app/PortFaultTexts.h"
#include "app/ReadOperation.h"
#include "app/ScratchPages.h"
#include "app/ScriptFileOperations.h"
#include "app/ScriptName.h"
#include "app/ShellTexts.h"
#include "app/TransmitOperation.h"
#include "link/AtLog.h"
#include "link/CCommThread.h"
#include "link/LinkCodes.h"
#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "pages/StatusPage.h"
#include "pages/TextChecks.h"
#include "params/ParameterCatalogue.h"
#include "params/ParameterFile.h"
#include "params/PinKeys.h"
#include "platform/Messages.h"
#include "platform/OutputFile.h"
#include "platform/ProfileDocument.h"
#include "platform/ProfileFile.h"

namespace oxt {
namespace {

// The workers' shutdown traces are for a developer, not the operator's terminal: off unless asked for
// with QT_LOGGING_RULES="oxt.threads.debug=true".
Q_LOGGING_CATEGORY(lcThreads, "oxt.threads", QtInfoMsg)

}  // namespace

MainWindow::MainWindow(LinkContext& context, MainWindowView& view)
    : m_context(context),
      m_view(view),
      m_receiver(
          context.Port(), LineReceiver::ToCommThread(context),
          [this](LineFramer::Fault fault) { OnFramingFault(fault); },
          [this] { m_runner.OnLineDown(PortLostText(PortName(), Language())); }),
      m_runner(context, view, [this](const OperationReport& report) { OnOperationEnded(report); }) {
    // Single-shot: each WM_START_LINK_TIMER_NOTIFY arms one timeout.
    m_linkTimer.setSingleShot(true);
    m_context.SetMainWindow(this);
    m_context.Port().SetOwner(this);
    // Start comes last, after the window and the port's owner are registered with the context.
    m_context.Start();
}

MainWindow::~MainWindow() {
    // Shutdown guards itself with m_shutDown, so an earlier explicit call makes this one do
    // nothing.
    Shutdown();
}

void MainWindow::SetPages(std::vector<PageBase*> pages) {
    m_pages = std::move(pages);
}

void MainWindow::OnInitDialog() {
    const int language = Language();
    m_view.SetWindowTitle(Format(texts::kWindowTitleFormat, std::string(texts::kProgramName).c_str(),
                                 std::string(texts::kVersion).c_str()));
    for (const PageRow& row : PageRows()) {
        m_view.SetPageButtonCaption(row.index, row.caption(language));
        m_view.SetPageButtonHighlighted(row.index, false);
    }
    for (const texts::ActionCaption& action : texts::kActionCaptions) {
        m_view.SetActionCaption(action.controlId, action.caption(language));
    }
    for (const texts::ActionHint& hint : texts::kActionHints) {
        std::string tip(hint.tip(language));
        // A hint with a key gets it appended in brackets, as "tip (key)"; a hint without one shows
        // the tip alone.
        if (!hint.key.empty()) {
            tip += " (" + std::string(hint.key) + ")";
        }
        m_view.SetActionToolTip(hint.controlId, tip);
    }
    // Every button was just unmarked. Marking page 0 here and setting m_highlighted to 0 makes
    // ShowPageIndex(0) skip its swap.
    m_highlighted = 0;
    m_view.SetPageButtonHighlighted(0, true);
    ShowPageIndex(0);
    UpdateStatusLine();
}

// ---- Pages ----

void MainWindow::OnPageButton(int buttonId) {
    const auto row = PageRowOfButton(buttonId);
    // A button that matches no page row is ignored.
    if (!row) {
        return;
    }
    ShowPageIndex(row->index);
}

void MainWindow::ShowPage(int dialogId) {
    const auto row = PageRowOfDialog(dialogId);
    // An unknown dialog id falls back to the first page.
    ShowPageIndex(row ? row->index : 0);
}

void MainWindow::ShowPageIndex(int index) {
    // The bar marks the page on screen, however it came up (a button, or a check that refused an entry).
    if (index != m_highlighted) {
        m_view.SetPageButtonHighlighted(m_highlighted, false);
        m_view.SetPageButtonHighlighted(index, true);
        m_highlighted = index;
    }
    m_view.SetPageTitle(PageRows()[static_cast<size_t>(index)].caption(Language()));
    m_view.ShowPage(index);
    m_visible = index;
    m_runner.NotePage(index);
}

void MainWindow::BringUpPage(int dialogId) {
    if (const auto row = PageRowOfDialog(dialogId)) {
        m_runner.NotePage(row->index);
    }
    // The runner learns the page at once, but the switch itself happens only when the posted
    // WM_SHOW_PAGE_NOTIFY reaches OnMessage.
    Post(WM_SHOW_PAGE_NOTIFY, static_cast<uintptr_t>(dialogId));
}

// ---- Operations and their reports ----

void MainWindow::OnOperationEnded(const OperationReport& report) {
    const int language = Language();
    // The result line carries the time of the report, for example "14:05".
    m_result = ResultLine(report.operation, report.outcome, language,
                          QTime::currentTime().toString(QStringLiteral("HH:mm")).toStdString());
    m_resultTip = report.text;
    if (report.outcome == Outcome::PortUnavailable) {
        // With the port gone the version and signal shown may be of a terminal no longer there.
        m_firmware.clear();
        m_signal.clear();
    }
    // Only a Done report changes the file shown. Open and Save name the chosen path, and a Receive
    // clears it; failures leave it as it was.
    if (report.outcome == Outcome::Done) {
        if (report.operation == Operation::OpenFile || report.operation == Operation::SaveFile) {
            m_settingFile = m_chosenPath;
        } else if (report.operation == Operation::Receive) {
            m_settingFile.clear();  // the pages now hold the terminal's setting, not a file's
        }
    }
    // The status line is brought up to date before the view hears of the report.
    UpdateStatusLine();
    m_lastReport = report;
    ++m_reports;
    m_view.OnOperationEnded(report);
    // TakeLogFailure hands out a failure once, so the warning appears only once for each failure.
    if (m_view.TellsLogFailures()) {
        // Once: the log keeps its first failure until it is taken.
        if (const std::optional<AtLogFailure> failure = m_context.TakeLogFailure()) {
            MessageBox(Format(kAtLogNotWritten(language), OutputFile::FullPath(failure->path).c_str(),
                              std::strerror(failure->error)),
                       texts::kBoxTitle, MB_ICONWARNING);
        }
    }
}

bool MainWindow::StartPageCommand(Operation operation) {
    return m_runner.Start(std::make_unique<PageCommandOperation>(*this, operation));
}

bool MainWindow::BeginCommand(Operation operation) {
    return StartPageCommand(operation);
}

void MainWindow::CommandFailed(Operation operation, Outcome outcome, std::string_view text) {
    // With nothing running, a page command is started so that the failure has an operation to be
    // reported through. Only a page command that is current takes the failure.
    if (!m_runner.Running()) {
        StartPageCommand(operation);
    }
    if (auto* pending = dynamic_cast<PageCommandOperation*>(CurrentOperation())) {
        pending->Failed(outcome, text);
    }
}

WindowOperation* MainWindow::CurrentOperation() {
    return m_runner.Current();
}

bool MainWindow::AllPagesPass() {
    // While m_checking is set, MessageBox records each box a page shows as the reason for the
    // refusal. all_of stops at the first page that fails, so later pages are not checked.
    m_checking = true;
    const bool pass =
        std::all_of(m_pages.begin(), m_pages.end(), [](PageBase* page) { return page->CheckInput(); });
    m_checking = false;
    return pass;
}

void MainWindow::SaveAllPages() {
    for (PageBase* page : m_pages) {
        page->SaveToStore();
    }
    // This snapshot of the edit count is what the pages' saved state is compared against.
    m_editsTaken = m_edits;
}

void MainWindow::ReloadPages(bool onlyFirst) {
    if (onlyFirst) {
        // The other pages keep what they hold, edits included.
        if (!m_pages.empty()) {
            m_pages.front()->LoadFromStore();
        }
        return;
    }
    for (PageBase* page : m_pages) {
        page->LoadFromStore();
    }
    NoteWhatThePagesMake();
    // After a full reload, the current edit count is taken as the unedited state.
    m_editsClean = m_edits;
}

void MainWindow::NoteWhatThePagesMake() {
    // When the setting carried nothing, there is nothing to note.
    if (m_store.carried.empty()) {
        return;
    }
    // The pages save into a copy's place; the store keeps what the setting brought.
    ValueStore held = m_store;
    SaveNotingWhatThePagesMake(m_pages, m_store);
    held.carried = std::move(m_store.carried);
    // The net effect is that every field of m_store keeps its earlier value except carried, which
    // takes what the pages' save produced.
    m_store = std::move(held);
}

void MainWindow::TakeWhatTheTerminalTold(const ValueStore& store) {
    // What the terminal told of itself, for the status bar.
    if (!store.firmwareVersion.empty()) {
        // An empty version keeps the one already shown.
        m_firmware = store.firmwareVersion;
    }
    if (const std::string& level = store.Get(StatusPage::kSignalLevelId); !level.empty()) {
        // The level is shown with a leading minus: "75" becomes "-75".
        m_signal = "-" + level;
    }
}

ProfileDocument MainWindow::ThroughScratchPages(const ValueStore& store, std::vector<int>* unshown) {
    if (!m_scratchPages) {
        // The scratch pages are built once, in the language of their first use.
        m_scratchPages = std::make_unique<ScratchPages>(Language());
    }
    ProfileDocument setting = m_scratchPages->Through(store);
    if (unshown != nullptr) {
        *unshown = m_scratchPages->Unshown();
    }
    return setting;
}

void MainWindow::OnPageEdited() {
    ++m_edits;
    UpdateStatusLine();
}

void MainWindow::UpdateStatusLine() {
    const int language = Language();
    StatusLine status;
    status.port = Format(texts::kStatusPort(language), PortName().c_str(), m_context.BaudText().c_str());
    if (!m_firmware.empty()) {
        status.firmware = Format(texts::kStatusFirmware(language), m_firmware.c_str());
    }
    if (!m_signal.empty()) {
        status.signal = Format(texts::kStatusSignal(language), m_signal.c_str());
    }
    status.file =
        m_settingFile.empty() ? std::string(texts::kStatusNoFile(language)) : FileNamePart(m_settingFile);
    status.fileTip = m_settingFile;
    // The unsaved marker appends " *" to the name. In the tip it follows on a new line only when
    // there is a path to follow.
    if (HasUnsavedEdits()) {
        status.file += " *";
        status.fileTip += (status.fileTip.empty() ? "" : "\n") + std::string(texts::kStatusUnsaved(language));
    }
    status.result = m_result;
    status.resultTip = m_resultTip;
    // The view is updated only when something differs from the line last sent.
    if (status != m_status) {
        m_status = status;
        m_view.SetStatusLine(m_status);
    }
}

bool MainWindow::MayDiscardEdits() {
    if (!HasUnsavedEdits()) {
        return true;
    }
    const int language = Language();
    return m_view.AskYesNo(texts::kDiscardEditsQuestion(language), texts::kDiscardEditsYes(language),
                           texts::kDiscardEditsNo(language));
}

// ---- PageHost ----

int MainWindow::CommandGapMs() const {
    return static_cast<int>(m_context.Timings().commandGap.count());
}

int MainWindow::Language() const {
    return m_context.Language();
}

int MainWindow::MessageBox(std::string_view text, std::string_view title, int type) {
    // During a page check or a page command, the text is also noted on the runner as the reason
    // for the refusal.
    if (m_checking || dynamic_cast<PageCommandOperation*>(m_runner.Current()) != nullptr) {
        m_runner.NoteRefusal(text);  // a page's own words for why it refuses
    }
    return m_view.MessageBox(text, title, type);
}

void MainWindow::ShowStatus(std::string_view text, bool quiet) {
    m_view.SetWaitText(text);
    // When quiet, only the wait text changes and no box is shown.
    if (!quiet) {
        MessageBox(text, texts::kBoxTitle, MB_ICONERROR);
    }
}

std::string MainWindow::PortName() const {
    return m_context.PortName();
}

bool MainWindow::OpenPort() {
    SerialPort& channel = m_context.Port();
    const bool wasOpen = channel.IsOpen();
    channel.SetOwner(this);
    // Any return other than 1 counts as failure.
    if (channel.Open(m_context.PortName(), m_context.BaudText()) != 1) {
        return false;
    }
    // The receiver is reset only when this call opened the port, so reopening an already open port
    // keeps what the receiver holds.
    if (!wasOpen) {
        m_receiver.Reset();
    }
    return true;
}

bool MainWindow::OpenPortFor(std::string_view cantOpenText, std::string& failure) {
    if (OpenPort()) {
        return true;
    }
    failure = CantOpenPortText(cantOpenText, PortName(), m_context.Port().LastError(), Language());
    return false;
}

std::string MainWindow::PortFailureReason() const {
    return PortFaultText(m_context.Port().LastError(), PortName(), Language());
}

std::string MainWindow::SoftwarePassword() const {
    return m_context.SoftwarePassword();
}

void MainWindow::SetNewPasswords(std::string newPassword, std::string confirmation) {
    m_context.SetNewPasswords(std::move(newPassword), std::move(confirmation));
}

void MainWindow::SubmitTask(int taskCode) {
    // Tasks other than a password change go straight to the context. A password change runs as an
    // operation of this window.
    if (taskCode != TASK_MODIFY_PASSWORD) {
        m_context.SubmitTask(taskCode);
        return;
    }
    auto change = std::make_unique<PasswordChangeOperation>(*this);
    // When a page command is current, the change is passed to Continue instead of Start.
    if (dynamic_cast<PageCommandOperation*>(m_runner.Current()) != nullptr) {
        m_runner.Continue(std::move(change));
    } else {
        m_runner.Start(std::move(change));
    }
}

std::string MainWindow::ParameterFilePath() const {
    return m_context.ParameterFilePath();
}

ReadLists& MainWindow::ReadRequest() {
    return m_context.ReadRequest();
}

void MainWindow::StartWriteTask() {
    auto write = std::make_unique<WriteOperation>(*this);
    if (dynamic_cast<PageCommandOperation*>(m_runner.Current()) != nullptr) {
        m_runner.Continue(std::move(write));
    } else {
        m_runner.Start(std::move(write));
    }
}

void MainWindow::RefreshSinglePage(ReadLists lists) {
    auto read = std::make_unique<ReadOperation>(*this, std::move(lists));
    if (dynamic_cast<PageCommandOperation*>(m_runner.Current()) != nullptr) {
        m_runner.Continue(std::move(read));
    } else {
        m_runner.Start(std::move(read));  // refused while another task runs, whose lists it would replace
    }
}

// ---- The operator's actions ----

void MainWindow::OnReceive() {
    // Busy is checked first, so the operator is not asked about discarding edits for a Receive
    // that would not start.
    if (m_runner.Busy() || !MayDiscardEdits()) {
        return;
    }
    m_runner.Start(std::make_unique<ReadOperation>(*this));
}

void MainWindow::OnTransmit() {
    m_runner.Start(std::make_unique<TransmitOperation>(*this));
}

void MainWindow::OnCompare() {
    m_runner.Start(std::make_unique<CompareOperation>(*this, CompareOperation::Purpose::Compare));
}

void MainWindow::OnRestoreBackup() {
    if (m_runner.Busy()) {
        return;
    }
    std::vector<BackupEntry> entries = BackupFolder(m_safety.backupFolder).List();
    if (entries.empty()) {
        MessageBox(Format(texts::kRestoreNone(Language()), m_safety.backupFolder.c_str()), texts::kBoxTitle,
                   MB_ICONINFORMATION);
        return;
    }
    // List's order is reversed so that the newest backup comes first in the chooser.
    std::reverse(entries.begin(), entries.end());  // newest first
    const std::optional<size_t> chosen = m_view.ChooseBackup(entries);
    // No choice, or an index beyond the list, is treated like cancelling.
    if (!chosen || *chosen >= entries.size() || !MayDiscardEdits()) {
        return;
    }
    // The backups folder is not where the operator keeps setting files.
    m_runner.Start(
        std::make_unique<OpenFileOperation>(*this, entries[*chosen].path, OpenFileOperation::From::Backups));
}

void MainWindow::OnOpen() {
    if (m_runner.Busy()) {
        return;
    }
    FileDialogRequest request;
    request.title = texts::kOpenScriptTitle(Language());
    request.filters = texts::kScriptFilters;
    request.defaultExtension = texts::kScriptExtension;
    request.initialFolder = ScriptDialogFolder();
    request.mustExist = true;
    // The open dialog hides only the AT logs. The parameter file stays visible, since opening it
    // is allowed.
    request.hides = [own = OwnFiles::Of(m_context)](std::string_view path) { return own.ContainsLog(path); };
    const auto path = m_view.AskOpenPath(request);
    // The own-file refusal comes before the discard question, so a refused path never asks about
    // edits.
    if (!path || RefusedAsOwnFile(Operation::OpenFile, *path) || !MayDiscardEdits()) {
        return;
    }
    m_runner.Start(std::make_unique<OpenFileOperation>(*this, *path, OpenFileOperation::From::ScriptFolder));
}

void MainWindow::OnSave() {
    if (m_runner.Busy()) {
        return;
    }
    FileDialogRequest request;
    request.title = texts::kSaveScriptTitle(Language());
    request.filters = texts::kScriptFilters;
    request.defaultExtension = texts::kScriptExtension;
    // The proposed name is built from the port name and today's date.
    request.defaultName = ProposedScriptName(m_context.PortName(), QDate::currentDate());
    request.initialFolder = ScriptDialogFolder();
    request.confirmOverwrite = true;
    request.hides = [own = OwnFiles::Of(m_context)](std::string_view path) { return own.Contains(path); };
    const auto path = m_view.AskSavePath(request);
    if (!path || RefusedAsOwnFile(Operation::SaveFile, *path)) {
        return;
    }
    m_runner.Start(std::make_unique<SaveFileOperation>(*this, *path));
}

void MainWindow::KeepScriptFolderInSettings() {
    m_scriptFolderInSettings = true;
    // From now on, each folder remembered by RememberScriptFolderOf is also written to the
    // settings.
    m_scriptFolder = AppSettings::Load().scriptFolder;
}

std::string MainWindow::ScriptDialogFolder() const {
    // A folder removed or renamed since would leave the dialog wherever the toolkit chose.
    if (!m_scriptFolder.empty() && QFileInfo(QString::fromStdString(m_scriptFolder)).isDir()) {
        return m_scriptFolder;
    }
    return m_context.ProgramFolder();
}

void MainWindow::RememberScriptFolderOf(const std::string& path) {
    // The folder of the chosen file is kept: "/home/op/a.scr" keeps "/home/op".
    m_scriptFolder = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
    if (m_scriptFolderInSettings) {
        AppSettings::SaveScriptFolder(m_scriptFolder);
    }
}

bool MainWindow::RefusedAsOwnFile(Operation operation, const std::string& path) {
    // An AT log holds no setting to open; a Save over it or over the parameter file would destroy what
    // the program keeps there. Opening the parameter file only takes the setting a Receive wrote.
    const OwnFiles own = OwnFiles::Of(m_context);
    const bool refused = operation == Operation::OpenFile ? own.ContainsLog(path) : own.Contains(path);
    // A refusal is reported only when a page command could be started to carry it; otherwise this
    // returns false.
    if (!refused || !StartPageCommand(operation)) {
        return false;
    }
    const std::string text = Format(texts::kOwnFileRefused(Language()), FileNamePart(path).c_str());
    m_runner.Record(Outcome::InputRefused, text);
    // The box goes to the view directly, not through MessageBox, so the text is not noted as a
    // refusal a second time.
    m_view.MessageBox(text, texts::kBoxTitle, MB_ICONERROR);
    if (auto* pending = dynamic_cast<PageCommandOperation*>(m_runner.Current())) {
        pending->Failed(Outcome::InputRefused, text);
    }
    return true;
}

// ---- Exit and shutdown ----

bool MainWindow::CanClose() const {
    // The window may close only when neither the communication side nor the runner is busy.
    return !m_context.CommBusy() && !m_runner.Running();
}

void MainWindow::OnExit() {
    if (CanClose() && MayDiscardEdits()) {
        m_view.Close();
    }
}

void MainWindow::Shutdown() {
    if (m_shutDown) {
        return;
    }
    m_shutDown = true;
    // The timers are stopped first, so no timeout fires while the context is being stopped.
    m_runner.StopTimers();
    m_linkTimer.stop();
    const LinkContext::StopResult stopped = m_context.Stop();
    qCDebug(
        lcThreads, "%s",
        std::string(stopped.commStopped ? texts::kCommThreadStopped : texts::kCommThreadNotStopped).c_str());
    qCDebug(
        lcThreads, "%s",
        std::string(stopped.fifoStopped ? texts::kFifoThreadStopped : texts::kFifoThreadNotStopped).c_str());
    // The port is closed and its owner cleared only after the context has stopped.
    m_context.Port().Close();
    m_context.Port().SetOwner(nullptr);
    // The context is unhooked only if it still names this window.
    if (m_context.MainWindow() == this) {
        m_context.SetMainWindow(nullptr);
    }
}

// ---- Cancel and the link's notifications ----

void MainWindow::OnCancel() {
    m_runner.OnCancel();
}

bool MainWindow::Interrupt() {
    return m_runner.Interrupt();
}

void MainWindow::OnFramingFault(LineFramer::Fault fault) {
    // Type 0 shows the fault text with no icon type.
    MessageBox(FaultText(fault), texts::kBoxTitle, 0);
}

void MainWindow::OnMessage(Message& m) {
    // A message the receiver takes, such as line data or a lost line, goes no further.
    if (m_receiver.OnMessage(m)) {
        return;
    }
    switch (m.msg) {
        case WM_START_SEND_ATCOMMAND_NOTIFY:
            // Any wParam other than 1 brings up the abnormal-data box.
            if (m.wParam != 1) {
                MessageBox(texts::kAbnormalData, texts::kAbnormalDataTitle, MB_ICONQUESTION);
            }
            break;
        case WM_START_LINK_TIMER_NOTIFY:
            // The link timer's length is taken from the context's timings each time it is armed.
            m_linkTimer.start(static_cast<int>(m_context.Timings().linkTimer.count()));
            break;
        case WM_STOP_LINK_TIMER_NOTIFY:
            m_linkTimer.stop();
            break;
        case WM_SHOW_PAGE_NOTIFY:
            ShowPage(static_cast<int>(m.wParam));
            break;
        case WM_SHOW_MESSAGE_BOX_NOTIFY:
            if (const auto* box = m.Get<MessageBoxRequest>()) {
                MessageBox(box->text, box->title, box->type);
            }
            break;
        default:
            // Task begin and end, progress, results, and the posted Open and Save: the runner's.
            m_runner.OnLinkMessage(m);
            break;
    }
}

}  // namespace oxt
