#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace oxt {

// Comma-separated values as RFC 4180 writes them: records end with CR LF (a lone LF is taken too),
// a field may be enclosed in double quotes and then hold commas, line ends and doubled quotes. A
// line end after the last record is optional; a UTF-8 byte order mark at the start is skipped.
struct CsvTable {
    enum class Fault { None, UnclosedQuote, TextAfterQuote, QuoteInField };

    std::vector<std::vector<std::string>> records;
    Fault fault = Fault::None;
    size_t faultRecord = 0;  // 1-based record of the fault

    static CsvTable Parse(std::string_view text);
};

}  // namespace oxt
