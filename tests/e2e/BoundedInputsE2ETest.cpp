#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ProfileDocument.h"
#include "support/OtherProcess.h"
#include "support/OxtctlProcess.h"
#include "support/SimProcess.h"

// What oxtctl takes in and keeps: setting files far larger than a setting, and its memory while it
// holds a password.
namespace oxt {
namespace {

using namespace std::chrono_literals;
using test::OxtctlRun;
using test::SimProcess;

const std::vector<std::string> kFast = test::FastOxtctlTimings();

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string FullSetting() {
    return ReadWhole(std::string(OXT_SOURCE_DIR) + "/tests/data/params/full_export.txt");
}

// A whole setting followed by a comment line that brings the file to `size` bytes.
void WritePaddedSetting(const std::string& path, std::size_t size) {
    std::string text = FullSetting();
    text += ";";
    text += std::string(size - text.size() - 2, 'x');
    text += "\r\n";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct SizeCase {
    const char* name;
    std::size_t size;
    bool sparse;   // a file of that size holding nothing (no disk blocks), else a padded setting
    bool refused;  // else it is read and imported (what the pages make of it is theirs to say)
};

// Root reads whatever it likes, so the program runs as an unprivileged user.
class SettingFileSize : public testing::TestWithParam<SizeCase> {};

TEST_P(SettingFileSize, FarLargerThanASettingIsRefusedBeforeItIsRead) {
    const SizeCase& c = GetParam();
    const auto who = test::UnprivilegedIdentity();
    if (!who) {
        GTEST_SKIP() << "running as root and no unprivileged user exists";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    const std::string work = dir.path().toStdString();
    const std::string in = work + "/site.txt";
    if (c.sparse) {
        std::ofstream(in, std::ios::binary).close();
        ASSERT_EQ(::truncate(in.c_str(), static_cast<off_t>(c.size)), 0);
    } else {
        WritePaddedSetting(in, c.size);
    }
    struct stat st {};
    ASSERT_EQ(::stat(in.c_str(), &st), 0);
    ASSERT_EQ(static_cast<std::size_t>(st.st_size), c.size);
    std::optional<std::pair<unsigned, unsigned>> as;
    if (who->drop) {
        for (const std::string& path : {work, in, sim.PtyPath()}) {
            ASSERT_EQ(::chown(path.c_str(), who->uid, who->gid), 0);
        }
        as = std::make_pair(static_cast<unsigned>(who->uid), static_cast<unsigned>(who->gid));
    }
    std::vector<std::string> args = {"transmit", "--port", sim.PtyPath(), "--password", "1234", "--in", in};
    args.insert(args.end(), kFast.begin(), kFast.end());
    const OxtctlRun run = test::RunOxtctl(args, work, 120s, {}, as);
    ASSERT_TRUE(run.finished) << run.err;
    const std::string refusal =
        "Script file [site.txt] refused: it has more than 1024 KiB or 16384 lines, far more than a whole "
        "setting!";
    if (c.refused) {
        EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
        EXPECT_NE(run.out.find(refusal), std::string::npos) << run.out << run.err;
        EXPECT_TRUE(sim.Commands().empty());
    } else {
        EXPECT_EQ(run.out.find(refusal), std::string::npos) << run.out << run.err;
        EXPECT_NE((run.out + run.err).find("Successfully imported from script file [site.txt]!"),
                  std::string::npos)
            << run.out << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    BoundedInputs, SettingFileSize,
    testing::Values(SizeCase{"TwoHundredMegabytesSparse", std::size_t{200} << 20, true, true},
                    SizeCase{"OneByteOverTheLimit", ProfileDocument::kMaxFileBytes + 1, false, true},
                    SizeCase{"ASettingAtTheLimit", ProfileDocument::kMaxFileBytes, false, false}),
    [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// A line of /proc/<pid>/<file> that starts with `prefix`, or nothing.
std::string ProcLine(long long pid, const std::string& file, const std::string& prefix) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return line;
        }
    }
    return {};
}

// Root may read any process's memory anyway; the point is that the operator's own other programs
// cannot, and that no core file carries the password.
TEST(BoundedInputs, OxtctlTakesNoCoreDumpAndCannotBeReadWhileItHoldsAPassword) {
    const auto who = test::UnprivilegedIdentity();
    if (!who) {
        GTEST_SKIP() << "running as root and no unprivileged user exists";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    QStringList arguments;
    QString program = QString::fromStdString(test::OxtctlPath());
    if (who->drop) {
        ASSERT_EQ(::chown(dir.path().toStdString().c_str(), who->uid, who->gid), 0);
        arguments << QString("--reuid=%1").arg(who->uid) << QString("--regid=%1").arg(who->gid)
                  << "--clear-groups"
                  << "--" << program;
        program = "setpriv";
    }
    // It waits for the password on its standard input, which stays open.
    arguments << "login"
              << "--port" << QString::fromStdString(sim.PtyPath()) << "--password-file"
              << "-";
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OXT_DATA_DIR", dir.path() + "/data");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForStarted(10000));
    const long long pid = process.processId();

    // Wait until oxtctl has set both; a sanitizer's runtime may zero the core size before main() runs.
    std::string core;
    auto statusOwner = [&] {
        struct stat st {};
        return ::stat(("/proc/" + std::to_string(pid) + "/status").c_str(), &st) == 0 ? st.st_uid : ~0u;
    };
    for (int i = 0; i < 300 && process.state() == QProcess::Running; ++i) {
        core = ProcLine(pid, "limits", "Max core file size");
        if (ProcLine(pid, "status", "Name:").find("oxtctl") != std::string::npos &&
            core.find(" 0 ") != std::string::npos && statusOwner() == 0u) {
            break;
        }
        std::this_thread::sleep_for(100ms);
    }
    std::istringstream fields(core.substr(std::string("Max core file size").size()));
    std::string soft;
    std::string hard;
    fields >> soft >> hard;
    EXPECT_EQ(soft, "0") << core;
    EXPECT_EQ(hard, "0") << core;
    // A process that may not dump has the files under its /proc folder owned by root, whoever runs it.
    struct stat st {};
    ASSERT_EQ(::stat(("/proc/" + std::to_string(pid) + "/status").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u) << "its memory is readable by the user's other processes";
    EXPECT_NE(ProcLine(pid, "status", "Uid:").find(std::to_string(who->uid)), std::string::npos);

    process.kill();
    process.waitForFinished(10000);
    EXPECT_TRUE(sim.Commands().empty());
}

}  // namespace
}  // namespace oxt
