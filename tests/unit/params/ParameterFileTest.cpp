/*
 * Tests the parameter file layer. ExportParameters writes a ValueStore into a ProfileDocument
 * whose [PARA] section holds numeric ids and whose [ATCMD] section holds AT command lines, and
 * ImportParameters reads such a document back. Export is checked against a golden file, then rule
 * by rule: the entries are listed in file order and searched for expected entries in sequence and
 * for absent keys. Import is checked from a store of "old" values, to see which values a
 * whole-setting import resets, which it keeps and how it converts each entry. Further tests cover
 * a round trip through a file, carried values, file reports in three languages and the path
 * helpers.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "params/ParameterFile.h"

namespace oxt {
namespace {

// Reads the whole file in binary, so line ends are compared byte for byte with the golden file.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string DataFile(const char* name) {
    return std::string(OXT_SOURCE_DIR) + "/tests/data/params/" + name;
}

// The file's entries in file order, as "PARA:33=01" / "ATCMD:AT+CCWA=1,1".
std::vector<std::string> Entries(const ProfileDocument& file) {
    std::vector<std::string> entries;
    // All PARA entries are listed before all ATCMD ones. An inOrder list can therefore hold
    // entries of both sections only with the PARA entries first.
    for (std::string_view section : {kParaSection, kAtSection}) {
        std::vector<std::string> keys;
        file.GetKeys(section, keys);
        for (const std::string& key : keys) {
            // GetString returns the value without its surrounding quotes, as the 16548 check in
            // the quoting test shows.
            entries.push_back(std::string(section) + ":" + key + "=" + file.GetString(section, key));
        }
    }
    return entries;
}

std::vector<std::string> Exported(const ValueStore& store) {
    ProfileDocument file;
    ExportParameters(store, file);
    return Entries(file);
}

// A store in which every value the pages can set is set, so every conditional entry is written.
ValueStore FullStore() {
    ValueStore store;
    // Every flag here is on ("01"), so every entry it guards is written.
    for (int id : {33,   5,     35,    3000,  16560, 5000,  18004, 8000,  9000,  4000, 1001,
                   9400, 16541, 16546, 18007, 16207, 16550, 18000, 18001, 16517, 9600}) {
        store.Set(id, "01");
    }
    // 9500 is "00" because with 9400 at "01" an import turns a "01" here into "00", which would
    // break the round trip's equality.
    store.Set(9500, "00");
    store.Set(18005, "02");
    store.Set(18006, "01");
    // Each list entry holds its list's two-digit prefix followed by its index: 3025 holds "3024"
    // and 4050 holds "4049".
    for (int i = 0; i < 50; ++i) {
        store.Set(3001 + i, "30" + std::to_string(i));
        store.Set(8001 + i, "80" + std::to_string(i));
        store.Set(9001 + i, "90" + std::to_string(i));
        store.Set(4001 + i, "40" + std::to_string(i));
    }
    // 600 call back entries, 17000 to 17599, where 17599 holds "17599".
    for (int i = 0; i < 600; ++i) {
        store.Set(17000 + i, "17" + std::to_string(i));
    }
    store.Set(34, "135");
    store.Set(1000, "0021");
    store.Set(9200, "2");
    store.Set(16542, "25");
    // The dial timeout is written modulo ten, so 5 stays 5 and 35 would also give 5.
    store.Set(2, "5");
    store.Set(16208, "1");
    store.Set(16209, "60");
    store.Set(16210, "300");
    store.Set(16515, "1");
    store.Set(16516, "90");
    store.Set(16543, "4");
    store.Set(16544, "3");
    store.Set(16539, "20");
    store.Set(16540, "5");
    store.Set(16545, "30");
    store.Set(9610, "10");
    store.Set(9620, "3");
    store.Set(9630, "+5511987654321");
    // The three booleans turn on the forward page and its waiting and forward sections.
    store.forward.enabled = store.forward.waitingSection = store.forward.forwardSection = true;
    store.forward.callWaiting = "01";
    // Forward 0 is off and 1 to 3 are on. Number 1 starts with + and is written with type 145, the
    // others with 129.
    store.forward.flags = {"00", "01", "01", "01"};
    store.forward.numbers = {"111", "+55222", "333", "444"};
    store.forward.noReplyTime = "20";
    // A start-up lock with PIN 4321. With 16550 on, the export writes the PIN as 16549.
    store.pin.operation = kPinStartupLock;
    store.pin.pin = "4321";
    // No zone is set, so the exported clock text does not read back in the round trip.
    store.clock.date = "050613";
    store.clock.time = "1430";
    return store;
}

// The full export must match full_export.txt byte for byte. With false as the third argument a
// successful export leaves the status empty, unlike the true case further down.
TEST(ParameterExport, GoldenFileOfAFullStore) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("COM1ParaFile.txt").toStdString();
    const FileReport report = ExportParameterFile(FullStore(), path, false);
    EXPECT_TRUE(report.ok);
    EXPECT_EQ(report.status, "");
    EXPECT_EQ(ReadBytes(path), ReadBytes(DataFile("full_export.txt")));
}

// Each case changes one thing in a full store. Its inOrder entries must appear in that order, each
// found after the one before, and its absent keys must have no entry at all.
TEST(ParameterExport, WritesEachEntryInItsPlaceAndOnlyUnderItsCondition) {
    struct Case {
        const char* rule;
        std::function<void(ValueStore&)> change;
        std::vector<std::string> inOrder;  // these entries, in this order (others may lie between)
        std::vector<std::string> absent;   // no entry of these keys
    } cases[] = {
        {"empty list entries are written, all fifty",
         [](ValueStore& s) { s.Set(3025, ""); },
         {"PARA:3000=01", "PARA:3024=3023", "PARA:3025=", "PARA:3026=3025", "PARA:3050=3049",
          "PARA:16560=01"},
         {}},
        {"prefix off leaves out pre-number and prefix",
         [](ValueStore& s) { s.Set(1001, "00"); },
         {"PARA:4050=4049", "PARA:1001=00", "PARA:9200=2"},
         {"PARA:34", "PARA:1000"}},
        {"prefix on writes them after its flag",
         [](ValueStore&) {},
         {"PARA:1001=01", "PARA:34=135", "PARA:1000=0021", "PARA:9200=2", "PARA:16541=01"},
         {}},
        {"CSP number only when set",
         [](ValueStore& s) { s.Set(16542, ""); },
         {"PARA:16541=01", "PARA:9400=01", "PARA:9500=00", "PARA:16546=01", "PARA:18005=02", "PARA:18007=01"},
         {"PARA:16542"}},
        {"Forward page off writes no call waiting or forwards",
         [](ValueStore& s) { s.forward.enabled = false; },
         {},
         {"ATCMD:AT+CCWA", "ATCMD:AT+CCFC0", "ATCMD:AT+CCFC4"}},
        {"call waiting off is written as its off form",
         [](ValueStore& s) { s.forward.callWaiting = "00"; },
         {"ATCMD:AT+CCWA=0,0,7"},
         {}},
        {"waiting section off leaves out call waiting only",
         [](ValueStore& s) { s.forward.waitingSection = false; },
         {"ATCMD:AT+CCFC0=0,4"},
         {"ATCMD:AT+CCWA"}},
        {"each forward in its on or off form, national or international",
         [](ValueStore&) {},
         {"ATCMD:AT+CCWA=1,1", "ATCMD:AT+CCFC0=0,4", "ATCMD:AT+CCFC1=1,3,\"+55222\",145",
          "ATCMD:AT+CCFC2=2,3,\"333\",129,7,,,20", "ATCMD:AT+CCFC3=3,3,\"444\",129",
          "ATCMD:AT+CCLK=13/06/05,14:30:00"},
         {"ATCMD:AT+CCFC4"}},
        {"unconditional forward alone",
         [](ValueStore& s) {
             // Only forward 0 is on, so it is written with its number and the other three in their
             // off form n,4.
             s.forward.flags = {"01", "00", "00", "00"};
         },
         {"ATCMD:AT+CCFC0=0,3,\"111\",129", "ATCMD:AT+CCFC1=1,4", "ATCMD:AT+CCFC2=2,4", "ATCMD:AT+CCFC3=3,4"},
         {}},
        {"all forwards off erase them all at once",
         [](ValueStore& s) {
             // With all four off, a single CCFC4=4,4 erases them and no single forward is written.
             s.forward.flags = {"00", "00", "00", "00"};
         },
         {"ATCMD:AT+CCWA=1,1", "ATCMD:AT+CCFC4=4,4", "ATCMD:AT+CCLK=13/06/05,14:30:00"},
         {"ATCMD:AT+CCFC0", "ATCMD:AT+CCFC1", "ATCMD:AT+CCFC2", "ATCMD:AT+CCFC3"}},
        {"forward section off",
         [](ValueStore& s) { s.forward.forwardSection = false; },
         {"ATCMD:AT+CCWA=1,1"},
         {"ATCMD:AT+CCFC0", "ATCMD:AT+CCFC4"}},
        {"PIN lock with the start-up PIN on sends the PIN as 16549",
         [](ValueStore&) {},
         {"PARA:18007=01", "PARA:16207=01", "PARA:16549=4321", "PARA:18006=01"},
         {"PARA:16548", "PARA:16550", "PARA:16551"}},
        {"PIN lock with the start-up PIN off sends it as 16551",
         [](ValueStore& s) { s.Set(16550, "00"); },
         {"PARA:16207=01", "PARA:16551=4321", "PARA:18006=01"},
         {"PARA:16548", "PARA:16549", "PARA:16550"}},
        {"PIN change with PIN setting on",
         [](ValueStore& s) {
             // A PIN change writes all four PIN entries from the old and new PINs, and 16548 holds
             // both.
             s.pin.operation = kPinChange;
             s.pin.oldPin = "1234";
             s.pin.newPin = "5678";
         },
         {"PARA:16207=01", "PARA:16550=5678", "PARA:16549=1234", "PARA:16548=1234\",\"5678",
          "PARA:16551=5678", "PARA:18006=01"},
         {}},
        {"PIN change with PIN setting off sends no PIN",
         [](ValueStore& s) {
             s.pin.operation = kPinChange;
             // With the PIN setting 16207 off, no PIN entry is written, even for a pending change.
             s.Set(16207, "00");
         },
         {"PARA:16207=00", "PARA:18006=01"},
         {"PARA:16548", "PARA:16549", "PARA:16550", "PARA:16551"}},
        {"no PIN operation sends no PIN",
         [](ValueStore& s) { s.pin.operation = kPinNone; },
         {"PARA:16207=01", "PARA:18006=01"},
         {"PARA:16548", "PARA:16549", "PARA:16550", "PARA:16551"}},
        {"dial timeout modulo ten",
         [](ValueStore& s) { s.Set(2, "35"); },
         {"PARA:18001=01", "PARA:2=5", "PARA:16208=1"},
         {}},
        {"dial timeout that is no number", [](ValueStore& s) { s.Set(2, "ab"); }, {"PARA:2=0"}, {}},
        {"empty dial timeout", [](ValueStore& s) { s.Set(2, ""); }, {}, {"PARA:2"}},
        {"no clock without a well-formed date",
         [](ValueStore& s) { s.clock.date = "0506"; },
         {},
         {"ATCMD:AT+CCLK"}},
        {"call time limits on, written as 1 with their times",
         [](ValueStore& s) {
             // Any set value turns a call time limit on: "01" and "7" are both written as 1.
             s.Set(16208, "01");
             s.Set(16515, "7");
         },
         {"PARA:2=5", "PARA:16208=1", "PARA:16209=60", "PARA:16210=300", "PARA:16515=1", "PARA:16516=90",
          "PARA:16543=4", "PARA:16544=3", "PARA:16547=CLEAR"},
         {}},
        {"call time limits off, written as 0 without their times",
         [](ValueStore& s) {
             // "00" and an empty value are both written as 0, and the times 16209 and 16516 are
             // then left out.
             s.Set(16208, "00");
             s.Set(16515, "");
         },
         {"PARA:16208=0", "PARA:16210=300", "PARA:16515=0", "PARA:16543=4"},
         {"PARA:16209", "PARA:16516"}},
        {"flash time and volumes only when set",
         [](ValueStore& s) {
             s.Set(16210, "");
             // Empty flash time and volumes are left out rather than written empty.
             s.Set(16543, "");
             s.Set(16544, "");
         },
         {"PARA:16516=90", "PARA:16547=CLEAR"},
         {"PARA:16210", "PARA:16543", "PARA:16544"}},
        {"the reset marker, then only the call back numbers that are set",
         [](ValueStore& s) {
             for (int id = 17000; id < 17600; ++id) {
                 // With the list emptied, only the numbers set again follow the CLEAR marker
                 // 16547.
                 s.Set(id, "");
             }
             s.Set(17005, "555");
             s.Set(17599, "999");
         },
         {"PARA:16544=3", "PARA:16547=CLEAR", "PARA:17005=555", "PARA:17599=999", "PARA:16517=01"},
         {"PARA:17000", "PARA:17006"}},
        {"the reset marker even with an empty list",
         [](ValueStore& s) {
             for (int id = 17000; id < 17600; ++id) {
                 // 16547=CLEAR is still written when no call back number is set.
                 s.Set(id, "");
             }
         },
         {"PARA:16547=CLEAR", "PARA:16517=01"},
         {"PARA:17000"}},
        {"call back and hot line times only when set",
         [](ValueStore& s) {
             for (int id : {16539, 16540, 16545, 9610, 9620, 9630}) {
                 // Empty call back times and hot line entries are left out.
                 s.Set(id, "");
             }
         },
         {"PARA:17599=17599", "PARA:16517=01", "PARA:9600=01"},
         {"PARA:16539", "PARA:16540", "PARA:16545", "PARA:9610", "PARA:9620", "PARA:9630"}},
        {"values the export never writes",
         [](ValueStore& s) { s.Set(32, "123456"); },
         {},
         {"PARA:32", "PARA:6000", "PARA:7000", "PARA:7001", "PARA:16512", "PARA:16513", "PARA:18002",
          "ATCMD:AT+CVERSION"}},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh full store, so the changes of one case never reach
        // another.
        ValueStore store = FullStore();
        c.change(store);
        const std::vector<std::string> entries = Exported(store);
        auto from = entries.begin();
        for (const std::string& expected : c.inOrder) {
            // Searching from just after the previous match enforces the order. After a miss the
            // search starts again from the same place, so one missing entry does not hide the ones
            // after it.
            auto at = std::find(from, entries.end(), expected);
            EXPECT_NE(at, entries.end()) << c.rule << ": " << expected << " missing or out of order";
            from = at == entries.end() ? from : at + 1;
        }
        for (const std::string& key : c.absent) {
            const bool found = std::any_of(entries.begin(), entries.end(),
                                           [&](const std::string& e) { return e.starts_with(key + "="); });
            EXPECT_FALSE(found) << c.rule << ": " << key << " written";
        }
    }
}

// The document text shows the quoting. Every value is wrapped in quotes with its leading blanks
// kept, and the PIN change value carries inner quotes so that it reads as two quoted parts, while
// GetString returns it without the outer pair.
TEST(ParameterExport, QuotesEveryValueAndWritesThePinChangeAsTwoQuotedParts) {
    ValueStore store = FullStore();
    store.pin.operation = kPinChange;
    store.pin.oldPin = "1234";
    store.pin.newPin = "5678";
    store.Set(3001, "  12");
    ProfileDocument file;
    ExportParameters(store, file);
    const std::string text = file.ToText();
    EXPECT_NE(text.find("\r\n16548=\"1234\",\"5678\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n3001=\"  12\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n3025=\"3024\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nAT+CCFC1=\"1,3,\"+55222\",145\"\r\n"), std::string::npos);
    EXPECT_EQ(file.GetString(kParaSection, "16548"), "1234\",\"5678");
}

// Exporting into an existing file keeps its keys where they were and rewrites their values, so
// 9600 becomes 01. It keeps 12345, which the export does not write, and adds new keys after the
// existing ones.
TEST(ParameterExport, IntoAnExistingFileRewritesItsKeysInPlace) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("config.txt").toStdString();
    std::ofstream(path, std::ios::binary) << "[PARA]\r\n9600=\"00\"\r\n12345=\"kept\"\r\n";
    ASSERT_TRUE(ExportParameterFile(FullStore(), path, true).ok);
    ProfileDocument file;
    ASSERT_TRUE(file.Load(path));
    std::vector<std::string> keys;
    file.GetKeys(kParaSection, keys);
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys[0], "9600");
    EXPECT_EQ(keys[1], "12345");
    EXPECT_EQ(keys[2], "33");
    EXPECT_EQ(file.GetString(kParaSection, "9600"), "01");
}

// A written file gives the success status with the file name and no error box. A path in a folder
// that does not exist fails with an empty status and a non-zero systemError.
TEST(ParameterExport, ReportsSuccessOnlyWhenTheFileWasWritten) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("config.txt").toStdString();
    FileReport report = ExportParameterFile(FullStore(), path, true);
    EXPECT_TRUE(report.ok);
    EXPECT_EQ(report.status, "Successfully exported to script file [config.txt]!");
    EXPECT_FALSE(report.errorBox);

    report = ExportParameterFile(FullStore(), dir.filePath("missing/config.txt").toStdString(), true);
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.status, "");
    EXPECT_NE(report.systemError, 0);
}

// ---- Import ----

// A store whose every value is "old", to see what the import resets and what it keeps.
ValueStore OldStore() {
    ValueStore store;
    for (int id :
         {2,     5,     32,    33,    34,    35,    1000,  1001,  3000,  4000,  5000,  6000,  6001,  6002,
          6003,  6004,  6005,  7000,  7001,  8000,  9000,  9200,  9400,  9500,  9600,  9610,  9620,  9630,
          16207, 16208, 16209, 16210, 16512, 16513, 16515, 16516, 16517, 16539, 16540, 16541, 16542, 16543,
          16544, 16545, 16546, 16547, 16548, 16549, 16550, 16551, 16560, 18000, 18001, 18002, 18004, 18005,
          18006, 18007, 3001,  3050,  4001,  4050,  8001,  8050,  9001,  9050,  17000, 17599}) {
        store.Set(id, "old");
    }
    // Each forward number differs, so a number moved to another reason shows.
    store.forward = {true, true, true, "old", {"old", "old", "old", "old"}, {"o0", "o1", "o2", "o3"}, "old"};
    store.pin = {"old", "old", "old", "old", kPinChange};
    store.clock = {"old", "old", "old"};
    store.firmwareVersion = "old";
    return store;
}

// Parses the text and imports it into the given store, an old store by default, with the default
// whole-setting scope. The import itself must succeed.
ValueStore Imported(std::string_view fileText, ValueStore store = OldStore()) {
    ProfileDocument file;
    file.Parse(fileText);
    EXPECT_TRUE(ImportParameters(store, file)) << fileText;
    return store;
}

// A file holding only an unknown id still resets what files feed. Flags become "00", lists, times
// and texts become empty, 16542 becomes "11" and the no-reply time "10". Values no file feeds keep
// "old", and 12345 is not stored.
TEST(ParameterImport, ResetsFileFedValuesToDefaultsAndKeepsTheOthers) {
    const ValueStore store = Imported("[PARA]\r\n12345=\"unknown id\"\r\n");
    struct Case {
        int id;
        const char* value;
    } cases[] = {
        {33, "00"},     {5, "00"},      {35, "00"},    {3000, "00"},  {16560, "00"}, {5000, "00"},
        {18004, "00"},  {8000, "00"},   {1001, "00"},  {9000, "00"},  {4000, "00"},  {16546, "00"},
        {18005, "00"},  {18007, "00"},  {16550, "00"}, {16207, "00"}, {16542, "11"}, {34, ""},
        {1000, ""},     {9200, ""},     {3001, ""},    {3050, ""},    {8001, ""},    {8050, ""},
        {9001, ""},     {9050, ""},     {4001, ""},    {4050, ""},    {17000, ""},   {17599, ""},
        {18000, ""},    {18001, ""},    {18006, ""},   {2, ""},       {16208, ""},   {16209, ""},
        {16210, ""},    {16515, ""},    {16516, ""},   {16543, ""},   {16544, ""},   {16539, ""},
        {16540, ""},    {16545, ""},    {16512, ""},   {16513, ""},   {32, "old"},   {9400, "old"},
        {16541, "old"}, {9500, "old"},  {6000, "old"}, {6005, "old"}, {7000, "old"}, {7001, "old"},
        {16517, "old"}, {9600, "old"},  {9610, "old"}, {9620, "old"}, {9630, "old"}, {18002, "old"},
        {16547, "old"}, {16548, "old"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store.Get(c.id), c.value) << c.id;
    }
    EXPECT_FALSE(store.Has(12345));
    EXPECT_EQ(store.forward.callWaiting, "00");
    EXPECT_EQ(store.forward.flags, (std::array<std::string, 4>{"00", "00", "00", "00"}));
    EXPECT_EQ(store.forward.numbers, (std::array<std::string, 4>{"", "", "", ""}));
    EXPECT_EQ(store.forward.noReplyTime, "10");
    EXPECT_TRUE(store.forward.enabled);  // the page's booleans never come from files
    EXPECT_EQ(store.pin.pin, "");
    EXPECT_EQ(store.pin.oldPin, "");
    EXPECT_EQ(store.pin.newPin, "");
    EXPECT_EQ(store.pin.confirmPin, "");
    // The PIN texts are emptied but the pending operation is kept.
    EXPECT_EQ(store.pin.operation, kPinChange);
    EXPECT_EQ(store.clock.date, "");
    EXPECT_EQ(store.clock.time, "");
    EXPECT_EQ(store.firmwareVersion, "old");
    EXPECT_TRUE(store.loaded);
}

// Each case imports one file into an old store and checks only the values its rule concerns.
TEST(ParameterImport, TakesEachEntryByItsRule) {
    struct Case {
        const char* rule;
        const char* file;
        std::function<void(const ValueStore&)> check;
    } cases[] = {
        {"ids as their integer value", "[PARA]\r\n05=\"01\"\r\n 33 = \"01\" \r\n",
         [](const ValueStore& s) {
             // Key 05 is read as id 5, and blanks around a key and its value are ignored. Blanks
             // inside the quotes are kept, as the next case shows.
             EXPECT_EQ(s.Get(5), "01");
             EXPECT_EQ(s.Get(33), "01");
         }},
        {"list entries and leading blanks", "[PARA]\r\n3001=\"  12\"\r\n17599=\"999\"\r\n4050=\"\"\r\n",
         [](const ValueStore& s) {
             EXPECT_EQ(s.Get(3001), "  12");
             EXPECT_EQ(s.Get(17599), "999");
             EXPECT_EQ(s.Get(4050), "");
         }},
        {"the SIM serial number is cut to 19", "[PARA]\r\n7001=\"8955031234567890123456\"\r\n",
         [](const ValueStore& s) { EXPECT_EQ(s.Get(7001), "8955031234567890123"); }},
        {"changing the CSP is off while adding it is on", "[PARA]\r\n9400=\"01\"\r\n9500=\"01\"\r\n",
         [](const ValueStore& s) { EXPECT_EQ(s.Get(9500), "00"); }},
        {"9500 before 9400 goes by the 9400 held before", "[PARA]\r\n9500=\"01\"\r\n9400=\"1\"\r\n",
         [](const ValueStore& s) {
             // 9500 is read before the file's 9400, so it is judged by the held "old", not by the
             // "1" that follows.
             EXPECT_EQ(s.Get(9500), "01");
             EXPECT_EQ(s.Get(9400), "1");
         }},
        {"adding the CSP at another value lets 9500 through", "[PARA]\r\n9400=\"2\"\r\n9500=\"01\"\r\n",
         [](const ValueStore& s) { EXPECT_EQ(s.Get(9500), "01"); }},
        {"PIN operation entries are not taken",
         "[PARA]\r\n16547=\"CLEAR\"\r\n16548=\"1\",\"2\"\r\n16549=\"1\"\r\n",
         [](const ValueStore& s) {
             // The import leaves entries 16547 to 16549 as they were.
             EXPECT_EQ(s.Get(16547), "old");
             EXPECT_EQ(s.Get(16548), "old");
             EXPECT_EQ(s.Get(16549), "old");
         }},
        {"call waiting by its first character", "[ATCMD]\r\nat+ccwa=\"1,2\"\r\n",
         [](const ValueStore& s) { EXPECT_EQ(s.forward.callWaiting, "01"); }},
        {"call waiting off", "[ATCMD]\r\nAT+CCWA=\"0,0,7\"\r\n",
         [](const ValueStore& s) { EXPECT_EQ(s.forward.callWaiting, "00"); }},
        {"a registered forward sets its flag and number",
         "[ATCMD]\r\nAT+CCFC1=\"1,3,\"55860\",129\"\r\nAT+CCFC3=\"3,3,\"+5544\",145\"\r\n",
         [](const ValueStore& s) {
             // CCFC1 and CCFC3 set forwards 1 and 3. Forward 0, absent from the file, is reset to
             // "00".
             EXPECT_EQ(s.forward.flags[1], "01");
             EXPECT_EQ(s.forward.numbers[1], "55860");
             EXPECT_EQ(s.forward.flags[3], "01");
             EXPECT_EQ(s.forward.numbers[3], "+5544");
             EXPECT_EQ(s.forward.flags[0], "00");
         }},
        {"no reply forward brings its time", "[ATCMD]\r\nAT+CCFC2=\"2,3,\"333\",129,7,,,25\"\r\n",
         [](const ValueStore& s) {
             EXPECT_EQ(s.forward.flags[2], "01");
             EXPECT_EQ(s.forward.numbers[2], "333");
             EXPECT_EQ(s.forward.noReplyTime, "25");
         }},
        {"an erased no reply forward empties the time", "[ATCMD]\r\nAT+CCFC2=\"2,4\"\r\n",
         [](const ValueStore& s) {
             // Erasing forward 2 (mode 4) turns it off and empties the no-reply time.
             EXPECT_EQ(s.forward.flags[2], "00");
             EXPECT_EQ(s.forward.noReplyTime, "");
         }},
        {"an erased forward keeps the number read before it",
         "[ATCMD]\r\nAT+CCFC0=\"0,3,\"111\",129\"\r\nAT+CCFC4=\"4,4\"\r\n",
         [](const ValueStore& s) {
             // CCFC4 turns forward 0 off, but the number read from CCFC0 stays.
             EXPECT_EQ(s.forward.flags[0], "00");
             EXPECT_EQ(s.forward.numbers[0], "111");
         }},
        {"the clock is split into date, time and zone", "[ATCMD]\r\nAT+CCLK=\"13/06/05,14:30:00-12\"\r\n",
         [](const ValueStore& s) {
             // YY/MM/DD,HH:MM:SS followed by the zone becomes date 050613, time 1430 and zone -12.
             EXPECT_EQ(s.clock.date, "050613");
             EXPECT_EQ(s.clock.time, "1430");
             EXPECT_EQ(s.clock.zone, "-12");
         }},
        {"a clock of another length empties all three", "[ATCMD]\r\nAT+CCLK=\"13/06/05,14:30:00\"\r\n",
         [](const ValueStore& s) {
             // Without a zone the text is shorter, and date, time and zone are all emptied.
             EXPECT_EQ(s.clock.date, "");
             EXPECT_EQ(s.clock.zone, "");
         }},
        {"the firmware version and unknown AT keys",
         "[ATCMD]\r\nAT+CVERSION=\"B01V2.3\"\r\nAT+CSQ=\"20,99\"\r\n",
         [](const ValueStore& s) { EXPECT_EQ(s.firmwareVersion, "B01V2.3"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        c.check(Imported(c.file));
    }
}

// With 9400 held at "1", a 9500=01 read before the file's 9400=00 becomes "00". Read after it,
// 9500 stays "01", so "1" counts as on just as "01" does.
TEST(ParameterImport, ChangingTheCspGoesByTheAddingFlagHeldWhenItIsRead) {
    ValueStore held = OldStore();
    held.Set(9400, "1");
    ValueStore store = Imported("[PARA]\r\n9500=\"01\"\r\n9400=\"00\"\r\n", held);
    EXPECT_EQ(store.Get(9500), "00");
    EXPECT_EQ(store.Get(9400), "00");
    store = Imported("[PARA]\r\n9400=\"00\"\r\n9500=\"01\"\r\n", held);
    EXPECT_EQ(store.Get(9500), "01");
}

TEST(ParameterImport, AFileWithoutEntriesChangesNothing) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("empty.txt").toStdString();
    // Empty text, a comment alone, sections without entries and an unknown section all count as no
    // data.
    for (const char* text : {"", "; nothing\r\n", "[PARA]\r\n\r\n[ATCMD]\r\n", "[OTHER]\r\n33=\"01\"\r\n"}) {
        std::ofstream(path, std::ios::binary) << text;
        ValueStore store = OldStore();
        const FileReport report = ImportParameterFile(store, path, true);
        EXPECT_FALSE(report.ok) << text;
        EXPECT_EQ(report.status, "Imported script file don't have setting data!");
        EXPECT_TRUE(report.errorBox);
        // The store keeps its old values and is not marked loaded.
        EXPECT_EQ(store.Get(33), "old");
        EXPECT_FALSE(store.loaded);
    }
    ValueStore store = OldStore();
    // An absent file and a folder also fail, with the store unchanged.
    EXPECT_FALSE(ImportParameterFile(store, dir.filePath("absent.txt").toStdString(), true).ok);
    EXPECT_FALSE(ImportParameterFile(store, dir.path().toStdString(), false).ok);  // unreadable
    EXPECT_EQ(store.Get(33), "old");
}

TEST(ParameterImport, RefusalsSpeakTheOperatorsLanguage) {
    QTemporaryDir dir;
    // A folder named like a file fails to open, and the status quotes the system's reason after
    // the translated text.
    const std::string folder = dir.filePath("folder.txt").toStdString();  // a folder cannot be read as one
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.txt"));
    const std::string quoted = dir.filePath("quoted.txt").toStdString();
    // A stray quote inside a value makes the whole file refused.
    std::ofstream(quoted, std::ios::binary) << "[PARA]\r\n33=\"0\"1\"\r\n";
    struct Case {
        // Holds a reference to the path strings declared above, which outlive the loop.
        const std::string& path;
        int language;
        const char* status;
    };
    const Case cases[] = {
        {folder, kEnglish, "Unable to open script file [folder.txt]: Is a directory!"},
        {folder, kPortuguese,
         "Não foi possível abrir o arquivo de configurações [folder.txt]: Is a directory!"},
        {quoted, kSpanish,
         "Archivo de configuración [quoted.txt] rechazado: el valor de 33 no se puede enviar al terminal!"},
    };
    for (const Case& c : cases) {
        ValueStore store = OldStore();
        const FileReport report =
            ImportParameterFile(store, c.path, true, ImportScope::WholeSetting, c.language);
        EXPECT_FALSE(report.ok);
        EXPECT_EQ(report.status, c.status);
        EXPECT_EQ(store.Get(33), "old");
    }
}

// A full store, with a leading-blank entry and a general password, is exported to a file and
// imported into an empty store. Every id except those written in another form or not exported
// comes back equal.
TEST(ParameterFile, ExportThenImportGivesBackTheStore) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("config.txt").toStdString();
    ValueStore original = FullStore();
    original.Set(3001, "  12");
    original.Set(32, "123456");
    ASSERT_TRUE(ExportParameterFile(original, path, true).ok);

    ValueStore copy;
    const FileReport report = ImportParameterFile(copy, path, true);
    EXPECT_TRUE(report.ok);
    EXPECT_EQ(report.status, "Successfully imported from script file [config.txt]!");
    for (int id = 1; id < 18010; ++id) {
        if (id == 2 || id == 16208 || id == 16515) {
            continue;  // written in their export forms, compared below
        }
        if (id == 32 || id == 16550) {
            continue;  // not exported: the general password, and the start-up PIN flag outside a PIN change
        }
        EXPECT_EQ(copy.Get(id), original.Get(id)) << id;
    }
    // These come back in their export forms: 5 for the dial timeout, and 1 for both call time
    // flags.
    EXPECT_EQ(copy.Get(2), "5");
    EXPECT_EQ(copy.Get(16208), "1");
    EXPECT_EQ(copy.Get(16515), "1");
    EXPECT_EQ(copy.Get(32), "");
    EXPECT_EQ(copy.forward.callWaiting, original.forward.callWaiting);
    EXPECT_EQ(copy.forward.flags, original.forward.flags);
    // Forward 0 is off, so its number is not written and comes back empty.
    EXPECT_EQ(copy.forward.numbers, (std::array<std::string, 4>{"", "+55222", "333", "444"}));
    EXPECT_EQ(copy.forward.noReplyTime, "20");
    EXPECT_EQ(copy.clock.date, "");  // the export's clock text has no zone, so it does not parse back
}

// CarriedValue holds the text as carried and the form the page made of it. The rows show that the
// carried text goes out while the page still holds that form, and the held value goes out once the
// operator changed it. An empty held value with nothing carried is not written, and call back
// entries are left to the clear marker.
TEST(ParameterExport, WhatTheSettingCarriedGoesOutAsItCameWhileThePageHoldsWhatItMadeOfIt) {
    ValueStore store;
    struct Row {
        int id;
        std::optional<CarriedValue> carried;
        const char* held;  // what the pages saved into the store
        std::optional<std::string> exported;
    };
    const std::vector<Row> rows{
        {18006, CarriedValue{"2", "01"}, "01", "2"},      // no button for code 2: kept
        {18005, CarriedValue{"03", "00"}, "01", "01"},    // the operator chose: the choice goes
        {18000, CarriedValue{"1", "01"}, "01", "1"},      // the same flag: as the terminal has it
        {18001, CarriedValue{"05", "01"}, "01", "05"},    // a flag of 5: kept
        {9630, CarriedValue{"", ""}, "", ""},             // an empty number carried: sent empty
        {9620, std::nullopt, "", std::nullopt},           // nobody gave it: the terminal keeps its own
        {9610, CarriedValue{"555", "555"}, "", ""},       // emptied by the operator: sent empty
        {17005, CarriedValue{"", ""}, "", std::nullopt},  // the call back list is emptied by its marker
    };
    for (const Row& row : rows) {
        store.Set(row.id, row.held);
        if (row.carried) {
            store.carried[row.id] = *row.carried;
        }
    }
    ProfileDocument file;
    ExportParameters(store, file);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const std::string key = std::to_string(row.id);
        // "(none)" is the default for an absent key, so a missing entry and an empty one are told
        // apart.
        EXPECT_EQ(file.GetString(kParaSection, key, "(none)"), row.exported.value_or("(none)"));
    }
    // Only 18001 and 18006 are reported, in ascending order. 18000's "1" is not reported, as it is
    // the same flag as the page's "01".
    EXPECT_EQ(store.UnshownIds(), (std::vector<int>{18001, 18006}));
}

TEST(ParameterImport, AWholeSettingIsCarriedAndARefreshIsThePagesOwn) {
    // Of the three entries read, 18006 and 9630 are carried and 6003 is not.
    ValueStore store = Imported("[PARA]\r\n18006=\"2\"\r\n9630=\"\"\r\n6003=\"secret\"\r\n");
    EXPECT_EQ(store.carried.size(), 2u) << "only what a Transmit sends as text";
    EXPECT_EQ(store.carried.at(18006).asCarried, "2");
    EXPECT_EQ(store.carried.at(9630).asCarried, "");

    ProfileDocument refresh;
    refresh.Parse("[PARA]\r\n18006=\"3\"\r\n");
    // A refresh of what was read drops 18006 from the carried values and leaves it to the page,
    // while 9630, which the refresh does not carry, stays carried.
    ASSERT_TRUE(ImportParameters(store, refresh, nullptr, ImportScope::OnlyWhatWasRead));
    EXPECT_FALSE(store.carried.contains(18006));
    EXPECT_TRUE(store.carried.contains(9630));

    // CarryAsTheyAre takes the store's current values as carried, so 18006 now carries "3".
    CarryAsTheyAre(store);
    EXPECT_EQ(store.carried.at(18006).asCarried, "3");
}

TEST(ParameterFile, PathsAndFileNames) {
    // ParameterFilePath joins the folder and the port name with a slash only when the folder lacks
    // one, then appends ParaFile.txt.
    EXPECT_EQ(ParameterFilePath("/opt/oxt/", "COM3"), "/opt/oxt/COM3ParaFile.txt");
    EXPECT_EQ(ParameterFilePath("/opt/oxt", "_2Fdev_2Fpts_2F3"), "/opt/oxt/_2Fdev_2Fpts_2F3ParaFile.txt");
    // FileNamePart keeps what follows the last slash, or the whole name when there is none.
    EXPECT_EQ(FileNamePart("/home/op/configs/shop.txt"), "shop.txt");
    EXPECT_EQ(FileNamePart("shop.txt"), "shop.txt");
}

}  // namespace
}  // namespace oxt
