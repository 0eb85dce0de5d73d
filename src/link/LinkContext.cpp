/*
 * Owns and wires the link's parts for one port: the AT log, the serial channel with its
 * CommandPort adapter, and the two workers. Start builds CCommThread and CSendDataFIFO, gives the
 * queue the main window and the engine, and then runs each on its own WorkerThread. Stop ends them
 * in that order; the destructor then frees the worker objects and closes the port last. Tests
 * redirect engine writes with SetCommandPort and queue posts with SetFifoTarget. The main-window
 * pointer is atomic because workers read it while the UI thread may replace it.
 */
#include "link/LinkContext.h"

#include <utility>

#include "link/AtLog.h"
#include "link/CCommThread.h"
#include "link/CSendDataFIFO.h"
#include "link/CommandPort.h"
#include "link/SerialPort.h"
#include "link/TaskRequest.h"
#include "params/ParameterFile.h"
#include "platform/Messages.h"
#include "platform/PortNames.h"
#include "platform/WorkerThread.h"

namespace oxt {
namespace {

#ifdef OXT_INSTALLED
// Decides in SetProgramFolder whether the log follows the program folder.
constexpr bool kLogWithProgramFiles = true;
#else
constexpr bool kLogWithProgramFiles = false;
#endif

// The engine's view of the real channel.
class SerialCommandPort final : public CommandPort {
  public:
    // Holds the port by reference; m_port is declared before m_portCommands, so it is built first
    // and destroyed last.
    explicit SerialCommandPort(SerialPort& port) : m_port(port) {}
    void WriteAsync(std::string bytes) override { m_port.WriteAsync(std::move(bytes)); }
    void Close() override { m_port.Close(); }

