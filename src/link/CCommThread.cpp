#include "link/CCommThread.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>
#include <variant>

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

bool IsMarker(std::string_view entry) {
    return entry.size() == 5 && entry[0] == '-' && entry[1] == 'O' && (entry[2] == ' ' || entry[2] == '\t') &&
           entry[3] == '-' && (entry[4] == 'B' || entry[4] == 'E');
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

void Sleep(Timing::ms pause) {
    if (pause.count() > 0) {
        std::this_thread::sleep_for(pause);
    }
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
    // Lines already here when the command leaves answered something before it.
    m_linesBeforeSend = m_context.LinesNumbered();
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
    m_state.store(LinkState::Idle);
    m_context.ReadyEvent().Set();
    m_context.PostToFifo(Message{WM_SEND_FINISH_NOTIFY, 1, 0, {}});
}

void CCommThread::NotifyMain(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    m_context.NotifyMain(msg, wParam, lParam);
}

void CCommThread::Pace() {
    Sleep(m_context.Timings().commandGap);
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
            OnRecv(m.Get<std::string>(), static_cast<uint64_t>(m.lParam));
            break;
        default:
            break;
    }
}

void CCommThread::OnThreadExit() {
    m_write = WriteTask();
}

void CCommThread::OnStartTask(const Message& m) {
    switch (StartTaskCode(m)) {
        case TASK_READ_PARA:
            m_state.store(LinkState::Reading);
            m_readStep = kReadStart;
            break;
        case TASK_WRITE_PARA:
            m_state.store(LinkState::Writing);
            break;
        case TASK_MODIFY_PASSWORD:
            m_state.store(LinkState::ChangingPassword);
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
    m_state.store(LinkState::Idle);
    m_readStep = kReadStart;
    m_write.Reset();
    m_passwordChange.Reset();
    m_readMode = kListEnd;
    m_awaitingKick = false;
    // An abandoned read is not imported, so what it had gathered is dropped rather than saved.
    m_file = ProfileDocument();
}

void CCommThread::OnInterruptTask() {
    // Only a write has closing commands to go to; the window stops a read (or a password change's three
    // commands) itself. Idle: the write it was meant for has been submitted and has not started yet.
    const LinkState state = m_state.load();
    if (state == LinkState::Idle || state == LinkState::Writing) {
        m_write.Interrupt();
    }
}

bool CCommThread::IsSecretRead() const {
    return m_state.load() == LinkState::Reading && m_readStep == kReadIds &&
           MasksReadAnswer(TextToInt(m_currentId));
}

void CCommThread::OnRecv(const std::string* line, uint64_t lineNumber) {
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

    const LinkState state = m_state.load();
    if (state == LinkState::Idle) {
        if (line != nullptr && !IsError(*line)) {
            NotifyMain(WM_TASK_END_NOTIFY);
        }
        return;
    }
    if (line != nullptr && lineNumber != 0 && lineNumber <= m_linesBeforeSend) {
        // It came before the command now waiting went out (a second final line to the command before,
        // or a stray one): taking it would answer that command in the terminal's place.
        m_context.LogNote("line dropped: it came before the command waiting for an answer");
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
        case LinkState::Reading:
            ReadStepRun(line, answer);
            break;
        case LinkState::Writing:
            WriteStepRun(line, answer);
            break;
        case LinkState::ChangingPassword:
            ModifyStepRun(line, answer);
            break;
        case LinkState::Idle:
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
            // give this id's value to the next one. Two value lines leave no telling which one the
            // terminal holds.
            if (answer == Answer::Error || (answer == Answer::Ok && m_valueLines != 1)) {
                FailRead(ReadFailure::Parameter, TextToInt(m_currentId));
            } else if (answer == Answer::Ok) {
                SendNextReadId(false);
            } else if (line != nullptr && StartsNoCase(*line, kRparAnswer)) {
                if (++m_valueLines == 1) {
                    RecordParameterAnswer(m_file, TextToInt(m_currentId), ValueAfterColon(*line));
                }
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
                    EndRead(WM_READ_PARA_SUCCESS_NOTIFY, Code(ReadStage::AtQueries), 0);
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
        m_valueLines = 0;
        if (!SendBuilt(BuildParaRead(entry))) {
            FailRead(ReadFailure::Parameter, TextToInt(m_currentId));
            return;
        }
        const std::size_t position = m_readIndex - m_readSkipped - (first ? 0 : 1);
        NotifyMain(WM_READ_PARA_PROGRESS_NOTIFY, Code(ReadStage::Parameters),
                   static_cast<intptr_t>(position));
        return;
    }
    StartQueries();
}

void CCommThread::StartQueries() {
    m_readStep = kReadQueries;
    m_queryCount = m_context.ReadRequest().atQueries.size();
    if (m_queryCount == 0) {
        EndRead(WM_READ_PARA_SUCCESS_NOTIFY, Code(ReadStage::AtQueries), 0);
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
    NotifyMain(WM_READ_PARA_PROGRESS_NOTIFY, Code(ReadStage::AtQueries), static_cast<intptr_t>(index + 1));
}

void CCommThread::FailRead(ReadFailure failure, intptr_t item) {
    EndRead(WM_READ_PARA_ERR_NOTIFY, Code(failure), item);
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
            wParam = Code(ReadFailure::ParameterFile);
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

// --- TASK_WRITE_PARA: the step is WriteTask's.

WriteItems CCommThread::LoadWriteItems() const {
    ProfileDocument file;
    file.Load(m_context.ParameterFilePath());
    WriteItems items;
    std::vector<std::string> keys;
    std::vector<std::string> values;
    for (auto [section, list] :
         {std::pair{kParaSection, &items.parameters}, {kAtSection, &items.atCommands}}) {
        LoadWriteList(file, section, keys, values);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            list->push_back({std::move(keys[i]), std::move(values[i])});
        }
    }
    return items;
}

// --- Carrying out what a step asks for.

template <class Task>
void CCommThread::Run(Task& task, LinkActions actions) {
    // A command that could not be built goes back to the step as refused, once its batch is done.
    while (!Perform(actions)) {
        actions = task.CommandNotSent();
    }
}

void CCommThread::WriteStepRun(const std::string* line, Answer answer) {
    if (line == nullptr) {
        Run(m_write, m_write.Start(LoadWriteItems()));
    } else {
        Run(m_write, m_write.Step(answer));
    }
}

bool CCommThread::Perform(const LinkActions& actions) {
    bool allSent = true;
    for (const LinkAction& a : actions) {
        if (const auto* send = std::get_if<action::Send>(&a)) {
            allSent = SendCommand(*send) && allSent;
        } else if (const auto* notify = std::get_if<action::Notify>(&a)) {
            if (notify->refusedKey) {
                m_context.NotifyMain(Message::With(notify->msg,
                                                   RefusedWrite{*notify->refusedKey, m_itemRecord},
                                                   notify->wParam, notify->lParam));
            } else {
                NotifyMain(notify->msg, notify->wParam, notify->lParam);
            }
        } else if (const auto* pause = std::get_if<action::Pause>(&a)) {
            PauseFor(pause->kind);
        } else if (std::holds_alternative<action::EndTask>(a)) {
            EndTask();
        } else if (std::holds_alternative<action::ClosePort>(a)) {
            m_context.Commands().Close();
        } else if (const auto* note = std::get_if<action::Note>(&a)) {
            m_context.LogNote(note->text);
        }
    }
    return allSent;
}

bool CCommThread::SendCommand(const action::Send& send) {
    bool built = false;
    switch (send.command) {
        case CommandKind::WriteAccess:
            built = BuildPasswordCommand(m_context.SoftwarePassword());
            break;
        case CommandKind::Parameter:
            built = BuildParaWrite(send.key, send.value);
            break;
        case CommandKind::PinLock:
            built = BuildParaWrite(send.key, m_context.PinLockValue());
            break;
        case CommandKind::AtCommand:
            built = BuildAtWrite(send.key, send.value);
            break;
        case CommandKind::EndWriting:
            built = BuildSingle(kEndWriting);
            break;
        case CommandKind::QuitWriteMode:
            built = BuildPair(kWpar, kQuitWriteMode);
            break;
        case CommandKind::Store:
            built = BuildSingle(kStore);
            break;
        case CommandKind::PasswordChange:
            built = BuildPasswordChange(m_context.SoftwarePassword(), m_context.NewPassword());
            break;
    }
    if (send.command == CommandKind::Parameter || send.command == CommandKind::PinLock ||
        send.command == CommandKind::AtCommand) {
        // The item's own record, for its refusal: later commands move the shared record on.
        m_itemRecord = m_context.LastCommand();
    }
    return SendBuilt(built);
}

void CCommThread::PauseFor(PauseKind kind) {
    const Timing& timing = m_context.Timings();
    switch (kind) {
        case PauseKind::BeforeStore:
            Sleep(timing.beforeStoreNoAt);
            break;
        case PauseKind::BeforeStoreAfterAt:
            m_comDelayEvent.Wait(timing.beforeStoreAfterAt);
            m_comDelayEvent.Reset();
            break;
        case PauseKind::AfterPinLock:
            Sleep(timing.afterPinLock);
            break;
    }
}

// --- TASK_MODIFY_PASSWORD: the step is PasswordChangeTask's.

void CCommThread::ModifyStepRun(const std::string* line, Answer answer) {
    Run(m_passwordChange, line == nullptr ? m_passwordChange.Start() : m_passwordChange.Step(answer));
}

}  // namespace oxt
