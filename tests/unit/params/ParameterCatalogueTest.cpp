/*
 * Checks LookupParameter and CatalogueRows. Each parameter id is named by the first catalogue row
 * that covers it, in English, Portuguese or Spanish, together with the page it belongs to. An id
 * that no row covers gets a generic "Parameter = id" text and no page. Range rows build their text
 * from a format holding one four-digit position, and the second test checks this for every row and
 * language.
 */
#include <gtest/gtest.h>

#include <set>

#include "params/ParameterCatalogue.h"

namespace oxt {
namespace {

// Range rows add a fixed offset to an id's place in its range: 3001 gives 0811 and 3050 gives
// 0860, 4050 gives 0580, and 17599 gives 1511 + 599 = 2110. Some rows read the English text in
// every language, as 8050 in Portuguese and 9001 in Spanish show. 3051, just past its range, falls
// to the generic text.
TEST(ParameterCatalogue, NamesIdsWithTheFirstMatchingRow) {
    struct Case {
        unsigned id;
        int language;
        const char* text;
        std::optional<int> page;
    } cases[] = {
        {32, kEnglish, "General Password:", 193},
        {33, kEnglish, "Enable Local Call Block", 133},  // not the later Prefix row
        {33, kSpanish, "Bloqueo Local", 133},
        {1001, kPortuguese, "Habilitar adicionar prefixo", 186},
        {3001, kEnglish, "Please input a number in the position 0811", 133},
        {3050, kEnglish, "Please input a number in the position 0860", 133},
        {3001, kPortuguese, "Por favor, insira um número na posição 0811", 133},
        {3001, kSpanish, "Por favor introduzca un número en la posición 0811", 133},
        {8001, kEnglish, "Please input a number in the position 0911", 196},
        {8050, kPortuguese, "Please input a number in the position 0960", 196},
        {9001, kSpanish, "Please input a number in the position 0431", 198},
        {4050, kEnglish, "Please input a number in the position 0580", 198},
        {17000, kEnglish, "Please input a number in the position:1511", 185},
        {17599, kPortuguese, "Por favor, insira um número na posição:2110", 185},
        {16547, kPortuguese, "Limpar lista de call back", 185},
        {16547, kSpanish, "Borrar lista del call back", 185},
        {16209, kSpanish, "El tiempo máximo de la llamada originada debe ser entre 1 y 180 minutos!", 192},
        {16516, kEnglish, "The Icoming Time must be between 1 and 180 seconds!", 192},
        {9630, kEnglish, "Hot Line Number", 197},
        {7001, kEnglish, "bound SIM card serial NO.", 137},
        {2, kEnglish, "Timeout", 192},
        {3000, kEnglish, "Enable Black List(Outgoing)", 133},
        {3051, kEnglish, "Parameter = 3051", std::nullopt},
        {16548, kPortuguese, "Parâmetro = 16548", std::nullopt},
        {18002, kSpanish, "Parámetro = 18002", std::nullopt},
        {0, kEnglish, "Parameter = 0", std::nullopt},
    };
    for (const Case& c : cases) {
        // The page is an optional, empty for ids that no row covers.
        const CatalogueName name = LookupParameter(c.id, c.language);
        EXPECT_EQ(name.text, c.text) << c.id << "/" << c.language;
        EXPECT_EQ(name.page, c.page) << c.id << "/" << c.language;
    }
}

// The catalogue has 54 rows. A row is a range row exactly when both range and last are non-zero,
// and the five range rows start at 3001, 4001, 8001, 9001 and 17000.
TEST(ParameterCatalogue, EveryRowHasItsTextInAllThreeLanguages) {
    const auto rows = CatalogueRows();
    ASSERT_EQ(rows.size(), 54u);
    std::set<unsigned> ranges;
    for (const CatalogueRow& row : rows) {
        EXPECT_EQ(row.range != 0, row.last != 0) << row.first;
        if (row.range != 0) {
            ranges.insert(row.first);
        }
        // A range row's text is a format for exactly one position number; any other % would read an
        // argument that is not there.
        for (int language : {kEnglish, kPortuguese, kSpanish}) {
            const std::string_view text = row.text(language);
            EXPECT_FALSE(text.empty()) << row.first << "/" << language;
            const std::size_t percent = text.find('%');
            if (row.range != 0) {
                // With no % the substring starts at the end of the text and is empty, so the check
                // fails instead of reading outside the text.
                EXPECT_EQ(text.substr(percent == std::string_view::npos ? text.size() : percent, 4), "%04d")
                    << row.first << "/" << language;
                EXPECT_EQ(text.find('%', percent + 1), std::string_view::npos)
                    << row.first << "/" << language;
            } else {
                // A row without a range must hold no % at all, since its text is used as it
                // stands.
                EXPECT_EQ(percent, std::string_view::npos) << row.first << "/" << language;
            }
        }
    }
    EXPECT_EQ(ranges, (std::set<unsigned>{3001, 4001, 8001, 9001, 17000}));
}

// Language 9 is none of the three and reads the English text. The generic text for id 1 with
// language 0 is the English one too.
TEST(ParameterCatalogue, AnUnknownLanguageReadsEnglish) {
    EXPECT_EQ(LookupParameter(32, 9).text, "General Password:");
    EXPECT_EQ(LookupParameter(1, 0).text, "Parameter = 1");
}

}  // namespace
}  // namespace oxt
