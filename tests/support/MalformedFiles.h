#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace oxt::test {

// The malformed script files too big to keep in the repository; the others are in
// tests/data/malformed/.
inline const std::vector<std::string>& GeneratedMalformedFiles() {
    static const std::vector<std::string> names{"one_megabyte_line.txt", "ten_thousand_keys.txt",
                                                "hundred_thousand_keys.txt"};
    return names;
}

// Writes the generated file of that name into the folder and returns its path.
inline std::string WriteGeneratedMalformedFile(const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name;
    std::ofstream out(path, std::ios::binary);
    if (name == "one_megabyte_line.txt") {
        // As long as a line of a file the reader takes can be.
        out << "[PARA]\r\n33=\"01\"\r\n3001=\"" << std::string((1 << 20) - 64, '7') << "\"\r\n5=\"01\"\r\n";
    } else if (name == "ten_thousand_keys.txt" || name == "hundred_thousand_keys.txt") {
        // Ids that no parameter has, then one that counts: beyond what the key list holds (and, with a
        // hundred thousand, beyond the lines the reader takes).
        const int count = name == "ten_thousand_keys.txt" ? 10000 : 100000;
        out << "[PARA]\r\n3001=\"123\"\r\n";
        for (int i = 0; i < count; ++i) {
            out << 20000 + i << "=\"" << i << "\"\r\n";
        }
        out << "33=\"01\"\r\n";
    }
    return path;
}

}  // namespace oxt::test
