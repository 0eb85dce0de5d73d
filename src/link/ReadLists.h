#pragma once

#include <string>
#include <vector>

namespace oxt {

// One AT query of a read: command ("AT+CCFC"), argument ("=0,2") and the description that names it in
// progress and error texts.
struct AtQuery {
    std::string command;
    std::string argument;
    std::string description;
};

// What a Receive asks the terminal for: the read-id list (parameter ids, with the list markers
// "-O -B" and "-O\t-E" around runs of list entries) and the AT query list. The main window empties
// them and the pages fill them before a read.
struct ReadLists {
    std::vector<std::string> ids;
    std::vector<AtQuery> atQueries;

    void Clear() {
        ids.clear();
        atQueries.clear();
    }
};

inline constexpr const char* kListBegin = "-O -B";
inline constexpr const char* kListEnd = "-O\t-E";

}  // namespace oxt
