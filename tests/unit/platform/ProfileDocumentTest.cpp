/*
 * Tests ProfileDocument, a section and key store in INI form. Parse accepts any line ending, a
 * byte order mark, comments and names in any case. GetString trims blanks, then removes one
 * enclosing pair of double quotes and cuts the value to a fixed buffer. GetKeys lists a section's
 * keys in file order, up to a buffer limit. WriteString rewrites lines in place, appends keys to
 * their section, adds new sections at the end, and refuses text that would not read back. ToText,
 * Load and Save keep unchanged CRLF text byte for byte, write owner-only files, and leave the
 * previous file in place when a save fails.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ProfileDocument.h"

namespace oxt {
namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Golden files are found through the OXT_SOURCE_DIR path, so the tests do not depend on the
// current folder.
std::string DataFile(const char* name) {
    return std::string(OXT_SOURCE_DIR) + "/tests/data/profile/" + name;
}

// Wraps GetKeys, which fills an out parameter, so results can be compared directly.
std::vector<std::string> Keys(const ProfileDocument& document, std::string_view section) {
    std::vector<std::string> keys;
    document.GetKeys(section, keys);
    return keys;
}

TEST(ProfileDocumentRead, FindsValuesInFilesOfEveryLayout) {
    struct Case {
        const char* layout;
        std::string text;
    } cases[] = {
        {"CR LF, as the platform writes", "[PARA]\r\n33=\"01\"\r\n3001=\"555\"\r\n"},
        {"LF only", "[PARA]\n33=\"01\"\n3001=\"555\"\n"},
        {"CR only", "[PARA]\r33=\"01\"\r3001=\"555\""},
        {"byte order mark", "\xEF\xBB\xBF[PARA]\r\n33=\"01\"\r\n3001=\"555\"\r\n"},
        {"blank lines and comments",
         "; saved config\r\n\r\n[PARA]\r\n\r\n; flags\r\n33=\"01\"\r\n\r\n3001=\"555\"\r\n\r\n"},
        {"other case and blanks", "  [para]  \r\n  33  =  \"01\"  \r\n\t3001=\"555\"\t\r\n"},
        {"other sections around it",
         "[X]\r\n33=\"no\"\r\n[PARA]\r\n33=\"01\"\r\n3001=\"555\"\r\n[Y]\r\n3001=\"no\"\r\n"},
        {"first of two equal keys wins", "[PARA]\r\n33=\"01\"\r\n33=\"02\"\r\n3001=\"555\"\r\n"},
    };
    // Every layout holds the same two keys, so the same three lookups must succeed for each.
    // "Para" shows that section names match regardless of case, and key 35 shows the default
    // returned for an absent key.
    for (const Case& c : cases) {
        ProfileDocument document;
        document.Parse(c.text);
        EXPECT_EQ(document.GetString("PARA", "33"), "01") << c.layout;
        EXPECT_EQ(document.GetString("Para", "3001"), "555") << c.layout;
        EXPECT_EQ(document.GetString("PARA", "35", "dflt"), "dflt") << c.layout;
    }
}

// Trimming comes before unquoting: blanks outside the quotes go, blanks inside stay. Only one pair
// is removed, and only when the value both starts and ends with a quote. A lone quote is kept,
// since one character cannot be both ends. A line is split at its first '=', and ';' after it is
// part of the value.
TEST(ProfileDocumentRead, StripsBlanksThenOneEnclosingPairOfDoubleQuotes) {
    struct Case {
        const char* line;
        const char* value;
    } cases[] = {
        {"k=plain", "plain"},
        {"k=   padded   ", "padded"},
        {"k=\"  kept blanks  \"", "  kept blanks  "},
        {"k=  \"x\"  ", "x"},
        {"k=\"\"", ""},
        {"k=", ""},
        {"k=\"", "\""},
        {"k=\"open", "\"open"},
        {"k=close\"", "close\""},
        {"k=\"\"twice\"\"", "\"twice\""},
        {"k='single'", "'single'"},
        {"k=\"1234\",\"5678\"", "1234\",\"5678"},  // the two-part PIN change value
        {"k=\"1,3,\"55860\",129\"", "1,3,\"55860\",129"},
        {"k=a=b", "a=b"},
        {"k=;not a comment", ";not a comment"},
    };
    for (const Case& c : cases) {
        ProfileDocument document;
        document.Parse(std::string("[S]\r\n") + c.line + "\r\n");
        // The key is written "k" but read as "K", so key lookup ignores case.
        EXPECT_EQ(document.GetString("S", "K"), c.value) << c.line;
    }
}

TEST(ProfileDocumentRead, AbsentSectionsAndKeysReadAsTheDefault) {
    ProfileDocument document;
    // A line without '=' and a line starting with ';' both give no key, so S exists but has no
    // keys.
    document.Parse("; only a comment\r\n[S]\r\nline without equals sign\r\n;k=commented\r\n");
    EXPECT_EQ(document.GetString("S", "k", "d"), "d");
    EXPECT_EQ(document.GetString("S", "line without equals sign", "d"), "d");
    EXPECT_EQ(document.GetString("T", "k", "d"), "d");
    EXPECT_EQ(document.GetString("S", "k"), "");
    EXPECT_TRUE(Keys(document, "S").empty());
    // GetKeys clears the output before answering, even when the section is absent and it returns
    // false.
    std::vector<std::string> keys{"stale"};
    EXPECT_FALSE(document.GetKeys("T", keys));
    EXPECT_TRUE(keys.empty());
}

TEST(ProfileDocumentRead, ListsKeysInFileOrderSkippingCommentsAndBlankLines) {
    ProfileDocument document;
    document.Parse(
        "[PARA]\r\n16547=\"CLEAR\"\r\n; c\r\n\r\nText\r\n17000=\"1\"\r\n  Mixed = "
        "x\r\n17002=\"\"\r\n[ATCMD]\r\nA=1\r\n");
    // "Text" has no '=' and is skipped. "  Mixed = x" is listed trimmed, and 17002 with an empty
    // value is still listed. Keys from ATCMD stay out of PARA's list.
    EXPECT_EQ(Keys(document, "para"), (std::vector<std::string>{"16547", "17000", "Mixed", "17002"}));
}

TEST(ProfileDocumentRead, ValuesAreCutToTheValueBuffer) {
    const std::string longValue(3000, 'x');
    ProfileDocument document;
    // "u" ends in a two-byte character that falls across the value limit.
    document.Parse("[S]\r\nk=\"" + longValue + "\"\r\nu=" + std::string(2046, 'a') + "\xC3\xA9" + "\r\n");
    // One byte of the value buffer is kept for the closing zero.
    EXPECT_EQ(document.GetString("S", "k"), std::string(ProfileDocument::kValueBufferSize - 1, 'x'));
    // A two-byte character across the limit is dropped whole rather than cut in half.
    EXPECT_EQ(document.GetString("S", "u"), std::string(2046, 'a'));
}

TEST(ProfileDocumentRead, KeyListsAreCutToTheKeyListBuffer) {
    // Each 9-character key takes 10 bytes; the list's closing zero takes one more.
    std::string text = "[S]\r\n";
    for (int i = 0; i < 2000; ++i) {
        // Adding 100000000 makes every key exactly nine digits long.
        text += std::to_string(100000000 + i) + "=v\r\n";
    }
    ProfileDocument document;
    document.Parse(text);
    const std::vector<std::string> keys = Keys(document, "S");
    // 1638 keys of 10 bytes fill 16380 bytes. The cut key "10" and its zero take 3 more, and the
    // list's closing zero brings the total to 16384.
    ASSERT_EQ(keys.size(), 1639u);  // 1638 whole keys fill 16380 bytes; the next one is cut
    EXPECT_EQ(keys[1637], "100001637");
    EXPECT_EQ(keys[1638], "10");
}

TEST(ProfileDocumentWrite, RewritesInPlaceAppendsToTheSectionAndAddsSectionsAtTheEnd) {
    ProfileDocument document;
    document.Parse("[A]\r\nx=\"1\"\r\ny=\"2\"\r\n\r\n[B]\r\nz=\"3\"\r\n");
    // Section and key match regardless of case, but the file's own "[A]" and "x" spelling is kept.
    EXPECT_TRUE(document.WriteString("a", "X", "\"10\""));   // keeps the line and the file's spelling
    EXPECT_TRUE(document.WriteString("A", "new", "\"4\""));  // before the blank line ending the section
    // A new section goes at the end of the text; the second write to C/w replaces the first
    // instead of adding a line.
    EXPECT_TRUE(document.WriteString("C", "w", "\"5\""));
    EXPECT_TRUE(document.WriteString("C", "w", "\"6\""));
    EXPECT_EQ(document.ToText(),
              "[A]\r\nx=\"10\"\r\ny=\"2\"\r\nnew=\"4\"\r\n\r\n[B]\r\nz=\"3\"\r\n[C]\r\nw=\"6\"\r\n");
    EXPECT_EQ(document.GetString("A", "x"), "10");
    EXPECT_EQ(document.GetString("C", "W"), "6");
}

TEST(ProfileDocumentWrite, KeepsTheOrderOfFirstWriting) {
    ProfileDocument document;
    // Writing 33 and 5 again replaces their values without moving them.
    for (const char* key : {"33", "5", "35", "33", "3000", "5"}) {
        document.WriteString("PARA", key, "\"v\"");
    }
    document.WriteString("ATCMD", "AT+CCWA", "\"1,1\"");
    // A key for PARA written after ATCMD exists still goes into PARA, before the ATCMD header.
    document.WriteString("PARA", "16207", "\"00\"");
    EXPECT_EQ(document.ToText(),
              "[PARA]\r\n33=\"v\"\r\n5=\"v\"\r\n35=\"v\"\r\n3000=\"v\"\r\n16207=\"00\"\r\n"
              "[ATCMD]\r\nAT+CCWA=\"1,1\"\r\n");
}

TEST(ProfileDocumentWrite, RefusesNamesAndValuesThatWouldBreakTheLines) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"", "k", "v"},    {"S", "", "v"},         {"S]", "k", "v"},     {"S\n", "k", "v"},
        {"S", "k=1", "v"}, {"S", ";k", "v"},       {"S", "[k", "v"},     {"S", " k", "v"},
        {"S", "k\r", "v"}, {"S", "k", "v\r\nx=1"}, {"S", "k", "v\n[T]"},
    };
    // Each case would add a line, split one, or give a header or key that reads back differently,
    // so the write is refused and the document stays as it was.
    for (const Case& c : cases) {
        ProfileDocument document;
        document.Parse("[S]\r\nk=\"old\"\r\n");
        EXPECT_FALSE(document.WriteString(c.section, c.key, c.value)) << c.section << "/" << c.key;
        EXPECT_EQ(document.ToText(), "[S]\r\nk=\"old\"\r\n");
    }
}

// The header line is read with the blanks around its name trimmed, so a section written under such a
// name was found in memory but lost once the file was saved and read again.
TEST(ProfileDocumentWrite, RefusesSectionNamesThatWouldNotReadBackFromTheFile) {
    // Each of these names would read back as a different name, or as none, after a save and a
    // fresh parse.
    for (const char* section : {" S", "S ", "\tPARA", " ", "ATCMD\x1a"}) {
        ProfileDocument document;
        document.Parse("[S]\r\nk=\"old\"\r\n");
        EXPECT_FALSE(document.WriteString(section, "k", "\"new\"")) << "[" << section << "]";
        EXPECT_EQ(document.ToText(), "[S]\r\nk=\"old\"\r\n");
    }
    ProfileDocument document;
    // A blank inside the name survives the save and the fresh parse, so it is allowed.
    ASSERT_TRUE(document.WriteString("S T", "k", "\"v\""));
    ProfileDocument reread;
    reread.Parse(document.ToText());
    EXPECT_EQ(reread.GetString("S T", "k"), "v");
}

TEST(ProfileDocumentFile, GoldenRoundTripOfAHandEditedFile) {
    ProfileDocument document;
    ASSERT_TRUE(document.Load(DataFile("operator_edited.ini")));
    EXPECT_EQ(document.GetString("PARA", "5"), "00");
    EXPECT_EQ(document.GetString("PARA", "3001"), "  5551234  ");
    EXPECT_EQ(document.GetString("PARA", "16548"), "1234\",\"5678");
    EXPECT_EQ(document.GetString("PARA", "9500"), "unquoted value");
    EXPECT_EQ(document.GetString("ATCMD", "AT+CCFC1"), "1,3,\"55860\",129");
    // Listed in file order, including keys whose values are unquoted or have inner quotes.
    EXPECT_EQ(Keys(document, "PARA"), (std::vector<std::string>{"33", "5", "3001", "16548", "9500"}));

    document.WriteString("PARA", "33", "\"00\"");
    document.WriteString("PARA", "7001", "\"8955\"");
    document.WriteString("ATCMD", "AT+CCWA", "\"0,0,7\"");
    document.WriteString("EXTRA", "key", "\"v\"");
    // The expected file holds the in-place edit, the appended keys and the new EXTRA section, with
    // the hand-written comments and spacing kept.
    EXPECT_EQ(document.ToText(), ReadBytes(DataFile("operator_edited.expected.ini")));
}

TEST(ProfileDocumentFile, UnchangedFilesWithCrLfSaveByteForByte) {
    const std::string text = ReadBytes(DataFile("operator_edited.expected.ini"));
    ProfileDocument document;
    document.Parse(text);
    // ToText must give back comments, blank lines and quoting exactly as parsed.
    EXPECT_EQ(document.ToText(), text);
}

TEST(ProfileDocumentFile, SavesCrLfFilesReadableByTheOwnerOnly) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("COM1ParaFile.txt").toStdString();
    ProfileDocument document;
    // Loading a file that does not exist succeeds and gives an empty document.
    ASSERT_TRUE(document.Load(path));  // absent: an empty document
    document.WriteString("PARA", "32", "\"123456\"");
    ASSERT_TRUE(document.Save(path));
    EXPECT_EQ(ReadBytes(path), "[PARA]\r\n32=\"123456\"\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    ProfileDocument reread;
    ASSERT_TRUE(reread.Load(path));
    EXPECT_EQ(reread.GetString("para", "32"), "123456");
    // Exactly one entry in the folder, so no temporary file was left after saving.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()), {}), 1);
}

TEST(ProfileDocumentFile, AFailedSaveKeepsThePreviousFileAndLeavesNoTemporaryFile) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("config.txt").toStdString();
    WriteBytes(path, "[PARA]\r\n33=\"01\"\r\n");
    ProfileDocument document;
    // The 100000-byte value is far larger than the 4096-byte limit set below.
    document.WriteString("PARA", "33", "\"" + std::string(100000, '0') + "\"");

    // A file size limit makes the write of the new content fail half way.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool saved_ok = document.Save(path);
    ::setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(ReadBytes(path), "[PARA]\r\n33=\"01\"\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()), {}), 1);
}

TEST(ProfileDocumentFile, AnUnreadableFileLoadsAsEmptyAndReportsIt) {
    QTemporaryDir dir;
    ProfileDocument document;
    document.Parse("[S]\r\nk=v\r\n");
    // A folder fails to load, and the earlier content is discarded rather than kept.
    EXPECT_FALSE(document.Load(dir.path().toStdString()));  // a folder cannot be read as a file
    EXPECT_EQ(document.ToText(), "");
}

}  // namespace
}  // namespace oxt
