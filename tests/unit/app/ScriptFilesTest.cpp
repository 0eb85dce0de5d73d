#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "app/OwnFiles.h"
#include "app/ScriptName.h"
#include "link/AtLog.h"
#include "params/ParameterFile.h"
#include "platform/PortNames.h"

namespace oxt {
namespace {

struct NameCase {
    const char* port;
    QDate date;
    const char* name;
};

TEST(ProposedScriptName, PortPartThroughThePerPortFileRuleThenTheDate) {
    const QDate day(2026, 12, 13);
    const NameCase cases[] = {
        {"ttyUSB0", day, "ttyUSB0-2026-12-13.txt"},
        {"/dev/ttyUSB0", day, "ttyUSB0-2026-12-13.txt"},
        {"/dev/serial/by-id/usb-Maker_Cable-if00-port0", day, "usb-Maker__Cable-if00-port0-2026-12-13.txt"},
        {"tty_OXT", day, "tty__OXT-2026-12-13.txt"},
        // A network address: its scheme goes, the rest stays one file name.
        {"rfc2217://10.0.0.5:4001", day, "10.0.0.5_3A4001-2026-12-13.txt"},
        {"tcp://host/line:7/", day, "host_2Fline_3A7-2026-12-13.txt"},
        {".hidden", day, "_2Ehidden-2026-12-13.txt"},
        {"COM1", QDate(2027, 1, 5), "COM1-2027-01-05.txt"},
        {"", day, "config.txt"},
        {"rfc2217://", day, "config.txt"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(ProposedScriptName(c.port, c.date), c.name) << c.port;
    }
}

// The program folder and the log folder apart, a folder elsewhere, and a link to the program folder.
class OwnFilesTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        for (const char* folder : {"program", "log", "elsewhere"}) {
            ASSERT_TRUE(QDir(root.path()).mkpath(folder));
        }
        ASSERT_TRUE(QFile::link(QString::fromStdString(In("program")), QString::fromStdString(In("linked"))));
    }
    std::string In(const char* folder, const std::string& name = {}) const {
        const std::string path = root.path().toStdString() + "/" + folder;
        return name.empty() ? path : path + "/" + name;
    }
    QTemporaryDir root;
};

TEST_F(OwnFilesTest, ParameterFilesAndAtLogsInTheProgramsFoldersAndNothingElse) {
    const OwnFiles own(In("program"), In("log"));
    AtLog log(In("log"));
    log.SetPortName("/dev/ttyUSB0");
    struct Case {
        std::string path;
        bool own;
    };
    const Case cases[] = {
        // The current port's own files, at the paths the program gives them.
        {ParameterFilePath(In("program"), FilePrefix("/dev/ttyUSB0")), true},
        {log.FilePath(), true},
        // Another port's, and either kind in either folder.
        {In("program", "COM3ParaFile.txt"), true},
        {In("program", "ParaFile.txt"), true},
        {In("program", "ttyS1AtLog.txt"), true},
        {In("log", "ttyS1ParaFile.txt"), true},
        // The same folder by another way.
        {In("linked", "ttyS1ParaFile.txt"), true},
        {In("log", "../program/ttyS1ParaFile.txt"), true},
        // Script files, and the same names where the program keeps nothing.
        {In("program", "config.txt"), false},
        {In("program", "ttyS1ParaFile.txt.bak"), false},
        {In("program", "ttyS1parafile.txt"), false},
        {In("elsewhere", "ttyS1ParaFile.txt"), false},
        {In("elsewhere", "ttyS1AtLog.txt"), false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(own.Contains(c.path), c.own) << c.path;
    }
}

TEST_F(OwnFilesTest, WithoutALogFolderTheLogsAreTheCurrentFolders) {
    const OwnFiles own(In("program"), {});
    EXPECT_TRUE(own.Contains(QDir::current().filePath("ttyS1AtLog.txt").toStdString()));
    EXPECT_TRUE(own.Contains("ttyS1AtLog.txt")) << "a name without a folder is in the current one";
    EXPECT_FALSE(own.Contains(In("log", "ttyS1AtLog.txt")));
}

}  // namespace
}  // namespace oxt
