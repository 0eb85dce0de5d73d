/*
 * A Conversation records each action the task returns as a shown line and, for every send, queues
 * the scripted answers. It hands those answers back to Step one at a time until none are left. The
 * whole-write tests compare these lines, or filtered parts of them, against expected sequences for
 * normal writes, refusals at each position, the PIN rules and interrupts. The step tests instead
 * use AtPhase to drive a task to one phase, then check what a single answer, a line that is no
 * final answer, or an unsent command does there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "link/WriteTask.h"
#include "platform/Messages.h"
#include "unit/link/ShownActions.h"

// The write task's step alone: no thread, port or clock. A scripted terminal answers each command the
// step asks for, and every action is shown as one line of text, so a case reads as the conversation.
namespace oxt {
namespace {

using Lines = std::vector<std::string>;
using Phase = WriteTask::Phase;
using test::Show;
using test::Shown;

// Keeps, in order, the lines that start with any of the prefixes. A line is kept only once, even
// if several prefixes match.
Lines Only(const Lines& shown, std::initializer_list<std::string_view> prefixes) {
    Lines out;
    for (const std::string& line : shown) {
        for (std::string_view prefix : prefixes) {
            if (line.starts_with(prefix)) {
                out.push_back(line);
                break;
            }
        }
    }
    return out;
}
Lines Sends(const Lines& shown) {
    return Only(shown, {"send "});
}
// What the window is told of the outcome: errors and successes.
Lines Told(const Lines& shown) {
    // Progress lines, sends and notes are left out.
    return Only(shown, {"error ", "success "});
}

// Answers by the shown command; a command the script does not name is accepted.
using Script = std::map<std::string, std::vector<Answer>>;

// Plays a whole write. Answers reach the step one by one after the batch that sent their command, as
// they reach the engine thread; "interruptAfter" asks for an interrupt once that command is out.
struct Conversation {
    WriteTask task;
    Lines shown;
    std::deque<Answer> pending;
    Script script;
    std::string interruptAfter;

    // Answers join the back of the queue, so they reach the task in the order their commands went
    // out. The interrupt is raised right after the named command is shown, while its answer is
    // still pending.
    void Take(const LinkActions& actions) {
        for (const LinkAction& a : actions) {
            shown.push_back(Show(a));
            if (std::holds_alternative<action::Send>(a)) {
                const auto it = script.find(shown.back());
                // A command the script does not name gets a single Ok.
                const std::vector<Answer> answers = it == script.end() ? std::vector{Answer::Ok} : it->second;
                pending.insert(pending.end(), answers.begin(), answers.end());
                if (shown.back() == interruptAfter) {
                    task.Interrupt();
                }
            }
        }
    }
    Lines Run(WriteItems items) {
        Take(task.Start(std::move(items)));
        // The guard caps a run at 1000 answers, so a task that keeps sending cannot hang the test.
        for (int guard = 0; !pending.empty() && guard < 1000; ++guard) {
            const Answer answer = pending.front();
            pending.pop_front();
            Take(task.Step(answer));
        }
        // The run ends when no answer is pending, which means the task sent nothing after the last
        // answer.
        return shown;
    }
};

Lines Converse(WriteItems items, Script script = {}) {
    Conversation c;
    c.script = std::move(script);
    return c.Run(std::move(items));
}

WriteItems Items(std::vector<WriteItem> parameters, std::vector<WriteItem> atCommands = {}) {
    return {std::move(parameters), std::move(atCommands)};
}

// Appends tail to head. The cases use it to add one of the shared closings.
Lines Then(Lines head, const Lines& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The closing when the last stage was parameters. 9999 and 9995 each come with progress 5 0, then
// a plain pause, the store and success 6 0. After that the task ends, the port closes, success 7 0
// goes to the window and a note is logged.
const Lines kClosedAfterParameters = {"send 9999",
                                      "progress 5 0",
                                      "send 9995",
                                      "progress 5 0",
                                      "pause before store",
                                      "send AT&W",
                                      "success 6 0",
                                      "end task",
                                      "close port",
                                      "success 7 0",
                                      "note comm closed after writing"};
// The closing after AT settings. The case supplies 9999 and its progress itself, the pause before
// the store is the AT kind, and progress 7 0 comes before the task ends.
const Lines kClosedAfterAtCommands = {"send 9995",
                                      "progress 5 0",
                                      "pause before store after AT",
                                      "send AT&W",
                                      "success 6 0",
                                      "progress 7 0",
                                      "end task",
                                      "close port",
                                      "success 7 0",
                                      "note comm closed after writing"};

// --- Whole conversations.

TEST(WriteTaskConversation, EveryStepInOrder) {
    struct Case {
        const char* name;
        WriteItems items;
        Lines shown;
    };
    // Progress shows the stage and the 1-based count within it: parameters are 3 n and AT settings
    // 4 n. With nothing to write, the password is followed directly by the closing.
    const Case cases[] = {
        {"parameters and AT settings",
         Items({{"33", "01"}, {"3001", ""}}, {{"AT+CCWA", "1,1"}, {"AT+CCLK", "13/05/01,10:00:00"}}),
         Then({"stop link timer", "send password", "send 33=01", "progress 3 1", "send 3001=", "progress 3 2",
               "send AT+CCWA=1,1", "progress 4 1", "send AT+CCLK=13/05/01,10:00:00", "progress 4 2",
               "send 9999", "progress 5 0"},
              kClosedAfterAtCommands)},
        {"parameters only", Items({{"33", "01"}}),
         Then({"stop link timer", "send password", "send 33=01", "progress 3 1"}, kClosedAfterParameters)},
        {"AT settings only", Items({}, {{"AT+CCFC4", "4,4"}}),
         Then({"stop link timer", "send password", "send AT+CCFC4=4,4", "progress 4 1", "send 9999",
               "progress 5 0"},
              kClosedAfterAtCommands)},
        {"nothing to write", Items({}), Then({"stop link timer", "send password"}, kClosedAfterParameters)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Conversation conversation;
        EXPECT_EQ(conversation.Run(c.items), c.shown);
        // A whole write always ends back in Idle.
        EXPECT_EQ(conversation.task.CurrentPhase(), Phase::Idle);
    }
}

// A refusal anywhere: the items stop, the closing still runs unless the refusal is the password, quit
// write mode or the store, and the window is told which command and, for an item, which key.
TEST(WriteTaskConversation, RefusalAtEachPosition) {
    struct Case {
        std::string refused;  // the shown command the terminal refuses
        Lines sends;          // after the password
        Lines told;
        std::string note;
    };
    // Everything the write sends after the password when nothing is refused.
    const Lines kAll = {"send 33=01", "send 5=00", "send AT+CCWA=1,1", "send 9999", "send 9995", "send AT&W"};
    const std::string kClosed = "note comm closed after writing";
    // A refused item skips the remaining items and goes straight to 9999, so refusing 33=01 leaves
    // 5=00 and the AT setting unsent. A refused 9999 still runs the whole closing. A refused 9995
    // skips the store. A refused password sends nothing more and gets its own note.
    const Case cases[] = {
        {"send password",
         {},
         {"error 1 0"},
         "note comm closed because of software password error while writing"},
        {"send 33=01",
         {"send 33=01", "send 9999", "send 9995", "send AT&W"},
         {"error 3 1 [33]", "success 6 0", "success 7 0"},
         kClosed},
        {"send 5=00",
         {"send 33=01", "send 5=00", "send 9999", "send 9995", "send AT&W"},
         {"error 3 2 [5]", "success 6 0", "success 7 0"},
         kClosed},
        {"send AT+CCWA=1,1", kAll, {"error 4 1 [AT+CCWA]", "success 6 0", "success 7 0"}, kClosed},
        {"send 9999", kAll, {"success 6 0", "success 7 0"}, kClosed},
        {"send 9995",
         {"send 33=01", "send 5=00", "send AT+CCWA=1,1", "send 9999", "send 9995"},
         {"error 6 0"},
         kClosed},
        {"send AT&W", kAll, {"success 6 0", "error 7 0"}, kClosed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        const Lines shown = Converse(Items({{"33", "01"}, {"5", "00"}}, {{"AT+CCWA", "1,1"}}),
                                     {{c.refused, {Answer::Error}}});
        // The password always comes first. Removing it leaves what each case lists.
        Lines sends = Sends(shown);
        ASSERT_EQ(sends.front(), "send password");
        sends.erase(sends.begin());
        EXPECT_EQ(sends, c.sends);
        EXPECT_EQ(Told(shown), c.told);
        // Every ending: end the task, close the port, then tell the window, log why.
        ASSERT_GE(shown.size(), 4u);
        // Every outcome, success or error, ends with end task, close port, the last told line and
        // the note.
        EXPECT_EQ(Lines(shown.end() - 4, shown.end()),
                  (Lines{"end task", "close port", c.told.back(), c.note}));
    }
}

TEST(WriteTaskConversation, ARefusedAtSettingClosesWithTheLongerPauseAndSaysSo) {
    const Lines shown = Converse(Items({{"33", "01"}}, {{"AT+CCWA", "1,1"}, {"AT+CCLK", "x"}}),
                                 {{"send AT+CCWA=1,1", {Answer::Error}}});
    // The error is told after 9999 and its progress, and then the closing runs as after a
    // successful AT write.
    const Lines rest =
        Then({"send AT+CCWA=1,1", "progress 4 1", "send 9999", "progress 5 0", "error 4 1 [AT+CCWA]"},
             kClosedAfterAtCommands);
    ASSERT_GT(shown.size(), 4u);
    // The first four shown lines are stop link timer, the password, 33=01 and its progress.
    EXPECT_EQ(Lines(shown.begin() + 4, shown.end()), rest) << "after the password and the parameter";
}

// --- The terminal's PIN rules.

TEST(WriteTaskConversation, PinPaths) {
    struct Case {
        const char* name;
        std::vector<WriteItem> parameters;
        Script script;
        Lines sends;  // parameter writes and the PIN lock, before the closing
        Lines told;
        bool pausedAfterPinLock;
    };
    // Two final lines for a PIN change. The task waits for the second one before sending the lock.
    const std::vector<Answer> kChangeAccepted = {Answer::Ok, Answer::Ok};  // the second final line
    // As the cases show: after an accepted 16548 and its second final line, the lock 16553 is sent
    // and a later 16551 is dropped. An accepted 16550 drops a later 16549. A refused 16550 is no
    // error and drops 16551. After that refusal, a 16548 sends no lock and is followed by a pause,
    // unless it is the last item.
    const Case cases[] = {
        {"change: the second final line locks the PIN and drops the item after the change",
         {{"16207", "01"},
          {"16550", "5678"},
          {"16549", "1234"},
          {"16548", "1234\",\"5678"},
          {"16551", "5678"},
          {"18006", "00"}},
         {{"send 16548=1234\",\"5678", kChangeAccepted}},
         {"send 16207=01", "send 16550=5678", "send 16548=1234\",\"5678", "send PIN lock 16553",
          "send 18006=00"},
         {"success 6 0", "success 7 0"},
         false},
        {"change as the last write still waits for the second line",
         {{"16550", "5678"}, {"16548", "1\",\"2"}},
         {{"send 16548=1\",\"2", kChangeAccepted}},
         {"send 16550=5678", "send 16548=1\",\"2", "send PIN lock 16553"},
         {"success 6 0", "success 7 0"},
         false},
        {"an error line is not the second final line",
         {{"16548", "1\",\"2"}, {"16551", "2"}, {"1000", "7"}},
         {{"send 16548=1\",\"2", {Answer::Ok, Answer::Error, Answer::Ok}}},
         {"send 16548=1\",\"2", "send PIN lock 16553", "send 1000=7"},
         {"success 6 0", "success 7 0"},
         false},
        {"a refused lock is a refused item at the change's position, named as the lock",
         {{"33", "01"}, {"16548", "1\",\"2"}, {"16551", "2"}},
         {{"send 16548=1\",\"2", kChangeAccepted}, {"send PIN lock 16553", {Answer::Error}}},
         {"send 33=01", "send 16548=1\",\"2", "send PIN lock 16553"},
         {"error 3 2 [16553]", "success 6 0", "success 7 0"},
         false},
        {"a refused change is a refused item",
         {{"16550", "5678"}, {"16548", "1\",\"2"}, {"16551", "2"}},
         {{"send 16548=1\",\"2", {Answer::Error}}},
         {"send 16550=5678", "send 16548=1\",\"2"},
         {"error 3 2 [16548]", "success 6 0", "success 7 0"},
         false},
        {"a refused start-up lock is tolerated and drops 16551",
         {{"16550", "01"}, {"16551", "1111"}, {"1000", "55"}},
         {{"send 16550=01", {Answer::Error}}},
         {"send 16550=01", "send 1000=55"},
         {"success 6 0", "success 7 0"},
         false},
        {"an accepted start-up lock drops 16549",
         {{"16550", "01"}, {"16549", "1111"}, {"1000", "55"}},
         {},
         {"send 16550=01", "send 1000=55"},
         {"success 6 0", "success 7 0"},
         false},
        {"after a refused start-up lock no second line comes: pause and go on",
         {{"16550", "01"}, {"16548", "1\",\"2"}, {"1000", "7"}},
         {{"send 16550=01", {Answer::Error}}},
         {"send 16550=01", "send 16548=1\",\"2", "send 1000=7"},
         {"success 6 0", "success 7 0"},
         true},
        {"after a refused start-up lock a last PIN change goes on without the pause",
         {{"16550", "01"}, {"16548", "1\",\"2"}},
         {{"send 16550=01", {Answer::Error}}},
         {"send 16550=01", "send 16548=1\",\"2"},
         {"success 6 0", "success 7 0"},
         false},
        {"a start-up lock accepted again after a refusal makes the change wait again",
         {{"16550", "01"}, {"16550", "02"}, {"16548", "1\",\"2"}},
         {{"send 16550=01", {Answer::Error}}, {"send 16548=1\",\"2", kChangeAccepted}},
         {"send 16550=01", "send 16550=02", "send 16548=1\",\"2", "send PIN lock 16553"},
         {"success 6 0", "success 7 0"},
         false},
        {"keys are compared whole: ids that merely contain a PIN id are plain items",
         {{"116550", "1"}, {"16551", "2"}, {"165480", "3"}, {"1000", "4"}},
         {{"send 116550=1", {Answer::Error}}},
         {"send 116550=1"},
         {"error 3 1 [116550]", "success 6 0", "success 7 0"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Lines shown = Converse(Items(c.parameters), c.script);
        // Keeps parameter writes whose keys start with 1 or 3, plus the PIN lock. That covers
        // every key in these cases and leaves out the closing 9999, 9995 and the store.
        EXPECT_EQ(Only(shown, {"send 1", "send 3", "send PIN"}), c.sends);
        EXPECT_EQ(Told(shown), c.told);
        // The pause after the PIN lock appears once, and only in the cases that mark it.
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "pause after PIN lock"),
                  c.pausedAfterPinLock ? 1 : 0);
    }
}

// --- Interrupts: the write stops after the command in progress and closes as after a refusal.

TEST(WriteTaskConversation, InterruptAtEachStage) {
    struct Case {
        const char* after;  // the shown command that is out when the interrupt comes; "" before the start
        Lines items;        // the items sent
        bool stopped;       // items were left out, and the window was told (progress 8)
        bool atWritten;     // the closing is the one after AT writes
    };
    // An interrupt lets the command that is out finish and then skips to the closing. stopped is
    // false once the last item is out, because no item is left to skip.
    const Case cases[] = {
        {"", {}, true, false},
        {"send password", {}, true, false},
        {"send 33=01", {"send 33=01"}, true, false},
        {"send 5=00", {"send 33=01", "send 5=00"}, true, false},
        {"send AT+CCWA=1,1", {"send 33=01", "send 5=00", "send AT+CCWA=1,1"}, true, true},
        {"send AT+CCFC4=4,4",
         {"send 33=01", "send 5=00", "send AT+CCWA=1,1", "send AT+CCFC4=4,4"},
         false,
         true},
        {"send 9999", {"send 33=01", "send 5=00", "send AT+CCWA=1,1", "send AT+CCFC4=4,4"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        Conversation conversation;
        conversation.interruptAfter = c.after;
        // An empty after matches no shown line, so this case interrupts before Run instead.
        if (std::string(c.after).empty()) {
            conversation.task.Interrupt();  // asked for before the write started
        }
        const Lines shown =
            conversation.Run(Items({{"33", "01"}, {"5", "00"}}, {{"AT+CCWA", "1,1"}, {"AT+CCFC4", "4,4"}}));
        Lines expected = {"send password"};
        expected.insert(expected.end(), c.items.begin(), c.items.end());
        // Every interrupted write still sends the full closing.
        expected.insert(expected.end(), {"send 9999", "send 9995", "send AT&W"});
        EXPECT_EQ(Sends(shown), expected);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "progress 8 0"), c.stopped ? 1 : 0);
        EXPECT_EQ(
            std::count(shown.begin(), shown.end(), "note writing interrupted: no further item, closing"),
            c.stopped ? 1 : 0);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "pause before store after AT"), c.atWritten ? 1 : 0);
        // An interrupt is no refusal: the window hears only the two successes.
        EXPECT_EQ(Told(shown), (Lines{"success 6 0", "success 7 0"}));

        // The interrupt went with that write: the next one runs whole.
        Conversation next;
        // The next write starts from the state the interrupted one left behind.
        next.task = conversation.task;
        const Lines again = next.Run(Items({{"33", "01"}}));
        EXPECT_EQ(Sends(again),
                  (Lines{"send password", "send 33=01", "send 9999", "send 9995", "send AT&W"}));
    }
}

TEST(WriteTaskConversation, AnInterruptWhileThePinChangeWaitsStillLocksThePin) {
    Conversation c;
    c.script = {{"send 16548=1\",\"2", {Answer::Ok, Answer::Ok}}};
    c.interruptAfter = "send 16548=1\",\"2";
    const Lines shown = c.Run(Items({{"16548", "1\",\"2"}, {"16551", "2"}, {"1000", "7"}}));
    // The lock still follows the change. 16551 is dropped, and 1000 is skipped for the closing.
    EXPECT_EQ(Sends(shown), (Lines{"send password", "send 16548=1\",\"2", "send PIN lock 16553", "send 9999",
                                   "send 9995", "send AT&W"}));
}

// --- Step by step: what each kind of line does in each phase.

// Drives a write of one parameter and one AT setting, accepting everything, to the given phase.
WriteTask AtPhase(Phase phase) {
    WriteTask task;
    // The two PIN phases need a change item. The other phases use one parameter and one AT
    // setting.
    const bool pin = phase == Phase::PinSecondLine || phase == Phase::PinLock;
    WriteItems items;
    if (pin) {
        items.parameters = {{"16548", "1\",\"2"}, {"1000", "7"}};
    } else {
        items.parameters = {{"33", "01"}};
        items.atCommands = {{"AT+CCWA", "1,1"}};
    }
    task.Start(std::move(items));
    // Accepts answers until the phase is reached. The guard of 10 stops if the phase never comes,
    // and the caller's ASSERT then reports it.
    for (int guard = 0; task.CurrentPhase() != phase && guard < 10; ++guard) {
        task.Step(Answer::Ok);
    }
    return task;
}

TEST(WriteTaskStep, EveryAnswerInEveryPhase) {
    struct Case {
        Phase phase;
        Answer answer;
        Lines shown;
        Phase after;
    };
    // At PinSecondLine an Error line neither ends the wait nor counts as a refusal; only Ok moves
    // on to the lock. A refused item starts the closing and reports its stage, its count and its
    // key.
    const Case cases[] = {
        {Phase::WriteAccess, Answer::Ok, {"send 33=01", "progress 3 1"}, Phase::Parameters},
        {Phase::WriteAccess,
         Answer::Error,
         {"end task", "close port", "error 1 0",
          "note comm closed because of software password error while writing"},
         Phase::Idle},
        {Phase::Parameters, Answer::Ok, {"send AT+CCWA=1,1", "progress 4 1"}, Phase::AtCommands},
        {Phase::Parameters, Answer::Error, {"send 9999", "progress 5 0", "error 3 1 [33]"}, Phase::Closing},
        {Phase::PinSecondLine, Answer::Ok, {"send PIN lock 16553"}, Phase::PinLock},
        {Phase::PinSecondLine, Answer::Error, {}, Phase::PinSecondLine},
        {Phase::PinLock, Answer::Ok, {"send 9999", "progress 5 0"}, Phase::Closing},
        {Phase::PinLock, Answer::Error, {"send 9999", "progress 5 0", "error 3 1 [16553]"}, Phase::Closing},
        {Phase::AtCommands, Answer::Ok, {"send 9999", "progress 5 0"}, Phase::Closing},
        {Phase::AtCommands,
         Answer::Error,
         {"send 9999", "progress 5 0", "error 4 1 [AT+CCWA]"},
         Phase::Closing},
        {Phase::Idle, Answer::Ok, {}, Phase::Idle},
        {Phase::Idle, Answer::Error, {}, Phase::Idle},
    };
    for (const Case& c : cases) {
        WriteTask task = AtPhase(c.phase);
        ASSERT_EQ(task.CurrentPhase(), c.phase);
        const Lines shown = Shown(task.Step(c.answer));
        EXPECT_EQ(shown, c.shown) << static_cast<int>(c.phase) << (c.answer == Answer::Ok ? " OK" : " ERROR");
        EXPECT_EQ(task.CurrentPhase(), c.after);
    }
}

TEST(WriteTaskStep, LinesThatAreNoFinalAnswerMoveNothing) {
    for (Phase phase : {Phase::Idle, Phase::WriteAccess, Phase::Parameters, Phase::PinSecondLine,
                        Phase::PinLock, Phase::AtCommands, Phase::Closing}) {
        WriteTask task = AtPhase(phase);
        ASSERT_EQ(task.CurrentPhase(), phase);
        // None stands for a line that is no final answer. It returns no action and keeps the phase
        // in every phase.
        EXPECT_TRUE(task.Step(Answer::None).empty()) << static_cast<int>(phase);
        EXPECT_EQ(task.CurrentPhase(), phase);
    }
}

// A command the engine could not build never reached the terminal: it counts as refused.
TEST(WriteTaskStep, ACommandThatCouldNotBeSentCountsAsRefused) {
    struct Case {
        Phase phase;
        Lines shown;
    };
    // An unsent command ends the same way as an Error answer in the same phase, as the Step table
    // shows.
    const Case cases[] = {
        {Phase::WriteAccess,
         {"end task", "close port", "error 1 0",
          "note comm closed because of software password error while writing"}},
        {Phase::Parameters, {"send 9999", "progress 5 0", "error 3 1 [33]"}},
        {Phase::PinLock, {"send 9999", "progress 5 0", "error 3 1 [16553]"}},
        {Phase::AtCommands, {"send 9999", "progress 5 0", "error 4 1 [AT+CCWA]"}},
    };
    for (const Case& c : cases) {
        WriteTask task = AtPhase(c.phase);
        const Lines shown = Shown(task.CommandNotSent());
        EXPECT_EQ(shown, c.shown) << static_cast<int>(c.phase);
    }
}

TEST(WriteTaskStep, ResetAbandonsTheWriteAndItsInterrupt) {
    WriteTask task = AtPhase(Phase::Parameters);
    task.Interrupt();
    // Reset drops the pending interrupt too, so the next write below runs whole.
    task.Reset();
    EXPECT_EQ(task.CurrentPhase(), Phase::Idle);
    EXPECT_TRUE(task.Step(Answer::Ok).empty()) << "a late answer to the abandoned write";

    Conversation next;
    // Copying the reset task shows that nothing from the abandoned write carries over into the
    // next.
    next.task = task;
    EXPECT_EQ(Sends(next.Run(Items({{"33", "01"}}))),
              (Lines{"send password", "send 33=01", "send 9999", "send 9995", "send AT&W"}));
}

}  // namespace
}  // namespace oxt
