#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/ProfileDocument.h"

namespace oxt::test {

// Every entry of both sections of a setting file as "SECTION.KEY" -> value, the clock left out (the
// terminal's keeps running).
inline std::map<std::string, std::string> SettingEntries(const std::string& path) {
    ProfileDocument doc;
    EXPECT_TRUE(doc.Load(path)) << path;
    std::map<std::string, std::string> entries;
    for (const char* section : {"PARA", "ATCMD"}) {
        std::vector<std::string> keys;
        doc.GetKeys(section, keys);
        for (const std::string& key : keys) {
            if (key != "AT+CCLK") {
                entries[std::string(section) + "." + key] = doc.GetString(section, key);
            }
        }
    }
    return entries;
}

}  // namespace oxt::test
