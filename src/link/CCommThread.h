#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/LinkAction.h"
#include "link/LinkCodes.h"
#include "link/PasswordChangeTask.h"
#include "link/WriteTask.h"
#include "platform/MessageTarget.h"
#include "platform/ProfileDocument.h"
#include "platform/SyncPrimitives.h"

namespace oxt {

class LinkContext;

// The worker that talks AT to the terminal: it runs one task at a time as a small state machine that
// sends a command, waits for the answer lines and, on the final line, sends the next command or ends.
// It lives on its own thread (hosted by a WorkerThread) and is reached only by posted messages:
// WM_START_TASK_NOTIFY (from the request queue), WM_RESET_TASK_NOTIFY (from the main window's
// watchdog), WM_INTERRUPT_TASK_NOTIFY (from the main window, told to stop) and WM_COMM_RECV_NOTIFY (one per
// received line, payload std::string; none for the kick that runs a task's first step). Results go to the
// main window as numbered notifications whose codes are the enums of LinkCodes.h; a refused write carries
// its key and command as the message's payload (RefusedWrite).
//
// The write and password-change tasks are pure steps (WriteTask, PasswordChangeTask): state and a line's
// class in, actions out (LinkAction.h: send, notify, pause, end task, close port, log). This thread
// carries the actions out: it builds each command into its send buffer, fills in the secrets, sleeps,
// closes the port and writes the log, so the steps are tested as tables without threads. The read task
// still runs here, since each of its answers goes into the parameter file as it comes.
class CCommThread final : public MessageTarget {
  public:
    // Room for one command and its terminator.
    static constexpr uint32_t kSendBufferSize = 1024;

    explicit CCommThread(LinkContext& context);
    ~CCommThread() override;

    // True while a task runs; safe from any thread.
    bool Busy() const { return m_state.load() != LinkState::Idle; }
    LinkState State() const { return m_state.load(); }

    // The cancellable pacing delay before "AT&W"; setting it cuts a pending wait short.
    ManualResetEvent& ComDelayEvent() { return m_comDelayEvent; }

    // --- Answer classification (pure).
    // "OK" or "ERROR" as the whole line, or a line beginning "+CME ERROR:"; case does not matter.
    static bool IsFinal(std::string_view line);
    // "ERROR" as the whole line, or a line beginning "+CME ERROR:".
    static bool IsError(std::string_view line);
    // The text after the first ':' with leading blanks skipped (the whole line when it has none).
    static std::string_view ValueAfterColon(std::string_view line);

    // --- Command builders. Each fills the send buffer with the command and its CR and returns true;
    // a command that would not fit the buffer, or that would carry a CR, LF or NUL of its own (which
    // would end it early or smuggle a second command), is refused: false, buffer unchanged.
    bool BuildSingle(std::string_view text);
    bool BuildPair(std::string_view first, std::string_view second);
    bool BuildParaRead(std::string_view id);
    bool BuildParaWrite(std::string_view key, std::string_view value);
    bool BuildAtWrite(std::string_view key, std::string_view value);
    bool BuildPasswordCommand(std::string_view password);
    bool BuildPasswordChange(std::string_view current, std::string_view next);
    // The command as built, with its CR.
    std::string_view SendBuffer() const { return {m_sendBuffer.data(), m_sendLength}; }

  protected:
    void OnMessage(Message& m) override;
    void OnThreadExit() override;

  private:
    // Read task steps.
    enum ReadStep { kReadStart = 1, kReadIds = 2, kReadQueries = 3 };

    void OnStartTask(const Message& m);
    void OnResetTask();
    // A write stops after the item in progress and goes on to the closing commands.
    void OnInterruptTask();
    // lineNumber: the number LinkContext gave the line on arrival, 0 for a line that has none.
    void OnRecv(const std::string* line, uint64_t lineNumber);

    void ReadStepRun(const std::string* line, Answer answer);
    void WriteStepRun(const std::string* line, Answer answer);
    void ModifyStepRun(const std::string* line, Answer answer);

    // Read task.
    void SendNextReadId(bool first);
    void StartQueries();
    void SendQuery(std::size_t index);
    void EndRead(uint32_t msg, uintptr_t wParam, intptr_t lParam);
    void FailRead(ReadFailure failure, intptr_t item);
    void ResetReadCounters();

    // Write task: the parameter file's sections, read when the write starts.
    WriteItems LoadWriteItems() const;

    // Carries out what a task's step asked for, and gives the task back any command that could not be
    // built, until nothing is left to do.
    template <class Task>
    void Run(Task& task, LinkActions actions);
    // Carries out a step's actions in order. False when a command among them could not be built.
    bool Perform(const LinkActions& actions);
    bool SendCommand(const action::Send& send);
    void PauseFor(PauseKind kind);

    // Sends what the last builder put in the send buffer. False when the builder refused the command:
    // nothing is sent and the caller treats the item as refused by the terminal.
    bool SendBuilt(bool built);
    void Send();
    void EndTask();
    void NotifyMain(uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);
    void Pace();
    void SetBuffer(std::string_view command);
    std::string Command() const;  // the send buffer without its CR
    void RecordLastCommand();
    bool IsSecretRead() const;

    LinkContext& m_context;

    // Send buffer and its length; the command always ends with the CR terminator.
    std::array<char, kSendBufferSize> m_sendBuffer{};
    uint32_t m_sendLength = 0;

    std::atomic<LinkState> m_state{LinkState::Idle};
    int m_readStep = kReadStart;
    // Set by a start and cleared by the kick that follows it: a line queued in between arrived
    // before the task sent anything and so cannot answer it.
    bool m_awaitingKick = false;
    // The number of the last line that had arrived when the last command went out: a line up to it
    // cannot answer that command, or any later one.
    uint64_t m_linesBeforeSend = 0;

    ManualResetEvent m_comDelayEvent{false};

    // Read task counters.
    std::size_t m_readIndex = 0;
    std::size_t m_readCount = 0;
    std::size_t m_readSkipped = 0;
    std::string m_currentId;
    int m_valueLines = 0;  // the current id's "+RPAR" lines so far
    std::string m_readMode;
    std::size_t m_queryIndex = 0;
    std::size_t m_queryCount = 0;
    int m_answerNumber = 0;

    // The write task's state; an interrupt asked for before its start waits there.
    WriteTask m_write;
    PasswordChangeTask m_passwordChange;
    // The last-command record as the item in flight left it, for the refusal that names it.
    std::string m_itemRecord;

    // The parameter file while a read runs: loaded once, saved once at its end.
    ProfileDocument m_file;
    std::string m_filePath;
};

}  // namespace oxt
