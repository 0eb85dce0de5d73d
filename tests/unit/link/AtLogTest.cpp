/*
 * Tests of AtLog, which appends dated lines of sent and received AT traffic and notes to a
 * per-port file in a given folder. The fixture makes a temporary folder and fixes the clock, so
 * every line begins with the same date and time. The tests cover how line ends are written and how
 * secrets are masked, and that empty text writes nothing. They check that the file is the owner's
 * alone and that a new port name starts a new file. They also check that two threads leave whole
 * lines, that rotation to a .1 file keeps the size bound, and that a write failure is told once.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "link/AtLog.h"

namespace oxt {
namespace {

namespace fs = std::filesystem;

// tm_isdst of -1 lets mktime decide on daylight saving itself, so the logged hour equals the hour
// given.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class AtLogFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place and creates the folder, so the buffer must be writable
        // and afterwards holds the folder path.
        char pattern[] = "/tmp/oxt-atlog-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        // The clock lambda returns the fixture's fixed time on every call, which lets the expected
        // lines be spelled out in full.
        log = std::make_unique<AtLog>(dir.string(), [this] { return now; });
        log->SetPortName("COM3");
    }
    void TearDown() override { fs::remove_all(dir); }

    // The file defaults to the port name followed by AtLog.txt.
    std::string Contents(const std::string& file = "COM3AtLog.txt") const { return ReadFile(dir / file); }

    fs::path dir;
    const std::time_t now = LocalTime(2013, 5, 14, 9, 30, 2);
    std::unique_ptr<AtLog> log;
};

struct EntryCase {
    const char* name;
    bool note;
    bool received;
    const char* text;
    const char* line;
};

class AtLogEntries : public AtLogFile, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(AtLogEntries, OneLineWithDateTimeTagAndCrLf) {
    const EntryCase& c = GetParam();
    log->SetPortName("COM3");
    if (c.note) {
        log->LogNote(c.text);
    } else {
        log->LogTraffic(c.text, c.received);
    }
    EXPECT_EQ(Contents(), c.line);
}

// Only one trailing CR is dropped, so "AT\r\r" keeps the other. Each LF becomes CR LF, so a note
// with two trailing LFs ends in three CR LFs. A secret value becomes four stars.
INSTANTIATE_TEST_SUITE_P(
    Entries, AtLogEntries,
    ::testing::Values(
        // A command's own CR is dropped: the line ends with the logger's CR LF and nothing before it.
        EntryCase{"SentRead", false, false, "AT+RPAR=1000\r", "05/14/2013 09:30:02 Send: AT+RPAR=1000\r\n"},
        EntryCase{"Received", false, true, "+RPAR:   12", "05/14/2013 09:30:02 Recv: +RPAR:   12\r\n"},
        EntryCase{"OnlyOneCrRemoved", false, false, "AT\r\r", "05/14/2013 09:30:02 Send: AT\r\r\n"},
        EntryCase{"LoneLfInALine", false, true, "a\nb", "05/14/2013 09:30:02 Recv: a\r\nb\r\n"},
        EntryCase{"NoteWithBlankLines", true, false, "comm closed after writing\n\n",
                  "05/14/2013 09:30:02 comm closed after writing\r\n\r\n\r\n"},
        EntryCase{"SecretMasked", false, false, "AT+WPAR=9996,\"1234\"\r",
                  "05/14/2013 09:30:02 Send: AT+WPAR=9996,\"****\"\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// With nothing to write, the file is not even created.
TEST_F(AtLogFile, AnEmptyTextWritesNothing) {
    log->LogTraffic("", true);
    log->LogTraffic("", false);
    log->LogNote("");
    EXPECT_FALSE(fs::exists(dir / "COM3AtLog.txt"));
}

TEST_F(AtLogFile, EntriesAppendAndTheFileIsTheOwnersOnly) {
    log->LogTraffic("AT\r", false);
    log->LogTraffic("OK", true);
    EXPECT_EQ(Contents(), "05/14/2013 09:30:02 Send: AT\r\n05/14/2013 09:30:02 Recv: OK\r\n");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "COM3AtLog.txt").c_str(), &st), 0);
    // Only the owner may read or write the log.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AtLogFile, ANewPortNameStartsANewFileAndKeepsTheOld) {
    log->SetPortName("COM3");
    log->LogNote("comm activated for reading");
    log->SetPortName("/dev/pts/3");
    log->LogNote("comm activated for reading");
    EXPECT_EQ(Contents("COM3AtLog.txt"), "05/14/2013 09:30:02 comm activated for reading\r\n");
    // A slash in the port name is written as _2F, its hex code after an underscore, so each port
    // gets a flat file name in the folder.
    EXPECT_EQ(Contents("_2Fdev_2Fpts_2F3AtLog.txt"), "05/14/2013 09:30:02 comm activated for reading\r\n");
}

TEST(AtLog, WithoutAFolderTheLogIsInTheCurrentFolder) {
    // Without a folder, the path is a bare file name, relative to the current folder.
    AtLog log;
    log.SetPortName("/dev/ttyUSB0");
    EXPECT_EQ(log.FilePath(), "_2Fdev_2FttyUSB0AtLog.txt");
}

TEST_F(AtLogFile, EntriesFromTwoThreadsStayWholeLines) {
    constexpr int kEntries = 1000;
    // Each thread numbers its own entries from 0. TA sends and TB receives, so the direction of a
    // line also tells which thread wrote it.
    auto writer = [&](const char* name, bool received) {
        for (int i = 0; i < kEntries; ++i) {
            log->LogTraffic(std::string(name) + " " + std::to_string(i) + "\r", received);
        }
    };
    std::thread a(writer, "TA", false);
    std::thread b(writer, "TB", true);
    a.join();
    b.join();

    const std::string text = Contents();
    const std::regex line(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d (Send|Recv): (TA|TB) (\d+))");
    int next[2] = {0, 0};
    int lines = 0;
    std::size_t pos = 0;
    // Walks the file one CR LF at a time. A line torn by the other thread fails the regex, and a
    // missing line end fails the find.
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos) << "a line without its CR LF";
        const std::string entry = text.substr(pos, end - pos);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(entry, m, line)) << entry;
        const int who = m[2] == "TA" ? 0 : 1;
        EXPECT_EQ(m[1], who == 0 ? "Send" : "Recv");
        // The two threads may interleave freely, but each thread's entries must keep the order it
        // wrote them.
        EXPECT_EQ(std::stoi(m[3]), next[who]++) << "each thread's entries in its own order";
        ++lines;
        pos = end + 2;
    }
    EXPECT_EQ(lines, 2 * kEntries);
}

TEST_F(AtLogFile, ASoakOfManyEntriesKeepsTheNewestWithinTheBound) {
    // 4 KiB instead of 8 MiB: the same rotation after a few dozen entries instead of a hundred thousand.
    constexpr std::uintmax_t kLimit = 4096;
    constexpr int kEntries = 5000;
    // The third argument is the size bound in bytes.
    AtLog bounded(
        dir.string(), [this] { return now; }, kLimit);
    bounded.SetPortName("COM3");
    for (int i = 0; i < kEntries; ++i) {
        bounded.LogTraffic("AT+RPAR=" + std::to_string(i) + "\r", false);
        // The current file must stay within the bound after every single entry, not just at the
        // end.
        ASSERT_LE(fs::file_size(dir / "COM3AtLog.txt"), kLimit) << "after entry " << i;
    }
    const std::string current = Contents();
    const std::string older = Contents("COM3AtLog.txt.1");
    EXPECT_LE(older.size(), kLimit);
    // The newest entry ends the current file and the older half ends where the current one begins.
    const std::string last = "Send: AT+RPAR=" + std::to_string(kEntries - 1) + "\r\n";
    EXPECT_TRUE(current.ends_with(last)) << current.substr(current.size() - 60);
    const std::regex number(R"(AT\+RPAR=(\d+)\r\n)");
    auto numbers = [&](const std::string& text) {
        std::vector<int> found;
        for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it) {
            found.push_back(std::stoi((*it)[1]));
        }
        return found;
    };
    const std::vector<int> a = numbers(older);
    const std::vector<int> b = numbers(current);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    // The older file's last number plus one must be the current file's first, so rotation dropped
    // no entry.
    EXPECT_EQ(a.back() + 1, b.front()) << "no entry lost between the two halves";
    // Whole entries only, and together at least one limit's worth of the newest.
    EXPECT_GE(older.size() + current.size(), kLimit);
    // Only the current file and its .1 exist; no earlier rotation is kept.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "two files only";
    // Rotating is not a failure, so nothing is pending.
    EXPECT_FALSE(bounded.TakeFailure().has_value());
}

TEST_F(AtLogFile, ALogThatCannotBeWrittenIsToldOnceWithItsPathAndReason) {
    // A folder in the log's place: every entry fails the same way.
    fs::create_directory(dir / "COM3AtLog.txt");
    log->LogNote("first");
    log->LogNote("second");
    // TakeFailure hands over the pending failure and clears it.
    const auto failure = log->TakeFailure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->path, (dir / "COM3AtLog.txt").string());
    EXPECT_EQ(failure->error, EISDIR);
    log->LogNote("third");
    // A failure repeated with no successful write in between is not told again.
    EXPECT_FALSE(log->TakeFailure().has_value()) << "told once";

    // Written again, a later failure is told again.
    fs::remove(dir / "COM3AtLog.txt");
    // The folder is gone, so this write succeeds and resets the told state, and nothing is
    // pending.
    log->LogNote("fourth");
    EXPECT_FALSE(log->TakeFailure().has_value());
    fs::remove(dir / "COM3AtLog.txt");
    fs::create_directory(dir / "COM3AtLog.txt");
    log->LogNote("fifth");
    // After a success, the next failure is told again.
    EXPECT_TRUE(log->TakeFailure().has_value());
}

struct MaskCase {
    const char* command;
    const char* logged;
};

class MaskSecretsCases : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskSecretsCases, PasswordAndPinValuesBecomeStars) {
    EXPECT_EQ(MaskSecrets(GetParam().command), GetParam().logged);
}

// Keys 9996, 1, 32, 16548, 16553 and 6002 are masked, in lower-case commands too. Every quoted
// value after the key becomes four stars whatever its length, and an unquoted value becomes bare
// stars. Reads and other keys stay as sent.
INSTANTIATE_TEST_SUITE_P(
    Commands, MaskSecretsCases,
    ::testing::Values(MaskCase{"AT+WPAR=9996,\"1234\"\r", "AT+WPAR=9996,\"****\"\r"},
                      MaskCase{"at+wpar=9996,\"1234\"\r", "at+wpar=9996,\"****\"\r"},
                      MaskCase{"AT+WPAR=1,\"1234\",\"98765\",\"98765\"\r",
                               "AT+WPAR=1,\"****\",\"****\",\"****\"\r"},
                      MaskCase{"AT+WPAR=32,\"5555\"\r", "AT+WPAR=32,\"****\"\r"},
                      MaskCase{"AT+WPAR=16548,\"\"1111\",\"2222\"\"\r", "AT+WPAR=16548,\"****\",\"****\"\r"},
                      MaskCase{"AT+WPAR=16553,\"7391\"\r", "AT+WPAR=16553,\"****\"\r"},
                      MaskCase{"AT+WPAR=6002,1234", "AT+WPAR=6002,****"},
                      // Not secret: left as sent.
                      MaskCase{"AT+WPAR=1000,\"5\"\r", "AT+WPAR=1000,\"5\"\r"},
                      MaskCase{"AT+WPAR=9999\r", "AT+WPAR=9999\r"}, MaskCase{"AT+RPAR=32\r", "AT+RPAR=32\r"},
                      MaskCase{"AT+WPAR=10,\"1\"\r", "AT+WPAR=10,\"1\"\r"},
                      MaskCase{"AT+CCWA=1,2\r", "AT+CCWA=1,2\r"}));

}  // namespace
}  // namespace oxt
