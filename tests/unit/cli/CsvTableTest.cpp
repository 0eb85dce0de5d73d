/*
 * Table-driven tests of CsvTable::Parse. Each case gives raw text and either the records it must
 * yield, or the fault kind and the 1-based record where parsing stopped. The cases cover CR LF and
 * bare LF line ends, quoted commas and line ends, doubled quotes, a leading UTF-8 byte order mark,
 * blank lines, and empty input.
 */
#include <gtest/gtest.h>

#include "cli/CsvTable.h"

namespace oxt {
namespace {

using Records = std::vector<std::vector<std::string>>;

struct CsvCase {
    const char* name;
    std::string text;
    Records records;
    // Left at None for cases that must parse; faultRecord is then never checked.
    CsvTable::Fault fault = CsvTable::Fault::None;
    size_t faultRecord = 0;
};

class CsvTableCases : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvTableCases, ParseAsTheFormatSays) {
    const CsvCase& c = GetParam();
    const CsvTable table = CsvTable::Parse(c.text);
    EXPECT_EQ(table.fault, c.fault);
    // Records are compared only on success. On a fault, the test checks where parsing stopped
    // rather than what was read.
    if (c.fault == CsvTable::Fault::None) {
        EXPECT_EQ(table.records, c.records);
    } else {
        EXPECT_EQ(table.faultRecord, c.faultRecord);
    }
}

// A blank line gives one record holding one empty cell, not a record with no cells. For an
// unclosed quote, the record where the quote opened is reported (2), even though the text runs on
// to the end.
INSTANTIATE_TEST_SUITE_P(
    CsvTable, CsvTableCases,
    testing::Values(
        CsvCase{"CrLfRecords", "port,PARA:33\r\nttyUSB0,01\r\n", {{"port", "PARA:33"}, {"ttyUSB0", "01"}}},
        CsvCase{"LfAndNoFinalLineEnd", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        CsvCase{"EmptyCellsKeepTheirPlace", "a,,\r\n,b,\r\n", {{"a", "", ""}, {"", "b", ""}}},
        CsvCase{"QuotedCommaAndLineEnd", "\"a,b\",\"c\r\nd\"\r\n", {{"a,b", "c\r\nd"}}},
        CsvCase{"DoubledQuotes", "\"1,3,\"\"+55222\"\",145\",\"\"\r\n", {{"1,3,\"+55222\",145", ""}}},
        CsvCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBFport\r\n", {{"port"}}},
        CsvCase{"BlankLineIsAnEmptyRecord", "a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}},
        CsvCase{"NothingAtAll", "", {}},
        CsvCase{"UnclosedQuote", "a\r\n\"b,c\r\n", {}, CsvTable::Fault::UnclosedQuote, 2},
        CsvCase{"TextAfterClosingQuote", "a\r\nb\r\n\"c\"d\r\n", {}, CsvTable::Fault::TextAfterQuote, 3},
        CsvCase{"QuoteInsideAPlainCell", "ab\"c\r\n", {}, CsvTable::Fault::QuoteInField, 1}),
    [](const testing::TestParamInfo<CsvCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace oxt
