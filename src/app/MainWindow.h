#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MainWindowView.h"
#include "app/OperationRunner.h"
#include "link/LineReceiver.h"
#include "link/LinkCodes.h"
#include "pages/PageBase.h"
#include "pages/PageHost.h"
#include "params/ParameterFile.h"
#include "params/ValueStore.h"
#include "platform/MessageTarget.h"
#include "platform/ProfileDocument.h"

namespace oxt {

class LinkContext;
class ScratchPages;

// The main window's logic: it hosts the fifteen pages, starts the device-link operations (Receive,
// Transmit, the single-page refresh, the write task of the Passwords and PIN pages), turns the link's
// notifications into texts in the chosen language, watches for a silent terminal (timer 13), and runs
// Open and Save of script files. It lives on the UI thread and is the channel's owner and the link's
// main window; the view draws what it decides.
class MainWindow final : public MessageTarget, public PageHost {
  public:
    // Starts both workers and takes the channel's notifications.
    MainWindow(LinkContext& context, MainWindowView& view);
    ~MainWindow() override;

    // The fifteen pages in page-table order, created by the view side with this window as their host.
    void SetPages(std::vector<PageBase*> pages);
    // Captions, title, the Status page shown and its button highlighted.
    void OnInitDialog();

    // The operator's actions.
    void OnPageButton(int buttonId);
    void OnTransmit();
    void OnReceive();
    void OnOpen();
    void OnSave();
    // Reads the terminal into a scratch store, leaving the pages as they are, and shows what differs
    // from them; from there the operator may transmit the pages or take the terminal's values.
    void OnCompare();

    // The window's Transmit may first save what the terminal holds in a backup folder, and afterwards
    // read the terminal back and report what differs. Both off unless set (the window sets them from
    // the per-user settings).
    struct TransmitSafety {
        bool backup = false;
        bool verify = false;
        std::string backupFolder;
    };
    void SetTransmitSafety(TransmitSafety safety) { m_safety = std::move(safety); }
    // Lists the backups, puts the chosen one on the pages (as Open does) and compares it with the
    // terminal, from where the operator transmits it.
    void OnRestoreBackup();
    // The backup the last Transmit saved (empty when none).
    const std::string& LastBackup() const { return m_lastBackup; }
    // The script file dialogs open in the folder of the last script file opened or saved. From this
    // call on (the program's window) that folder is read from and kept in the per-user settings;
    // without it (oxtctl, which names its files itself) it is kept only while the window lives.
    void KeepScriptFolderInSettings();
    // Exit button, Escape and closing the window: ends the dialog unless a task runs or the operator
    // keeps the edits a question offered to discard.
    void OnExit();
    // The wait window's Cancel: a read stops and releases the port; a write stops sending items and
    // still takes the terminal out of write mode and stores, as Interrupt does.
    void OnCancel();
    // The operator changed a field on a page.
    void OnPageEdited();
    // Edits on the pages that no Save or Transmit has taken and no Receive or Open has replaced.
    bool HasUnsavedEdits() const { return m_edits != m_editsClean; }
    // Closing the window: allowed unless a task runs.
    bool CanClose() const;
    // The window is going away: both workers are stopped (once).
    void Shutdown();
    // Told to stop (a signal, the desktop ending the session): a write stops after the item in
    // progress and still takes the terminal out of write mode and stores; a read stops at once and
    // closes the port. Either ends in a report with Outcome::Interrupted. A password change (three
    // commands, the last of them quitting write mode) and Open or Save run to their own end. True when
    // the running operation was told.
    bool Interrupt();

    // State, for the view and for tests.
    bool ControlsLocked() const { return m_runner.Locked(); }
    // An operation runs on the terminal (or on a file): nothing else can start meanwhile.
    bool PortInUse() const { return m_runner.Running(); }
    // Tasks given up by the window (watchdog or lost port), and whether the last one lost the port.
    int AbandonedTasks() const { return m_runner.AbandonedTasks(); }
    bool LastAbandonLostThePort() const { return m_runner.LastAbandonLostThePort(); }
    bool WaitWindowShown() const { return m_runner.WaitShown(); }
    int HighlightedIndex() const { return m_highlighted; }
    int VisibleIndex() const { return m_visible; }
    const std::string& ChosenPath() const { return m_chosenPath; }
    const StatusLine& Status() const { return m_status; }
    // The report of the last operation that ended, and how many have ended.
    const OperationReport& LastReport() const { return m_lastReport; }
    int Reports() const { return m_reports; }
    bool OperationRunning() const { return m_runner.Running(); }
    // The pause after each final answer line before the next command.
    int CommandGapMs() const;
    bool WatchdogRunning() const { return m_runner.WatchdogRunning(); }
    bool LinkTimerRunning() const { return m_linkTimer.isActive(); }

