/*
 * Runs oxtctl end to end against a simulated device, with one output file aimed at a 256 KiB tmpfs
 * that is either filled up or remounted read-only, and checks the exit code, the message and that
 * the folder is unchanged. The suite's setup runs one receive first, and its settings file feeds
 * the transmit cases through the static s_settings. Each test then mounts the small file system in
 * SetUp, calls Prepare to seed old files and cause the failure, takes a snapshot, runs oxtctl and
 * compares the result. TearDown detaches the mount before m_dir removes the folder.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/OxtctlProcess.h"
#include "support/SimProcess.h"

// Output files that cannot be written (a full disk, a read-only folder) for each output of oxtctl: the
// run ends with the file error (exit 4), names the file's full path and the system's reason, and the
// previous file stays as it was with nothing half-written beside it.
namespace oxt {
namespace {

using test::OxtctlRun;
using test::SimProcess;

constexpr int kExitFile = 4;
constexpr const char* kPrevious = "previous content\n";

// The shared fast-timing flags go after the test's own arguments, so each case's arguments come
// first.
std::vector<std::string> WithFastTimings(std::vector<std::string> args) {
    const std::vector<std::string> fast = test::FastOxtctlTimings();
    args.insert(args.end(), fast.begin(), fast.end());
    return args;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file under the folder with its content.
std::map<std::string, std::string> Contents(const std::string& folder) {
    // The map is keyed by full path, so comparing two snapshots catches changed bytes, a file that
    // appeared (such as a leftover temporary file) or one that vanished.
    std::map<std::string, std::string> files;
    // Recursive, so that backups/earlier.txt under the mount is part of the snapshot.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[entry.path().string()] = ReadWhole(entry.path().string());
        }
    }
    return files;
}

enum class Output { Out, ReceiveReportCsv, ReceiveReportJson, TransmitReportCsv, Backup };
enum class Cause { FullDisk, ReadOnlyFolder };

struct OutputCase {
    const char* name;
    Output output;
    Cause cause;
};

class OxtctlOutputFiles : public testing::TestWithParam<OutputCase> {
  protected:
    // The settings file lives in a heap folder that outlives every test and sits outside the small
    // mount, so transmit cases read a real file that never fails.
    static void SetUpTestSuite() {
        s_dir = new QTemporaryDir();
        ASSERT_TRUE(s_dir->isValid());
        s_settings = s_dir->path().toStdString() + "/settings.txt";
        SimProcess source;
        ASSERT_TRUE(source.Started());
        const OxtctlRun receive =
            test::RunOxtctl(WithFastTimings({"receive", "--port", source.PtyPath(), "--password", "1234",
                                             "--out", s_settings}),
                            s_dir->path().toStdString());
        ASSERT_EQ(receive.exitCode, 0) << receive.err;
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // An empty path would mean the suite setup stopped before it named the settings file.
        ASSERT_FALSE(s_settings.empty());
        m_mount = m_dir.path().toStdString() + "/small";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_mount)));
        // A file system of its own, so that filling it leaves the program's own files room.
        if (::mount("tmpfs", m_mount.c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0) {
            // Mounting needs privileges; without them the case is skipped rather than failed, and
            // m_mounted stays false so TearDown does not unmount.
            GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
        }
        m_mounted = true;
    }
    void TearDown() override {
        // MNT_DETACH detaches even if something still holds the mount, and TearDown runs before
        // m_dir's destructor removes the folder beneath it.
        if (m_mounted) {
            ::umount2(m_mount.c_str(), MNT_DETACH);
        }
    }

    void Prepare(Cause cause) {
        // The old files are written first, because after a read-only remount nothing could be
        // created.
        for (const char* name : {"site.txt", "report.csv", "report.json", "backups/earlier.txt"}) {
            const std::string path = m_mount + "/" + name;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream(path, std::ios::binary) << kPrevious;
        }
        if (cause == Cause::FullDisk) {
            std::ofstream filler(m_mount + "/filler", std::ios::binary);
            const std::string block(4096, 'x');
            // Appends 4096-byte blocks, flushing each one, until a write or flush fails, which
            // leaves the 256 KiB tmpfs full. The filler file stays and is part of the snapshot.
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
            }
        } else {
            ASSERT_EQ(::mount(nullptr, m_mount.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
                << std::strerror(errno);
        }
    }

    static QTemporaryDir* s_dir;
    static std::string s_settings;

    QTemporaryDir m_dir;
    std::string m_mount;
    bool m_mounted = false;
};

QTemporaryDir* OxtctlOutputFiles::s_dir = nullptr;
std::string OxtctlOutputFiles::s_settings;

TEST_P(OxtctlOutputFiles, EndsWithTheFileErrorAndKeepsThePreviousFile) {
    const OutputCase& c = GetParam();
    Prepare(c.cause);
    // Taken after Prepare, so the old files and the filler are the expected final state.
    const auto before = Contents(m_mount);
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    const std::string work = m_dir.path().toStdString();
    // Lies outside the mount, so in the report cases only the report can fail.
    const std::string receivedOnDisk = work + "/received.txt";
    std::vector<std::string> args;
    std::string target;
    switch (c.output) {
        case Output::Out:
            target = m_mount + "/site.txt";
            args = {"receive", "--out", target};
            break;
        case Output::ReceiveReportCsv:
            target = m_mount + "/report.csv";
            args = {"receive", "--out", receivedOnDisk, "--report", target};
            break;
        case Output::ReceiveReportJson:
            target = m_mount + "/report.json";
            args = {"receive", "--out", receivedOnDisk, "--report", target};
            break;
        case Output::TransmitReportCsv:
            target = m_mount + "/report.csv";
            args = {"transmit", "--in", s_settings, "--report", target};
            break;
        case Output::Backup:
            // The backup target is a folder that already holds earlier.txt.
            target = m_mount + "/backups";
            args = {"transmit", "--in", s_settings, "--backup", target};
            break;
    }
    args.insert(args.end(), {"--port", sim.PtyPath(), "--password", "1234"});
    const OxtctlRun run = test::RunOxtctl(WithFastTimings(args), work);
    ASSERT_TRUE(run.finished) << run.err;

    EXPECT_EQ(run.exitCode, kExitFile) << run.out << run.err;
    // The path must appear exactly as passed, including the temporary folder's full path.
    EXPECT_NE(run.err.find("Cannot write " + target), std::string::npos) << "the full path: " << run.err;
    // These are the strerror texts for ENOSPC and EROFS.
    const char* reason = c.cause == Cause::FullDisk ? "No space left on device" : "Read-only file system";
    EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Successfully exported"), std::string::npos)
        << "no success told for a file that was not written: " << run.err;
    // The maps must be equal: the same files with the same bytes, and nothing beside them.
    EXPECT_EQ(Contents(m_mount), before) << "the previous files as they were, nothing beside them";
    // The simulator records every command oxtctl sent. The case fails if the string this test
    // looks for was sent, because a backup that failed must stop the transmit.
    if (c.output == Output::Backup) {
        const std::vector<std::string> commands = sim.Commands();
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "AT+WPAR=9999"), 0)
            << "no Transmit without its backup";
    }
}

// The name field becomes each case's test name, so it must be unique and made only of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Oxtctl, OxtctlOutputFiles,
    testing::Values(
        OutputCase{"OutOnAFullDisk", Output::Out, Cause::FullDisk},
        OutputCase{"ReceiveCsvReportOnAFullDisk", Output::ReceiveReportCsv, Cause::FullDisk},
        OutputCase{"ReceiveJsonReportOnAFullDisk", Output::ReceiveReportJson, Cause::FullDisk},
        OutputCase{"TransmitCsvReportOnAFullDisk", Output::TransmitReportCsv, Cause::FullDisk},
        OutputCase{"BackupOnAFullDisk", Output::Backup, Cause::FullDisk},
        OutputCase{"ReceiveJsonReportInAReadOnlyFolder", Output::ReceiveReportJson, Cause::ReadOnlyFolder},
        OutputCase{"TransmitCsvReportInAReadOnlyFolder", Output::TransmitReportCsv, Cause::ReadOnlyFolder},
        OutputCase{"BackupInAReadOnlyFolder", Output::Backup, Cause::ReadOnlyFolder}),
    [](const testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace oxt
