/*
 * Checks that OutputFile::Write replaces a file's whole content with the permission bits asked
 * for, and that no other entry is left in the folder afterwards. When a write fails, the test
 * checks that the earlier content survives, that errno gives the reason, and that no temporary
 * file remains. Three failures are forced: a file size limit set in a forked child, a 64 KiB tmpfs
 * that has been filled, and that tmpfs remounted read-only. FullPath is checked to resolve
 * relative paths against the current folder.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "platform/OutputFile.h"

namespace oxt {
namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Lists entry names one level deep, not recursively, so a leftover temporary or backup file beside
// the target shows up as an extra name.
std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Keeps only the permission bits; if stat fails, the zero-initialised info gives 0.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST(OutputFile, ReplacesTheFileWholeWithTheAccessAsked) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.txt").toStdString();
    std::ofstream(path) << "old";
    // Fixes the umask so the expected modes hold on any machine: under umask 022 a shared file
    // comes out 0644, while a stricter umask would lower it. The old mask is restored after the
    // loop.
    const mode_t mask = ::umask(022);
    for (const auto& [access, mode] :
         {std::pair{FileAccess::kOwnerOnly, mode_t{0600}}, std::pair{FileAccess::kShared, mode_t{0644}}}) {
        for (SaveSync sync : {SaveSync::kFlush, SaveSync::kNoFlush}) {
            // The letter differs between the two access kinds, so each pass must visibly replace
            // what the pass before it wrote.
            const std::string text(70000, access == FileAccess::kShared ? 's' : 'o');
            ASSERT_TRUE(OutputFile::Write(path, text, access, sync)) << std::strerror(errno);
            EXPECT_EQ(ReadBytes(path), text);
            EXPECT_EQ(ModeOf(path), mode);
            // Only the target may remain, proving that a replacement file was renamed over it or
            // removed.
            EXPECT_EQ(Names(dir.path().toStdString()), std::set<std::string>{"out.txt"});
        }
    }
    ::umask(mask);
}

// The ways a file cannot be written, each with the reason the system gives.
struct Unwritable {
    const char* name;
    int error;
};

class OutputFileFailure : public testing::TestWithParam<Unwritable> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path().toStdString() + "/target";
        std::filesystem::create_directory(m_folder);
    }
    void TearDown() override {
        if (m_mounted) {
            ::umount2(m_folder.c_str(), MNT_DETACH);
        }
    }
    // A small file system of its own at the folder; false when this machine does not allow it.
    bool MountSmall() {
        // Mounting needs privilege. At 64 KiB the 200000-byte text can never fit, so FullDisk and
        // ReadOnlyFolder fail for the reason under test.
        m_mounted = ::mount("tmpfs", m_folder.c_str(), "tmpfs", 0, "size=64k") == 0;
        return m_mounted;
    }

    QTemporaryDir m_dir;
    std::string m_folder;
    bool m_mounted = false;
};

TEST_P(OutputFileFailure, KeepsThePreviousFileAndSaysWhy) {
    const Unwritable& c = GetParam();
    const std::string name = c.name;
    // The size limit is a process limit and needs no mount, so only that case runs without
    // privilege.
    if (name != "FileSizeLimit" && !MountSmall()) {
        GTEST_SKIP() << "cannot mount a small file system here";
    }
    const std::string path = m_folder + "/out.txt";
    std::ofstream(path) << "previous";
    const std::string text(200000, 'n');
    std::function<bool()> write = [&] { return OutputFile::Write(path, text); };
    if (name == "FullDisk") {
        std::ofstream filler(m_folder + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        // Writes 4 KiB blocks until a write or flush fails, which leaves the tmpfs with no free
        // space.
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    } else if (name == "ReadOnlyFolder") {
        // The remount comes after the previous file is written, so that file exists but the folder
        // cannot be changed.
        ASSERT_EQ(::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    }
    // Taken after setup, so the filler file counts as expected and only new entries fail the
    // check.
    const auto before = Names(m_folder);

    int error = 0;
    bool written = true;
    if (name == "FileSizeLimit") {
        // In a child of its own: the limit holds for the whole process.
        const pid_t child = ::fork();
        if (child == 0) {
            // With SIGXFSZ ignored, going past the limit makes the write fail with EFBIG instead
            // of killing the child.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit small{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &small);
            ::_exit(write() ? 0 : errno);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        error = WEXITSTATUS(status);
        written = error == 0;
    } else {
        written = write();
        // errno is read right after the write, before any other call can change it.
        error = errno;
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(error, c.error) << std::strerror(error);
    EXPECT_EQ(ReadBytes(path), "previous");
    EXPECT_EQ(Names(m_folder), before) << "no temporary file left behind";
}

INSTANTIATE_TEST_SUITE_P(OutputFile, OutputFileFailure,
                         testing::Values(Unwritable{"FileSizeLimit", EFBIG}, Unwritable{"FullDisk", ENOSPC},
                                         Unwritable{"ReadOnlyFolder", EROFS}),
                         [](const testing::TestParamInfo<Unwritable>& info) {
                             // The case name becomes the test name suffix, e.g.
                             // OutputFile/OutputFileFailure.KeepsThePreviousFileAndSaysWhy/FullDisk.
                             return std::string(info.param.name);
                         });

TEST(OutputFile, FullPathIsAbsoluteFromTheCurrentFolder) {
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(OutputFile::FullPath("report.csv"), here + "/report.csv");
    // "." and ".." are folded away, so "./a/../report.csv" resolves to the same path as
    // "report.csv".
    EXPECT_EQ(OutputFile::FullPath("./a/../report.csv"), here + "/report.csv");
    EXPECT_EQ(OutputFile::FullPath("/tmp/x/report.csv"), "/tmp/x/report.csv");
}

}  // namespace
}  // namespace oxt
