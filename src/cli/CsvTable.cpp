/*
 * Parses CSV text in one pass with three flags: quoted (field opened with a quote), inQuotes
 * (still inside it) and fieldBegun. Characters inside quotes are taken as they are, so commas and
 * line ends there stay in the field. On a fault, parsing stops and the table returns with the
 * records completed before it.
 */
#include "cli/CsvTable.h"

namespace oxt {

CsvTable CsvTable::Parse(std::string_view text) {
    CsvTable table;
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;      // the field began with a quote
    bool inQuotes = false;    // inside the quotes of a quoted field
    bool fieldBegun = false;  // the record holds at least this field (so "a," has two)
    auto fail = [&](Fault fault) {
        table.fault = fault;
        // Example: a fault in the third record leaves two records and sets faultRecord to 3.
        table.faultRecord = table.records.size() + 1;
        return table;
    };
    auto endField = [&] {
        record.push_back(std::move(field));
        field.clear();
        quoted = false;
        fieldBegun = false;
    };
    auto endRecord = [&] {
        endField();
        table.records.push_back(std::move(record));
        record.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inQuotes) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                // quoted stays set, so anything but a comma or line end after the closing quote is
                // TextAfterQuote.
                inQuotes = false;
            }
            continue;
        }
        if (c == ',') {
            endField();
            fieldBegun = true;
        } else if (c == '\r' || c == '\n') {
            // CR LF counts as one line end, not two records.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            endRecord();
        } else if (quoted) {
            return fail(Fault::TextAfterQuote);
        } else if (c == '"') {
            if (!field.empty()) {
                return fail(Fault::QuoteInField);
            }
            quoted = true;
            inQuotes = true;
            fieldBegun = true;
        } else {
            field += c;
            fieldBegun = true;
        }
    }
    if (inQuotes) {
        return fail(Fault::UnclosedQuote);
    }
    // A last record without a line end is kept; text ending in a line end adds no empty record.
    if (fieldBegun || !field.empty() || !record.empty()) {
        endRecord();
    }
    return table;
}

}  // namespace oxt
