#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "link/AtLog.h"
#include "link/ReadLists.h"
#include "platform/LocalText.h"
#include "platform/Message.h"
#include "platform/SyncPrimitives.h"
#include "platform/Timing.h"

namespace oxt {

class CCommThread;
class CSendDataFIFO;
class CommandPort;
class MessageTarget;
class SerialPort;
class WorkerThread;

// Operating-system family as the start-up check records it.
inline constexpr int kOsFamily9x = 0;
inline constexpr int kOsFamilyNt = 1;

// Everything the device link shares with the window that drives it: the choices made at login, the
// serial channel, both workers and their threads, the ready event, the passwords, the read lists, the
// last-command record and the timings. One context per port; nothing of it is global, so tests and the
// command line may run several side by side.
//
// Threading: the login values and passwords are set on the UI thread before a task is submitted and
// only read by the workers afterwards (the posted message orders the two). The last-command record
// and the pending-write flag are written and read from different threads and guard themselves.
class LinkContext {
  public:
    explicit LinkContext(Timing timing = {});
    ~LinkContext();
    LinkContext(const LinkContext&) = delete;
    LinkContext& operator=(const LinkContext&) = delete;

    // --- Choices made at login and at start-up.
    int Language() const { return m_language; }
    void SetLanguage(int language) { m_language = language; }
    const std::string& PortName() const { return m_portName; }
    void SetPortName(std::string name) { m_portName = std::move(name); }
    const std::string& BaudText() const { return m_baudText; }
    void SetBaudText(std::string baud) { m_baudText = std::move(baud); }
    // The program folder, ending with '/'; the parameter file lives there.
    const std::string& ProgramFolder() const { return m_programFolder; }
    void SetProgramFolder(std::string folder);
    // The folder of the AT log, ending with '/'; empty means the current folder.
    const std::string& LogFolder() const { return m_logFolder; }
    void SetLogFolder(std::string folder);
    int OsFamily() const { return m_osFamily; }
    void SetOsFamily(int family) { m_osFamily = family; }

    // <program folder><port-name prefix>ParaFile.txt
    std::string ParameterFilePath() const;
    // <log folder><port-name prefix>AtLog.txt
    std::string AtLogPath() const;

    // --- Timings (production values unless a test shortened them before Start()).
    Timing& Timings() { return m_timing; }
    const Timing& Timings() const { return m_timing; }

    // --- The serial channel. Port() is the real channel; the engine writes and closes through
    // Commands(), which is the channel unless a test put a stand-in in its place.
    SerialPort& Port();
    CommandPort& Commands();
    void SetCommandPort(CommandPort* port) { m_commandOverride = port; }

    // The AT traffic log of the current port.
    void LogTraffic(std::string_view text, bool received);
    void LogNote(std::string_view text);
    // The first entry of the log that could not be written, once (to be told to the operator).
    std::optional<AtLogFailure> TakeLogFailure();

    // --- The window that receives the link's notifications (the main window, or a test's stand-in).
    MessageTarget* MainWindow() const { return m_mainWindow.load(); }
    void SetMainWindow(MessageTarget* target);
    // Posts a notification to the main window; dropped when none is set.
    void NotifyMain(uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);
    void NotifyMain(Message m);

    // --- Workers. Start() creates both workers on their own threads (once); Stop() ends them,
    // CCommThread first: raise priority, quit, wait up to Timings().workerShutdown each.
    struct StopResult {
        bool commStopped = true;  // false: CCommThread did not end in time
        bool fifoStopped = true;  // false: CSendDataFIFO did not end in time
    };
    void Start();
    StopResult Stop();
    bool Started() const { return m_commThread != nullptr; }
    CCommThread* CommThread() { return m_commThread.get(); }
    CSendDataFIFO* FifoThread() { return m_fifoThread.get(); }
    // Posts to the workers (dropped when they are not started).
    void PostToComm(Message m);
    // Every received line is numbered as it is handed to CCommThread (from 1, in arrival order), so
    // that the engine can tell a line that came before its last command from an answer to it.
    uint64_t NumberLine() { return m_linesNumbered.fetch_add(1) + 1; }
    uint64_t LinesNumbered() const { return m_linesNumbered.load(); }
    void PostToFifo(Message m);
    // Tests that run CCommThread alone put a recorder where the request queue would be.
    void SetFifoTarget(MessageTarget* target) { m_fifoOverride = target; }
    // True while CCommThread runs a task (Exit is refused then).
    bool CommBusy() const;
    // Both workers have started and their event loops can take messages.
    bool WorkersRunning() const;

    // The ready event of the request queue: signalled when the link is free.
    ManualResetEvent& ReadyEvent() { return m_readyEvent; }

    // Posts WM_SEND_DATA_NOTIFY with a TaskRequest for the code to the request queue.
    void SubmitTask(int taskCode);

    // --- Passwords: the software password typed at login, and the new passwords of the Passwords page.
    const std::string& SoftwarePassword() const { return m_softwarePassword; }
    void SetSoftwarePassword(std::string password) { m_softwarePassword = std::move(password); }
    const std::string& NewPassword() const { return m_newPassword; }
    const std::string& NewPasswordConfirmation() const { return m_newPasswordConfirmation; }
    void SetNewPasswords(std::string password, std::string confirmation);

    // The PIN sent with parameter 16553 after a PIN change.
    const std::string& PinLockValue() const { return m_pinLockValue; }
    void SetPinLockValue(std::string pin) { m_pinLockValue = std::move(pin); }

    // --- The read-id list and the AT query list of the next read.
    ReadLists& ReadRequest() { return m_readLists; }

    // --- The last command built by the engine (without its CR), read when a write error is reported.
    std::string LastCommand() const;
    void SetLastCommand(std::string_view command);

    // --- Set while a write is being prepared; cleared when the link reports that a task began.
    bool PendingWrite() const { return m_pendingWrite.load(); }
    void SetPendingWrite(bool on) { m_pendingWrite.store(on); }

  private:
    Timing m_timing;
    int m_language = kEnglish;
    std::string m_portName;
    std::string m_baudText = "19200";
    std::string m_programFolder;
    std::string m_logFolder;
    int m_osFamily = kOsFamilyNt;

    std::unique_ptr<AtLog> m_log;
    bool m_logFolderChosen = false;
    std::unique_ptr<SerialPort> m_port;
    std::unique_ptr<CommandPort> m_portCommands;
    CommandPort* m_commandOverride = nullptr;
    std::atomic<MessageTarget*> m_mainWindow{nullptr};
    MessageTarget* m_fifoOverride = nullptr;

    ManualResetEvent m_readyEvent{true};
    std::unique_ptr<CCommThread> m_commThread;
    std::unique_ptr<CSendDataFIFO> m_fifoThread;
    std::unique_ptr<WorkerThread> m_commWorker;
    std::unique_ptr<WorkerThread> m_fifoWorker;

    std::string m_softwarePassword;
    std::string m_newPassword;
    std::string m_newPasswordConfirmation;
    std::string m_pinLockValue = "7391";

    ReadLists m_readLists;

    mutable std::mutex m_lastCommandMutex;
    std::string m_lastCommand;
    std::atomic<uint64_t> m_linesNumbered{0};
    std::atomic<bool> m_pendingWrite{false};
};

}  // namespace oxt
