#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ProfileDocument.h"

namespace oxt {

// A column of a units file that sets one item of the setting file: "PARA:3005", "ATCMD:AT+CCWA".
struct UnitColumn {
    std::string header;
    std::string section;
    std::string key;
};

// One row of a units file: a terminal and its own values (an empty cell keeps the setting file's).
struct Unit {
    int row = 0;  // as a spreadsheet counts it: the header is row 1
    std::string port;
    std::vector<std::string> values;  // one per column
};

// transmit --units: per-unit values over one setting file, read from a CSV file whose header row
// names a "port" column and then the setting file's items as SECTION:KEY.
class UnitsFile {
  public:
    std::vector<UnitColumn> columns;
    std::vector<Unit> units;

    // Reads path against the setting file site (a column must name one of its keys). None, with error
    // naming the file, the row and the column in the language, when the file cannot be taken.
    static std::optional<UnitsFile> Read(const std::string& path, const ProfileDocument& site, int language,
                                         std::string& error);
    // The same from the file's text.
    static std::optional<UnitsFile> Parse(std::string_view text, const std::string& name,
                                          const ProfileDocument& site, int language, std::string& error);

    // The setting of one unit: site with the unit's non-empty cells written over it.
    ProfileDocument SettingOf(const ProfileDocument& site, const Unit& unit) const;
};

}  // namespace oxt
