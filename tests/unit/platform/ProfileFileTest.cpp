/*
 * Tests ProfileFile, which stores keyed string values in named sections of a text file, and
 * DeleteParameterFile, which removes such a file. Every case works inside a QTemporaryDir, so it
 * starts with nothing on disk and leaves nothing behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <fstream>

#include "platform/ProfileFile.h"

namespace oxt {
namespace {

// access with F_OK checks only that the path exists, not whether it can be read.
bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

TEST(ProfileFile, OneShotCallsCreateReadAndExtendTheFile) {
    QTemporaryDir dir;
    ProfileFile file(dir.filePath("COM3ParaFile.txt").toStdString());
    // Before any write the file is absent, so the read returns the given default and GetKeys
    // reports false.
    EXPECT_EQ(file.GetString("PARA", "32", "none"), "none");
    std::vector<std::string> keys;
    EXPECT_FALSE(file.GetKeys("PARA", keys));

    ASSERT_TRUE(file.WriteString("PARA", "16207", "\"01\""));
    ASSERT_TRUE(file.WriteString("PARA", "16550", "\"4321\""));
    // Section names match without regard to case, so this replaces the value written under "PARA".
    // The surrounding quotes are stripped on read, so "\"00\"" reads back as 00.
    ASSERT_TRUE(file.WriteString("para", "16207", "\"00\""));
    EXPECT_EQ(file.GetString("PARA", "16207"), "00");
    EXPECT_TRUE(file.GetKeys("PARA", keys));
    // Rewriting 16207 leaves a single entry for it, so exactly two keys remain.
    EXPECT_EQ(keys, (std::vector<std::string>{"16207", "16550"}));

    struct stat info {};
    ASSERT_EQ(::stat(file.Path().c_str(), &info), 0);
    // The created file must be readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(DeleteParameterFile, DeletesPresentFilesAndCountsAbsentOnesAsDeleted) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("config.txt").toStdString();
    // A path that does not exist counts as already deleted.
    EXPECT_TRUE(DeleteParameterFile(path));

    std::ofstream(path) << "[PARA]\r\n";
    EXPECT_TRUE(DeleteParameterFile(path));
    EXPECT_FALSE(Exists(path));

    std::ofstream(path) << "[PARA]\r\n";
    // Unlinking depends on the directory's permissions, so the file's own read-only mode does not
    // stop it.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);  // a read-only file goes too
    EXPECT_TRUE(DeleteParameterFile(path));
    EXPECT_FALSE(Exists(path));
}

TEST(DeleteParameterFile, FailsWhenTheFileStaysThere) {
    // Root ignores the directory's missing write bit, so the file would be removed and the
    // expectation below would fail.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind the superuser";
    }
    QTemporaryDir dir;
    const std::string path = dir.filePath("config.txt").toStdString();
    std::ofstream(path) << "[PARA]\r\n";
    // Without write permission on the directory the unlink fails, and the file stays.
    ASSERT_EQ(::chmod(dir.path().toStdString().c_str(), 0555), 0);
    EXPECT_FALSE(DeleteParameterFile(path));
    EXPECT_TRUE(Exists(path));
    ::chmod(dir.path().toStdString().c_str(), 0755);
}

TEST(DeleteParameterFile, FailsForWhatIsNoFile) {
    QTemporaryDir dir;
    // A directory is not a file, so the call reports failure.
    EXPECT_FALSE(DeleteParameterFile(dir.path().toStdString()));
}

}  // namespace
}  // namespace oxt
