#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/LinkAction.h"
#include "link/LinkCodes.h"
#include "params/PinKeys.h"

namespace oxt {

// One entry of a write: a parameter id or an AT setting's key, and its value.
struct WriteItem {
    std::string key;
    std::string value;
};

// What a write sends: the parameter file's sections, in file order.
struct WriteItems {
    std::vector<WriteItem> parameters;  // PARA
    std::vector<WriteItem> atCommands;  // ATCMD
};

// One command of the fixed sequence that closes every write that got past the password.
struct ClosingStep {
    CommandKind command;
    std::optional<PauseKind> pauseBefore;
    std::optional<WriteStage> progress;    // posted once the command is out
    std::optional<WriteStage> refusal;     // a refusal ends the write with this error; none: it goes on
    std::optional<WriteStage> acceptance;  // posted when accepted; the last step's ends the write
};

// TASK_WRITE_PARA as a state machine without threads, port or clock: each call takes what happened
// (the start, a received line's class, an interrupt) and returns what the engine is to do.
//
// The write opens write access with the software password, sends every parameter and then every AT
// setting, and closes: end of writing, quit write mode, "AT&W". A refused item ends the items but not
// the closing. Around the SIM PIN the terminal has its own rules, kept here:
//  - a refused start-up lock (16550) is tolerated, and its companion 16551 is dropped; an accepted one
//    makes its companion 16549 redundant;
//  - an accepted PIN change (16548) is followed by a second final line from the terminal; that line
//    triggers the PIN lock write (16553), and the item after the change is then dropped. When the
//    start-up lock was refused no second line comes: the write pauses and goes on instead.
class WriteTask {
  public:
    enum class Phase {
        Idle,
        WriteAccess,    // the password command is out
        Parameters,     // a parameter write is out
        PinSecondLine,  // a PIN change was accepted; waiting for the terminal's second final line
        PinLock,        // the PIN lock write is out
        AtCommands,     // an AT write is out
        Closing,        // a command of the closing sequence is out
    };

    // Starts a write over the given items: the password command goes out. An interrupt asked for before
    // the start still holds.
    LinkActions Start(WriteItems items);
    // One received line: only final answers move the write.
    LinkActions Step(Answer answer);
    // The command just asked for could not be built (a value with a line break, or too long): it never
    // reached the terminal and counts as refused.
    LinkActions CommandNotSent() { return Step(Answer::Error); }
    // Stop after the item in progress and go on to the closing commands, as after a refused item.
    void Interrupt() { m_interruptRequested = true; }
    // The window abandoned the task.
    void Reset();

    Phase CurrentPhase() const { return m_phase; }

  private:
    LinkActions ParameterAnswer(Answer answer);
    // The next item of the current list, or the next stage once the list is done.
    LinkActions NextItem();
    LinkActions StartAtCommands();
    LinkActions StopForInterrupt();
    LinkActions Refuse(WriteStage stage, const std::string& key);
    LinkActions StartClosing();
    LinkActions SendClosingStep(std::optional<WriteStage> accepted);
    LinkActions ClosingAnswer(Answer answer);
    LinkActions End(uint32_t msg, WriteStage stage, const char* note);
    // The list being sent (parameters, then AT settings), and the item whose answer is awaited in it.
    const std::vector<WriteItem>& CurrentList() const;
    const WriteItem& InFlight() const;
    // Whether the parameter after the one in flight has this key.
    bool NextKeyIs(std::string_view key) const;

    WriteItems m_items;
    Phase m_phase = Phase::Idle;
    // The next item of the current list; the one before it is the one in flight, and its 1-based
    // position is this number.
    std::size_t m_next = 0;
    bool m_startupLockRefused = false;
    bool m_interruptRequested = false;
    std::span<const ClosingStep> m_closing;
    std::size_t m_closingStep = 0;
};

}  // namespace oxt
