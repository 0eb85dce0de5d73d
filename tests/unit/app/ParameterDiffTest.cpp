/*
 * Checks ParameterDiff, which compares a terminal's parsed profile with a file's and lists each
 * differing key. Each entry carries the caption of the page and the label of the item the
 * program's pages use for that key, in the chosen language. Describe turns one entry into a
 * sentence, and UnshownWarning lists values that no page can show. Doc parses text into a
 * ProfileDocument for each case.
 */
#include <gtest/gtest.h>

#include "app/ParameterDiff.h"
#include "params/ParameterFile.h"
#include "platform/LocalText.h"

namespace oxt {
namespace {

// Parses the text into a fresh document; Parse's result is not checked.
ProfileDocument Doc(const std::string& text) {
    ProfileDocument doc;
    doc.Parse(text);
    return doc;
}

// The section name's case, the key order and the AT+CCLK clock value all differ here, yet Compare
// reports nothing.
TEST(ParameterDiff, EqualFilesHaveNoDifferencesWhateverTheClockSays) {
    const ProfileDocument a =
        Doc("[PARA]\n33=\"01\"\n3005=\"555\"\n[ATCMD]\nAT+CCLK=\"13/06/05,14:30:00-03\"\n");
    const ProfileDocument b =
        Doc("[para]\n3005=\"555\"\n33=\"01\"\n[ATCMD]\nAT+CCLK=\"13/06/05,14:31:07-03\"\n");
    EXPECT_TRUE(ParameterDiff::Compare(a, b, kEnglish).empty());
}

struct Naming {
    int language;
    const char* page;
    const char* item;
};

class ParameterDiffNames : public testing::TestWithParam<Naming> {};

TEST_P(ParameterDiffNames, AListEntryByPageListAndEntryNumber) {
    const ProfileDocument terminal = Doc("[PARA]\n3005=\"999\"\n");
    const ProfileDocument file = Doc("[PARA]\n3005=\"555\"\n");
    // The terminal document goes first and the file second; terminalValue and fileValue follow
    // that order.
    const auto differences = ParameterDiff::Compare(terminal, file, GetParam().language);
    ASSERT_EQ(differences.size(), 1u);
    const ParameterDifference& d = differences[0];
    EXPECT_EQ(d.key, "3005");
    EXPECT_EQ(d.page, GetParam().page);
    EXPECT_EQ(d.item, GetParam().item);
    EXPECT_EQ(d.terminalValue, "999");
    EXPECT_EQ(d.fileValue, "555");
}

INSTANTIATE_TEST_SUITE_P(
    ParameterDiff, ParameterDiffNames,
    testing::Values(Naming{kEnglish, "Forbids(Outgoing calls)", "Enable Black List(Outgoing), position 0815"},
                    Naming{kPortuguese, "Bloqueios(saintes)", "Black List, posição 0815"},
                    Naming{kSpanish, "Bloqueo(Salientes)", "Black List, posición 0815"}));

// Key 3005 differs on both sides, 5000 is only in the file and 9630 only in the terminal. The
// file's keys come first, in the file's order, and then the keys only the terminal has.
TEST(ParameterDiff, KeysOnOneSideOnlyAreNamedAbsentInTheFilesOrder) {
    const ProfileDocument terminal = Doc("[PARA]\n3005=\"\"\n9630=\"5551234\"\n");
    const ProfileDocument file = Doc("[PARA]\n3005=\"11991010\"\n5000=\"01\"\n");
    const auto differences = ParameterDiff::Compare(terminal, file, kEnglish);
    ASSERT_EQ(differences.size(), 3u);
    EXPECT_EQ(differences[0].key, "3005");
    EXPECT_TRUE(differences[0].inTerminal) << "an empty value is still a value";
    EXPECT_EQ(differences[1].key, "5000");
    EXPECT_FALSE(differences[1].inTerminal);
    EXPECT_EQ(differences[2].key, "9630");
    EXPECT_FALSE(differences[2].inFile);
    // A missing side is written as "(absent)", and the file's value is written the way its page
    // shows it rather than raw.
    EXPECT_EQ(ParameterDiff::Describe(differences[1], kEnglish),
              "Forbids(Incoming calls) / Enable Incoming Call Block: terminal (absent), file \"ticked\"");
    EXPECT_EQ(ParameterDiff::Describe(ParameterDiff::Compare(terminal, file, kPortuguese)[0], kPortuguese),
              "Bloqueios(saintes) / Black List, posição 0815: terminal \"\", arquivo \"11991010\"");
}

// An empty terminal value counts as present, yet it compares equal to a key the other side lacks.
// Only key 33, which the file alone has, makes a difference.
TEST(ParameterDiff, AnEmptyValueAndAMissingOneAreTheSame) {
    const ProfileDocument terminal = Doc("[PARA]\n9630=\"\"\n");
    EXPECT_TRUE(ParameterDiff::Compare(terminal, Doc("[PARA]\n33=\"01\"\n"), kEnglish).size() == 1u);
    EXPECT_TRUE(ParameterDiff::Compare(Doc("[PARA]\n"), terminal, kEnglish).empty());
}

TEST(ParameterDiff, AValueNoPageCanShowIsNamedSo) {
    const ProfileDocument terminal = Doc("[PARA]\n18006=\"2\"\n");
    const ProfileDocument file = Doc("[PARA]\n18006=\"00\"\n");
    // The fourth argument names ids whose terminal value is flagged as unshown, and the fifth does
    // the same for the file side, which is empty here.
    const auto differences = ParameterDiff::Compare(terminal, file, kEnglish, {18006}, {});
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_TRUE(differences[0].terminalUnshown);
    EXPECT_FALSE(differences[0].fileUnshown);
    const std::string text = ParameterDiff::Describe(differences[0], kEnglish);
    EXPECT_EQ(text,
              "Polarity Inversion/Impedance / Impedance(ohm): terminal \"2\", which the page cannot show, "
              "file \"600\"");

    // The store carries a value for 18006 that its page cannot show. UnshownWarning quotes that
    // value in Spanish, and with no ids it returns an empty string.
    ValueStore store;
    store.Set(18006, "01");
    store.carried[18006] = {"2", "01"};
    const std::string warning = ParameterDiff::UnshownWarning(store, store.UnshownIds(), kSpanish);
    EXPECT_NE(warning.find("\"2\""), std::string::npos) << warning;
    EXPECT_NE(warning.find("no pueden mostrar"), std::string::npos) << warning;
    EXPECT_EQ(ParameterDiff::UnshownWarning(store, {}, kSpanish), "");
}

// The terminal also has AT+CCFC4, which the file lacks, so there are three differences. The
// forward values are rendered the way the forward page shows them.
TEST(ParameterDiff, AtSettingsAreNamedByTheirFieldsAndShownAsTheForwardPageShowsThem) {
    const ProfileDocument terminal = Doc("[ATCMD]\nAT+CCWA=\"0,2\"\nAT+CCFC2=\"2,4\"\nAT+CCFC4=\"4,4\"\n");
    const ProfileDocument file = Doc("[ATCMD]\nAT+CCWA=\"1,2\"\nAT+CCFC2=\"2,3,\"555\",129,7,,,20\"\n");
    const auto differences = ParameterDiff::Compare(terminal, file, kSpanish);
    ASSERT_EQ(differences.size(), 3u);
    EXPECT_EQ(differences[0].item, "Habilitar llamada em espera");
    EXPECT_EQ(differences[0].page, "Llamada em espera y Desvíos");
    EXPECT_EQ(differences[0].fileShown, "marcado");
    EXPECT_EQ(differences[1].item, "Habilitar desvío si no contesta");
    // The raw value stays in fileValue, and fileShown holds the readable form.
    EXPECT_EQ(differences[1].fileValue, "2,3,\"555\",129,7,,,20") << "the value itself is kept";
    EXPECT_EQ(differences[1].fileShown, "555 (tipo 129), tras 20 s");
    EXPECT_EQ(differences[1].terminalShown, "desactivado");
    EXPECT_EQ(differences[2].item, "Habilitar llamada em espera y desvíos");
}

// Every item a Compare can list is named by its page's caption and a label of that page, in each
// language, never by one of the catalogue's messages or a code.
TEST(ParameterDiff, EveryItemIsNamedByItsPageAndLabelNeverByAMessage) {
    // Fills every id below 18010 and the forward settings, then exports them, so comparing against
    // an empty document lists every item the export can produce.
    ValueStore store;
    for (int id = 1; id < 18010; ++id) {
        store.Set(id, "1");
    }
    store.forward = {true, true, true, "01", {"00", "01", "01", "01"}, {"", "1", "2", "3"}, "10"};
    ProfileDocument setting;
    ExportParameters(store, setting);
    const ProfileDocument empty = Doc("[PARA]\n");
    for (const int language : {kEnglish, kPortuguese, kSpanish}) {
        const auto differences = ParameterDiff::Compare(empty, setting, language);
        // More than 100 entries shows that the export covered a broad set of keys.
        ASSERT_GT(differences.size(), 100u);
        for (const ParameterDifference& d : differences) {
            SCOPED_TRACE(d.key);
            EXPECT_FALSE(d.page.empty());
            EXPECT_FALSE(d.item.empty());
            // Message wording, AT command prefixes and format marks must never show up in an item
            // label.
            for (const char* code : {"Please", "Por favor", "AT+", "!", "%"}) {
                EXPECT_EQ(d.item.find(code), std::string::npos) << d.item;
            }
            // A label must not keep a trailing colon.
            EXPECT_NE(d.item.back(), ':');
        }
    }
}

// Keys 32 and 6002 are masked as "****" in both value fields and in Describe's sentence.
TEST(ParameterDiff, PasswordsAndPinsAreNeverShown) {
    const ProfileDocument terminal = Doc("[PARA]\n32=\"abcd\"\n6002=\"1111\"\n");
    const ProfileDocument file = Doc("[PARA]\n32=\"wxyz\"\n6002=\"2222\"\n");
    const auto differences = ParameterDiff::Compare(terminal, file, kEnglish);
    ASSERT_EQ(differences.size(), 2u);
    for (const ParameterDifference& d : differences) {
        EXPECT_EQ(d.terminalValue, "****");
        EXPECT_EQ(d.fileValue, "****");
        const std::string text = ParameterDiff::Describe(d, kEnglish);
        for (const char* secret : {"abcd", "wxyz", "1111", "2222"}) {
            EXPECT_EQ(text.find(secret), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace oxt
