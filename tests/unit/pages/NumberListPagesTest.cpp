/*
 * Tests the three pages built from dialog ids 133, 196 and 198, which share a 50-row number-list
 * grid and on/off flag boxes. Dialog 198 holds two lists, so four lists in all. Each page is
 * created through CreatePage on MemoryControls laid out from its template and on a RecordingHost,
 * then initialised. Parameterised tests run once per list, checking lazy grid filling, cell
 * validation with position numbers, saving and loading of all 50 entries, and captions. Plain
 * tests cover the flag boxes' load/save encoding, read-id order and the white-list page's check
 * order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "pages/AllowPage.h"
#include "pages/ForbidsIncomingPage.h"
#include "pages/ForbidsOutgoingPage.h"
#include "pages/MemoryControls.h"
#include "pages/PageTable.h"
#include "platform/Messages.h"
#include "support/RecordingHost.h"

namespace oxt {
namespace {

// One page on in-memory controls, initialised as the main window does.
struct PageRig {
    // The host's language is set before CreatePage and OnInitDialog so that captions, column
    // titles and the empty text are produced in that language.
    explicit PageRig(int dialogId, int language = kEnglish) : controls(PageTemplateFor(dialogId)) {
        host.language = language;
        page = CreatePage(dialogId, host, controls);
        page->OnInitDialog();
    }
    // Ticks a box the way the operator does: the control changes, then the page hears the click.
    void Click(int id) {
        // The control is toggled before OnClicked, so the page reads the new state, as it would
        // from a real click.
        controls.SetChecked(id, !controls.IsChecked(id));
        page->OnClicked(id);
    }

    // host and controls are declared before page, so both exist before the page is created from
    // them and are destroyed after it.
    test::RecordingHost host;
    MemoryControls controls;
    std::unique_ptr<PageBase> page;
};

// The four number lists, each as its page shows it.
struct ListCase {
    // enableId is the list's flag id; entries follow at firstEntryId to firstEntryId + 49, and
    // positionBase is the position shown in row 0.
    const char* name;
    int dialogId;
    int enableBox;
    int gridId;
    int enableId;
    int firstEntryId;
    int positionBase;
};

// For example, the outgoing black list has flag 3000 and entries 3001 to 3050, shown as positions
// 0811 to 0860. Both white lists live on dialog 198.
const ListCase kLists[] = {
    {"OutgoingBlackList", 133, ForbidsOutgoingPage::kBlackList, ForbidsOutgoingPage::kGrid, 3000, 3001, 811},
    {"IncomingBlackList", 196, ForbidsIncomingPage::kBlackList, ForbidsIncomingPage::kGrid, 8000, 8001, 911},
    {"OutgoingWhiteList", 198, AllowPage::kOutgoingList, AllowPage::kOutgoingGrid, 9000, 9001, 431},
    {"IncomingWhiteList", 198, AllowPage::kIncomingList, AllowPage::kIncomingGrid, 4000, 4001, 531},
};

// Gives GoogleTest the list's name to print in place of the raw struct.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

// Pads to four digits, so 811 becomes "0811", matching the grid's position column and the error
// texts.
std::string Position(int n) {
    return Format("%04d", n);
}

class NumberListPage : public ::testing::TestWithParam<ListCase> {};

// The list name becomes the suffix of each instantiated test name.
INSTANTIATE_TEST_SUITE_P(Lists, NumberListPage, ::testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

// The grid has no rows until its box is ticked; the first tick builds 50 rows from the store, so
// entry firstEntryId + 2 lands in row 2.
TEST_P(NumberListPage, StartsEmptyAndTickingTheBoxFillsFiftyLabelledRowsFromTheStore) {
    const ListCase& l = GetParam();
    PageRig rig(l.dialogId);
    EXPECT_EQ(rig.controls.RowCount(l.gridId), 0);
    EXPECT_EQ(rig.controls.EmptyText(l.gridId), "Empty");
    EXPECT_EQ(rig.controls.ColumnTitles(l.gridId), (std::vector<std::string>{"Position", "Prefix/Number"}));

    rig.host.store.Set(l.firstEntryId + 2, "5551234");
    rig.Click(l.enableBox);
    ASSERT_EQ(rig.controls.RowCount(l.gridId), 50);
    EXPECT_EQ(rig.controls.Cell(l.gridId, 0, 0), Position(l.positionBase));
    EXPECT_EQ(rig.controls.Cell(l.gridId, 49, 0), Position(l.positionBase + 49));
    EXPECT_EQ(rig.controls.Cell(l.gridId, 2, 1), "5551234");
    EXPECT_EQ(rig.controls.Cell(l.gridId, 1, 1), "");

    // Once filled, the box leaves the operator's edits alone.
    rig.controls.SetCell(l.gridId, 2, 1, "77");
    rig.Click(l.enableBox);
    rig.Click(l.enableBox);
    EXPECT_EQ(rig.controls.Cell(l.gridId, 2, 1), "77");
}

// digitsError picks which of the two failure texts the cell must produce.
struct BadCell {
    const char* text;
    bool digitsError;  // else the length error
};

// Only the digits 0 to 9 are allowed, so "+", "*", "#" and a blank all fail, and more than 19
// characters fails the length check. The last case is both, and the digits check wins.
const BadCell kBadCells[] = {
    {"+5511", true},
    {"55 11", true},
    {"*21#", true},
    {"#", true},
    {"12a", true},
    {" ", true},
    {"123456789012345678901", false},  // 21 digits
    {"12345678901234567890", false},   // 20 digits
    {"1234567890123456789x", true},    // too long too, but the digits error comes first
};

// LoadFromStore fills the grid first so the cell can be set. Each bad text is tried in the first,
// a middle and the last row, and the reported position is positionBase + row.
TEST_P(NumberListPage, ReportsABadCellWithItsPositionAndBringsThePageUp) {
    const ListCase& l = GetParam();
    for (const BadCell& bad : kBadCells) {
        for (int row : {0, 17, 49}) {
            SCOPED_TRACE(std::string(bad.text) + " in row " + std::to_string(row));
            PageRig rig(l.dialogId);
            rig.page->LoadFromStore();
            rig.controls.SetCell(l.gridId, row, 1, bad.text);

            // A failure shows one error box, raises the page's own dialog once and selects the bad
            // row.
            EXPECT_FALSE(rig.page->CheckInput());
            ASSERT_EQ(rig.host.boxes.size(), 1u);
            const std::string expected =
                bad.digitsError ? "Error: Only numbers (0,1,2,...,9) are allowed in the position  " +
                                      Position(l.positionBase + row) + "!"
                                : "Error: Number of over 19 characters in the position " +
                                      Position(l.positionBase + row) + "!";
            EXPECT_EQ(rig.host.boxes[0].text, expected);
            EXPECT_EQ(rig.host.boxes[0].title, "OXT Manager");
            EXPECT_EQ(rig.host.boxes[0].type, MB_ICONERROR);
            EXPECT_EQ(rig.host.shownPages, std::vector<int>{l.dialogId});
            EXPECT_EQ(rig.controls.SelectedRow(l.gridId), row);
        }
    }
}

// Nineteen digits and a single "0" pass, and so do the other 48 cells, left empty.
TEST_P(NumberListPage, AcceptsDigitsUpToNineteenAndEmptyCells) {
    const ListCase& l = GetParam();
    PageRig rig(l.dialogId);
    rig.page->LoadFromStore();
    rig.controls.SetCell(l.gridId, 0, 1, "1234567890123456789");
    rig.controls.SetCell(l.gridId, 49, 1, "0");
    EXPECT_TRUE(rig.page->CheckInput());
    EXPECT_TRUE(rig.host.boxes.empty());
    EXPECT_TRUE(rig.host.shownPages.empty());
}

// Rows are checked top down: row 7 is reported and selected although row 30 was set first, and
// only one box is shown.
TEST_P(NumberListPage, OnlyTheFirstOfTwoBadRowsIsReportedAndSelected) {
    const ListCase& l = GetParam();
    PageRig rig(l.dialogId);
    rig.page->LoadFromStore();
    rig.controls.SetCell(l.gridId, 30, 1, "123456789012345678901");
    rig.controls.SetCell(l.gridId, 7, 1, "+1");
    EXPECT_FALSE(rig.page->CheckInput());
    ASSERT_EQ(rig.host.boxes.size(), 1u);
    EXPECT_NE(rig.host.boxes[0].text.find(Position(l.positionBase + 7)), std::string::npos);
    EXPECT_EQ(rig.controls.SelectedRow(l.gridId), 7);
}

// Row r is saved to firstEntryId + r, and an empty cell still writes an empty entry rather than
// skipping it, so the stored "999" is cleared.
TEST_P(NumberListPage, SavesEveryCellInItsOwnEntryEmptyOnesIncluded) {
    const ListCase& l = GetParam();
    PageRig rig(l.dialogId);
    rig.host.store.Set(l.firstEntryId + 1, "999");
    rig.page->LoadFromStore();
    rig.controls.SetCell(l.gridId, 0, 1, "11");
    rig.controls.SetCell(l.gridId, 1, 1, "");
    rig.controls.SetCell(l.gridId, 2, 1, "33");
    rig.controls.SetCell(l.gridId, 49, 1, "5050");

    ASSERT_TRUE(rig.page->CheckInput());
    rig.page->SaveToStore();
    EXPECT_EQ(rig.host.store.Get(l.firstEntryId), "11");
    EXPECT_EQ(rig.host.store.Get(l.firstEntryId + 1), "");
    EXPECT_TRUE(rig.host.store.Has(l.firstEntryId + 1));
    EXPECT_EQ(rig.host.store.Get(l.firstEntryId + 2), "33");
    EXPECT_EQ(rig.host.store.Get(l.firstEntryId + 49), "5050");
}

// With no rows ever built, saving still writes 50 empty entries over the stored "123"s and stores
// the flag as "00".
TEST_P(NumberListPage, AGridNeverFilledPassesAndSavesFiftyEmptyEntries) {
    const ListCase& l = GetParam();
    PageRig rig(l.dialogId);
    for (int i = 0; i < 50; ++i) {
        rig.host.store.Set(l.firstEntryId + i, "123");
    }
    EXPECT_TRUE(rig.page->CheckInput());
    rig.page->SaveToStore();
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(rig.host.store.Has(l.firstEntryId + i));
        EXPECT_EQ(rig.host.store.Get(l.firstEntryId + i), "") << "entry " << l.firstEntryId + i;
    }
    // firstEntryId + 50 was never set, so an empty result shows the save stopped at 50 entries.
    EXPECT_EQ(rig.host.store.Get(l.firstEntryId + 50), "") << "the next id is not the list's";
    EXPECT_EQ(rig.host.store.Get(l.enableId), "00");
}

// LoadFromStore builds and fills the rows even when the flag is "00", and a later load overwrites
// unsaved cell edits.
TEST_P(NumberListPage, LoadsRowsInPlaceWhateverTheFlag) {
    const ListCase& l = GetParam();
    PageRig rig(l.dialogId);
    rig.host.store.Set(l.enableId, "00");
    rig.host.store.Set(l.firstEntryId, "1");
    rig.host.store.Set(l.firstEntryId + 49, "50");
    rig.page->LoadFromStore();
    ASSERT_EQ(rig.controls.RowCount(l.gridId), 50);
    EXPECT_FALSE(rig.controls.IsChecked(l.enableBox));
    EXPECT_EQ(rig.controls.Cell(l.gridId, 0, 1), "1");
    EXPECT_EQ(rig.controls.Cell(l.gridId, 48, 1), "");
    EXPECT_EQ(rig.controls.Cell(l.gridId, 49, 1), "50");

    // A later load replaces unsaved edits.
    rig.controls.SetCell(l.gridId, 0, 1, "edited");
    rig.page->LoadFromStore();
    EXPECT_EQ(rig.controls.Cell(l.gridId, 0, 1), "1");
}

// "1-2" triggers the digits text and twenty sevens the length text, both at row 3, so the position
// is positionBase + 3.
TEST_P(NumberListPage, ReportsInTheChosenLanguage) {
    const ListCase& l = GetParam();
    struct LanguageCase {
        int language;
        const char* position;
        const char* number;
        const char* empty;
        const char* digits;
        const char* length;
    };
    const LanguageCase cases[] = {
        {kPortuguese, "Posição", "Prefixo/Número", "Vazio",
         "Erro: Somente são permitidos números (0,1,2,...,9) na posição ",
         "Erro: Número com mais de 19 caracteres na posição "},
        {kSpanish, "Posición", "Prefijo/Número", "Vacío",
         "Error: Sólo se permiten números (0,1,2,...,9) en la posición ",
         "Error: Número de más de 19 caracteres en la posición "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        PageRig rig(l.dialogId, c.language);
        EXPECT_EQ(rig.controls.ColumnTitles(l.gridId), (std::vector<std::string>{c.position, c.number}));
        EXPECT_EQ(rig.controls.EmptyText(l.gridId), c.empty);
        rig.page->LoadFromStore();
        rig.controls.SetCell(l.gridId, 3, 1, "1-2");
        EXPECT_FALSE(rig.page->CheckInput());
        EXPECT_EQ(rig.host.LastBox(), c.digits + Position(l.positionBase + 3) + "!");
        rig.controls.SetCell(l.gridId, 3, 1, std::string(20, '7'));
        EXPECT_FALSE(rig.page->CheckInput());
        EXPECT_EQ(rig.host.LastBox(), c.length + Position(l.positionBase + 3) + "!");
    }
}

// Flag values: any leading non-zero number loads ticked and is saved back as "01".
struct FlagCase {
    const char* stored;
    bool ticked;
    const char* saved;
};
// "x1" has no leading number, so it loads unticked and saves "00", while "2" loads ticked and is
// saved back as "01".
const FlagCase kFlags[] = {{"1", true, "01"},  {"2", true, "01"}, {"01", true, "01"}, {"00", false, "00"},
                           {"0", false, "00"}, {"", false, "00"}, {"x1", false, "00"}};

struct BoxCase {
    int dialogId;
    int box;
    int id;
};
// Each flag box with its page and the store id it reads and writes.
const BoxCase kBoxes[] = {
    {133, ForbidsOutgoingPage::kLocalBlock, 33},
    {133, ForbidsOutgoingPage::kLongDistanceBlock, 5},
    {133, ForbidsOutgoingPage::kInternationalBlock, 35},
    {133, ForbidsOutgoingPage::kRoamingBlock, 16560},
    {133, ForbidsOutgoingPage::kBlackList, 3000},
    {196, ForbidsIncomingPage::kIncomingBlock, 5000},
    {196, ForbidsIncomingPage::kRoamingBlock, 18004},
    {196, ForbidsIncomingPage::kBlackList, 8000},
    {198, AllowPage::kOutgoingList, 9000},
    {198, AllowPage::kIncomingList, 4000},
};

// A load then a save on each box turns every stored text into the saved value its FlagCase
// expects.
TEST(NumberListPages, FlagValuesLoadAndSaveThroughTheirBoxes) {
    for (const BoxCase& b : kBoxes) {
        for (const FlagCase& f : kFlags) {
            SCOPED_TRACE("id " + std::to_string(b.id) + " stored \"" + f.stored + "\"");
            PageRig rig(b.dialogId);
            rig.host.store.Set(b.id, f.stored);
            rig.page->LoadFromStore();
            EXPECT_EQ(rig.controls.IsChecked(b.box), f.ticked);
            rig.page->SaveToStore();
            EXPECT_EQ(rig.host.store.Get(b.id), f.saved);
        }
    }
}

// Clicking a flag box leaves every template control enabled, and ticking a block box does not
// build the black-list grid.
TEST(NumberListPages, NoBoxEnablesOrDisablesAnyControl) {
    for (const BoxCase& b : kBoxes) {
        PageRig rig(b.dialogId);
        rig.Click(b.box);
        for (const auto& decl : rig.page->Template().controls) {
            EXPECT_TRUE(rig.controls.IsEnabled(decl.id)) << decl.id;
        }
    }
    PageRig rig(133);
    rig.Click(ForbidsOutgoingPage::kLocalBlock);
    EXPECT_EQ(rig.controls.RowCount(ForbidsOutgoingPage::kGrid), 0);
}

// Builds one list's expected ids: the flag id, an opening marker, the 50 entry ids, then a closing
// marker.
std::vector<std::string> ListIds(int enableId, int firstEntryId) {
    std::vector<std::string> ids{std::to_string(enableId), "-O -B"};
    for (int i = 0; i < 50; ++i) {
        ids.push_back(std::to_string(firstEntryId + i));
    }
    ids.emplace_back("-O\t-E");
    return ids;
}

// Concatenates the parts in order, keeping duplicates.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// Ids are appended after what the list already holds ("earlier" stays first). The long-distance
// flag is requested as "05" although it is stored under 5.
TEST(NumberListPages, AddTheirReadIdsInTheTerminalsOrder) {
    struct Case {
        int dialogId;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {133, Join({{"33", "05", "35"}, ListIds(3000, 3001), {"16560"}})},
        {196, Join({{"5000", "18004"}, ListIds(8000, 8001)})},
        {198, Join({ListIds(9000, 9001), ListIds(4000, 4001)})},
    };
    for (const auto& c : cases) {
        PageRig rig(c.dialogId);
        ReadLists lists;
        lists.ids.emplace_back("earlier");
        rig.page->AddReadIds(lists);
        EXPECT_EQ(lists.ids, Join({{"earlier"}, c.ids})) << c.dialogId;
        EXPECT_TRUE(lists.atQueries.empty());
    }
}

TEST(NumberListPages, CaptionsFollowTheLanguage) {
    struct Case {
        int dialogId;
        int id;
        const char* en;
        const char* pt;
        const char* es;
    };
    const Case cases[] = {
        {133, 1387, "Enable Local Call Block", "Bloqueio Local", "Bloqueo Local"},
        {133, 1383, "Enable Long Distance Call Block", "Habilitar bloqueio DDD",
         "Habilitar el bloqueo de LDN"},
        {133, 1384, "Enable International Call Block", "Habilitar bloqueio DDI",
         "Habilitar el bloqueo de LDI"},
        {133, 1385, "Enable Roaming Call Block", "Bloqueio em Roaming", "Bloqueo en Roaming"},
        {133, 1386, "Enable Black List(Outgoing)", "Black List", "Black List"},
        {133, 1471, "[at most 19 characters]", "[Máximo de 19 caracteres]", "[Máximo de 19 caracteres]"},
        {196, 1477, "Enable Incoming Call Block", "Bloquear Chamadas Entrantes",
         "Bloquear Llamadas Entrantes"},
        {196, 1479, "Enable Roaming Call Block", "Bloqueio em Roaming", "Bloqueo en Roaming"},
        {196, 1478, "Enable Black List(Incoming)", "Black List", "Black List"},
        {196, 1471, "[at most 19 characters]", "[Máximo de 19 caracteres]", "[Máximo de 19 caracteres]"},
        {198, 1492, "Enable White List(outgoing)", "White List(Sainte)", "White List(Saliente)"},
        {198, 1494, "Enable White List(incoming)", "White List(Entrante)", "White List(Entrante)"},
        {198, 1496, "[at most 19 characters]", "[Máximo de 19 caracteres]", "[Máximo de 19 caracteres]"},
        {198, 1472, "[at most 19 characters]", "[Máximo de 19 caracteres]", "[Máximo de 19 caracteres]"},
    };
    for (const auto& c : cases) {
        // A separate rig per language, since captions are set only when a page is created.
        EXPECT_EQ(PageRig(c.dialogId, kEnglish).controls.GetText(c.id), c.en);
        EXPECT_EQ(PageRig(c.dialogId, kPortuguese).controls.GetText(c.id), c.pt);
        EXPECT_EQ(PageRig(c.dialogId, kSpanish).controls.GetText(c.id), c.es);
    }
}

// The outgoing grid is checked first, so its bad row 5 (position 0436) is reported while the
// incoming grid stays unselected (-1). Once the outgoing grid is clean, a second check reports
// incoming row 0 (0531), adding a second box and a second page raise.
TEST(AllowPage, ChecksTheOutgoingListFirstAndTheIncomingOnlyWhenItPassed) {
    PageRig rig(198);
    rig.page->LoadFromStore();
    rig.controls.SetCell(AllowPage::kIncomingGrid, 0, 1, "+1");
    rig.controls.SetCell(AllowPage::kOutgoingGrid, 5, 1, "#5");

    EXPECT_FALSE(rig.page->CheckInput());
    ASSERT_EQ(rig.host.boxes.size(), 1u);
    EXPECT_EQ(rig.host.boxes[0].text, "Error: Only numbers (0,1,2,...,9) are allowed in the position  0436!");
    EXPECT_EQ(rig.controls.SelectedRow(AllowPage::kOutgoingGrid), 5);
    EXPECT_EQ(rig.controls.SelectedRow(AllowPage::kIncomingGrid), -1);

    rig.controls.SetCell(AllowPage::kOutgoingGrid, 5, 1, "5");
    EXPECT_FALSE(rig.page->CheckInput());
    ASSERT_EQ(rig.host.boxes.size(), 2u);
    EXPECT_EQ(rig.host.boxes[1].text, "Error: Only numbers (0,1,2,...,9) are allowed in the position  0531!");
    EXPECT_EQ(rig.controls.SelectedRow(AllowPage::kIncomingGrid), 0);
    EXPECT_EQ(rig.host.shownPages, (std::vector<int>{198, 198}));
}

// Ticking the incoming box builds only the incoming grid. On save, the unbuilt outgoing grid still
// writes empty entries (9001 becomes ""), and each flag follows its own box.
TEST(AllowPage, TickingOneBoxFillsOnlyItsOwnGrid) {
    PageRig rig(198);
    rig.Click(AllowPage::kIncomingList);
    EXPECT_EQ(rig.controls.RowCount(AllowPage::kIncomingGrid), 50);
    EXPECT_EQ(rig.controls.RowCount(AllowPage::kOutgoingGrid), 0);

    // The unfilled list still saves as fifty empty entries beside the filled one.
    rig.host.store.Set(9001, "1");
    rig.controls.SetCell(AllowPage::kIncomingGrid, 0, 1, "4");
    rig.page->SaveToStore();
    EXPECT_EQ(rig.host.store.Get(9001), "");
    EXPECT_EQ(rig.host.store.Get(4001), "4");
    EXPECT_EQ(rig.host.store.Get(4000), "01");
    EXPECT_EQ(rig.host.store.Get(9000), "00");
}

}  // namespace
}  // namespace oxt
