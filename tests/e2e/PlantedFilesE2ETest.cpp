/*
 * Runs oxtctl as an unprivileged user after planting things under the names of its files. It
 * checks that the program does not follow links onto other files, does not leave its log readable
 * by others and does not hang on a pipe. It also checks that a non-regular --in is refused before
 * any command reaches the simulator. The PlantedFiles fixture builds the work and data folders and
 * hands them and the pty to that user. Its path helpers are what the table rows' lambdas call to
 * name or create what gets planted.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/PortNames.h"
#include "support/OtherProcess.h"
#include "support/OxtctlProcess.h"
#include "support/SimProcess.h"

// What another user or program leaves under the names of oxtctl's files: links to other files, pipes,
// files readable by everyone, and folders, pipes and devices given as the setting to read.
namespace oxt {
namespace {

using namespace std::chrono_literals;
using test::OxtctlRun;
using test::SimProcess;

// Timing options appended to every run by RunAsUser.
const std::vector<std::string> kFast = test::FastOxtctlTimings();

// Gives an empty string when the file cannot be opened.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first; the temporary stream is closed at the end of the statement, so the text is on
// disk before the next line runs. Write errors are not reported.
void WriteWhole(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The files of one run: the work folder (AT log, --out) and the data folder (parameter file).
// Root ignores file modes and owners, so the program runs as an unprivileged user owning both.
class PlantedFiles : public testing::Test {
  protected:
    // mkdir fails if data already exists. Both folders and the pty are handed to the run's user
    // before any test plants files.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const auto who = test::UnprivilegedIdentity();
        if (!who) {
            GTEST_SKIP() << "running as root and no unprivileged user exists";
        }
        m_who = *who;
        ASSERT_EQ(::mkdir(DataDir().c_str(), 0700), 0);
        for (const std::string& folder : {Dir(), DataDir()}) {
            Own(folder);
        }
        ASSERT_TRUE(m_sim.Started());
        Own(m_sim.PtyPath());
    }

  public:
    // The table's rows name and make files through these.
    std::string Dir() const { return m_dir.path().toStdString(); }
    // The parameter file lives in the data folder and the AT log in the work folder; both names
    // take the prefix FilePrefix derives from the pty path.
    std::string DataDir() const { return Dir() + "/data"; }
    std::string Path(const std::string& name) const { return Dir() + "/" + name; }
    std::string Port() const { return m_sim.PtyPath(); }
    std::string AtLog() const { return Path(FilePrefix(Port()) + "AtLog.txt"); }
    std::string ParameterFile() const { return DataDir() + "/" + FilePrefix(Port()) + "ParaFile.txt"; }

    // Hands a file to the user the program runs as.
    void Own(const std::string& path) const {
        if (m_who.drop) {
            ASSERT_EQ(::lchown(path.c_str(), m_who.uid, m_who.gid), 0) << path;
        }
    }

  protected:
    // Runs in the work folder with a 60 s limit, and with the user's uid and gid only when
    // privileges are dropped.
    OxtctlRun RunAsUser(std::vector<std::string> args) {
        args.insert(args.end(), kFast.begin(), kFast.end());
        std::optional<std::pair<unsigned, unsigned>> as;
        if (m_who.drop) {
            as = std::make_pair(static_cast<unsigned>(m_who.uid), static_cast<unsigned>(m_who.gid));
        }
        return test::RunOxtctl(args, Dir(), 60s, {}, as);
    }

    // Started with default arguments; its transcript shows whether anything was sent to the
    // terminal.
    SimProcess m_sim;

  private:
    QTemporaryDir m_dir;
    test::Identity m_who{};
};

// A file of the test's, which a link planted under one of the program's names points at.
constexpr const char* kVictimText = "the test's own file\n";

struct PlantCase {
    const char* name;
    // Plants something under one of the program's file names (the AT log, the parameter file, --out).
    std::function<std::string(const PlantedFiles&)> plantedName;
    // A link to the victim, an existing log with mode 0644, or a named pipe.
    enum class Plant { LinkToVictim, SharedOldLog, Pipe } plant;
};

class PlantedUnderItsNames : public PlantedFiles, public testing::WithParamInterface<PlantCase> {};

TEST_P(PlantedUnderItsNames, NeitherRedirectsNorExposesNorStopsAReceive) {
    const PlantCase& c = GetParam();
    const std::string planted = c.plantedName(*this);
    const std::string victim = Path("victim.txt");
    WriteWhole(victim, kVictimText);
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    Own(victim);  // writable by the program's user: only the program's care keeps it unchanged
    // The existing log's content; after the run it must still begin the file.
    const std::string oldLog = "05/14/2013 09:30:02 an entry of an earlier run\r\n";
    switch (c.plant) {
        case PlantCase::Plant::LinkToVictim:
            ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
            break;
        case PlantCase::Plant::SharedOldLog:
            WriteWhole(planted, oldLog);
            ASSERT_EQ(::chmod(planted.c_str(), 0644), 0);
            break;
        case PlantCase::Plant::Pipe:
            ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0);
            break;
    }
    // Called after the plant so the link or pipe belongs to the run's user.
    Own(planted);

    const OxtctlRun run =
        RunAsUser({"receive", "--port", Port(), "--password", "1234", "--out", Path("out.txt")});
    // Not finished means the 60 s limit ran out, e.g. while blocked opening a pipe.
    ASSERT_TRUE(run.finished) << "the program hung on " << planted;
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(ReadWhole(victim), kVictimText);
    struct stat st {};
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    // The victim keeps both its text and its 0600 mode.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // The old log is narrowed to 0600, keeps its earlier entry at the start, and gains this run's
    // entries, which include "Send: AT+RPAR=".
    if (c.plant == PlantCase::Plant::SharedOldLog) {
        ASSERT_EQ(::lstat(planted.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << "the log is its owner's only";
        const std::string log = ReadWhole(planted);
        EXPECT_EQ(log.rfind(oldLog, 0), 0u) << "appended to";
        EXPECT_NE(log.find("Send: AT+RPAR="), std::string::npos);
    }
    // Saved files replace a link under their name by a file of their own.
    if (planted == ParameterFile() || planted == Path("out.txt")) {
        ASSERT_EQ(::lstat(planted.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_NE(ReadWhole(planted).find("[PARA]"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    PlantedFiles, PlantedUnderItsNames,
    testing::Values(
        PlantCase{"AtLogLinkedToAnotherFile", [](const PlantedFiles& f) { return f.AtLog(); },
                  PlantCase::Plant::LinkToVictim},
        PlantCase{"ParameterFileLinkedToAnotherFile", [](const PlantedFiles& f) { return f.ParameterFile(); },
                  PlantCase::Plant::LinkToVictim},
        PlantCase{"OutputFileLinkedToAnotherFile", [](const PlantedFiles& f) { return f.Path("out.txt"); },
                  PlantCase::Plant::LinkToVictim},
        PlantCase{"AtLogReadableByEveryone", [](const PlantedFiles& f) { return f.AtLog(); },
                  PlantCase::Plant::SharedOldLog},
        PlantCase{"AtLogAPipe", [](const PlantedFiles& f) { return f.AtLog(); }, PlantCase::Plant::Pipe}),
    [](const testing::TestParamInfo<PlantCase>& info) { return std::string(info.param.name); });

// One non-regular --in case; language selects the message language, and text is the expected
// message.
struct InCase {
    const char* name;
    std::function<std::string(const PlantedFiles&)> makeIn;  // the --in path
    int language;
    const char* text;  // %s stands for the path
};

class NotARegularFile : public PlantedFiles, public testing::WithParamInterface<InCase> {};

// Exit code 2, the message naming the path, and an empty transcript show the refusal came before
// the port was used.
TEST_P(NotARegularFile, GivenAsTheSettingIsRefusedBeforeThePortOpens) {
    const InCase& c = GetParam();
    const std::string in = c.makeIn(*this);
    const OxtctlRun run = RunAsUser({"transmit", "--port", Port(), "--password", "1234", "--in", in,
                                     "--language", std::to_string(c.language)});
    ASSERT_TRUE(run.finished) << "the program hung on " << in;
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    std::string expected = c.text;
    // Every row's text contains %s; without it find returns npos and replace throws.
    expected.replace(expected.find("%s"), 2, in);
    EXPECT_NE(run.out.find(expected), std::string::npos) << run.out << run.err;
    EXPECT_TRUE(m_sim.Commands().empty());
}

INSTANTIATE_TEST_SUITE_P(
    PlantedFiles, NotARegularFile,
    testing::Values(InCase{"Folder",
                           [](const PlantedFiles& f) {
                               ::mkdir(f.Path("settings").c_str(), 0700);
                               // The mkdir result is ignored; a failure would show up as a
                               // different message.
                               return f.Path("settings");
                           },
                           1, "%s is not a regular file."},
                    InCase{"Pipe",
                           [](const PlantedFiles& f) {
                               ::mkfifo(f.Path("pipe").c_str(), 0600);
                               // The pipe is given to the run's user so the refusal cannot come
                               // from a permission error.
                               f.Own(f.Path("pipe"));
                               return f.Path("pipe");
                           },
                           2, "%s não é um arquivo comum."},
                    InCase{"Device", [](const PlantedFiles&) { return std::string("/dev/null"); }, 3,
                           "%s no es un archivo normal."},
                    InCase{"LinkToASetting",
                           [](const PlantedFiles& f) {
                               // A link to a real setting is refused like a folder, although the
                               // file it names is regular.
                               std::ifstream full(
                                   std::string(OXT_SOURCE_DIR) + "/tests/data/params/full_export.txt",
                                   std::ios::binary);
                               WriteWhole(f.Path("site.txt"),
                                          std::string(std::istreambuf_iterator<char>(full),
                                                      std::istreambuf_iterator<char>()));
                               f.Own(f.Path("site.txt"));
                               ::symlink(f.Path("site.txt").c_str(), f.Path("current.txt").c_str());
                               f.Own(f.Path("current.txt"));
                               // The returned path is the link current.txt, not site.txt.
                               return f.Path("current.txt");
                           },
                           1, "%s is not a regular file."}),
    [](const testing::TestParamInfo<InCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace oxt
