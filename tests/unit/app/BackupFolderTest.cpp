/*
 * Exercises BackupFolder, which keeps a terminal's settings as text files named from port,
 * firmware and time. FileName builds such a name and ParseName splits it back, turning away files
 * of other shapes. Save writes into the folder with owner-only permissions and never over an
 * earlier file, and List shows what remains after the folder is cut to kKeep. A fixed time keeps
 * every expected name exact.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/BackupFolder.h"
#include "platform/PortNames.h"
#include "platform/ProfileDocument.h"

namespace oxt {
namespace {

using namespace std::chrono;

constexpr sys_seconds kTime = sys_days(year(2026) / 12 / 13) + hours(14) + minutes(15) + seconds(2);

// Underscores and spaces in the firmware become dashes, so an underscore keeps separating port,
// firmware and time: "B02.13_07 x" is written as "B02.13-07-x". A "-2" after the time still
// parses. A name without firmware, with month 13, or not ending in .txt does not parse.
TEST(BackupFolder, TheNameCarriesPortFirmwareAndTimeAndReadsBack) {
    const std::string name = BackupFolder::FileName("/dev/pts/3", "B02.13_07 x", kTime);
    EXPECT_EQ(name, FilePrefix("/dev/pts/3") + "_B02.13-07-x_20261213-141502.txt");
    const auto entry = BackupFolder::ParseName(name);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->portPrefix, FilePrefix("/dev/pts/3"));
    EXPECT_EQ(entry->firmware, "B02.13-07-x");
    EXPECT_EQ(entry->time, kTime);
    EXPECT_TRUE(BackupFolder::ParseName("ttyUSB0_B02.13.07_20261213-141502-2.txt"));
    for (const char* other : {"notes.txt", "ttyUSB0_20261213-141502.txt", "ttyUSB0_B02_20261313-141502.txt",
                              "ttyUSB0_B02_20261213-141502.bak"}) {
        EXPECT_FALSE(BackupFolder::ParseName(other)) << other;
    }
}

// Two saves in the same second get different paths, so the second never replaces the first. The
// new folder is mode 0700 and each file 0600, and the saved value reads back through
// ProfileDocument.
TEST(BackupFolder, SavesOwnerOnlyIntoANewOwnerOnlyFolderNeverOverAnEarlierOne) {
    QTemporaryDir root;
    const std::string folder = root.path().toStdString() + "/backups";
    ProfileDocument setting;
    setting.Parse("[PARA]\n9630=\"5551234\"\n");
    const auto first = BackupFolder(folder).Save(setting, "ttyUSB0", "B02.13.07", kTime);
    const auto second = BackupFolder(folder).Save(setting, "ttyUSB0", "B02.13.07", kTime);
    ASSERT_TRUE(first.ok && second.ok) << second.error;
    EXPECT_NE(first.path, second.path);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(first.path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ProfileDocument back;
    ASSERT_TRUE(back.Load(second.path));
    EXPECT_EQ(back.GetString("PARA", "9630"), "5551234");
}

// 103 saves one minute apart, spread over three port prefixes, leave kKeep entries, so pruning is
// not per port. Minutes 0 to 2 are dropped, and List orders the rest oldest first, from minute 3
// to minute 102. notes.txt does not parse as a backup name and is left in place.
TEST(BackupFolder, KeepsTheNewestHundredAndLeavesOtherFilesAlone) {
    QTemporaryDir root;
    const std::string folder = root.path().toStdString();
    ProfileDocument setting;
    setting.Parse("[PARA]\n33=\"01\"\n");
    ASSERT_TRUE(setting.Save(folder + "/notes.txt"));
    for (int i = 0; i < 103; ++i) {
        const auto saved =
            BackupFolder(folder).Save(setting, "ttyUSB" + std::to_string(i % 3), "B02", kTime + minutes(i));
        ASSERT_TRUE(saved.ok) << saved.error;
    }
    const std::vector<BackupEntry> kept = BackupFolder(folder).List();
    ASSERT_EQ(kept.size(), BackupFolder::kKeep);
    EXPECT_EQ(kept.front().time, kTime + minutes(3));
    EXPECT_EQ(kept.back().time, kTime + minutes(102));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(folder + "/notes.txt")));
}

// Even when the folder cannot be created, Save returns the path it meant to write, with ok false
// and a non-empty error text.
TEST(BackupFolder, AFolderThatCannotBeMadeIsAnErrorNamingTheFile) {
    ProfileDocument setting;
    const auto saved = BackupFolder("/proc/no/such").Save(setting, "ttyUSB0", "B02", kTime);
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.path, "/proc/no/such/ttyUSB0_B02_20261213-141502.txt");
    EXPECT_FALSE(saved.error.empty());
}

}  // namespace
}  // namespace oxt
