/*
 * Checks the two scopes of the parameter import. Under ImportScope::OnlyWhatWasRead a file changes
 * only the values it carries. Each case therefore starts from a store with every value set,
 * applies the expected change to a second such store, and compares the two through Snapshot.
 * ImportParameters with its default scope still resets what the file lacks. An OnlyWhatWasRead
 * import that meets a value it refuses, or finds no entries, leaves the store exactly as it was.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "params/ParameterFile.h"

namespace oxt {
namespace {

// The id ranges of the catalogue: every parameter the import or the export touches lies in one.
constexpr std::pair<int, int> kIdRanges[] = {
    {0, 40},      {1000, 1001}, {3000, 3050}, {4000, 4050},   {5000, 5000},   {6000, 6005},  {7000, 7001},
    {8000, 8050}, {9000, 9050}, {9200, 9630}, {16207, 16560}, {17000, 17599}, {18000, 18007}};

// Everything a store holds, one line per value, so two stores compare line by line.
std::vector<std::string> Snapshot(const ValueStore& store) {
    // Only ids the store Has are listed, so an id set to an empty value and an id never set give
    // different snapshots.
    std::vector<std::string> lines;
    for (const auto& [first, last] : kIdRanges) {
        for (int id = first; id <= last; ++id) {
            if (store.Has(id)) {
                lines.push_back(std::to_string(id) + "=" + store.Get(id));
            }
        }
    }
    // The parts outside the id map are listed field by field, so changes to call waiting, the
    // forward flags and numbers, the no-reply time, the PIN texts and operation, the clock and the
    // firmware version show up.
    const ForwardSettings& f = store.forward;
    lines.push_back("call waiting=" + f.callWaiting);
    // Four forward reasons, indexed 0 to 3, each with its flag and number.
    for (int reason = 0; reason < 4; ++reason) {
        lines.push_back("forward " + std::to_string(reason) + "=" + f.flags[reason] + " " +
                        f.numbers[reason]);
    }
    lines.push_back("no reply time=" + f.noReplyTime);
    lines.push_back("pin=" + store.pin.pin + " " + store.pin.oldPin + " " + store.pin.newPin + " " +
                    store.pin.confirmPin + " " + std::to_string(store.pin.operation));
    lines.push_back("clock=" + store.clock.date + " " + store.clock.time + " " + store.clock.zone);
    lines.push_back("firmware=" + store.firmwareVersion);
    return lines;
}

// A store in which every value is set and differs from its default, as after a Receive and some edits:
// call back list and times, an impedance, forwards, the clock, the PIN texts of a pending change.
ValueStore HeldStore() {
    ValueStore store;
    for (const auto& [first, last] : kIdRanges) {
        for (int id = first; id <= last; ++id) {
            // Each id holds a text naming itself, e.g. 3001 holds "held3001", so a value written
            // to the wrong id shows in the snapshot.
            store.Set(id, "held" + std::to_string(id));
        }
    }
    // 9400 is "01" so that the rule tying 9500 to it applies in ChangingTheCspWhileAddingIsOn,
    // where a file's 9500="01" becomes "00".
    store.Set(9400, "01");
    // The forward page and both its sections are on. Forwards 0, 2 and 3 are on and 1 is off, the
    // numbers run from 111 to 444, and the no-reply time is 25.
    store.forward = {true, true, true, "01", {"01", "00", "01", "01"}, {"111", "222", "333", "444"}, "25"};
    // A pending PIN change, so the PIN texts hold values that a partial import must keep.
    store.pin = {"4321", "1111", "2222", "2222", kPinChange};
    // The date is DDMMYY and the time HHMM, the forms the import makes from a clock text such as
    // 24/02/29,23:59:00.
    store.clock = {"050613", "1430", "-03"};
    store.firmwareVersion = "B02.13.07";
    return store;
}

// One file text and the change that importing it should make to the held store. The name becomes
// the test's suffix.
struct ReadCase {
    const char* name;
    const char* fileText;
    std::function<void(ValueStore&)> expectedChange;  // applied to the held store
};

class ImportOfWhatWasRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ImportOfWhatWasRead, ChangesOnlyTheValuesTheFileCarries) {
    const ReadCase& c = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.filePath("ttyUSB0ParaFile.txt").toStdString();
    // Written in binary so the CRLF line ends reach the reader unchanged.
    std::ofstream(path, std::ios::binary) << c.fileText;

    ValueStore store = HeldStore();
    const FileReport report = ImportParameterFile(store, path, false, ImportScope::OnlyWhatWasRead);
    ASSERT_TRUE(report.ok);
    // A partial import still marks the store loaded, even though it changed only a few values.
    EXPECT_TRUE(store.loaded);

    ValueStore expected = HeldStore();
    c.expectedChange(expected);
    // Comparing whole snapshots catches any value the import changed beyond the expected ones.
    EXPECT_EQ(Snapshot(store), Snapshot(expected));
}

// The cases cover a status refresh (one id plus the firmware version), one list entry, an entry
// emptied, the SIM serial cut to 19 characters, the CSP rule, and AT lines that each change only
// their own forward, time or clock. An erase-all CCFC4 turns off forward 0's flag alone.
INSTANTIATE_TEST_SUITE_P(
    Files, ImportOfWhatWasRead,
    ::testing::Values(
        ReadCase{"StatusRefresh", "[PARA]\r\n18002=\"23\"\r\n[ATCMD]\r\nAT+CVERSION=\"B03.00.01\"\r\n",
                 [](ValueStore& s) {
                     s.Set(18002, "23");
                     s.firmwareVersion = "B03.00.01";
                 }},
        ReadCase{"OneListEntry", "[PARA]\r\n17005=\"5566\"\r\n", [](ValueStore& s) { s.Set(17005, "5566"); }},
        ReadCase{"EmptiedEntry", "[PARA]\r\n3001=\"\"\r\n", [](ValueStore& s) { s.Set(3001, ""); }},
        ReadCase{"SerialNumberCutTo19", "[PARA]\r\n7001=\"8955031234567890123456\"\r\n",
                 [](ValueStore& s) { s.Set(7001, "8955031234567890123"); }},
        ReadCase{"ChangingTheCspWhileAddingIsOn", "[PARA]\r\n9500=\"01\"\r\n",
                 [](ValueStore& s) { s.Set(9500, "00"); }},
        ReadCase{"CallWaitingAlone", "[ATCMD]\r\nAT+CCWA=\"0,2\"\r\n",
                 [](ValueStore& s) { s.forward.callWaiting = "00"; }},
        ReadCase{"OneForwardLeavesTheOthers", "[ATCMD]\r\nAT+CCFC1=\"1,3,\"777\",129\"\r\n",
                 [](ValueStore& s) {
                     // The flag and number of forward 1 change together, and the other three
                     // forwards keep their held values.
                     s.forward.flags[1] = "01";
                     s.forward.numbers[1] = "777";
                 }},
        ReadCase{"TheNoReplyForwardBringsItsTime", "[ATCMD]\r\nAT+CCFC2=\"2,3,\"888\",145,7,,,15\"\r\n",
                 [](ValueStore& s) {
                     s.forward.numbers[2] = "888";
                     s.forward.noReplyTime = "15";
                 }},
        ReadCase{"ErasingAllTurnsOffTheUnconditionalOnly", "[ATCMD]\r\nAT+CCFC4=\"4,4\"\r\n",
                 [](ValueStore& s) { s.forward.flags[0] = "00"; }},
        ReadCase{"TheClock", "[ATCMD]\r\nAT+CCLK=\"24/02/29,23:59:00-12\"\r\n",
                 [](ValueStore& s) {
                     // Year 24, month 02 and day 29 give the date 290224, and the zone -12 follows
                     // the seconds.
                     s.clock = {"290224", "2359", "-12"};
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a scope, ImportParameters resets every value the file does not carry. List entries,
// forward numbers and the clock come back empty although the file holds only 18002.
TEST(ImportScope, AWholeSettingStillResetsWhatTheFileDoesNotCarry) {
    ProfileDocument file;
    file.Parse("[PARA]\r\n18002=\"23\"\r\n");
    ValueStore store = HeldStore();
    ASSERT_TRUE(ImportParameters(store, file));
    EXPECT_EQ(store.Get(17005), "");
    EXPECT_EQ(store.Get(18006), "");
    EXPECT_EQ(store.forward.numbers[1], "");
    EXPECT_EQ(store.clock.date, "");
}

// 9630's value runs on past its closing quote into more text, so the whole OnlyWhatWasRead import
// fails. The refused id is reported, and even the valid 18002 read before it is not applied.
TEST(ImportScope, AReadOfWhatWouldBeSentUnsafelyIsRefusedAndChangesNothing) {
    ProfileDocument file;
    file.Parse("[PARA]\r\n18002=\"23\"\r\n9630=\"55\";+CFUN=0;\"\"\r\n");
    ValueStore store = HeldStore();
    std::string refused;
    EXPECT_FALSE(ImportParameters(store, file, &refused, ImportScope::OnlyWhatWasRead));
    EXPECT_EQ(refused, "9630");
    EXPECT_EQ(Snapshot(store), Snapshot(HeldStore()));

    // An empty document also fails and leaves the store untouched and not marked loaded. nullptr
    // is accepted where the refused id would be written.
    ValueStore untouched = HeldStore();
    ProfileDocument empty;
    EXPECT_FALSE(ImportParameters(untouched, empty, nullptr, ImportScope::OnlyWhatWasRead));
    EXPECT_EQ(Snapshot(untouched), Snapshot(HeldStore()));
    EXPECT_FALSE(untouched.loaded);
}

}  // namespace
}  // namespace oxt
