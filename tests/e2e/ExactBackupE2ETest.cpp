#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/OxtctlProcess.h"
#include "support/SimProcess.h"

// A backup taken before a Transmit holds what the terminal answered, values no page can show and empty
// values included, and writing it back leaves the terminal as it was: oxtctl against the simulated
// terminal, judged by the simulator's own state.
namespace oxt {
namespace {

using test::OxtctlRun;
using test::SimProcess;

// Values the pages have no choice for (an impedance code, a CLIR mode, a flag of 5) and an empty
// hot-line number, beside an ordinary setting.
const std::vector<std::string> kTerminalValues{"--param",  "18006=2", "--param", "18005=03", "--param",
                                               "18000=05", "--param", "9630=",   "--param",  "33=01"};

std::vector<std::string> Fast(std::vector<std::string> args) {
    const std::vector<std::string> fast = test::FastOxtctlTimings();
    args.insert(args.end(), fast.begin(), fast.end());
    return args;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file without its clock line: the terminal's clock runs between two reads.
std::string WithoutClock(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("AT+CCLK=", 0) != 0) {
            out += line + "\n";
        }
    }
    return out;
}

class ExactBackup : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::string Path(const std::string& name) const {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }

    OxtctlRun Run(const SimProcess& sim, std::vector<std::string> args) {
        args.insert(args.begin() + 1, {"--port", sim.PtyPath(), "--password", "1234"});
        OxtctlRun run = test::RunOxtctl(Fast(std::move(args)), m_dir.path().toStdString());
        EXPECT_TRUE(run.finished) << run.err;
        return run;
    }

    // A settings file as a receive of a terminal holding these values writes it.
    std::string SettingOf(const std::vector<std::string>& params, const std::string& name) {
        SimProcess source(params);
        EXPECT_TRUE(source.Started());
        const std::string path = Path(name);
        const OxtctlRun receive = Run(source, {"receive", "--out", path});
        EXPECT_EQ(receive.exitCode, 0) << receive.err;
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(ExactBackup, RestoringTheBackupGivesTheTerminalBackAsItWas) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> inFiles{
        {"choices the pages offer",
         {"--param", "18006=01", "--param", "18005=00", "--param", "18000=01", "--param", "9600=01",
          "--param", "9630=5551234"}},
        {"another setting",
         {"--param", "18006=00", "--param", "18005=01", "--param", "9630=987", "--param", "3001=300155100"}},
    };
    for (const auto& [name, params] : inFiles) {
        SCOPED_TRACE(name);
        const std::string in = SettingOf(params, "in-" + std::to_string(params.size()) + ".txt");
        SimProcess terminal(kTerminalValues);
        ASSERT_TRUE(terminal.Started());
        const std::map<std::string, std::string> before = terminal.State();
        ASSERT_EQ(before.at("param.18006"), "2");

        const std::string plain = Path("plain.txt");
        const OxtctlRun receive = Run(terminal, {"receive", "--out", plain});
        ASSERT_EQ(receive.exitCode, 0) << receive.err;
        // The operator is told which values the pages cannot show.
        EXPECT_NE(receive.err.find("\"2\""), std::string::npos) << receive.err;
        EXPECT_NE(receive.err.find("\"05\""), std::string::npos) << receive.err;

        const std::string backups = Path("backups-" + std::to_string(params.size()));
        const OxtctlRun transmit = Run(terminal, {"transmit", "--in", in, "--backup", backups});
        ASSERT_EQ(transmit.exitCode, 0) << transmit.err;
        ASSERT_NE(terminal.State(), before) << "the Transmit changed nothing";

        const QStringList saved = QDir(QString::fromStdString(backups)).entryList(QDir::Files);
        ASSERT_EQ(saved.size(), 1);
        const std::string backup = backups + "/" + saved.front().toStdString();
        EXPECT_EQ(WithoutClock(ReadText(backup)), WithoutClock(ReadText(plain)));
        EXPECT_NE(ReadText(backup).find("9630=\"\""), std::string::npos);

        const OxtctlRun restore = Run(terminal, {"transmit", "--in", backup, "--verify"});
        ASSERT_EQ(restore.exitCode, 0) << restore.err;
        EXPECT_EQ(terminal.State(), before);

        // A file with one of the page's own choices does not pass against the terminal's own code.
        const OxtctlRun verifyOther = Run(terminal, {"verify", "--in", in});
        EXPECT_NE(verifyOther.exitCode, 0);
        EXPECT_NE((verifyOther.out + verifyOther.err).find("which the page cannot show"), std::string::npos)
            << verifyOther.out << verifyOther.err;
    }
}

}  // namespace
}  // namespace oxt