  private:
    SerialPort& m_port;
};

// Example: "logs" becomes "logs/", while "" stays empty and so keeps meaning the current folder.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// A worker never created counts as stopped. Otherwise the result is Wait's: false when the worker
// did not end within timeout.
bool StopWorker(WorkerThread* worker, std::chrono::milliseconds timeout) {
    if (worker == nullptr) {
        return true;
    }
    worker->RaisePriority();
    worker->Quit();
    return worker->Wait(timeout);
}

}  // namespace

LinkContext::LinkContext(Timing timing)
    : m_timing(timing),
      m_log(std::make_unique<AtLog>()),
      m_port(std::make_unique<SerialPort>(timing.closeSettle)),
      m_portCommands(std::make_unique<SerialCommandPort>(*m_port)) {}

LinkContext::~LinkContext() {
    Stop();
    // A worker that did not end in time is waited for here, before the objects it runs are freed.
    m_fifoWorker.reset();
    m_commWorker.reset();
    m_port->Close();
}

void LinkContext::SetProgramFolder(std::string folder) {
    m_programFolder = WithSlash(std::move(folder));
    // An installed program keeps the log with its other per-user files, never in whatever folder it
    // was started from; a run from a build folder keeps it in the current folder, where its developer
    // looks. A folder chosen for the log stays chosen.
    if (kLogWithProgramFiles && !m_logFolderChosen) {
        m_logFolder = m_programFolder;
        // Each folder change builds a new AtLog for that folder.
        m_log = std::make_unique<AtLog>(m_logFolder);
    }
}

void LinkContext::SetLogFolder(std::string folder) {
    // Set first, so a later SetProgramFolder leaves this log where it is.
    m_logFolderChosen = true;
    m_logFolder = WithSlash(std::move(folder));
    m_log = std::make_unique<AtLog>(m_logFolder);
}

std::string LinkContext::ParameterFilePath() const {
    // The prefix comes from the port name, so each port keeps its own parameter file.
    return oxt::ParameterFilePath(m_programFolder, FilePrefix(m_portName));
}

std::string LinkContext::AtLogPath() const {
    // The port name is pushed on every use because it may change after the log was built. A const
    // method may do this, since constness does not reach through the unique_ptr.
    m_log->SetPortName(m_portName);
    return m_log->FilePath();
}

SerialPort& LinkContext::Port() {
    return *m_port;
}

CommandPort& LinkContext::Commands() {
    // A set override wins; setting it back to null restores the real channel.
    return m_commandOverride != nullptr ? *m_commandOverride : *m_portCommands;
}

void LinkContext::LogTraffic(std::string_view text, bool received) {
    m_log->SetPortName(m_portName);
    m_log->LogTraffic(std::string(text), received);
}

void LinkContext::LogNote(std::string_view text) {
    m_log->SetPortName(m_portName);
    m_log->LogNote(std::string(text));
}

std::optional<AtLogFailure> LinkContext::TakeLogFailure() {
    return m_log->TakeFailure();
}

void LinkContext::NotifyMain(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    NotifyMain(Message{msg, wParam, lParam, {}});
}

void LinkContext::NotifyMain(Message m) {
    // Loaded once, so a concurrent SetMainWindow cannot change the target between the check and
    // the post.
    if (MessageTarget* target = m_mainWindow.load()) {
        target->Post(std::move(m));
    }
}

void LinkContext::Start() {
    // A second call does nothing; Started() tests the same pointer.
    if (m_commThread != nullptr) {
        return;
    }
    m_commThread = std::make_unique<CCommThread>(*this);
    m_fifoThread = std::make_unique<CSendDataFIFO>(m_readyEvent);
    // The queue gets the window current now; later changes reach it through SetMainWindow.
    m_fifoThread->SetMainWindow(m_mainWindow.load());
    m_fifoThread->SetCommThread(m_commThread.get());
    m_commWorker = std::make_unique<WorkerThread>("CCommThread");
    m_commWorker->Start(*m_commThread);
    m_fifoWorker = std::make_unique<WorkerThread>("CSendDataFIFO");
    m_fifoWorker->Start(*m_fifoThread);
}

LinkContext::StopResult LinkContext::Stop() {
    StopResult result;
    // CCommThread first, then the queue, each waited up to workerShutdown, so Stop can take twice
    // that long.
    result.commStopped = StopWorker(m_commWorker.get(), m_timing.workerShutdown);
    result.fifoStopped = StopWorker(m_fifoWorker.get(), m_timing.workerShutdown);
    return result;
}

void LinkContext::PostToComm(Message m) {
    // Messages posted before Start are dropped.
    if (m_commThread != nullptr) {
        m_commThread->Post(std::move(m));
    }
}

void LinkContext::PostToFifo(Message m) {
    // The recorder takes precedence even after Start.
    if (m_fifoOverride != nullptr) {
        m_fifoOverride->Post(std::move(m));
    } else if (m_fifoThread != nullptr) {
        m_fifoThread->Post(std::move(m));
    }
}

void LinkContext::SetMainWindow(MessageTarget* target) {
    m_mainWindow.store(target);
    if (m_fifoThread != nullptr) {
        m_fifoThread->SetMainWindow(target);
    }
}

bool LinkContext::WorkersRunning() const {
    // True only when both worker objects exist and each has an event dispatcher.
    return m_commWorker != nullptr && m_fifoWorker != nullptr && m_commWorker->eventDispatcher() != nullptr &&
           m_fifoWorker->eventDispatcher() != nullptr;
}

bool LinkContext::CommBusy() const {
    return m_commThread != nullptr && m_commThread->Busy();
}

void LinkContext::SubmitTask(int taskCode) {
    PostToFifo(TaskRequest::Submit(taskCode));
}

void LinkContext::SetNewPasswords(std::string password, std::string confirmation) {
    m_newPassword = std::move(password);
    m_newPasswordConfirmation = std::move(confirmation);
}

std::string LinkContext::LastCommand() const {
    // Returns a copy, so the caller holds no lock while using it.
    std::lock_guard lock(m_lastCommandMutex);
    return m_lastCommand;
}

void LinkContext::SetLastCommand(std::string_view command) {
    std::lock_guard lock(m_lastCommandMutex);
    m_lastCommand.assign(command);
}

}  // namespace oxt
