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
#include "app/OwnFiles.h"
#include "app/PageButtons.h"
#include "app/ScriptName.h"
#include "app/ShellTexts.h"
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
#include "platform/ProfileDocument.h"
#include "platform/ProfileFile.h"

namespace oxt {
namespace {

// The workers' shutdown traces are for a developer, not the operator's terminal: off unless asked for
// with QT_LOGGING_RULES="oxt.threads.debug=true".
Q_LOGGING_CATEGORY(lcThreads, "oxt.threads", QtInfoMsg)

int ToInt(intptr_t v) {
    return static_cast<int>(v);
}

bool IsListMarker(const std::string& id) {
    return id == kListBegin || id == kListEnd;
}

}  // namespace

MainWindow::MainWindow(LinkContext& context, MainWindowView& view)
    : m_context(context),
      m_view(view),
      m_receiver(
          context.Port(), LineReceiver::ToCommThread(context),
          [this](LineFramer::Fault fault) { OnFramingFault(fault); }, [this] { OnLineDown(); }) {
    m_watchdog.setSingleShot(true);
    m_linkTimer.setSingleShot(true);
    QObject::connect(&m_watchdog, &QTimer::timeout, this, [this] { OnResponseWatchdog(); });
    m_context.SetMainWindow(this);
    m_context.Port().SetOwner(this);
    m_context.Start();
}

MainWindow::~MainWindow() {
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
        if (!hint.key.empty()) {
            tip += " (" + std::string(hint.key) + ")";
        }
        m_view.SetActionToolTip(hint.controlId, tip);
    }
    m_highlighted = 0;
    m_view.SetPageButtonHighlighted(0, true);
    ShowPageIndex(0);
    UpdateStatusLine();
}

// ---- Pages ----

void MainWindow::OnPageButton(int buttonId) {
    const auto row = PageRowOfButton(buttonId);
    if (!row) {
        return;
    }
    ShowPageIndex(row->index);
}

void MainWindow::ShowPage(int dialogId) {
    const auto row = PageRowOfDialog(dialogId);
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
    if (m_operation) {
        m_operationPage = index;
    }
}

void MainWindow::BringUpPage(int dialogId) {
    if (m_operation) {
        if (const auto row = PageRowOfDialog(dialogId)) {
            m_operationPage = row->index;
        }
    }
    Post(WM_SHOW_PAGE_NOTIFY, static_cast<uintptr_t>(dialogId));
}

// ---- Operations and their reports ----

void MainWindow::BeginOperation(Operation operation) {
    m_operation = operation;
    m_operationPage = -1;
    m_lastShown.clear();
    m_firstFailure.reset();
}

void MainWindow::EndOperation(Outcome outcome, std::string text) {
    if (!m_operation) {
        return;
    }
    OperationReport report{*m_operation, outcome, std::move(text), m_operationPage};
    if (report.text.empty() && outcome != Outcome::Done) {
        report.text = m_lastShown;
    }
    m_operation.reset();
    m_firstFailure.reset();
    m_interruptPending = false;
    const int language = Language();
    m_result = ResultLine(report.operation, report.outcome, language,
                          QTime::currentTime().toString(QStringLiteral("HH:mm")).toStdString());
    m_resultTip = report.text;
    if (report.outcome == Outcome::Done) {
        if (report.operation == Operation::OpenFile || report.operation == Operation::SaveFile) {
            m_settingFile = m_chosenPath;
        } else if (report.operation == Operation::Receive) {
            m_settingFile.clear();  // the pages now hold the terminal's setting, not a file's
        }
    }
    UpdateStatusLine();
    m_lastReport = report;
    ++m_reports;
    m_view.OnOperationEnded(report);
}

void MainWindow::NoteFailure(Outcome outcome, std::string text) {
    if (m_operation && !m_firstFailure) {
        m_firstFailure = OperationReport{*m_operation, outcome, std::move(text), m_operationPage};
    }
}

void MainWindow::EndWithFirstFailureOr(Outcome outcome, std::string text) {
    if (m_firstFailure) {
        const OperationReport first = *m_firstFailure;
        if (first.page >= 0) {
            m_operationPage = first.page;
        }
        EndOperation(first.outcome, first.text);
        return;
    }
    EndOperation(outcome, std::move(text));
}

void MainWindow::CommandFailed(Operation operation, Outcome outcome, std::string_view text) {
    if (!m_operation) {
        BeginOperation(operation);
    }
    if (m_context.Port().IsOpen() && !m_context.CommBusy()) {
        ClosePort();
    }
    EndOperation(outcome, std::string(text));
}

bool MainWindow::AllPagesPass() {
    return std::all_of(m_pages.begin(), m_pages.end(), [](PageBase* page) { return page->CheckInput(); });
}

void MainWindow::SaveAllPages() {
    for (PageBase* page : m_pages) {
        page->SaveToStore();
    }
    m_editsTaken = m_edits;
}

