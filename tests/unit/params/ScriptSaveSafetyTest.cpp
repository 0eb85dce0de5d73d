#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "params/ParameterFile.h"
#include "support/OtherProcess.h"
#include "support/ParameterFileEntries.h"
#include "support/SaveVersions.h"

extern char** environ;

namespace oxt {
namespace {

namespace fs = std::filesystem;
using test::FileText;
using test::SaveVersionText;

// oxt-save-helper running with its stdout on a pipe that this test reads.
class SaveHelper {
  public:
    explicit SaveHelper(std::vector<std::string> args) {
        args.insert(args.begin(), OXT_SAVE_HELPER_PATH);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
        }
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_output = fds[0];
    }
    ~SaveHelper() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            Wait();
        }
        if (m_output >= 0) {
            ::close(m_output);
        }
    }
    SaveHelper(const SaveHelper&) = delete;
    SaveHelper& operator=(const SaveHelper&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // Blocks until the helper has written `count` bytes or ended; returns what it wrote.
    std::string Read(std::size_t count) {
        std::string text;
        char buffer[256];
        while (text.size() < count) {
            const ssize_t n = ::read(m_output, buffer, std::min(sizeof buffer, count - text.size()));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }
    // Everything up to the end of its output.
    std::string ReadAll() { return Read(static_cast<std::size_t>(-1) / 2); }

    // Reaps the helper; its wait status.
    int Wait() {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        return status;
    }

  private:
    pid_t m_pid = -1;
    int m_output = -1;
};

std::vector<fs::path> FilesIn(const std::string& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        files.push_back(entry.path());
    }
    return files;
}

void WriteFile(const std::string& path, const std::string& text) {
    ProfileDocument file;
    file.Parse(text);
    ASSERT_TRUE(file.Save(path));
    ASSERT_EQ(FileText(path), text);
}

// A save killed at any point leaves the file as it was before that save or as that save wrote it, never
// a mixture or a cut-off file; a temporary file that a killed save leaves behind is its owner's only.
TEST(ScriptSaveSafety, ASaveKilledAtARandomPointLeavesTheOldOrTheNewFileWhole) {
    const std::string versionA = SaveVersionText('A');
    const std::string versionB = SaveVersionText('B');
    ASSERT_NE(versionA.size(), versionB.size());

    QTemporaryDir dir;
    const std::string path = dir.filePath("config.txt").toStdString();
    WriteFile(path, versionA);

    std::mt19937 random(20240611);  // fixed: a failure can be replayed
    int endedAsA = 0;
    int endedAsB = 0;
    constexpr int kRounds = 30;
    for (int round = 0; round < kRounds; ++round) {
        SaveHelper helper({"loop", path});
        ASSERT_TRUE(helper.Started());
        // Let it finish a few saves, then stop it at a random point of a later one. The pause chooses the
        // point; nothing is waited for.
        const std::size_t saves = std::uniform_int_distribution<std::size_t>(1, 4)(random);
        ASSERT_EQ(helper.Read(saves).size(), saves) << "the helper stopped saving";
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        ASSERT_EQ(::kill(helper.Pid(), SIGKILL), 0);
        const int status = helper.Wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the helper ended by itself";

        const std::string text = FileText(path);
        ASSERT_TRUE(text == versionA || text == versionB)
            << "round " << round << ": a file of " << text.size() << " bytes, neither version";
        (text == versionA ? endedAsA : endedAsB) += 1;
    }
    int temporaryFiles = -1;  // the file itself is no temporary one
    for (const fs::path& file : FilesIn(dir.path().toStdString())) {
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
        ++temporaryFiles;
    }
    RecordProperty("ended_as_A", endedAsA);
    RecordProperty("ended_as_B", endedAsB);
    RecordProperty("killed_while_writing", temporaryFiles);
}

// Arranges a folder and a file that the given user owns, so that only the folder's mode decides.
void HandTo(const std::string& dir, const std::string& path, const test::Identity& who) {
    if (who.drop) {
        ASSERT_EQ(::chown(dir.c_str(), who.uid, who.gid), 0);
        ASSERT_EQ(::chown(path.c_str(), who.uid, who.gid), 0);
    }
}

std::vector<std::string> AsUser(const test::Identity& who, std::vector<std::string> args) {
    if (who.drop) {
        args.insert(args.begin(), {"--user", std::to_string(who.uid) + ":" + std::to_string(who.gid)});
    }
    return args;
}

struct LimitCase {
    const char* name;
    std::vector<std::string> options;  // helper options before the mode
    bool readOnlyFolder;
    int expectedErrno;
};

class ScriptSaveLimits : public ::testing::TestWithParam<LimitCase> {};

// A save that the system refuses part way or from the start reports the failure with its cause and
// leaves the previous file byte for byte, with no temporary file beside it.
TEST_P(ScriptSaveLimits, AFailedSaveIsReportedAndKeepsThePreviousFile) {
    const LimitCase& c = GetParam();
    const auto who = test::UnprivilegedIdentity();
    if (!who) {
        GTEST_SKIP() << "running as root without an unprivileged user to save as";
    }
    const std::string versionA = SaveVersionText('A');
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/config.txt";
    WriteFile(path, versionA);
    HandTo(folder, path, *who);
    if (c.readOnlyFolder) {
        ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    }

    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"once", path});
    SaveHelper helper(AsUser(*who, args));
    ASSERT_TRUE(helper.Started());
    const std::string output = helper.ReadAll();
    const int status = helper.Wait();
    ::chmod(folder.c_str(), 0700);

    EXPECT_EQ(output, "failed " + std::to_string(c.expectedErrno) + "\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(FileText(path), versionA);
    EXPECT_EQ(FilesIn(folder), std::vector<fs::path>{path});
}

INSTANTIATE_TEST_SUITE_P(Limits, ScriptSaveLimits,
                         ::testing::Values(
                             // The new content is larger than the limit: the write stops part way.
                             LimitCase{"FileSizeLimit", {"--fsize-limit", "4096"}, false, EFBIG},
                             LimitCase{"ReadOnlyFolder", {}, true, EACCES}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace oxt
