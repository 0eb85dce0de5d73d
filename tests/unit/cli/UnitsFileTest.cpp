/*
 * Tests of UnitsFile::Parse, which reads a CSV of units. The header starts with port and continues
 * with SECTION:KEY columns naming items of a setting file. Each later row gives a port and values
 * that override that setting for that unit. Every refusal names the file and row, and the column
 * where one applies.
 */
#include <gtest/gtest.h>

#include "cli/UnitsFile.h"
#include "platform/LocalText.h"

namespace oxt {
namespace {

// The base setting the units file is checked against; each call parses a fresh copy.
ProfileDocument Site() {
    ProfileDocument site;
    site.Parse("[PARA]\n33=\"01\"\n3005=\"555\"\n[ATCMD]\nAT+CCWA=\"1,1\"\n");
    return site;
}

TEST(UnitsFile, EachRowsCellsOverTheSettingAndAnEmptyCellKeepsIt) {
    std::string error;
    // The header atcmd:at+ccwa reaches ATCMD/AT+CCWA, so names are matched regardless of case.
    // Rows count from the header as row 1, so the second unit is row 3.
    const auto units =
        UnitsFile::Parse("port,PARA:3005,atcmd:at+ccwa\r\nttyUSB0,111,\"0,1\"\r\n/dev/pts/9,,\r\n",
                         "units.csv", Site(), kEnglish, error);
    ASSERT_TRUE(units) << error;
    ASSERT_EQ(units->units.size(), 2u);
    EXPECT_EQ(units->units[1].row, 3);
    // SettingOf returns the base setting with one unit's cells laid over it.
    const ProfileDocument first = units->SettingOf(Site(), units->units[0]);
    EXPECT_EQ(first.GetString("PARA", "3005"), "111");
    EXPECT_EQ(first.GetString("ATCMD", "AT+CCWA"), "0,1");
    // An item with no column keeps the setting's value.
    EXPECT_EQ(first.GetString("PARA", "33"), "01");
    // An empty cell also keeps the setting's value, here 555.
    EXPECT_EQ(units->SettingOf(Site(), units->units[1]).GetString("PARA", "3005"), "555");
}

struct Refusal {
    const char* name;
    const char* text;
    const char* message;
};

class UnitsFileRefusals : public testing::TestWithParam<Refusal> {};

TEST_P(UnitsFileRefusals, NameTheRowAndColumn) {
    std::string error;
    EXPECT_FALSE(UnitsFile::Parse(GetParam().text, "units.csv", Site(), kEnglish, error));
    EXPECT_EQ(error, GetParam().message);
}

// Duplicate columns are matched without regard to case (para:3005 repeats PARA:3005). Ports are
// compared as device paths, so ttyUSB0 and /dev/ttyUSB0 are the same port. A quoted line end is
// valid CSV but is refused as a value. A blank line after the header holds no unit, so the file
// lists none.
INSTANTIATE_TEST_SUITE_P(
    UnitsFile, UnitsFileRefusals,
    testing::Values(
        Refusal{"NoPortColumn", "PARA:3005,port\r\n1,ttyUSB0\r\n",
                "units.csv, row 1: the header row must begin with the column port"},
        Refusal{"UnknownColumn", "port,PARA:4242\r\nttyUSB0,1\r\n",
                "units.csv, row 1, column PARA:4242: unknown column: name an item of the setting file as "
                "SECTION:KEY, e.g. PARA:3005"},
        Refusal{"ColumnWithoutSection", "port,3005\r\nttyUSB0,1\r\n",
                "units.csv, row 1, column 3005: unknown column: name an item of the setting file as "
                "SECTION:KEY, e.g. PARA:3005"},
        Refusal{"DuplicateColumn", "port,PARA:3005,para:3005\r\nttyUSB0,1,2\r\n",
                "units.csv, row 1, column para:3005: the column is given twice"},
        Refusal{"TooFewCells", "port,PARA:3005,PARA:33\r\nttyUSB0,1,01\r\nttyUSB1,1\r\n",
                "units.csv, row 3: 2 cells where the header row has 3"},
        Refusal{"DuplicatePort", "port,PARA:3005\r\nttyUSB0,1\r\n/dev/ttyUSB0,2\r\n",
                "units.csv, row 3, column port: port /dev/ttyUSB0 is already in row 2"},
        Refusal{"EmptyPort", "port,PARA:3005\r\n,1\r\n", "units.csv, row 2, column port: no port given"},
        Refusal{"LineEndInAValue", "port,PARA:3005\r\nttyUSB0,\"1\r\n2\"\r\n",
                "units.csv, row 2, column PARA:3005: the value cannot be kept in a setting file"},
        Refusal{"UnclosedQuote", "port,PARA:3005\r\nttyUSB0,\"1\r\n",
                "units.csv, row 2: a quoted cell is not closed"},
        Refusal{"NoRows", "port,PARA:3005\r\n\r\n", "units.csv, row 2: no unit is listed"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace oxt
