/*
 * Checks the shell's fixed tables. Page rows must match kPageTable and be found by dialog id and
 * by button id. Each page must have one button with a caption in every language.
 * AtCommandDescription names a command by the first row found in it, and the shell texts must stay
 * exactly as written.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/AtCommandDescriptions.h"
#include "app/PageButtons.h"
#include "app/ShellTexts.h"

namespace oxt {
namespace {

// A row's index equals its position, its dialogId follows kPageTable in the same order, and both
// ids are unique. Each lookup must return the same row.
TEST(PageTable, RowsAreUniqueAndLookupsFindThem) {
    std::set<int> dialogs;
    std::set<int> buttons;
    const auto rows = PageRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PageRow& row = rows[i];
        EXPECT_EQ(row.index, static_cast<int>(i));
        EXPECT_EQ(row.dialogId, kPageTable[i].dialogId);
        EXPECT_TRUE(dialogs.insert(row.dialogId).second);
        EXPECT_TRUE(buttons.insert(row.buttonId).second);
        EXPECT_EQ(PageRowOfDialog(row.dialogId)->index, row.index);
        EXPECT_EQ(PageRowOfButton(row.buttonId)->index, row.index);
    }
    // Ids that are not in the table give an empty optional.
    EXPECT_FALSE(PageRowOfDialog(100).has_value());
    EXPECT_FALSE(PageRowOfButton(1022).has_value()) << "action buttons are not page buttons";
    EXPECT_EQ(rows[6].caption(kSpanish), "CSO");
    EXPECT_EQ(rows[2].caption(kPortuguese), "Bloqueios(saintes)");
}

// The buttons are keyed by dialog id: every page of the page table has exactly one, with a caption in
// each language, and no button names a page the table does not have.
TEST(PageTable, EveryPageHasOneButtonWithItsCaptionInAllThreeLanguages) {
    // Counts the buttons that carry each page's dialog id, which must be exactly one.
    for (const PageEntry& page : kPageTable) {
        int buttons = 0;
        for (const PageButton& button : kPageButtons) {
            if (button.dialogId == page.dialogId) {
                ++buttons;
                for (int language : {kEnglish, kPortuguese, kSpanish}) {
                    EXPECT_FALSE(button.caption(language).empty()) << page.dialogId << "/" << language;
                }
            }
        }
        EXPECT_EQ(buttons, 1) << page.dialogId;
    }
    // The reverse check: every button's dialog id must be in the page table.
    for (const PageButton& button : kPageButtons) {
        EXPECT_TRUE(PageIndexOf(button.dialogId).has_value()) << button.dialogId;
    }
}

TEST(AtCommandDescriptions, FirstRowOccurringInTheCommandNamesIt) {
    struct Case {
        const char* command;
        int language;
        std::string_view expected;
    };
    // A command that matches no row gives an empty string; "AT+CCFC=4,4" gives nothing while
    // "AT+CCFC=4,0" is named.
    const Case cases[] = {
        {"AT+CCWA=1,1", kEnglish, "Call Waiting 0495"},
        {"AT+CCFC=0,3,\"123\",129", kEnglish, "Forward Unconditional 0496"},
        {"AT+CCFC=2,3,\"5\",129,7,,,20", kPortuguese, "Habilitar desvio se não atende 0498"},
        {"AT+CCFC=3,4", kSpanish, "Habilitar desvío si apagado 0499"},
        {"AT+CCFC=4,4", kEnglish, ""},
        {"AT+CCFC=4,0", kEnglish, "Cancel forward all calls"},
        {"AT+CCLK=\"13/06/05,14:30:00\"", kSpanish, "Ajustar la fecha y hora 0801&0802"},
        {"AT+WPAR=33,\"01\"", kEnglish, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AtCommandDescription(c.command, c.language), c.expected) << c.command;
    }
}

// Compared byte for byte, including trailing spaces, double spaces and backticks. The two
// cant-open-port texts are plain strings rather than functions of the language.
TEST(ShellTexts, KeepTheirOddSpacingAndSpelling) {
    EXPECT_EQ(texts::kWriteSuccess(kPortuguese), "Escrito com sucesso! ");
    EXPECT_EQ(texts::kLoginCantOpenPort(kEnglish), "Error: Can`t open Port:  %s !");
    EXPECT_EQ(texts::kTransmitCantOpenPort, "can`t open port :  %s !");
    EXPECT_EQ(texts::kReceiveCantOpenPort, "can`t open port : %s !");
    EXPECT_EQ(texts::kLanguageNames[2].portuguese, "Portugués ");
}

}  // namespace
}  // namespace oxt
