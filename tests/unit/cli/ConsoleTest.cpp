/*
 * Tests for Console, run through a sink that appends every write to a string so the exact bytes
 * can be compared. On a terminal, status text is redrawn in place on one line with a carriage
 * return and the erase-to-end-of-line escape. Messages are printed above that line, and the status
 * is then redrawn beneath them. Several ports share the one line. Without a terminal, each stage
 * is printed once as its own line.
 */
#include <gtest/gtest.h>

#include "cli/Console.h"

namespace oxt {
namespace {

// Collects everything Console writes. Make gives Console a sink that captures this object, so the
// Captured must outlive any Console it made.
struct Captured {
    std::string text;
    // A width of 0 is used where cutting does not matter; only the width test passes a real number
    // of columns.
    Console Make(bool terminal, int width = 0) {
        return Console(terminal, width, [this](std::string_view s) { text += s; });
    }
};

TEST(Console, OnATerminalProgressRewritesOneLine) {
    Captured out;
    Console console = out.Make(true);
    console.Progress("", "Reading parameter 1 ...");
    // The count is appended to the current status as [1/300]. It stays on the line when the status
    // text changes afterwards, as the third redraw shows.
    console.Count("", 1, 300);
    console.Progress("", "Reading parameter 2 ...");
    EXPECT_EQ(out.text,
              "\r\x1b[KReading parameter 1 ..."
              "\r\x1b[KReading parameter 1 ... [1/300]"
              "\r\x1b[KReading parameter 2 ... [1/300]");
    // No newline at all: on a terminal, progress only ever overwrites the same line.
    EXPECT_EQ(out.text.find('\n'), std::string::npos);
}

TEST(Console, AMessageClearsTheLineAndStaysAboveIt) {
    Captured out;
    Console console = out.Make(true);
    console.Progress("", "Sending parameter 5 ...");
    out.text.clear();
    console.Message("", "Error:Overtime!");
    // The message is written on a cleared line and ends with a newline. The status is then redrawn
    // on the fresh line below it.
    EXPECT_EQ(out.text, "\r\x1b[KError:Overtime!\n\r\x1b[KSending parameter 5 ...");
    out.text.clear();
    console.Finish();
    // Finish leaves the line cleared and adds no newline of its own.
    EXPECT_EQ(out.text, "\r\x1b[K");
}

TEST(Console, AnErrorThatIsBothStatusAndMessageShowsOnce) {
    Captured log;
    Console inLog = log.Make(false);
    // In a log, a status followed by the same text as a message is printed only once.
    inLog.Progress("", "Error:Overtime!");
    inLog.Message("", "Error:Overtime!");
    EXPECT_EQ(log.text, "Error:Overtime!\n");

    Captured tty;
    Console onTerminal = tty.Make(true);
    onTerminal.Progress("", "Error:Overtime!");
    onTerminal.Message("", "Error:Overtime!");
    onTerminal.Finish();
    EXPECT_EQ(tty.text, "\r\x1b[KError:Overtime!\r\x1b[KError:Overtime!\n\r\x1b[K")
        << "the message stays, the progress line under it is empty";
}

TEST(Console, SeveralPortsShareTheLineEachNamed) {
    Captured out;
    Console console = out.Make(true);
    console.Progress("/dev/pts/3", "Sending parameter 7 ...");
    // Each port's status is prefixed by its name, and the statuses are joined with "  |  " on the
    // single line.
    console.Progress("/dev/pts/4", "Please wait!");
    EXPECT_TRUE(
        out.text.ends_with("\r\x1b[K/dev/pts/3: Sending parameter 7 ...  |  /dev/pts/4: Please wait!"))
        << out.text;
    // Dropping one port's status redraws the line with only the ports that remain.
    console.ClearProgress("/dev/pts/3");
    EXPECT_TRUE(out.text.ends_with("\r\x1b[K/dev/pts/4: Please wait!")) << out.text;
}

TEST(Console, TheLineIsCutToTheTerminalWidthBetweenCharacters) {
    Captured out;
    Console console = out.Make(true, 12);
    console.Progress("", "Lendo parâmetro 12 ...");
    // 12 columns less the one kept free leave 11 characters, "Lendo parâm". The â counts as one
    // column, so the cut never falls inside its two UTF-8 bytes.
    EXPECT_EQ(out.text, "\r\x1b[KLendo parâm") << "one column is kept free for the cursor";
}

TEST(Console, InALogEachStageIsPrintedOnceNotEachNumber) {
    Captured out;
    Console console = out.Make(false);
    for (const char* text :
         {"Please wait!", "Reading parameter 1 ...", "Reading parameter 2 ...", "Reading parameter 300 ...",
          "Reading AT command 1 ...", "Read parameter success!"}) {
        console.Progress("", text);
    }
    // In a log, neither this count nor the later "Reading parameter" numbers print anything. Only
    // a change of stage does, so parameter 2 and 300 are absorbed into parameter 1.
    console.Count("", 2, 300);
    console.Message("", "Saved.");
    EXPECT_EQ(out.text,
              "Please wait!\nReading parameter 1 ...\nReading AT command 1 ...\nRead parameter success!\n"
              "Saved.\n");
}

}  // namespace
}  // namespace oxt
