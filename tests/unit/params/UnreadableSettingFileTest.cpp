/*
 * Checks that importing something that is not a readable setting file is refused with a status
 * naming the file and the reason, and leaves the store as it was. Each case builds its own object
 * in a fresh temporary folder under the name the dialog would pass: a folder, a pipe, a symbolic
 * link, or a file just past the byte or line limit. The store holds one value, and the test
 * expects that value still there and the store not marked loaded. It also expects an error box and
 * a non-zero system error for every case, the size refusals included.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "params/ParameterFile.h"
#include "platform/ProfileDocument.h"

// Open in the window and oxtctl's --in read a setting file through one import: what is no setting file
// is refused before it is read, named with the reason, and changes nothing.
namespace oxt {
namespace {

// A valid three-line setting, so that in the link and size cases the refusal comes from the file's
// shape and never from its values.
constexpr const char* kSetting = "[PARA]\r\n33=\"01\"\r\n3001=\"123\"\r\n";

void WriteWhole(const std::string& path, const std::string& text) {
    // Binary mode writes each "\r\n" byte for byte, so the byte and line counts in the limit cases
    // come out exact; trunc replaces anything already at the path.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The file is made and the reason computed per case through functions, so that one parameterized
// test covers objects of different kinds.
struct UnreadableCase {
    const char* name;
    const char* file;                              // the name chosen in the Open dialog
    std::function<void(const std::string&)> make;  // makes it at that path
    std::function<std::string()> reason;           // what the status names after the file
};

// Gives the tail of an open failure: ": ", the system's text for errnum, then "!", appended after
// "Unable to open script file [name]".
std::string OpenError(int errnum) {
    return std::string(": ") + std::strerror(errnum) + "!";
}

// One message covers both limits, so the byte and line cases expect the same text and differ only
// in the file name.
std::string TooLarge(const std::string& name) {
    return "Script file [" + name +
           "] refused: it has more than 1024 KiB or 16384 lines, far more than a whole setting!";
}

class UnreadableSettingFile : public testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableSettingFile, IsRefusedNamingTheReasonWithTheStoreUnchanged) {
    const UnreadableCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Only the last part, c.file, appears in the expected status; the temporary folder's path
    // never does.
    const std::string path = dir.path().toStdString() + "/" + c.file;
    c.make(path);
    ValueStore store;
    store.Set(33, "held");

    const FileReport report = ImportParameterFile(store, path, true);
    EXPECT_FALSE(report.ok);
    EXPECT_TRUE(report.errorBox);
    // Expected non-zero for every case, including the size refusals, whose status holds no system
    // text.
    EXPECT_NE(report.systemError, 0);
    EXPECT_EQ(report.status, c.reason()) << report.status;
    EXPECT_EQ(store.Get(33), "held");
    EXPECT_FALSE(store.loaded);
}

INSTANTIATE_TEST_SUITE_P(
    OpenRefuses, UnreadableSettingFile,
    testing::Values(
        UnreadableCase{"Folder", "settings", [](const std::string& p) { ::mkdir(p.c_str(), 0700); },
                       [] { return "Unable to open script file [settings]" + OpenError(EISDIR); }},
        UnreadableCase{"Pipe", "pipe.txt", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); },
                       [] {
                           // The pipe is refused with ProfileDocument's own code in place of a
                           // system errno.
                           return "Unable to open script file [pipe.txt]" +
                                  OpenError(ProfileDocument::kNotRegularFileError);
                       }},
        UnreadableCase{"LinkToASetting", "current.txt",
                       [](const std::string& p) {
                           // The link points to a valid setting, so only the link itself can cause
                           // the refusal.
                           WriteWhole(p + ".target", kSetting);
                           ::symlink((p + ".target").c_str(), p.c_str());
                       },
                       [] { return "Unable to open script file [current.txt]" + OpenError(ELOOP); }},
        UnreadableCase{"TwoHundredMegabytes", "big.txt",
                       [](const std::string& p) {
                           // truncate grows the file to 200 << 20 = 209715200 bytes, with the tail
                           // read back as zero bytes after the valid setting.
                           WriteWhole(p, kSetting);
                           ::truncate(p.c_str(), off_t{200} << 20);
                       },
                       [] { return TooLarge("big.txt"); }},
        UnreadableCase{"OneByteOverTheLimit", "over.txt",
                       [](const std::string& p) {
                           std::string text = kSetting;
                           // kSetting is 29 bytes; adding ';' and kMaxFileBytes - 29 'x' gives
                           // kMaxFileBytes + 1 bytes, one over the limit.
                           text += ";" + std::string(ProfileDocument::kMaxFileBytes - text.size(), 'x');
                           WriteWhole(p, text);
                       },
                       [] { return TooLarge("over.txt"); }},
        UnreadableCase{"OneLineOverTheLimit", "lines.txt",
                       [](const std::string& p) {
                           std::string text = kSetting;  // three lines, then empty ones up to one too many
                           // The loop runs for i = 3 to kMaxFileLines, adding kMaxFileLines - 2
                           // line ends to the 3 already there, so the file ends kMaxFileLines + 1
                           // lines.
                           for (std::size_t i = 3; i <= ProfileDocument::kMaxFileLines; ++i) {
                               text += "\r\n";
                           }
                           WriteWhole(p, text);
                       },
                       [] { return TooLarge("lines.txt"); }}),
    [](const testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace oxt