void MainWindow::ReloadPages() {
    if (m_singlePage) {
        // The other pages keep what they hold, edits included.
        if (!m_pages.empty()) {
            m_pages.front()->LoadFromStore();
        }
        m_singlePage = false;
        return;
    }
    for (PageBase* page : m_pages) {
        page->LoadFromStore();
    }
    m_editsClean = m_edits;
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
    if (HasUnsavedEdits()) {
        status.file += " *";
        status.fileTip += (status.fileTip.empty() ? "" : "\n") + std::string(texts::kStatusUnsaved(language));
    }
    status.result = m_result;
    status.resultTip = m_resultTip;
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

// ---- Window state ----

void MainWindow::Lock(bool on) {
    m_locked = on;
    m_view.SetControlsEnabled(!on);
}

void MainWindow::ShowWaitWindow() {
    if (!m_waitShown) {
        // What Interrupt can stop safely can be cancelled; a password change runs to its end.
        const bool cancellable = m_operation == Operation::Receive || m_operation == Operation::Compare ||
                                 m_operation == Operation::Transmit ||
                                 m_operation == Operation::PageRefresh || m_operation == Operation::PageWrite;
        m_view.SetWaitCancel(cancellable ? texts::kCancelWork(Language()) : std::string_view(), cancellable);
        m_view.ShowWaitWindow();
        m_waitShown = true;
    }
}

void MainWindow::HideWaitWindow() {
    m_view.HideWaitWindow();
    m_view.SetWaitProgress(0, 0);
    m_view.SetWaitDetail({});
    m_progressTotal = 0;
    m_waitShown = false;
}

void MainWindow::StartProgress(int total) {
    m_progressTotal = total;
    m_progressClock.start();
    m_view.SetWaitProgress(0, 0);
    m_view.SetWaitDetail({});
}

void MainWindow::ShowProgress(int done) {
    if (m_progressTotal <= 0) {
        return;
    }
    done = std::clamp(done, 0, m_progressTotal);
    m_view.SetWaitProgress(done, m_progressTotal);
    const auto left = TimeLeft(done, m_progressTotal, std::chrono::milliseconds(m_progressClock.elapsed()));
    m_view.SetWaitDetail(ProgressLine(done, m_progressTotal, left, Language()));
}

void MainWindow::ClosePort() {
    m_context.Port().Close();
}

// ---- PageHost ----

int MainWindow::CommandGapMs() const {
    return static_cast<int>(m_context.Timings().commandGap.count());
}

int MainWindow::Language() const {
    return m_context.Language();
}

int MainWindow::MessageBox(std::string_view text, std::string_view title, int type) {
    if (m_operation) {
        m_lastShown = text;
    }
    return m_view.MessageBox(text, title, type);
}

void MainWindow::ShowStatus(std::string_view text, bool quiet) {
    m_view.SetWaitText(text);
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
    if (channel.Open(m_context.PortName(), m_context.BaudText()) != 1) {
        return false;
    }
    if (!wasOpen) {
        m_receiver.Reset();
    }
    return true;
}

std::string MainWindow::SoftwarePassword() const {
    return m_context.SoftwarePassword();
}

void MainWindow::SetNewPasswords(std::string newPassword, std::string confirmation) {
    m_context.SetNewPasswords(std::move(newPassword), std::move(confirmation));
}

void MainWindow::SubmitTask(int taskCode) {
    if (taskCode == TASK_MODIFY_PASSWORD && !m_operation) {
        BeginOperation(Operation::PasswordChange);
    }
    m_context.SubmitTask(taskCode);
}

std::string MainWindow::ParameterFilePath() const {
    return m_context.ParameterFilePath();
}

ReadLists& MainWindow::ReadRequest() {
    return m_context.ReadRequest();
}

// ---- Receive ----

void MainWindow::OnReceive() {
    if (m_portInUse || m_context.CommBusy()) {
        return;  // the read lists belong to the task that runs
    }
    if (!MayDiscardEdits()) {
        return;
    }
    BeginOperation(Operation::Receive);
    StartWholeRead();
}

void MainWindow::StartWholeRead() {
    if (!OpenPort()) {
        const std::string text = Format(texts::kReceiveCantOpenPort, PortName().c_str());
        ShowStatus(text, false);
        m_readPurpose = ReadPurpose::Pages;
        EndOperation(Outcome::PortUnavailable, text);
        return;
    }
    m_context.LogNote(texts::kLogActivatedReading);
    ReadLists& lists = ReadRequest();
    lists.Clear();
    for (PageBase* page : m_pages) {
        page->AddReadIds(lists);
    }
    if (m_readPurpose == ReadPurpose::Backup) {
        lists.atQueries.push_back({"AT+CVERSION", "", ""});  // the firmware names the backup
    }
    m_portInUse = true;
    if (StartReadTask()) {
        Lock(true);
    } else {
        m_readPurpose = ReadPurpose::Pages;
    }
}

void MainWindow::OnCompare() {
    if (m_portInUse || m_context.CommBusy()) {
        return;
    }
    BeginOperation(Operation::Compare);
    // The pages as a Transmit would send them: a page that would refuse says so now.
    if (!AllPagesPass()) {
        EndOperation(Outcome::InputRefused, {});
        return;
    }
    SaveAllPages();
    m_pagesSide = ProfileDocument();
    ExportParameters(m_store, m_pagesSide);
    m_readPurpose = ReadPurpose::Compare;
    StartWholeRead();
}

ProfileDocument MainWindow::ThroughPages(const ValueStore& store) {
    // A value the pages write in another form than the terminal answers ("00" read, "0" saved) is no
    // difference, so the terminal's side passes through the pages as a Receive would show it and a
    // Save would write it; then the pages get back what they held, their edits untouched.
    const ValueStore pagesStore = m_store;
    const unsigned edits = m_edits;
    const unsigned editsClean = m_editsClean;
    const unsigned editsTaken = m_editsTaken;
    m_store = store;
    for (PageBase* page : m_pages) {
        page->LoadFromStore();
    }
    for (PageBase* page : m_pages) {
        page->SaveToStore();
    }
    ProfileDocument out;
    ExportParameters(m_store, out);
    m_store = pagesStore;
    for (PageBase* page : m_pages) {
        page->LoadFromStore();
    }
    m_edits = edits;
    m_editsClean = editsClean;
    m_editsTaken = editsTaken;
    return out;
}

void MainWindow::EndScratchRead(Outcome outcome, std::string text) {
    const ReadPurpose purpose = std::exchange(m_readPurpose, ReadPurpose::Pages);
    const std::string path = ParameterFilePath();
    // What was not read keeps the pages' values, so only what the terminal told can differ.
    m_scratch = m_store;
    const FileReport imported = ImportParameterFile(m_scratch, path, false, ImportScope::OnlyWhatWasRead);
    if (outcome == Outcome::Done && !imported.ok) {
        ReadNotTaken(imported, path, outcome, text);
    }
    HideWaitWindow();
    if (purpose == ReadPurpose::Backup && outcome == Outcome::Done) {
        ContinueTransmitAfterBackup();
        return;
    }
    Lock(false);
    ClosePort();
    m_portInUse = false;
    m_context.LogNote(texts::kLogClosedAfterReading);
    if (purpose == ReadPurpose::Verify && outcome == Outcome::Done) {
        const std::vector<ParameterDifference> differences =
            ParameterDiff::Compare(ThroughPages(m_scratch), m_pagesSide, Language());
        if (differences.empty()) {
            const std::string passed(texts::kVerifyPassed(Language()));
            ShowStatus(passed, true);
            EndOperation(Outcome::Done, passed);
            return;
        }
        const std::string first = ParameterDiff::Describe(differences.front(), Language());
        text = differences.size() == 1 ? Format(texts::kVerifyDiffersOne(Language()), first.c_str())
                                       : Format(texts::kVerifyDiffers(Language()),
                                                static_cast<int>(differences.size()), first.c_str());
        MessageBox(text, texts::kBoxTitle, MB_ICONERROR);
        EndOperation(Outcome::TerminalRefused, std::move(text));
        return;
    }
    EndOperation(outcome, std::move(text));
    if (purpose == ReadPurpose::Compare && outcome == Outcome::Done) {
        ShowComparison();
    }
}

void MainWindow::ContinueTransmitAfterBackup() {
    if (!m_scratch.firmwareVersion.empty()) {
        m_firmware = m_scratch.firmwareVersion;
        UpdateStatusLine();
    }
    const std::string firmware = m_firmware.empty() ? std::string("unknown") : m_firmware;
    const auto now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    const BackupFolder::SaveResult saved =
        BackupFolder(m_safety.backupFolder).Save(ThroughPages(m_scratch), PortName(), firmware, now);
    if (!saved.ok) {
        // Nothing is written that could not be undone.
        const std::string text =
            Format(texts::kBackupNotSaved(Language()), saved.path.c_str(), saved.error.c_str());
        MessageBox(text, texts::kBoxTitle, MB_ICONERROR);
        EndWriteBeforeTask(Outcome::FileError, text);
        return;
    }
    m_lastBackup = saved.path;
    m_context.LogNote(texts::kLogActivatedWriting);
    PrepareAndWrite();
}

void MainWindow::OnRestoreBackup() {
    if (m_portInUse || m_context.CommBusy()) {
        return;
    }
    std::vector<BackupEntry> entries = BackupFolder(m_safety.backupFolder).List();
    if (entries.empty()) {
        MessageBox(Format(texts::kRestoreNone(Language()), m_safety.backupFolder.c_str()), texts::kBoxTitle,
                   MB_ICONINFORMATION);
        return;
    }
    std::reverse(entries.begin(), entries.end());  // newest first
    const std::optional<size_t> chosen = m_view.ChooseBackup(entries);
    if (!chosen || *chosen >= entries.size() || !MayDiscardEdits()) {
        return;
    }
    m_chosenPath = entries[*chosen].path;
    BeginOperation(Operation::OpenFile);
    OnImportFile(false);  // the backups folder is not where the operator keeps setting files
    if (m_lastReport.outcome == Outcome::Done) {
        OnCompare();
    }
}

void MainWindow::StartVerify() {
    BeginOperation(Operation::Compare);
    m_pagesSide = ProfileDocument();
    ExportParameters(m_store, m_pagesSide);
    m_readPurpose = ReadPurpose::Verify;
    StartWholeRead();
}

void MainWindow::ShowComparison() {
    const std::vector<ParameterDifference> differences =
        ParameterDiff::Compare(ThroughPages(m_scratch), m_pagesSide, Language());
    if (differences.empty()) {
        MessageBox(texts::kCompareSame(Language()), texts::kBoxTitle, MB_ICONINFORMATION);
        return;
    }
    switch (m_view.ShowComparison(differences)) {
        case CompareChoice::Transmit:
            OnTransmit();
            break;
        case CompareChoice::TakeTerminal:
            m_store = m_scratch;
            m_store.loaded = true;
            for (PageBase* page : m_pages) {
                page->LoadFromStore();
            }
            m_editsClean = m_edits;  // the pages now hold what the terminal holds
            UpdateStatusLine();
            break;
        case CompareChoice::Close:
            break;
    }
}

void MainWindow::RefreshSinglePage(ReadLists lists) {
    if (m_portInUse || m_context.CommBusy()) {
        return;  // a running read goes through the lists this would replace
    }
    BeginOperation(Operation::PageRefresh);
    if (!OpenPort()) {
        const std::string text = Format(texts::kReceiveCantOpenPort, PortName().c_str());
        ShowStatus(text, false);
        EndOperation(Outcome::PortUnavailable, text);
        return;
    }
    ReadRequest() = std::move(lists);
    m_context.LogNote(texts::kLogActivatedReading);
    m_singlePage = true;
    m_portInUse = true;
    StartReadTask();
}

bool MainWindow::StartReadTask() {
    const int language = Language();
    ShowStatus(texts::kReadingParameters(language), true);
    const std::string path = ParameterFilePath();
    if (!DeleteParameterFile(path)) {
        // What a read records would go into the old file and could not be told from it.
        const std::string text =
            Format(kParameterFileNotWritten(language), path.c_str(), std::strerror(errno));
        ShowStatus(texts::kFailDeleteTempFile(language), false);
        m_singlePage = false;
        ClosePort();
        m_portInUse = false;
        EndOperation(Outcome::FileError, text);
        return false;
    }
    const ReadLists& lists = ReadRequest();
    m_idTotal = static_cast<int>(std::count_if(lists.ids.begin(), lists.ids.end(),
                                               [](const std::string& id) { return !IsListMarker(id); }));
    m_queryTotal = static_cast<int>(lists.atQueries.size());
    ShowWaitWindow();
    m_view.SetWaitText(texts::kPleaseWait(language));
    StartProgress(m_idTotal + m_queryTotal);
    SubmitTask(TASK_READ_PARA);
    return true;
}

void MainWindow::OnReadProgress(const Message& m) {
    const uintptr_t stage = m.wParam;
    const intptr_t number = m.lParam;
    const int language = Language();
    switch (static_cast<ReadStage>(stage)) {
        case ReadStage::Parameters:
            ShowStatus(Format(texts::kReadingParameter(language), ToInt(number)), true);
            ShowProgress(ToInt(number));
            break;
        case ReadStage::AtQueries:
            ShowStatus(Format(texts::kReadingAtCommand(language), ToInt(number)), true);
            ShowProgress(m_idTotal + ToInt(number));
            break;
        default:
            MessageBox(Format(texts::kUnknownReadStage, static_cast<int>(stage), ToInt(number)),
                       texts::kBoxTitle, 0);
            break;
    }
}

void MainWindow::OnReadError(const Message& m) {
    const auto kind = static_cast<ReadFailure>(m.wParam);
    const intptr_t item = m.lParam;
    const int language = Language();
    std::string text;
    Outcome outcome = Outcome::TerminalRefused;
    switch (kind) {
        case ReadFailure::Parameter: {
            const CatalogueName name = LookupParameter(static_cast<unsigned>(item), language);
            if (name.page) {
                BringUpPage(*name.page);
            }
            text = Format(texts::kFailToRead(language), name.text.c_str());
            break;
        }
        case ReadFailure::AtQuery: {
            const auto& queries = ReadRequest().atQueries;
            const bool known = item >= 0 && static_cast<size_t>(item) < queries.size();
            // A query without a description (the Status page's version query) is named by its index.
            const std::string name = known && !queries[static_cast<size_t>(item)].description.empty()
                                         ? queries[static_cast<size_t>(item)].description
                                         : Format(texts::kAtCommandId, static_cast<unsigned>(item));
            text = Format(texts::kFailToRead(language), name.c_str());
            break;
        }
        case ReadFailure::ParameterFile:
            outcome = Outcome::FileError;
            text = Format(kParameterFileNotWritten(language), ParameterFilePath().c_str(),
                          std::strerror(static_cast<int>(item)));
            break;
        default:
            text = Format(texts::kUnknownReadError, static_cast<unsigned>(m.wParam),
                          static_cast<unsigned long>(item));
            break;
    }
    ShowStatus(text, false);
    EndRead(outcome, text);
}

void MainWindow::OnReadSuccess() {
    const std::string text(texts::kReadSuccess(Language()));
    ShowStatus(text, true);
    EndRead(Outcome::Done, text);
}

void MainWindow::ReadNotTaken(const FileReport& imported, const std::string& path, Outcome& outcome,
                              std::string& text) {
    // The read said it succeeded, but what it recorded cannot be taken: not a success.
    if (!imported.refusedEntry.empty()) {
        // A value the terminal answered could not be written back unchanged.
        text = Format(texts::kReadValueUnsendable(Language()), imported.refusedEntry.c_str());
        outcome = Outcome::TerminalRefused;
    } else {
        const int error = imported.systemError != 0                         ? imported.systemError
                          : QFileInfo::exists(QString::fromStdString(path)) ? ENODATA
                                                                            : ENOENT;
        text = Format(kParameterFileNotRead(Language()), path.c_str(), std::strerror(error));
        outcome = Outcome::FileError;
    }
    ShowStatus(text, false);
}

void MainWindow::EndRead(Outcome outcome, std::string text) {
    // What the link recorded before a failure still reaches the pages.
    const std::string path = ParameterFilePath();
    if (m_readPurpose != ReadPurpose::Pages) {
        EndScratchRead(outcome, std::move(text));
        return;
    }
    // A single page's refresh changes only what it read; the other pages keep what they hold.
    const FileReport imported = ImportParameterFile(
        m_store, path, false, m_singlePage ? ImportScope::OnlyWhatWasRead : ImportScope::WholeSetting);
    if (imported.ok) {
        ReloadPages();
        // What the terminal told of itself, for the status bar.
        if (!m_store.firmwareVersion.empty()) {
            m_firmware = m_store.firmwareVersion;
        }
        if (const std::string& level = m_store.Get(StatusPage::kSignalLevelId); !level.empty()) {
            m_signal = "-" + level;
        }
    } else if (outcome == Outcome::Done) {
        ReadNotTaken(imported, path, outcome, text);
    }
    m_singlePage = false;
    HideWaitWindow();
    Lock(false);
    ClosePort();
    m_portInUse = false;
    m_context.LogNote(texts::kLogClosedAfterReading);
    EndOperation(outcome, std::move(text));
}

// ---- Transmit ----

void MainWindow::OnTransmit() {
    BeginOperation(Operation::Transmit);
    m_context.SetNewPasswords({}, {});
    if (!OpenPort()) {
        const std::string text = Format(texts::kTransmitCantOpenPort, PortName().c_str());
        ShowStatus(text, false);
        EndOperation(Outcome::PortUnavailable, text);
        return;
    }
    if (!AllPagesPass()) {
        EndWriteBeforeTask(Outcome::InputRefused, {});
        return;
    }
    m_lastBackup.clear();
    if (m_safety.backup) {
        // First what the terminal holds now, into the backups folder; the write follows the read.
        SaveAllPages();
        m_readPurpose = ReadPurpose::Backup;
        StartWholeRead();
        return;
    }
    m_portInUse = true;
    m_context.LogNote(texts::kLogActivatedWriting);
    // Locked before the write is prepared, so that every way out of the preparation can unlock.
    Lock(true);
    PrepareAndWrite();
}

void MainWindow::EndWriteBeforeTask(Outcome outcome, std::string text) {
    m_context.SetPendingWrite(false);
    m_linkTimer.stop();
    HideWaitWindow();
    Lock(false);
    // No task will close the port it was opened for.
    ClosePort();
    m_portInUse = false;
    EndOperation(outcome, std::move(text));
}

void MainWindow::PrepareAndWrite() {
    const std::string path = ParameterFilePath();
    if (!AllPagesPass()) {
        EndWriteBeforeTask(Outcome::InputRefused, {});
        return;
    }
    SaveAllPages();
    if (!DeleteParameterFile(path)) {
        const std::string reason = std::strerror(errno);
        ShowStatus(texts::kCantDeleteTempScript, false);
        EndWriteBeforeTask(Outcome::FileError,
                           Format(kParameterFileNotWritten(Language()), path.c_str(), reason.c_str()));
        return;
    }
    const FileReport exported = ExportParameterFile(m_store, path, false);
    if (!exported.ok) {
        const std::string text =
            Format(kParameterFileNotWritten(Language()), path.c_str(), std::strerror(exported.systemError));
        ShowStatus(text, false);
        EndWriteBeforeTask(Outcome::FileError, text);
        return;
    }
    StartWriteTask();
}

void MainWindow::StartWriteTask() {
    if (!m_operation) {
        BeginOperation(Operation::PageWrite);  // a page's immediate command
    }
    m_context.SetPendingWrite(true);
    if (m_context.SoftwarePassword().empty()) {
        auto accept = [this](std::string_view text) {
            if (text.empty()) {
                MessageBox(texts::kMustInputPassword, texts::kBoxTitle, MB_ICONERROR);
                return false;
            }
            if (!IsSendableSecret(text)) {
                MessageBox(kSecretUnsendable(Language()), texts::kBoxTitle, MB_ICONERROR);
                return false;
            }
            return true;
        };
        const auto password =
            m_view.AskPassword(texts::kAdminPasswordPrompt, texts::kAdminPasswordMaxLength, accept);
        if (!password) {
            EndWriteBeforeTask(Outcome::InputRefused, std::string(texts::kAdminPasswordPrompt));
            return;
        }
        m_context.SetSoftwarePassword(*password);
    }

    const std::string path = ParameterFilePath();
    ProfileDocument file;
    if (!file.Load(path)) {
        const std::string text =
            Format(kParameterFileNotRead(Language()), path.c_str(), std::strerror(errno));
        ShowStatus(text, false);
        EndWriteBeforeTask(Outcome::FileError, text);
        return;
    }
    std::vector<std::string> paraKeys;
    std::vector<std::string> atKeys;
    file.GetKeys(kParaSection, paraKeys);
    file.GetKeys(kAtSection, atKeys);
    if (paraKeys.empty() && atKeys.empty()) {
        ShowStatus(texts::kNoDataToDownload, false);
        // Nothing will be written: no task will report an end, so the window is released here.
        EndWriteBeforeTask(Outcome::InputRefused, std::string(texts::kNoDataToDownload));
        return;
    }
    m_paraTotal = static_cast<int>(paraKeys.size());
    m_atTotal = static_cast<int>(atKeys.size());

    ShowStatus(texts::kWritingParameters(Language()), true);
    m_portInUse = true;
    SubmitTask(TASK_WRITE_PARA);
    ShowWaitWindow();
    StartProgress(m_paraTotal + m_atTotal);
}

void MainWindow::OnWriteProgress(const Message& m) {
    const intptr_t number = m.lParam;
    const int language = Language();
    switch (static_cast<WriteStage>(m.wParam)) {
        case WriteStage::Clearing:
            ShowStatus(texts::kClearingParameters(language), true);
            break;
        case WriteStage::Parameters:
            ShowStatus(Format(texts::kSendingParameter(language), ToInt(number)), true);
            ShowProgress(ToInt(number));
            break;
        case WriteStage::AtCommands:
            ShowStatus(Format(texts::kSendingAtCommand(language), ToInt(number)), true);
            ShowProgress(m_paraTotal + ToInt(number));
            break;
        case WriteStage::SavingParameters:
            ShowStatus(texts::kSavingParameters(language), true);
            break;
        case WriteStage::Interrupted: {
            // Stopped on an interrupt: the closing commands follow, and what they answer does not
            // make the write a success.
            const std::string text(texts::kWriteInterrupted(language));
            ShowStatus(text, true);
            NoteFailure(Outcome::Interrupted, text);
            break;
        }
        default:
            break;  // stage 7 follows "AT&W" and changes nothing here
    }
}

void MainWindow::OnWriteError(const Message& m) {
    const auto stage = static_cast<WriteStage>(m.wParam);
    const intptr_t item = m.lParam;
    const int language = Language();
    // A refused item comes with its key and command; without them it is named as nothing known.
    static const RefusedWrite kNoItem;
    const RefusedWrite* refused = m.Get<RefusedWrite>();
    const RefusedWrite& write = refused != nullptr ? *refused : kNoItem;
    switch (stage) {
        case WriteStage::WriteAccess:
            ShowStatus(texts::kWritePasswordInvalid(language), false);
            break;
        case WriteStage::Clearing:
            ShowStatus(texts::kFailToClear(language), false);
            break;
        case WriteStage::Parameters:
            OnRefusedParameter(item, write.key);
            break;
        case WriteStage::AtCommands: {
            const std::string description(AtCommandDescription(write.command, language));
            ShowStatus(Format(texts::kFailToWriteAtCommand(language), ToInt(item), description.c_str()),
                       false);
            break;
        }
        case WriteStage::SavingParameters:
            ShowStatus(texts::kFailToSave(language), false);
            break;
        case WriteStage::QuitWriteMode:
            ShowStatus(texts::kFailToWrite(language), false);
            break;
        case WriteStage::StoringAtCommands:
            ShowStatus(texts::kFailToSaveAtCommand(language), false);
            break;
        default:
            break;
    }
    NoteFailure(Outcome::TerminalRefused, m_lastShown);
    HideWaitWindow();
    Lock(false);
    // A refused password, a refused quit and a refused store end the task; after a refused item it
    // goes on to end writing, quit write mode and store, and its last answer ends the operation.
    if (stage == WriteStage::WriteAccess || stage == WriteStage::QuitWriteMode ||
        stage == WriteStage::StoringAtCommands) {
        m_portInUse = false;
        EndWithFirstFailureOr(Outcome::TerminalRefused, m_lastShown);
    }
}

void MainWindow::OnRefusedParameter(intptr_t position, const std::string& id) {
    const int language = Language();
    const CatalogueName name = LookupParameter(static_cast<unsigned>(TextToInt(id)), language);
    if (name.page) {
        BringUpPage(*name.page);
    }
    struct Special {
        std::string_view id;
        const LocalText* text;
        bool securityPage;
    };
    static const Special kSpecials[] = {
        {"32", &texts::kGeneralPasswordInvalid, false},  {"1504", &texts::kTxLevelRange, false},
        {kPinChangeKey, &texts::kPinChangeFailed, true}, {kPinLockKey, &texts::kPinLockFailed, true},
        {kPinStepKey, &texts::kPinInvalid, true},
    };
    for (const Special& special : kSpecials) {
        if (id == special.id) {
            MessageBox((*special.text)(language), texts::kBoxTitle, MB_ICONERROR);
            if (special.securityPage) {
                BringUpPage(kSecurityCodeDialog);
            }
            return;
        }
    }
    ShowStatus(Format(texts::kFailToWriteParameter(language), ToInt(position), name.text.c_str()), false);
}

void MainWindow::OnWriteSuccess(WriteStage stage) {
    const int language = Language();
    if (m_firstFailure) {
        // After a refused item the terminal is still taken out of write mode and told to store; those
        // answers must not put a success line over the failure the operator was shown.
        if (stage == WriteStage::StoringAtCommands) {
            HideWaitWindow();
            Lock(false);
            m_portInUse = false;
            EndWithFirstFailureOr(Outcome::TerminalRefused, {});
        }
        return;
    }
    switch (stage) {
        case WriteStage::SavingParameters:
            ShowStatus(texts::kSaveSuccess(language), true);
            break;
        case WriteStage::QuitWriteMode:
            ShowStatus(texts::kWriteSuccess(language), true);
            break;
        case WriteStage::StoringAtCommands:
            ShowStatus(texts::kSaveAtSuccess(language), true);
            m_store.loaded = false;
            if (m_operation == Operation::Transmit) {
                m_editsClean = m_editsTaken;  // a page's own write takes only that page's command
            }
            HideWaitWindow();
            Lock(false);
            m_portInUse = false;
            {
                const bool verify = m_safety.verify && m_operation == Operation::Transmit;
                EndOperation(Outcome::Done, std::string(texts::kSaveAtSuccess(language)));
                if (verify) {
                    StartVerify();
                }
            }
            break;
        default:
            break;
    }
}

// ---- Password change (reported here, started by the Passwords page) ----

void MainWindow::OnModifyPasswordError(PasswordStep step) {
    switch (step) {
        case PasswordStep::CurrentPassword:
            MessageBox(texts::kPasswordInvalid, texts::kBoxTitle, MB_USERICON);
            break;
        case PasswordStep::Change:
            // The task goes on to quit write mode; the port stays open for that answer.
            MessageBox(texts::kErrorModifyingPassword, texts::kBoxTitle, MB_USERICON);
            NoteFailure(Outcome::TerminalRefused, std::string(texts::kErrorModifyingPassword));
            return;
        case PasswordStep::QuitWriteMode:
            MessageBox(texts::kErrorQuittingWriteMode, texts::kBoxTitle, MB_USERICON);
            break;
        default:
            ShowStatus(texts::kErrorModifyingPassword, true);
            m_lastShown = texts::kErrorModifyingPassword;
            break;
    }
    ClosePort();
    EndWithFirstFailureOr(Outcome::TerminalRefused, m_lastShown);
}

void MainWindow::OnModifyPasswordSuccess(PasswordStep step) {
    if (step == PasswordStep::Change) {
        // Good news, not a question: the information icon.
        MessageBox(texts::kPasswordChanged, texts::kBoxTitle, MB_ICONINFORMATION);
        m_context.SetSoftwarePassword(m_context.NewPassword());
        return;  // quit write mode is still to be answered
    }
    if (step == PasswordStep::QuitWriteMode) {
        ClosePort();
        EndWithFirstFailureOr(Outcome::Done, std::string(texts::kPasswordChanged));
    }
}

// ---- Open and Save ----

void MainWindow::OnOpen() {
    FileDialogRequest request;
    request.title = texts::kOpenScriptTitle(Language());
    request.filters = texts::kScriptFilters;
    request.defaultExtension = texts::kScriptExtension;
    request.initialFolder = ScriptDialogFolder();
    request.mustExist = true;
    request.hides = [own = OwnFiles::Of(m_context)](std::string_view path) { return own.Contains(path); };
    const auto path = m_view.AskOpenPath(request);
    if (!path || RefusedAsOwnFile(Operation::OpenFile, *path) || !MayDiscardEdits()) {
        return;
    }
    m_chosenPath = *path;
    BeginOperation(Operation::OpenFile);
    Post(WM_IMPORT_FILE_NOTIFY);
    Lock(true);
}

void MainWindow::OnSave() {
    FileDialogRequest request;
    request.title = texts::kSaveScriptTitle(Language());
    request.filters = texts::kScriptFilters;
    request.defaultExtension = texts::kScriptExtension;
    request.defaultName = ProposedScriptName(m_context.PortName(), QDate::currentDate());
    request.initialFolder = ScriptDialogFolder();
    request.confirmOverwrite = true;
    const auto path = m_view.AskSavePath(request);
    if (!path || RefusedAsOwnFile(Operation::SaveFile, *path)) {
        return;
    }
    m_chosenPath = *path;
    BeginOperation(Operation::SaveFile);
    Lock(true);
    Post(WM_EXPORT_FILE_NOTIFY);
}

void MainWindow::KeepScriptFolderInSettings() {
    m_scriptFolderInSettings = true;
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
    m_scriptFolder = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
    if (m_scriptFolderInSettings) {
        AppSettings::SaveScriptFolder(m_scriptFolder);
    }
}

bool MainWindow::RefusedAsOwnFile(Operation operation, const std::string& path) {
    // Opening the parameter file would pass the program's working copy off as a setting of the
    // operator's, and a Save over it or the AT log would destroy what the program keeps there.
    if (!OwnFiles::Of(m_context).Contains(path)) {
        return false;
    }
    BeginOperation(operation);
    const std::string text = Format(texts::kOwnFileRefused(Language()), FileNamePart(path).c_str());
    MessageBox(text, texts::kBoxTitle, MB_ICONERROR);
    EndOperation(Outcome::InputRefused, text);
    return true;
}

void MainWindow::OnImportFile(bool rememberFolder) {
    const FileReport report =
        ImportParameterFile(m_store, m_chosenPath, true, ImportScope::WholeSetting, Language());
    if (report.errorBox) {
        MessageBox(report.status, texts::kBoxTitle, MB_ICONERROR);
    }
    ShowStatus(report.status, true);
    if (report.ok) {
        ReloadPages();
        if (rememberFolder) {
            RememberScriptFolderOf(m_chosenPath);
        }
    }
    Lock(false);
    EndOperation(report.ok ? Outcome::Done : Outcome::InputRefused, report.status);
}

void MainWindow::OnExportFile() {
    if (!AllPagesPass()) {
        Lock(false);
        EndOperation(Outcome::InputRefused, {});
        return;
    }
    SaveAllPages();
    // The new content goes to a temporary file beside the chosen one and replaces it in one step, so a
    // save that fails leaves the previous file as it was.
    ProfileDocument file;
    ExportParameters(m_store, file);
    const bool saved = file.Save(m_chosenPath);
    const int error = errno;
    std::string text;
    if (saved) {
        text = Format(texts::kExportedScript, FileNamePart(m_chosenPath).c_str());
        ShowStatus(text, true);
        m_store.loaded = false;
        m_editsClean = m_editsTaken;
        RememberScriptFolderOf(m_chosenPath);
    } else {
        if (QFileInfo::exists(QString::fromStdString(m_chosenPath))) {
            ShowStatus(texts::kScriptCantDelete, false);
        }
        // Named with the system's reason either way: the report carries what stopped the save.
        text = Format(texts::kScriptNotSaved(Language()), FileNamePart(m_chosenPath).c_str(),
                      std::strerror(error));
        if (!QFileInfo::exists(QString::fromStdString(m_chosenPath))) {
            ShowStatus(text, false);
        }
    }
    Lock(false);
    EndOperation(saved ? Outcome::Done : Outcome::FileError, text);
}

// ---- Exit and shutdown ----

bool MainWindow::CanClose() const {
    return !m_context.CommBusy();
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
    m_watchdog.stop();
    m_linkTimer.stop();
    const LinkContext::StopResult stopped = m_context.Stop();
    qCDebug(
        lcThreads, "%s",
        std::string(stopped.commStopped ? texts::kCommThreadStopped : texts::kCommThreadNotStopped).c_str());
    qCDebug(
        lcThreads, "%s",
        std::string(stopped.fifoStopped ? texts::kFifoThreadStopped : texts::kFifoThreadNotStopped).c_str());
    m_context.Port().Close();
    m_context.Port().SetOwner(nullptr);
    if (m_context.MainWindow() == this) {
        m_context.SetMainWindow(nullptr);
    }
}

// ---- Timers and the link's notifications ----

void MainWindow::OnCancel() {
    if (!m_operation || !m_portInUse) {
        return;
    }
    // Said before the interrupt: a read given up at once hides the wait window on the way.
    m_view.SetWaitCancel(texts::kCancelWork(Language()), false);
    m_view.SetWaitText(texts::kCancelling(Language()));
    Interrupt();
}

bool MainWindow::Interrupt() {
    if (!m_operation || !m_portInUse) {
        return false;  // nothing waits on the terminal: the operation ends on its own
    }
    switch (*m_operation) {
        case Operation::Transmit:
        case Operation::PageWrite:
            if (m_readPurpose != ReadPurpose::Backup) {
                m_context.PostToComm(Message{WM_INTERRUPT_TASK_NOTIFY, 0, 0, {}});
                return true;
            }
            [[fallthrough]];  // still reading what to back up: nothing written yet
        case Operation::Receive:
        case Operation::PageRefresh:
        case Operation::Compare:
            // A read is given up while one of its steps waits on the terminal, as the watchdog gives it
            // up; before the engine has started it (or while it paces) that waits for the next step.
            if (m_watchdog.isActive()) {
                AbortTask(texts::kInterrupted(Language()), Outcome::Interrupted);
            } else {
                m_interruptPending = true;
            }
            return true;
        default:
            return false;
    }
}

void MainWindow::OnResponseWatchdog() {
    AbortTask(texts::kOvertime, Outcome::NoAnswer);
}

void MainWindow::OnLineDown() {
    if (!m_watchdog.isActive() || !m_operation) {
        return;  // no task waits on the terminal; opening the port again names what is wrong
    }
    AbortTask(Format(texts::kPortLost(Language()), PortName().c_str()), Outcome::PortUnavailable);
}

void MainWindow::AbortTask(std::string_view text, Outcome outcome) {
    ++m_abandonedTasks;
    m_lastAbandonLostPort = outcome == Outcome::PortUnavailable;
    m_watchdog.stop();
    m_context.PostToComm(Message{WM_RESET_TASK_NOTIFY, 0, 0, {}});
    if (CCommThread* comm = m_context.CommThread()) {
        comm->ComDelayEvent().Set();
    }
    m_context.ReadyEvent().Set();
    m_context.PostToFifo(Message{WM_SEND_FINISH_NOTIFY, 2, 0, {}});
    QThread::msleep(static_cast<unsigned long>(m_context.Timings().commandGap.count()));
    if (outcome == Outcome::Interrupted) {
        ShowStatus(text, true);  // whoever interrupted is ending the program: a box would hold it up
    } else {
        MessageBox(text, texts::kBoxTitle, MB_ICONERROR);
    }
    HideWaitWindow();
    Lock(false);
    ClosePort();
    m_portInUse = false;
    m_singlePage = false;
    m_readPurpose = ReadPurpose::Pages;
    EndOperation(outcome, std::string(text));
}

void MainWindow::OnStartSendAtcommandNotify(uintptr_t wParam) {
    if (wParam != 1) {
        MessageBox(texts::kAbnormalData, texts::kAbnormalDataTitle, MB_ICONQUESTION);
    }
}

void MainWindow::OnFramingFault(LineFramer::Fault fault) {
    MessageBox(FaultText(fault), texts::kBoxTitle, 0);
}

void MainWindow::OnMessage(Message& m) {
    if (m_receiver.OnMessage(m)) {
        return;
    }
    switch (m.msg) {
        case WM_TASK_BEGIN_NOTIFY:
            m_context.SetPendingWrite(false);
            if (!m_operation) {
                // Still on its way from a task the window has given up: nothing waits on the terminal.
                break;
            }
            m_watchdog.start(static_cast<int>(m_context.Timings().responseWatchdog.count()));
            // A line that went down between two steps (no watchdog running) was told while no task
            // waited; the task waits again now.
            if (m_context.Port().LineDown()) {
                OnLineDown();
            }
            if (m_interruptPending && m_operation) {
                AbortTask(texts::kInterrupted(Language()), Outcome::Interrupted);
            }
            break;
        case WM_TASK_END_NOTIFY:
            m_watchdog.stop();
            break;
        case WM_START_SEND_ATCOMMAND_NOTIFY:
            OnStartSendAtcommandNotify(m.wParam);
            break;
        case WM_START_LINK_TIMER_NOTIFY:
            m_linkTimer.start(static_cast<int>(m_context.Timings().linkTimer.count()));
            break;
        case WM_STOP_LINK_TIMER_NOTIFY:
            m_linkTimer.stop();
            break;
        case WM_READ_PARA_ERR_NOTIFY:
            OnReadError(m);
            break;
        case WM_READ_PARA_SUCCESS_NOTIFY:
            OnReadSuccess();
            break;
        case WM_READ_PARA_PROGRESS_NOTIFY:
            OnReadProgress(m);
            break;
        case WM_WRITE_PARA_ERR_NOTIFY:
            OnWriteError(m);
            break;
        case WM_WRITE_PARA_SUCCESS_NOTIFY:
            OnWriteSuccess(static_cast<WriteStage>(m.wParam));
            break;
        case WM_WRITE_PARA_PROGRESS_NOTIFY:
            OnWriteProgress(m);
            break;
        case WM_MODIFY_PASSWORD_ERR_NOTIFY:
            OnModifyPasswordError(static_cast<PasswordStep>(m.wParam));
            break;
        case WM_MODIFY_PASSWORD_SUCCESS_NOTIFY:
            OnModifyPasswordSuccess(static_cast<PasswordStep>(m.wParam));
            break;
        case WM_IMPORT_FILE_NOTIFY:
            OnImportFile();
            break;
        case WM_EXPORT_FILE_NOTIFY:
            OnExportFile();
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
            break;
    }
}

}  // namespace oxt
