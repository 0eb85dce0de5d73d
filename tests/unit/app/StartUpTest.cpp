/*
 * Checks the start-up pieces. AppSettings loads and saves through QSettings, SystemCheck decides
 * support from an operating-system name, and ProgramFolderFrom chooses the folder for data.
 * SettingsTest points QSettings' per-user path at a temporary folder before any settings are read
 * or written.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "app/AppSettings.h"
#include "app/ProgramFolder.h"
#include "app/SystemCheck.h"

namespace oxt {
namespace {

// Per-user settings go to a throw-away folder, never to the developer's own.
class SettingsTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        // This must come before any Load or Save so that both use the temporary folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.path());
    }
    QTemporaryDir m_home;
};

// A fresh folder holds no keys, so Load returns the defaults.
TEST_F(SettingsTest, AbsentKeysReadAsTheDefaults) {
    const AppSettings s = AppSettings::Load();
    EXPECT_EQ(s.port, "COM1");
    EXPECT_EQ(s.baud, "19200");
    EXPECT_EQ(s.language, "1");
}

TEST_F(SettingsTest, SavedValuesComeBackUnderTheirKeys) {
    AppSettings s;
    s.port = "/dev/pts/4";
    s.baud = "115200";
    s.language = "3";
    s.Save();

    const AppSettings loaded = AppSettings::Load();
    EXPECT_EQ(loaded.port, "/dev/pts/4");
    EXPECT_EQ(loaded.baud, "115200");
    EXPECT_EQ(loaded.language, "3");

    // Reads the stored keys directly under the same organisation and application names, to check
    // the exact key spelling.
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "RivaZozavaze", "OXT Manager");
    EXPECT_EQ(raw.value("Settings/baut").toString(), "115200") << "the key keeps its spelling";
    EXPECT_EQ(raw.value("Settings/port").toString(), "/dev/pts/4");
    EXPECT_EQ(raw.value("Settings/language").toString(), "3");
}

// "linux" is supported with family 1, and any other name gets the exact error text. Current passes
// on the Linux machine running the tests.
TEST(SystemCheck, PassesOnLinuxAndRefusesOthers) {
    const SystemCheck linux = SystemCheck::For("linux");
    EXPECT_TRUE(linux.supported);
    EXPECT_EQ(linux.family, 1);
    const SystemCheck other = SystemCheck::For("winnt");
    EXPECT_FALSE(other.supported);
    EXPECT_EQ(other.error, "there is an Error,the system is not supported");
    EXPECT_TRUE(SystemCheck::Current().supported);
}

// The choice goes in order: the data-dir override, then the executable's folder if it is writable
// in the build layout, then the user folder. Each result ends with a slash.
TEST(ProgramFolder, DataDirOverridesThenWritableBuildFolderThenUserFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const std::string base = root.path().toStdString();
    const std::string exe = base + "/bin";
    const std::string user = base + "/user/data";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(exe)));

    constexpr ProgramLayout kBuild = ProgramLayout::BuildFolder;
    // The override folder is created when it does not exist.
    EXPECT_EQ(ProgramFolderFrom(base + "/override", exe, user, kBuild), base + "/override/");
    EXPECT_TRUE(QDir(QString::fromStdString(base + "/override")).exists());

    EXPECT_EQ(ProgramFolderFrom("", exe, user, kBuild), exe + "/");

    // A folder that cannot take files (here: one that does not exist) falls back to the user folder.
    EXPECT_EQ(ProgramFolderFrom("", base + "/missing", user, kBuild), user + "/");
    EXPECT_TRUE(QDir(QString::fromStdString(user)).exists()) << "the user folder is created";

    // Installed, the writable executable's folder (/usr/bin, run as root) is passed over; OXT_DATA_DIR
    // still wins.
    EXPECT_EQ(ProgramFolderFrom("", exe, user, ProgramLayout::Installed), user + "/");
    EXPECT_EQ(ProgramFolderFrom(base + "/override", exe, user, ProgramLayout::Installed),
              base + "/override/");
}

}  // namespace
}  // namespace oxt
