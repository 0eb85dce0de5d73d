/*
 * Checks the text helpers that report an operation's outcome and its progress. ResultLine builds
 * one line from an operation, an outcome, a language and an already formatted time. TimeLeft
 * estimates the remaining time from items done, the total and the elapsed time, and gives nothing
 * until it has a pace. ProgressLine joins the count with that optional estimate.
 */
#include <gtest/gtest.h>

#include "app/OperationFeedback.h"

namespace oxt {
namespace {

using namespace std::chrono_literals;

TEST(OperationFeedback, ResultLinesNameTheOperationTheOutcomeAndTheTimeInEachLanguage) {
    struct Case {
        Operation operation;
        Outcome outcome;
        int language;
        const char* line;
    };
    // Each language has its own sentence shape: English puts the time last with no word before it,
    // Portuguese uses "às" and Spanish uses "a las".
    const Case cases[] = {
        {Operation::Transmit, Outcome::Done, kEnglish, "Transmit done 14:02"},
        {Operation::Receive, Outcome::NoAnswer, kEnglish, "Receive failed: no answer 14:02"},
        {Operation::Receive, Outcome::Interrupted, kEnglish, "Receive cancelled 14:02"},
        {Operation::SaveFile, Outcome::FileError, kEnglish, "Save failed: file error 14:02"},
        {Operation::Transmit, Outcome::Done, kPortuguese, "Envio: concluído às 14:02"},
        {Operation::Receive, Outcome::PortUnavailable, kPortuguese,
         "Recebimento: falhou (porta indisponível) às 14:02"},
        {Operation::Transmit, Outcome::TerminalRefused, kSpanish,
         "Envío: falló (rechazado por el terminal) a las 14:02"},
        {Operation::OpenFile, Outcome::InputRefused, kSpanish,
         "Apertura del archivo: falló (entrada rechazada) a las 14:02"},
    };
    for (const Case& c : cases) {
        // The time is passed in as text, so the expected lines do not depend on the clock.
        EXPECT_EQ(ResultLine(c.operation, c.outcome, c.language, "14:02"), c.line);
    }
}

TEST(OperationFeedback, TimeLeftWaitsForAPaceThenFollowsIt) {
    // Two items give no pace, even after five seconds have passed.
    EXPECT_FALSE(TimeLeft(2, 100, 5000ms)) << "too few items";
    EXPECT_FALSE(TimeLeft(50, 100, 1000ms)) << "too early";
    EXPECT_FALSE(TimeLeft(100, 100, 9000ms)) << "nothing left";
    // 25 items in 5000 ms is 200 ms per item; the 75 that remain take 15000 ms, which is 15 s.
    EXPECT_EQ(TimeLeft(25, 100, 5000ms), 15s);
    // 99 items in 9900 ms is 100 ms per item; the one item left takes 100 ms, which is rounded up
    // to 1 s.
    EXPECT_EQ(TimeLeft(99, 100, 9900ms), 1s) << "rounded up, never 0 s while items remain";
}

TEST(OperationFeedback, ProgressLinesCountAndGiveTheTimeLeftInEachLanguage) {
    EXPECT_EQ(ProgressLine(120, 850, std::nullopt, kEnglish), "120 of 850");
    EXPECT_EQ(ProgressLine(120, 850, 25s, kEnglish), "120 of 850, about 25 s left");
    // A long estimate switches to minutes, so 200 s is shown as about 3 min.
    EXPECT_EQ(ProgressLine(10, 850, 200s, kEnglish), "10 of 850, about 3 min left");
    EXPECT_EQ(ProgressLine(120, 850, 25s, kPortuguese), "120 de 850, cerca de 25 s restantes");
    EXPECT_EQ(ProgressLine(120, 850, 25s, kSpanish), "120 de 850, quedan unos 25 s");
}

}  // namespace
}  // namespace oxt
