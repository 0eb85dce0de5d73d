#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ProfileDocument.h"

namespace oxt::test {

// The keys and values (quotes stripped by the reader) of one section of a profile file, in file order.
inline std::vector<std::pair<std::string, std::string>> SectionEntries(const std::string& path,
                                                                       std::string_view section) {
    ProfileDocument file;
    file.Load(path);
    std::vector<std::string> keys;
    file.GetKeys(section, keys);
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& key : keys) {
        entries.emplace_back(key, file.GetString(section, key));
    }
    return entries;
}

// The file's bytes, or "" when it cannot be read.
inline std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace oxt::test
