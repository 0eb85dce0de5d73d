#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "params/ParameterFile.h"
#include "support/MalformedFiles.h"

namespace oxt {
namespace {

enum class Outcome {
    Imported,  // read; the listed values are in the store
    NoData,    // nothing to take: the no-data message, the store unchanged
    Refused,   // a value could leave its command: the refusal naming file and entry, the store unchanged
    TooLarge,  // far larger than a setting: refused before it is read, the store unchanged
};

struct MalformedCase {
    const char* file;  // under tests/data/malformed, or made by the test when it is too big to keep
    Outcome outcome;
    std::vector<std::pair<int, std::string>> values;  // Imported: what the store holds afterwards
    std::string refusedEntry;                         // Refused: the entry named
};

constexpr int kHeldIds[] = {33, 3001, 3010, 5, 1001, 16542};

ValueStore HeldStore() {
    ValueStore store;
    for (int id : kHeldIds) {
        store.Set(id, "held");
    }
    store.forward.callWaiting = "held";
    return store;
}

std::string MalformedFile(const std::string& name) {
    return std::string(OXT_SOURCE_DIR) + "/tests/data/malformed/" + name;
}

class MalformedScriptFile : public ::testing::TestWithParam<MalformedCase> {};

// Every file is read to its end without fault (a file of any size or content), and either imported as
// the reader sees it or refused as a whole, with the store left as it was and the file named.
TEST_P(MalformedScriptFile, IsReadSafelyOrRefusedWithTheStoreUnchanged) {
    const MalformedCase& c = GetParam();
    QTemporaryDir dir;
    std::string path = MalformedFile(c.file);
    if (!std::ifstream(path).good()) {
        path = test::WriteGeneratedMalformedFile(dir.path().toStdString(), c.file);
    }

    ValueStore store = HeldStore();
    const FileReport report = ImportParameterFile(store, path, true);
    switch (c.outcome) {
        case Outcome::Imported:
            ASSERT_TRUE(report.ok) << report.status;
            EXPECT_EQ(report.status, "Successfully imported from script file [" + std::string(c.file) + "]!");
            for (const auto& [id, value] : c.values) {
                EXPECT_EQ(store.Get(id), value) << id;
            }
            EXPECT_TRUE(store.loaded);
            return;
        case Outcome::NoData:
            EXPECT_FALSE(report.ok);
            EXPECT_EQ(report.status, "Imported script file don't have setting data!");
            break;
        case Outcome::Refused:
            EXPECT_FALSE(report.ok);
            EXPECT_EQ(report.refusedEntry, c.refusedEntry);
            EXPECT_EQ(report.status, "Script file [" + std::string(c.file) + "] refused: the value of " +
                                         c.refusedEntry + " cannot be sent to the terminal!");
            break;
        case Outcome::TooLarge:
            EXPECT_FALSE(report.ok);
            EXPECT_EQ(report.status,
                      "Script file [" + std::string(c.file) +
                          "] refused: it has more than 1024 KiB or 16384 lines, far more than a "
                          "whole setting!");
            break;
    }
    EXPECT_TRUE(report.errorBox);
    for (int id : kHeldIds) {
        EXPECT_EQ(store.Get(id), "held") << id;
    }
    EXPECT_EQ(store.forward.callWaiting, "held");
    EXPECT_FALSE(store.loaded);
}

const std::string kLongValue(ProfileDocument::kValueBufferSize - 1, '7');

INSTANTIATE_TEST_SUITE_P(
    Files, MalformedScriptFile,
    ::testing::Values(
        // Line ends and encodings.
        MalformedCase{"bom_crlf.txt", Outcome::Imported, {{33, "01"}, {3001, "123"}}},
        MalformedCase{"lf_only.txt", Outcome::Imported, {{33, "01"}, {3001, "123"}}},
        MalformedCase{"cr_only.txt", Outcome::Imported, {{33, "01"}, {3001, "123"}}},
        MalformedCase{"mixed_endings.txt", Outcome::Imported, {{33, "01"}, {3001, "123"}}},
        MalformedCase{"no_line_end_at_all.txt", Outcome::NoData},  // one header line with text after it
        MalformedCase{"utf16.txt", Outcome::NoData},               // its NUL bytes hide every name
        MalformedCase{"binary.bin", Outcome::NoData},
        // NUL bytes: in a value they would end the command.
        MalformedCase{"nul_in_value.txt", Outcome::Refused, {}, "3001"},
        MalformedCase{"nul_before_section.txt", Outcome::NoData},
        // Structure.
        MalformedCase{"empty.txt", Outcome::NoData}, MalformedCase{"only_comments.txt", Outcome::NoData},
        MalformedCase{
            "unclosed_section.txt", Outcome::Imported, {{33, "00"}}},  // its keys belong to no section
        MalformedCase{"key_before_section.txt", Outcome::Imported, {{33, "00"}, {3001, "123"}}},
        MalformedCase{
            "duplicate_keys.txt", Outcome::Imported, {{33, "01"}, {3001, "123"}}},  // the first wins
        MalformedCase{"duplicate_sections.txt", Outcome::Imported, {{33, "01"}, {3001, ""}}},
        MalformedCase{"blanks_and_tabs.txt", Outcome::Imported, {{33, "01"}, {3001, "  123 "}}},
        // Quotes: a value whose quote is not closed keeps it, and a quote cannot be sent.
        MalformedCase{"unclosed_quote.txt", Outcome::Refused, {}, "33"},
        MalformedCase{"equals_and_semicolons.txt", Outcome::Refused, {}, "33"},  // no comments after values
        MalformedCase{"truncated_in_value.txt", Outcome::Refused, {}, "3010"},
        MalformedCase{"truncated_in_key.txt", Outcome::Imported, {{33, "01"}, {3009, "308"}, {3010, ""}}},
        // Size: a value is read into its buffer, the key list into its own; a file far larger than a
        // setting is not read at all.
        MalformedCase{
            "one_megabyte_line.txt", Outcome::Imported, {{33, "01"}, {3001, kLongValue}, {5, "01"}}},
        MalformedCase{"ten_thousand_keys.txt", Outcome::Imported, {{3001, "123"}, {33, "00"}}},
        MalformedCase{"hundred_thousand_keys.txt", Outcome::TooLarge}),
    [](const auto& info) {
        std::string name = info.param.file;
        for (char& c : name) {
            c = (c == '.' || c == '-') ? '_' : c;
        }
        return name;
    });

}  // namespace
}  // namespace oxt
