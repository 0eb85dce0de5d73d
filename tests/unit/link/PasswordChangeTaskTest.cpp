#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/PasswordChangeTask.h"
#include "platform/Messages.h"
#include "unit/link/ShownActions.h"

// The password change's step alone: every answer at every step, shown as the actions it asks for.
namespace oxt {
namespace {

using Lines = std::vector<std::string>;
using Phase = PasswordChangeTask::Phase;
using test::Shown;

constexpr const char* kPasswordRefused =
    "note com closed because software password isn`t correct while changing password!";
constexpr const char* kQuitRefused =
    "note com closed because of ending writing operation error while changing password!";

// A task that has sent the command of the given phase, every earlier one accepted.
PasswordChangeTask AtPhase(Phase phase) {
    PasswordChangeTask task;
    task.Start();
    for (int guard = 0; task.CurrentPhase() != phase && guard < 5; ++guard) {
        task.Step(Answer::Ok);
    }
    return task;
}

TEST(PasswordChangeTaskStep, StartSendsTheCurrentPassword) {
    PasswordChangeTask task;
    EXPECT_EQ(Shown(task.Start()), (Lines{"send password"}));
    EXPECT_EQ(task.CurrentPhase(), Phase::CurrentPassword);
}

TEST(PasswordChangeTaskStep, EveryAnswerAtEveryStep) {
    struct Case {
        Phase phase;
        Answer answer;
        Lines shown;
        Phase after;
    };
    const Case cases[] = {
        {Phase::CurrentPassword, Answer::Ok, {"send password change"}, Phase::Change},
        // Closed and logged before the window hears of it.
        {Phase::CurrentPassword,
         Answer::Error,
         {"end task", "close port", kPasswordRefused, "error 1 0"},
         Phase::Idle},
        // Write mode is quit whatever the change's answer.
        {Phase::Change, Answer::Ok, {"send 9995", "success 2 0"}, Phase::QuitWriteMode},
        {Phase::Change, Answer::Error, {"send 9995", "error 2 0"}, Phase::QuitWriteMode},
        // A success leaves the port open: the window closes it.
        {Phase::QuitWriteMode, Answer::Ok, {"end task", "success 3 0"}, Phase::Idle},
        {Phase::QuitWriteMode,
         Answer::Error,
         {"end task", "close port", kQuitRefused, "error 3 0"},
         Phase::Idle},
        {Phase::Idle, Answer::Ok, {}, Phase::Idle},
        {Phase::Idle, Answer::Error, {}, Phase::Idle},
    };
    for (const Case& c : cases) {
        PasswordChangeTask task = AtPhase(c.phase);
        ASSERT_EQ(task.CurrentPhase(), c.phase);
        EXPECT_EQ(Shown(task.Step(c.answer)), c.shown)
            << static_cast<int>(c.phase) << (c.answer == Answer::Ok ? " OK" : " ERROR");
        EXPECT_EQ(task.CurrentPhase(), c.after);
        EXPECT_TRUE(Shown(task.Step(Answer::None)).empty()) << "a line that is no final answer moves nothing";
        EXPECT_EQ(task.CurrentPhase(), c.after);
    }
}

// A command that could not be built never reached the terminal: it counts as refused.
TEST(PasswordChangeTaskStep, ACommandThatCouldNotBeSentCountsAsRefused) {
    EXPECT_EQ(Shown(AtPhase(Phase::CurrentPassword).CommandNotSent()),
              (Lines{"end task", "close port", kPasswordRefused, "error 1 0"}));
    EXPECT_EQ(Shown(AtPhase(Phase::Change).CommandNotSent()), (Lines{"send 9995", "error 2 0"}));
}

TEST(PasswordChangeTaskStep, ResetDropsALateAnswer) {
    PasswordChangeTask task = AtPhase(Phase::Change);
    task.Reset();
    EXPECT_TRUE(task.Step(Answer::Ok).empty());
    EXPECT_EQ(Shown(task.Start()), (Lines{"send password"}));
}

}  // namespace
}  // namespace oxt