    // PageHost.
    int Language() const override;
    ValueStore& Store() override { return m_store; }
    int MessageBox(std::string_view text, std::string_view title, int type) override;
    void ShowPage(int dialogId) override;
    void ShowStatus(std::string_view text, bool quiet) override;
    std::string PortName() const override;
    bool OpenPort() override;
    std::string SoftwarePassword() const override;
    void SetNewPasswords(std::string newPassword, std::string confirmation) override;
    void SubmitTask(int taskCode) override;
    std::string ParameterFilePath() const override;
    void StartWriteTask() override;
    void RefreshSinglePage(ReadLists lists) override;
    void CommandFailed(Operation operation, Outcome outcome, std::string_view text) override;
    bool BeginCommand(Operation operation) override;
    ReadLists& ReadRequest();
    // Why the port would not open the last time, in the operator's language (empty when it did).
    std::string PortFailureReason() const override;

  protected:
    void OnMessage(Message& m) override;

  private:
    // The operations reach the window's pages, store and status bar; nothing else does.
    friend class WindowOperation;
    friend class ReadOperation;
    friend class ReadTask;
    friend class WriteOperation;
    friend class TransmitOperation;
    friend class CompareOperation;
    friend class PasswordChangeOperation;
    friend class PageCommandOperation;
    friend class OpenFileOperation;
    friend class SaveFileOperation;

    void ShowPageIndex(int index);
    void UpdateStatusLine();
    // The report of an operation that ended: the status bar, then the view.
    void OnOperationEnded(const OperationReport& report);
    // Every page checks its entry; on the first refusal false, the page having told the operator why.
    bool AllPagesPass();
    void SaveAllPages();
    // The pages from the store: all of them, or only the first (a single page's refresh).
    void ReloadPages(bool onlyFirst = false);
    // What the pages make of each value the setting carried, taken before anyone edits them, so that a
    // value no page can show is saved and sent as it came.
    void NoteWhatThePagesMake();
    // The store and the pages after a read or a file that replaced what they held.
    void TakeWhatTheTerminalTold(const ValueStore& store);
    // True when nothing would be lost, or the operator agreed to discard the unsaved edits.
    bool MayDiscardEdits();
    // The remembered script folder while it exists, else the program folder.
    std::string ScriptDialogFolder() const;
    void RememberScriptFolderOf(const std::string& path);
    // True (the operator told, the operation reported) when the path is one of the program's own files.
    bool RefusedAsOwnFile(Operation operation, const std::string& path);
    // Opens the port for an operation; on failure the text that names the port and why, in the
    // operator's language, built on the design's sentence for this operation.
    bool OpenPortFor(std::string_view cantOpenText, std::string& failure);
    // WM_SHOW_PAGE_NOTIFY to itself, the page remembered for the report at once.
    void BringUpPage(int dialogId);
    // The terminal's setting as the pages would show and save it, through pages of its own: the
    // window's pages and their controls are never touched. unshown, when given, receives the ids whose
    // value no page can show (kept as the store holds them).
    ProfileDocument ThroughScratchPages(const ValueStore& store, std::vector<int>* unshown = nullptr);
    // A page's immediate command, begun by the page (the runner refuses it while anything runs).
    bool StartPageCommand(Operation operation);
    void OnFramingFault(LineFramer::Fault fault);
    WindowOperation* CurrentOperation();

    LinkContext& m_context;
    MainWindowView& m_view;
    ValueStore m_store;
    std::vector<PageBase*> m_pages;
    LineReceiver m_receiver;
    OperationRunner m_runner;
    // The pages that pass the terminal's values for a comparison or a backup (created when needed).
    std::unique_ptr<ScratchPages> m_scratchPages;

    int m_highlighted = 0;
    int m_visible = -1;
    TransmitSafety m_safety;
    std::string m_lastBackup;
    bool m_shutDown = false;
    std::string m_chosenPath;
    std::string m_scriptFolder;
    bool m_scriptFolderInSettings = false;
    // Edits counted as the operator makes them: the pages are clean while the count equals the one
    // of the last Receive or Open, or the one a successful Save or Transmit took.
    unsigned m_edits = 0;
    unsigned m_editsClean = 0;
    unsigned m_editsTaken = 0;  // the count when the pages last went into the store
    // While the pages check their entry: the first refusal they show is the operation's text.
    bool m_checking = false;

    OperationReport m_lastReport;
    int m_reports = 0;

    // The status bar: what it shows now, the setting file the pages came from or went to, what the
    // terminal last told of itself, and the last operation's result.
    StatusLine m_status;
    std::string m_settingFile;
    std::string m_firmware;
    std::string m_signal;
    std::string m_result;
    std::string m_resultTip;

    QTimer m_linkTimer;  // timer 14
};

}  // namespace oxt
