// Private-profile documents: any file text parses; a document written back as text parses to the same
// keys and values and to the same text; a value that WriteString accepted reads back as written, before
// and after the round trip through text.
#include <fuzzer/FuzzedDataProvider.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FuzzCheck.h"
#include "platform/ProfileDocument.h"

namespace {

using oxt::ProfileDocument;

constexpr std::string_view kBlanks = " \t\v\f\x1a";
// A default no file value equals, to tell an absent key from an empty value.
constexpr const char* kAbsent =
    "\x01"
    "absent";

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string Fold(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

// What the reader gives back for a written value: blanks trimmed, one enclosing pair of quotes
// stripped, at most the value buffer (never ending inside a UTF-8 sequence).
std::string ReadBack(std::string_view written) {
    std::string_view value = Trim(written);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    std::size_t size = value.size();
    if (size > ProfileDocument::kValueBufferSize - 1) {
        size = ProfileDocument::kValueBufferSize - 1;
        while (size > 0 && (static_cast<unsigned char>(value[size]) & 0xC0) == 0x80) {
            --size;
        }
    }
    return std::string(value.substr(0, size));
}

// Names between '[' and the last ']' of each line: every section the text may hold (a few more do
// no harm, they are compared too).
std::set<std::string> SectionNames(std::string_view text) {
    std::set<std::string> names{"PARA", "ATCMD"};
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = Trim(text.substr(pos, end - pos));
        const auto close = line.rfind(']');
        if (!line.empty() && line.front() == '[' && close != std::string_view::npos && close > 0) {
            names.emplace(Trim(line.substr(1, close - 1)));
        }
        pos = end + 1;
    }
    return names;
}

void CheckSameEntries(const ProfileDocument& a, const ProfileDocument& b, const std::string& section) {
    std::vector<std::string> keysA;
    std::vector<std::string> keysB;
    FUZZ_CHECK(a.GetKeys(section, keysA) == b.GetKeys(section, keysB));
    FUZZ_CHECK(keysA == keysB);
    for (const std::string& key : keysA) {
        FUZZ_CHECK(a.GetString(section, key, kAbsent) == b.GetString(section, key, kAbsent));
    }
}

std::string PickName(FuzzedDataProvider& input) {
    static const char* const kNames[] = {"PARA", "ATCMD", "para", "3001", "AT+CCFC2"};
    if (input.ConsumeBool()) {
        return kNames[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kNames) - 1)];
    }
    return input.ConsumeRandomLengthString(40);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string text = input.ConsumeRandomLengthString(size);

    ProfileDocument document;
    document.Parse(text);

    // The last accepted value of each (section, key), by folded names.
    std::map<std::pair<std::string, std::string>, std::pair<std::pair<std::string, std::string>, std::string>>
        written;
    const int writes = input.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < writes && input.remaining_bytes() > 0; ++i) {
        const std::string section = PickName(input);
        const std::string key = PickName(input);
        const std::string value = input.ConsumeRandomLengthString(3000);
        if (document.WriteString(section, key, value)) {
            FUZZ_CHECK(document.GetString(section, key, kAbsent) == ReadBack(value));
            written[{Fold(section), Fold(key)}] = {{section, key}, value};
        }
    }

    const std::string first = document.ToText();
    ProfileDocument reread;
    reread.Parse(first);
    FUZZ_CHECK(reread.ToText() == first);

    std::set<std::string> sections = SectionNames(first);
    for (const auto& entry : written) {
        sections.insert(entry.second.first.first);
    }
    for (const std::string& section : sections) {
        CheckSameEntries(document, reread, section);
    }
    for (const auto& entry : written) {
        const auto& [names, value] = entry.second;
        FUZZ_CHECK(reread.GetString(names.first, names.second, kAbsent) == ReadBack(value));
    }
    return 0;
}
