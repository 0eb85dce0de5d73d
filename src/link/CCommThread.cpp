#include "link/CCommThread.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "link/AtLog.h"
#include "link/CommandPort.h"
#include "link/LinkCodes.h"
#include "link/LinkContext.h"
#include "link/ReadLists.h"
#include "link/SecretParameters.h"
#include "link/TaskRequest.h"
#include "params/ParameterFile.h"
#include "params/ParameterRecording.h"
#include "params/PinKeys.h"
#include "params/ValueStore.h"
#include "platform/Messages.h"

namespace oxt {
namespace {

// The keyword table: the fixed texts the engine sends or compares against.
constexpr std::string_view kOk = "OK";
constexpr std::string_view kError = "ERROR";
constexpr std::string_view kWpar = "AT+WPAR=";
constexpr std::string_view kRpar = "AT+RPAR=";
constexpr std::string_view kEndWriting = "AT+WPAR=9999";
constexpr std::string_view kStore = "AT&W";

constexpr std::string_view kCmeError = "+CME ERROR:";
constexpr std::string_view kRparAnswer = "+RPAR";
constexpr std::string_view kQuitWriteMode = "9995";
constexpr std::string_view kMask = "****";
constexpr char kTerminator = 13;

constexpr std::string_view kUnexpectedTask = "Comm Thread 收到未期望消息";
constexpr std::string_view kBoxTitle = "OXT Manager";

constexpr const char* kNoteWriteClosed = "comm closed after writing\n\n";
constexpr const char* kNoteWritePassword = "comm closed because of software password error while writing\n\n";
constexpr const char* kNoteModifyPassword =
    "com closed because software password isn`t correct while changing password!\n\n";
constexpr const char* kNoteModifyQuit =
    "com closed because of ending writing operation error while changing password!\n\n";

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool StartsNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool IsMarker(std::string_view entry) {
    return entry.size() == 5 && entry[0] == '-' && entry[1] == 'O' && (entry[2] == ' ' || entry[2] == '\t') &&
           entry[3] == '-' && (entry[4] == 'B' || entry[4] == 'E');
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The task code of a start message: the request queue sends a copy of its head request with it (a
// caller may instead pass a request it keeps alive).
int StartTaskCode(const Message& m) {
    if (const auto* carried = m.Get<TaskRequest>()) {
        return carried->code;
    }
    const auto* request = reinterpret_cast<const TaskRequest*>(m.wParam);
    return request != nullptr ? request->code : -1;
}

}  // namespace

CCommThread::CCommThread(LinkContext& context) : m_context(context), m_readMode(kListEnd) {}

CCommThread::~CCommThread() = default;

// --- Answer classification.

bool CCommThread::IsFinal(std::string_view line) {
    return EqualNoCase(line, kOk) || EqualNoCase(line, kError) || StartsNoCase(line, kCmeError);
}

bool CCommThread::IsError(std::string_view line) {
    // Case-blind like IsFinal: a lower-case "error" must not pass for a final OK.
    return EqualNoCase(line, kError) || StartsNoCase(line, kCmeError);
}

std::string_view CCommThread::ValueAfterColon(std::string_view line) {
    const std::size_t colon = line.find(':');
    std::string_view value = colon == std::string_view::npos ? line : line.substr(colon + 1);
    const std::size_t start = value.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view() : value.substr(start);
}

// --- Command builders.

void CCommThread::SetBuffer(std::string_view command) {
    std::copy(command.begin(), command.end(), m_sendBuffer.begin());
    m_sendBuffer[command.size()] = kTerminator;
    m_sendBuffer[command.size() + 1] = '\0';
    m_sendLength = static_cast<uint32_t>(command.size() + 1);
}

std::string CCommThread::Command() const {
    return std::string(m_sendBuffer.data(), m_sendLength == 0 ? 0 : m_sendLength - 1);
}

void CCommThread::RecordLastCommand() {
    // The record outlives the command, so a password in it is masked as in the log.
    m_context.SetLastCommand(MaskSecrets(Command()));
}

namespace {
// Room for the command, its CR and the NUL that ends the buffer.
bool Fits(std::string_view command) {
    return command.size() + 2 <= CCommThread::kSendBufferSize && !HasLineBreak(command);
}
}  // namespace

bool CCommThread::BuildSingle(std::string_view text) {
    if (!Fits(text)) {
        return false;
    }
    // The record keeps the command this one replaces, so a failed write is still named after the
    // end-of-writing command has gone out.
    RecordLastCommand();
    SetBuffer(text);
    return true;
}

bool CCommThread::BuildPair(std::string_view first, std::string_view second) {
    std::string command;
    command.reserve(first.size() + second.size());
    command += first;
    command += second;
    if (!Fits(command)) {
        return false;
    }
    SetBuffer(command);
    return true;
}

bool CCommThread::BuildParaRead(std::string_view id) {
    return BuildPair(kRpar, id);
}

bool CCommThread::BuildParaWrite(std::string_view key, std::string_view value) {
    std::string command = std::string(kWpar) + std::string(key) + "," + QuotedValue(value);
    if (!Fits(command)) {
        m_context.SetLastCommand(std::string(kWpar) + std::string(key) + ",\"\"");
        return false;
    }
    SetBuffer(command);
    RecordLastCommand();
    return true;
}

bool CCommThread::BuildAtWrite(std::string_view key, std::string_view value) {
    std::string name(key);
    if (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) {
        name.pop_back();
    }
    std::string command = name + "=" + (name == "AT+CCLK" ? QuotedValue(value) : std::string(value));
    if (!Fits(command)) {
        m_context.SetLastCommand(name + "=");
        return false;
    }
    SetBuffer(command);
    RecordLastCommand();
    return true;
}

bool CCommThread::BuildPasswordCommand(std::string_view password) {
    std::string command = std::string(kWpar) + "9996," + QuotedValue(password);
    if (!Fits(command)) {
        return false;
    }
    SetBuffer(command);
    return true;
}

bool CCommThread::BuildPasswordChange(std::string_view current, std::string_view next) {
    std::string command =
        std::string(kWpar) + "1," + QuotedValue(current) + "," + QuotedValue(next) + "," + QuotedValue(next);
    if (!Fits(command)) {
        return false;
    }
    SetBuffer(command);
    return true;
}

// --- Sending, ending, notifying.

void CCommThread::Send() {
    // The log masks the values of password and PIN writes.
    m_context.LogTraffic(Command(), false);
    m_context.Commands().WriteAsync(std::string(m_sendBuffer.data(), m_sendLength));
}

bool CCommThread::SendBuilt(bool built) {
    if (!built) {
        m_context.LogNote("command refused: a value holds a line break or is too long");
        return false;
    }
    Send();
    return true;
}

void CCommThread::EndTask() {
    m_state.store(kIdle);
    m_context.ReadyEvent().Set();
    m_context.PostToFifo(Message{WM_SEND_FINISH_NOTIFY, 1, 0, {}});
}

void CCommThread::NotifyMain(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    m_context.NotifyMain(msg, wParam, lParam);
}

void CCommThread::Pace() {
    const auto pause = m_context.Timings().commandGap;
    if (pause.count() > 0) {
        std::this_thread::sleep_for(pause);
    }
}

// --- Messages.

void CCommThread::OnMessage(Message& m) {
    switch (m.msg) {
        case WM_START_TASK_NOTIFY:
            OnStartTask(m);
            break;
        case WM_RESET_TASK_NOTIFY:
            OnResetTask();
            break;
        case WM_INTERRUPT_TASK_NOTIFY:
            OnInterruptTask();
            break;
        case WM_COMM_RECV_NOTIFY:
            OnRecv(m.Get<std::string>());
            break;
        default:
            break;
    }
}

void CCommThread::OnThreadExit() {
    m_keys.clear();
    m_values.clear();
}

void CCommThread::OnStartTask(const Message& m) {
    switch (StartTaskCode(m)) {
        case TASK_READ_PARA:
            m_state.store(TASK_READ_PARA + 1);
            m_readStep = kReadStart;
            break;
        case TASK_WRITE_PARA:
            m_state.store(TASK_WRITE_PARA + 1);
            m_writeStep = kWriteStart;
            break;
        case TASK_MODIFY_PASSWORD:
            m_state.store(TASK_MODIFY_PASSWORD + 1);
            m_modifyStep = kModifyStart;
            break;
        default:
            // Only the three tasks above exist; any other code changes nothing.
            m_context.NotifyMain(Message::With(
                WM_SHOW_MESSAGE_BOX_NOTIFY,
                MessageBoxRequest{std::string(kUnexpectedTask), std::string(kBoxTitle), MB_ICONERROR}));
            return;
    }
    m_awaitingKick = true;
    Post(Message{WM_COMM_RECV_NOTIFY, 0, 0, {}});
}

void CCommThread::OnResetTask() {
    m_state.store(kIdle);
    m_readStep = kReadStart;
    m_writeStep = kWriteStart;
    m_modifyStep = kModifyStart;
    m_readMode = kListEnd;
    m_awaitingKick = false;
    m_interruptRequested = false;
    // An abandoned read is not imported, so what it had gathered is dropped rather than saved.
    m_file = ProfileDocument();
}

void CCommThread::OnInterruptTask() {
    // Only a write has closing commands to go to; the window stops a read (or a password change's three
    // commands) itself. Idle: the write it was meant for has been submitted and has not started yet.
    const int state = m_state.load();
    if (state == kIdle || state == TASK_WRITE_PARA + 1) {
        m_interruptRequested = true;
    }
}

bool CCommThread::IsSecretRead() const {
    return m_state.load() == TASK_READ_PARA + 1 && m_readStep == kReadIds &&
           MasksReadAnswer(TextToInt(m_currentId));
}

void CCommThread::OnRecv(const std::string* line) {
    if (line != nullptr) {
        if (IsSecretRead() && StartsNoCase(*line, kRparAnswer)) {
            const std::size_t colon = line->find(':');
            m_context.LogTraffic(colon == std::string::npos
                                     ? std::string(kMask)
                                     : line->substr(0, colon + 1) + " " + std::string(kMask),
                                 true);
        } else {
            m_context.LogTraffic(*line, true);
        }
    }

    // Every line and every step kick re-arms the main window's response watchdog.
    NotifyMain(WM_TASK_END_NOTIFY);
    NotifyMain(WM_TASK_BEGIN_NOTIFY);

    const int state = m_state.load();
    if (state == kIdle) {
        if (line != nullptr && !IsError(*line)) {
            NotifyMain(WM_TASK_END_NOTIFY);
        }
        return;
    }
    // The terminal gets its quiet time after the line that ends an answer, before the next command
    // goes out; a value line comes with its "OK", so a pause after it would only slow the read.
    if (line != nullptr && IsFinal(*line)) {
        Pace();
    }
    if (line == nullptr) {
        m_awaitingKick = false;
    } else if (m_awaitingKick) {
        // Queued before the task sent its first command: a leftover of an earlier exchange.
        return;
    }

    Answer answer = Answer::None;
    if (line != nullptr) {
        answer = IsError(*line) ? Answer::Error : IsFinal(*line) ? Answer::Ok : Answer::None;
    }
    switch (state) {
        case TASK_READ_PARA + 1:
            ReadStepRun(line, answer);
            break;
        case TASK_WRITE_PARA + 1:
            WriteStepRun(line, answer);
            break;
        case TASK_MODIFY_PASSWORD + 1:
            ModifyStepRun(line == nullptr ? Answer::None : answer);
            break;
        default:
            break;
    }
}

// --- TASK_READ_PARA.

void CCommThread::ResetReadCounters() {
    m_readIndex = 0;
    m_readCount = 0;
    m_readSkipped = 0;
    m_queryIndex = 0;
    m_queryCount = 0;
    m_answerNumber = 0;
    m_currentId.clear();
}

void CCommThread::ReadStepRun(const std::string* line, Answer answer) {
    switch (m_readStep) {
        case kReadStart:
            if (line != nullptr) {
                return;
            }
            NotifyMain(WM_STOP_LINK_TIMER_NOTIFY);
            ResetReadCounters();
            m_filePath = m_context.ParameterFilePath();
            m_file.Load(m_filePath);
            m_readCount = m_context.ReadRequest().ids.size();
            m_readStep = kReadIds;
            SendNextReadId(true);
            return;
        case kReadIds:
            // A final OK without the value line in front of it (lost, garbled, or an "OK" that
            // belongs to no command) is no answer: taking it would record nothing for this id and
            // give this id's value to the next one.
            if (answer == Answer::Error || (answer == Answer::Ok && !m_valueRead)) {
                FailRead(ReadFailure::Parameter, TextToInt(m_currentId));
            } else if (answer == Answer::Ok) {
                SendNextReadId(false);
            } else if (line != nullptr && StartsNoCase(*line, kRparAnswer)) {
                RecordParameterAnswer(m_file, TextToInt(m_currentId), ValueAfterColon(*line));
                m_valueRead = true;
            }
            return;
        case kReadQueries: {
            // Every query asks for a value (call waiting and a forward that is off answer with their
            // status too), so a final OK with no answer line is a failed query, not an empty value.
            if (answer == Answer::Error || (answer == Answer::Ok && m_answerNumber == 0)) {
                FailRead(ReadFailure::AtQuery, static_cast<intptr_t>(m_queryIndex));
            } else if (answer == Answer::Ok) {
                if (m_queryIndex + 1 < m_queryCount) {
                    SendQuery(m_queryIndex + 1);
                } else {
                    EndRead(WM_READ_PARA_SUCCESS_NOTIFY, 4, 0);
                }
            } else if (line != nullptr) {
                const AtQuery& query = m_context.ReadRequest().atQueries[m_queryIndex];
                const std::string_view answerTag =
                    std::string_view(query.command).substr(std::min<std::size_t>(2, query.command.size()));
                if ((!answerTag.empty() && StartsNoCase(*line, answerTag)) || line->starts_with("B0")) {
                    RecordAtAnswer(m_file, query.command, query.argument, ValueAfterColon(*line),
                                   m_answerNumber);
                    ++m_answerNumber;
                }
            }
            return;
        }
        default:
            return;
    }
}

void CCommThread::SendNextReadId(bool first) {
    const std::vector<std::string>& ids = m_context.ReadRequest().ids;
    // Every entry is taken in turn, so a marker in any place (the last but one included) leaves no id
    // unread.
    while (m_readIndex < m_readCount) {
        const std::string& entry = ids[m_readIndex++];
        if (IsMarker(entry)) {
            ++m_readSkipped;
            m_readMode = entry;
            continue;
        }
        m_currentId = entry;
        m_valueRead = false;
        if (!SendBuilt(BuildParaRead(entry))) {
            FailRead(ReadFailure::Parameter, TextToInt(m_currentId));
            return;
        }
        const std::size_t position = m_readIndex - m_readSkipped - (first ? 0 : 1);
        NotifyMain(WM_READ_PARA_PROGRESS_NOTIFY, 3, static_cast<intptr_t>(position));
        return;
    }
    StartQueries();
}

void CCommThread::StartQueries() {
    m_readStep = kReadQueries;
    m_queryCount = m_context.ReadRequest().atQueries.size();
    if (m_queryCount == 0) {
        EndRead(WM_READ_PARA_SUCCESS_NOTIFY, 4, 0);
        return;
    }
    SendQuery(0);
}

void CCommThread::SendQuery(std::size_t index) {
    m_queryIndex = index;
    m_answerNumber = 0;
    const AtQuery& query = m_context.ReadRequest().atQueries[index];
    if (!SendBuilt(BuildPair(query.command, query.argument))) {
        FailRead(ReadFailure::AtQuery, static_cast<intptr_t>(index));
        return;
    }
    NotifyMain(WM_READ_PARA_PROGRESS_NOTIFY, 4, static_cast<intptr_t>(index + 1));
}

void CCommThread::FailRead(ReadFailure failure, intptr_t item) {
    EndRead(WM_READ_PARA_ERR_NOTIFY, static_cast<uintptr_t>(failure), item);
}

void CCommThread::EndRead(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    // The main window imports the file when it gets the result, so the file is complete before then.
    // A read whose file could not be written has delivered nothing: it fails, with the system's reason.
    // A read that failed already keeps its own failure.
    errno = 0;
    if (!m_file.Save(m_filePath)) {
        const int error = errno != 0 ? errno : EIO;
        m_context.LogNote("parameter file not saved: " + std::string(std::strerror(error)) + "\n");
        if (msg == WM_READ_PARA_SUCCESS_NOTIFY) {
            msg = WM_READ_PARA_ERR_NOTIFY;
            wParam = static_cast<uintptr_t>(ReadFailure::ParameterFile);
            lParam = error;
        }
    }
    m_file = ProfileDocument();
    EndTask();
    NotifyMain(msg, wParam, lParam);
    ResetReadCounters();
    m_readStep = kReadStart;
    m_readMode = kListEnd;
}

// --- TASK_WRITE_PARA.

void CCommThread::WriteStepRun(const std::string* line, Answer answer) {
    if (m_writeStep == kWriteStart) {
        if (line != nullptr) {
            return;
        }
        NotifyMain(WM_STOP_LINK_TIMER_NOTIFY);
        m_atWritten = false;
        m_failed16550 = false;
        m_pinStepPending = false;
        m_pinSent = false;
        m_writeStep = kWritePassword;
        if (!SendBuilt(BuildPasswordCommand(m_context.SoftwarePassword()))) {
            WriteStepRun(nullptr, Answer::Error);
        }
        return;
    }
    if (answer == Answer::None) {
        return;
    }
    switch (m_writeStep) {
        case kWritePassword:
            if (answer == Answer::Error) {
                EndWrite(WM_WRITE_PARA_ERR_NOTIFY, 1, kNoteWritePassword);
                return;
            }
            m_filePath = m_context.ParameterFilePath();
            m_file.Load(m_filePath);
            m_writeCount = static_cast<std::size_t>(LoadWriteList(m_file, kParaSection, m_keys, m_values));
            m_writeStep = kWriteParams;
            if (m_writeCount == 0) {
                StartAtStage();
            } else {
                SendParamWrite(0);
            }
            return;
        case kWriteParams:
            WriteParamAnswer(answer);
            return;
        case kWriteAtCommands:
            if (answer == Answer::Error) {
                const std::size_t refused = m_writeIndex;
                SendEndWriting();
                NotifyMain(WM_WRITE_PARA_ERR_NOTIFY, 4, static_cast<intptr_t>(refused));
            } else if (m_writeIndex < m_writeCount) {
                if (!StoppedForInterrupt()) {
                    SendAtWrite(m_writeIndex);
                }
            } else {
                SendEndWriting();
            }
            return;
        case kWriteEndWriting:
            SendQuitWriteMode();
            return;
        case kWriteQuit:
            if (answer == Answer::Error) {
                EndWrite(WM_WRITE_PARA_ERR_NOTIFY, 6, kNoteWriteClosed);
                return;
            }
            if (!m_atWritten) {
                const auto pause = m_context.Timings().beforeStoreNoAt;
                if (pause.count() > 0) {
                    std::this_thread::sleep_for(pause);
                }
                BuildSingle(kStore);
                Send();
                m_writeStep = kWriteStore;
                NotifyMain(WM_WRITE_PARA_SUCCESS_NOTIFY, 6, 0);
            } else {
                m_comDelayEvent.Wait(m_context.Timings().beforeStoreAfterAt);
                m_comDelayEvent.Reset();
                BuildSingle(kStore);
                Send();
                m_writeStep = kWriteStore;
                NotifyMain(WM_WRITE_PARA_SUCCESS_NOTIFY, 6, 0);
                NotifyMain(WM_WRITE_PARA_PROGRESS_NOTIFY, 7, 0);
            }
            return;
        case kWriteStore:
            EndWrite(answer == Answer::Error ? WM_WRITE_PARA_ERR_NOTIFY : WM_WRITE_PARA_SUCCESS_NOTIFY, 7,
                     kNoteWriteClosed);
            return;
        default:
            return;
    }
}

void CCommThread::WriteParamAnswer(Answer answer) {
    const bool writesLeft = m_writeIndex < m_writeCount;
    if (answer == Answer::Error) {
        if (m_pinStepPending) {
            return;
        }
        if (!Contains(m_lastKey, kPinAtStartupKey)) {
            const std::size_t refused = m_writeIndex;
            SendEndWriting();
            NotifyMain(WM_WRITE_PARA_ERR_NOTIFY, 3, static_cast<intptr_t>(refused));
            m_writeIndex = 0;
            return;
        }
        // A refused start-up lock state is tolerated; the PIN operation that goes with it is dropped.
        if (writesLeft && Contains(m_keys[m_writeIndex], kPinUnlockKey)) {
            ++m_writeIndex;
        }
        m_failed16550 = true;
        if (m_writeIndex < m_writeCount) {
            SendParamWrite(m_writeIndex);
        } else {
            StartAtStage();
        }
        return;
    }

    // A PIN change waits for the terminal's second final line and the PIN step also when it is the
    // last write; otherwise that line would be taken as the answer to the end of writing.
    const bool pinChangeAnswered = !m_failed16550 && Contains(m_lastKey, kPinChangeKey);
    if (!writesLeft && !pinChangeAnswered) {
        StartAtStage();
        return;
    }
    if (m_pinStepPending) {
        // The terminal's second final line after a PIN change: now lock the PIN.
        m_pinStepPending = false;
        m_pinSent = true;
        if (!SendBuilt(BuildParaWrite(kPinStepKey, m_context.PinLockValue()))) {
            m_pinSent = false;
            WriteParamAnswer(Answer::Error);
        }
        return;
    }
    if (!m_pinSent) {
        if (Contains(m_lastKey, kPinAtStartupKey)) {
            if (Contains(m_keys[m_writeIndex], kPinLockKey)) {
                ++m_writeIndex;
            }
            m_failed16550 = false;
        } else if (Contains(m_lastKey, kPinChangeKey)) {
            if (!m_failed16550) {
                m_pinStepPending = true;
                return;
            }
            const auto pause = m_context.Timings().afterPinLock;
            if (pause.count() > 0) {
                std::this_thread::sleep_for(pause);
            }
        }
    } else {
        m_pinSent = false;
        if (pinChangeAnswered && writesLeft) {
            ++m_writeIndex;
        }
    }
    if (m_writeIndex < m_writeCount) {
        SendParamWrite(m_writeIndex);
    } else {
        StartAtStage();
    }
}

void CCommThread::SendParamWrite(std::size_t index) {
    if (StoppedForInterrupt()) {
        return;
    }
    m_lastKey = m_keys[index];
    m_writeIndex = index + 1;
    const bool sent = SendBuilt(BuildParaWrite(m_keys[index], m_values[index]));
    NotifyMain(WM_WRITE_PARA_PROGRESS_NOTIFY, 3, static_cast<intptr_t>(m_writeIndex));
    if (!sent) {
        WriteParamAnswer(Answer::Error);
    }
}

void CCommThread::StartAtStage() {
    m_writeStep = kWriteAtCommands;
    m_writeCount = static_cast<std::size_t>(LoadWriteList(m_file, kAtSection, m_keys, m_values));
    m_writeIndex = 0;
    if (m_writeCount == 0) {
        SendEndWriting();
        m_atWritten = false;
        return;
    }
    if (StoppedForInterrupt()) {
        return;
    }
    SendAtWrite(0);
    m_atWritten = true;
}

void CCommThread::SendAtWrite(std::size_t index) {
    m_writeIndex = index + 1;
    const bool sent = SendBuilt(BuildAtWrite(m_keys[index], m_values[index]));
    NotifyMain(WM_WRITE_PARA_PROGRESS_NOTIFY, 4, static_cast<intptr_t>(m_writeIndex));
    if (!sent) {
        WriteStepRun(nullptr, Answer::Error);
    }
}

void CCommThread::SendEndWriting() {
    BuildSingle(kEndWriting);
    Send();
    NotifyMain(WM_WRITE_PARA_PROGRESS_NOTIFY, 5, 0);
    m_writeStep = kWriteEndWriting;
}

bool CCommThread::StoppedForInterrupt() {
    // Asked only where another item would go out: a write that has nothing left ends as it would have.
    if (!m_interruptRequested) {
        return false;
    }
    // Once: the closing commands run as after a refused item, whatever comes in the meantime.
    m_interruptRequested = false;
    m_context.LogNote("writing interrupted: no further item, closing\n");
    NotifyMain(WM_WRITE_PARA_PROGRESS_NOTIFY, 8, 0);
    SendEndWriting();
    return true;
}

void CCommThread::SendQuitWriteMode() {
    BuildPair(kWpar, kQuitWriteMode);
    Send();
    NotifyMain(WM_WRITE_PARA_PROGRESS_NOTIFY, 5, 0);
    m_writeStep = kWriteQuit;
}

void CCommThread::EndWrite(uint32_t msg, uintptr_t wParam, const char* note) {
    m_interruptRequested = false;
    EndTask();
    NotifyMain(msg, wParam, 0);
    m_context.Commands().Close();
    m_context.LogNote(note);
    m_writeStep = kWriteStart;
    m_keys.clear();
    m_values.clear();
    m_file = ProfileDocument();
}

// --- TASK_MODIFY_PASSWORD.

void CCommThread::ModifyStepRun(Answer answer) {
    switch (m_modifyStep) {
        case kModifyStart:
            m_modifyStep = kModifyPassword;
            if (!SendBuilt(BuildPasswordCommand(m_context.SoftwarePassword()))) {
                ModifyStepRun(Answer::Error);
            }
            return;
        case kModifyPassword:
            if (answer == Answer::None) {
                return;
            }
            if (answer == Answer::Error) {
                EndTask();
                m_context.Commands().Close();
                m_context.LogNote(kNoteModifyPassword);
                NotifyMain(WM_MODIFY_PASSWORD_ERR_NOTIFY, 1, 0);
                m_modifyStep = kModifyStart;
                return;
            }
            m_modifyStep = kModifyChange;
            if (!SendBuilt(BuildPasswordChange(m_context.SoftwarePassword(), m_context.NewPassword()))) {
                ModifyStepRun(Answer::Error);
            }
            return;
        case kModifyChange:
            if (answer == Answer::None) {
                return;
            }
            BuildPair(kWpar, kQuitWriteMode);
            Send();
            m_modifyStep = kModifyQuit;
            NotifyMain(
                answer == Answer::Error ? WM_MODIFY_PASSWORD_ERR_NOTIFY : WM_MODIFY_PASSWORD_SUCCESS_NOTIFY,
                2, 0);
            return;
        case kModifyQuit:
            if (answer == Answer::None) {
                return;
            }
            EndTask();
            m_modifyStep = kModifyStart;
            if (answer == Answer::Error) {
                m_context.Commands().Close();
                m_context.LogNote(kNoteModifyQuit);
                NotifyMain(WM_MODIFY_PASSWORD_ERR_NOTIFY, 3, 0);
            } else {
                NotifyMain(WM_MODIFY_PASSWORD_SUCCESS_NOTIFY, 3, 0);
            }
            return;
        default:
            return;
    }
}

}  // namespace oxt
