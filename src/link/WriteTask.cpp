/*
 * Runs a parameter write as a chain of actions, returned one batch per final answer. Start sends
 * write access, and NextItem uses m_next to walk the parameters and then the AT settings. A
 * refusal, an interrupt or the end of the lists turns to one of two closing tables, which
 * SendClosingStep and ClosingAnswer step through. End sets the phase to Idle and closes the port,
 * so later answers do nothing. The PIN rules live in ParameterAnswer and in the PinSecondLine and
 * PinLock phases.
 */
#include "link/WriteTask.h"

#include "platform/Messages.h"

namespace oxt {
namespace {

constexpr const char* kNoteClosed = "comm closed after writing\n\n";
constexpr const char* kNotePasswordRefused =
    "comm closed because of software password error while writing\n\n";
constexpr const char* kNoteInterrupted = "writing interrupted: no further item, closing\n";

// The closing sequences. End of writing is never refused for good: quit write mode follows either way.
// "AT&W" waits longer when AT settings were written, and then says so.
constexpr ClosingStep kClosingAfterParameters[] = {
    {CommandKind::EndWriting, {}, WriteStage::SavingParameters, {}, {}},
    {CommandKind::QuitWriteMode,
     {},
     WriteStage::SavingParameters,
     WriteStage::QuitWriteMode,
     WriteStage::QuitWriteMode},
    {CommandKind::Store,
     PauseKind::BeforeStore,
     {},
     WriteStage::StoringAtCommands,
     WriteStage::StoringAtCommands},
};
// Differs from kClosingAfterParameters only in its store step, which has a longer pause and a
// progress report once it is out.
constexpr ClosingStep kClosingAfterAtCommands[] = {
    {CommandKind::EndWriting, {}, WriteStage::SavingParameters, {}, {}},
    {CommandKind::QuitWriteMode,
     {},
     WriteStage::SavingParameters,
     WriteStage::QuitWriteMode,
     WriteStage::QuitWriteMode},
    {CommandKind::Store, PauseKind::BeforeStoreAfterAt, WriteStage::StoringAtCommands,
     WriteStage::StoringAtCommands, WriteStage::StoringAtCommands},
};

// Position is the 1-based index of the item just sent; stages without an item pass 0.
action::Notify Progress(WriteStage stage, std::size_t position = 0) {
    return {WM_WRITE_PARA_PROGRESS_NOTIFY, Code(stage), static_cast<intptr_t>(position), {}};
}

}  // namespace

// m_interruptRequested is not cleared here, so an interrupt asked for earlier is still seen by the
// first NextItem.
LinkActions WriteTask::Start(WriteItems items) {
    m_items = std::move(items);
    m_next = 0;
    m_startupLockRefused = false;
    m_phase = Phase::WriteAccess;
    return {action::Notify{WM_STOP_LINK_TIMER_NOTIFY, 0, 0, {}},
            action::Send{CommandKind::WriteAccess, {}, {}}};
}

void WriteTask::Reset() {
    m_phase = Phase::Idle;
    m_interruptRequested = false;
}

LinkActions WriteTask::Step(Answer answer) {
    if (answer == Answer::None) {
        return {};
    }
    switch (m_phase) {
        case Phase::Idle:
            return {};
        case Phase::WriteAccess:
            // A refused password skips the closing sequence: the port is closed and the write ends
            // at once.
            if (answer == Answer::Error) {
                return End(WM_WRITE_PARA_ERR_NOTIFY, WriteStage::WriteAccess, kNotePasswordRefused);
            }
            m_phase = Phase::Parameters;
            return NextItem();
        case Phase::Parameters:
            return ParameterAnswer(answer);
        case Phase::PinSecondLine:
            // Only the terminal's second "OK" after a PIN change moves on; an error line is no such line.
            if (answer == Answer::Error) {
                return {};
            }
            m_phase = Phase::PinLock;
            return {action::Send{CommandKind::PinLock, std::string(kPinStepKey), {}}};
        case Phase::PinLock:
            if (answer == Answer::Error) {
                return Refuse(WriteStage::Parameters, std::string(kPinStepKey));
            }
            // The item after the PIN change (its 16551) is dropped once the PIN is locked.
            if (m_next < m_items.parameters.size()) {
                // Example: with parameters [change, X, Y], m_next is 1 after the change went out.
                // The increment makes it 2, so X is skipped and NextItem sends Y.
                ++m_next;
            }
            m_phase = Phase::Parameters;
            return NextItem();
        case Phase::AtCommands:
            if (answer == Answer::Error) {
                return Refuse(WriteStage::AtCommands, InFlight().key);
            }
            return NextItem();
        case Phase::Closing:
            return ClosingAnswer(answer);
    }
    return {};
}

// --- Items.

const std::vector<WriteItem>& WriteTask::CurrentList() const {
    return m_phase == Phase::AtCommands ? m_items.atCommands : m_items.parameters;
}

const WriteItem& WriteTask::InFlight() const {
    // Valid only after NextItem has sent an item from this list (m_next at least 1); with m_next 3
    // it is the third item.
    return CurrentList()[m_next - 1];
}

bool WriteTask::NextKeyIs(std::string_view key) const {
    return m_next < m_items.parameters.size() && m_items.parameters[m_next].key == key;
}

LinkActions WriteTask::ParameterAnswer(Answer answer) {
    const std::string& key = InFlight().key;
    // Only the item right after the start-up lock is checked. If the lock was refused, a following
    // kPinUnlockKey is skipped; if accepted, a following kPinLockKey is. The refusal is kept for a
    // later PIN change.
    if (key == kPinAtStartupKey) {
        // Refused or not, one of the two start-up lock companions has become redundant.
        const bool refused = answer == Answer::Error;
        if (NextKeyIs(refused ? kPinUnlockKey : kPinLockKey)) {
            ++m_next;
        }
        m_startupLockRefused = refused;
        return NextItem();
    }
    if (answer == Answer::Error) {
        return Refuse(WriteStage::Parameters, key);
    }
    if (key == kPinChangeKey) {
        // With the start-up lock accepted, nothing goes out until the terminal's second final line
        // arrives.
        if (!m_startupLockRefused) {
            m_phase = Phase::PinSecondLine;
            return {};
        }
        // When the change was the last parameter, no pause is added and NextItem moves straight on
        // to the AT settings.
        if (m_next < m_items.parameters.size()) {
            LinkActions actions{action::Pause{PauseKind::AfterPinLock}};
            actions += NextItem();
            return actions;
        }
    }
    return NextItem();
}

LinkActions WriteTask::NextItem() {
    const bool at = m_phase == Phase::AtCommands;
    const std::vector<WriteItem>& list = CurrentList();
    // An exhausted list moves on before the interrupt is checked, so an interrupt during the last
    // AT item ends through the normal closing, and End clears the flag.
    if (m_next >= list.size()) {
        return at ? StartClosing() : StartAtCommands();
    }
    if (m_interruptRequested) {
        return StopForInterrupt();
    }
    // The increment comes before the progress report, so the first item reports position 1.
    const WriteItem& item = list[m_next++];
    return {action::Send{at ? CommandKind::AtCommand : CommandKind::Parameter, item.key, item.value},
            Progress(at ? WriteStage::AtCommands : WriteStage::Parameters, m_next)};
}

LinkActions WriteTask::StartAtCommands() {
    m_phase = Phase::AtCommands;
    m_next = 0;
    return NextItem();
}

LinkActions WriteTask::StopForInterrupt() {
    // Once: the closing runs as after a refused item, whatever comes in the meantime.
    m_interruptRequested = false;
    LinkActions actions{action::Note{kNoteInterrupted}, Progress(WriteStage::Interrupted)};
    actions += StartClosing();
    return actions;
}

LinkActions WriteTask::Refuse(WriteStage stage, const std::string& key) {
    // Read before StartClosing; the error notification follows the first closing command's
    // actions.
    const auto position = static_cast<intptr_t>(m_next);
    LinkActions actions = StartClosing();
    actions.push_back(action::Notify{WM_WRITE_PARA_ERR_NOTIFY, Code(stage), position, key});
    return actions;
}

// --- Closing.

LinkActions WriteTask::StartClosing() {
    // The AT closing is chosen only when an AT item has actually gone out. An empty AT list, or an
    // interrupt before the first AT item, closes as after parameters.
    const bool atWritten = m_phase == Phase::AtCommands && m_next > 0;
    m_closing = atWritten ? std::span<const ClosingStep>(kClosingAfterAtCommands)
                          : std::span<const ClosingStep>(kClosingAfterParameters);
    m_closingStep = 0;
    m_phase = Phase::Closing;
    return SendClosingStep({});
}

LinkActions WriteTask::SendClosingStep(std::optional<WriteStage> accepted) {
    // m_closingStep stays inside m_closing, because ClosingAnswer ends the write at the last step
    // instead of advancing.
    const ClosingStep& step = m_closing[m_closingStep];
    LinkActions actions;
    if (step.pauseBefore) {
        actions.push_back(action::Pause{*step.pauseBefore});
    }
    actions.push_back(action::Send{step.command, {}, {}});
    // The previous command's acceptance is told once the next one is out.
    if (accepted) {
        actions.push_back(action::Notify{WM_WRITE_PARA_SUCCESS_NOTIFY, Code(*accepted), 0, {}});
    }
    if (step.progress) {
        actions.push_back(Progress(*step.progress));
    }
    return actions;
}

LinkActions WriteTask::ClosingAnswer(Answer answer) {
    const ClosingStep& step = m_closing[m_closingStep];
    // Only a step with a refusal stage ends on Error. End of writing has none, so its error goes
    // on to quit write mode.
    if (answer == Answer::Error && step.refusal) {
        return End(WM_WRITE_PARA_ERR_NOTIFY, *step.refusal, kNoteClosed);
    }
    // Reaching the last step here means it was not refused, so its acceptance stage is reported as
    // success.
    if (m_closingStep + 1 == m_closing.size()) {
        return End(WM_WRITE_PARA_SUCCESS_NOTIFY, *step.acceptance, kNoteClosed);
    }
    ++m_closingStep;
    // Only an Ok answer carries the step's acceptance to the next command's actions.
    return SendClosingStep(answer == Answer::Ok ? step.acceptance : std::nullopt);
}

LinkActions WriteTask::End(uint32_t msg, WriteStage stage, const char* note) {
    // The interrupt flag is cleared so that it cannot stop the next write.
    m_phase = Phase::Idle;
    m_interruptRequested = false;
    // The port is closed before the window hears of the end, so that an operation it starts at once
    // (a read back after a Transmit) does not lose the port to this task's close.
    return {action::EndTask{}, action::ClosePort{}, action::Notify{msg, Code(stage), 0, {}},
            action::Note{note}};
}

}  // namespace oxt
