/*
 * Loads a CSV units file and checks all of it before returning anything. The file's first column
 * names a port, and each other column names a section:key setting that the site profile already
 * has. Read bounds the size and reads the bytes, and Parse checks the header and then every row,
 * keeping columns and units in file order. SettingOf later lays one unit's values over a copy of
 * the site profile. Errors carry the file name, a record number that counts the header as 1 and,
 * for cell errors, the column header, worded in the given language.
 */
#include "cli/UnitsFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>

#include "cli/CliTexts.h"
#include "cli/CsvTable.h"
#include "platform/PortNames.h"

namespace oxt {
namespace {

// The header is matched with SameProfileName, the same comparison used for section and key names.
constexpr std::string_view kPortColumn = "port";
// A units file is a few hundred rows; a file far larger is no units file.
constexpr qint64 kMaxBytes = qint64{4} << 20;

bool IsPortHeader(const std::string& header) {
    return SameProfileName(header, kPortColumn);
}

// Walks every key GetKeys lists for the section, so a column is accepted only if the site profile
// already holds that key.
bool HasKey(const ProfileDocument& site, const std::string& section, const std::string& key) {
    std::vector<std::string> keys;
    site.GetKeys(section, keys);
    for (const std::string& k : keys) {
        if (SameProfileName(k, key)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<UnitsFile> UnitsFile::Read(const std::string& path, const ProfileDocument& site, int language,
                                         std::string& error) {
    QFile file(QString::fromStdString(path));
    // A missing file gets its own message, kept apart from read failures.
    if (!file.exists()) {
        error = Format(cli_texts::kFileMissing(language), path.c_str());
        return std::nullopt;
    }
    if (file.size() > kMaxBytes) {
        error = Format(cli_texts::kCannotRead(language), path.c_str(), std::strerror(EFBIG));
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error =
            Format(cli_texts::kCannotRead(language), path.c_str(), file.errorString().toStdString().c_str());
        return std::nullopt;
    }
    const QByteArray text = file.readAll();
    // Parse gets the whole content at once; the path serves only as the name in messages.
    return Parse(std::string_view(text.constData(), static_cast<size_t>(text.size())), path, site, language,
                 error);
}

std::optional<UnitsFile> UnitsFile::Parse(std::string_view text, const std::string& name,
                                          const ProfileDocument& site, int language, std::string& error) {
    auto rowError = [&](size_t row, const std::string& why) {
        error = Format(cli_texts::kUnitsRow(language), name.c_str(), static_cast<int>(row), why.c_str());
        return std::nullopt;
    };
    auto cellError = [&](size_t row, const std::string& column, const std::string& why) {
        error = Format(cli_texts::kUnitsCell(language), name.c_str(), static_cast<int>(row), column.c_str(),
                       why.c_str());
        return std::nullopt;
    };

    // A quote fault stops everything, reported at the record where CsvTable found it.
    const CsvTable table = CsvTable::Parse(text);
    switch (table.fault) {
        case CsvTable::Fault::None:
            break;
        case CsvTable::Fault::UnclosedQuote:
            return rowError(table.faultRecord, std::string(cli_texts::kCsvUnclosedQuote(language)));
        case CsvTable::Fault::TextAfterQuote:
            return rowError(table.faultRecord, std::string(cli_texts::kCsvTextAfterQuote(language)));
        case CsvTable::Fault::QuoteInField:
            return rowError(table.faultRecord, std::string(cli_texts::kCsvQuoteInField(language)));
    }
    // An empty file, or a header whose first cell is not the port column, fails as row 1.
    if (table.records.empty() || table.records.front().empty() || !IsPortHeader(table.records.front()[0])) {
        return rowError(1, std::string(cli_texts::kUnitsNoPortColumn(language)));
    }

    UnitsFile units;
    const std::vector<std::string>& header = table.records.front();
    for (size_t c = 1; c < header.size(); ++c) {
        const std::string& h = header[c];
        // The header splits at the first colon: "Net:Address" gives section "Net" and key
        // "Address", and "a:b:c" gives key "b:c". A header with no colon, or nothing on one side
        // of it, is refused.
        const size_t colon = h.find(':');
        UnitColumn column{h, colon == std::string::npos ? std::string() : h.substr(0, colon),
                          colon == std::string::npos ? std::string() : h.substr(colon + 1)};
        if (column.section.empty() || column.key.empty() || !HasKey(site, column.section, column.key)) {
            return cellError(1, h, std::string(cli_texts::kUnitsUnknownColumn(language)));
        }
        // Duplicates are found by name, against every column accepted so far.
        for (const UnitColumn& earlier : units.columns) {
            if (SameProfileName(earlier.section, column.section) &&
                SameProfileName(earlier.key, column.key)) {
                return cellError(1, h, std::string(cli_texts::kUnitsDuplicateColumn(language)));
            }
        }
        units.columns.push_back(std::move(column));
    }

    for (size_t r = 1; r < table.records.size(); ++r) {
        const std::vector<std::string>& record = table.records[r];
        const size_t row = r + 1;
        // A line with nothing on it parses as one empty cell and is skipped, yet it still counts
        // toward later row numbers.
        if (record.size() == 1 && record[0].empty()) {
            continue;  // a blank line
        }
        // Every row must have as many cells as the header; a row of 3 cells under a 4-column
        // header is refused with both counts.
        if (record.size() != header.size()) {
            return rowError(row, Format(cli_texts::kUnitsCellCount(language), static_cast<int>(record.size()),
                                        static_cast<int>(header.size())));
        }
        // values[c] lines up with columns[c], since both drop the port column.
        Unit unit{static_cast<int>(row), record[0], {record.begin() + 1, record.end()}};
        if (unit.port.empty()) {
            return cellError(row, header[0], std::string(cli_texts::kUnitsNoPort(language)));
        }
        for (const Unit& earlier : units.units) {
            // Two rows clash when their names give the same DevicePath, not only when the text
            // matches. The message names the earlier row.
            if (DevicePath(earlier.port) == DevicePath(unit.port)) {
                return cellError(
                    row, header[0],
                    Format(cli_texts::kUnitsDuplicatePort(language), unit.port.c_str(), earlier.row));
            }
        }
        // A value must read back as written: it cannot hold a line end or a double quote at either end.
        for (size_t c = 0; c < unit.values.size(); ++c) {
            const std::string& value = unit.values[c];
            // Each non-empty value is tried as a quoted string in a throwaway profile, the same
            // form SettingOf writes, and the cell is rejected if WriteString refuses it.
            ProfileDocument probe;
            if (!value.empty() &&
                (value.find_first_of("\r\n") != std::string::npos ||
                 !probe.WriteString(units.columns[c].section, units.columns[c].key, "\"" + value + "\""))) {
                return cellError(row, units.columns[c].header,
                                 std::string(cli_texts::kUnitsBadValue(language)));
            }
        }
        units.units.push_back(std::move(unit));
    }
    // A header with no unit rows, or only blank lines, fails as row 2.
    if (units.units.empty()) {
        return rowError(2, std::string(cli_texts::kUnitsNone(language)));
    }
    return units;
}

ProfileDocument UnitsFile::SettingOf(const ProfileDocument& site, const Unit& unit) const {
    // Works on a copy, so the caller's site profile is left untouched. Empty cells keep the site
    // value, and the others overwrite it, quoted. Bounding by both sizes keeps a Unit with fewer
    // values than columns from being read past its end.
    ProfileDocument setting = site;
    for (size_t c = 0; c < columns.size() && c < unit.values.size(); ++c) {
        if (!unit.values[c].empty()) {
            setting.WriteString(columns[c].section, columns[c].key, "\"" + unit.values[c] + "\"");
        }
    }
    return setting;
}

}  // namespace oxt
