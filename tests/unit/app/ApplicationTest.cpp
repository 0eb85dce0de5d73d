/*
 * Checks start-up and shut-down around the login. Begin reads the saved settings and takes the
 * program folder from OXT_DATA_DIR. A LoginController built on those settings sends its command
 * over a pseudo-terminal, and TakeLogin copies the operator's choices into the LinkContext. End
 * writes those choices back to the settings. Each test saves a port, baud and language first, so
 * whatever Load returns after End shows whether the choices were stored.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "app/Application.h"
#include "app/LoginController.h"
#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "support/EventLoop.h"
#include "support/PtyPair.h"
#include "support/RecordingViews.h"

namespace oxt {
namespace {

using namespace std::chrono_literals;

// Start-up around the login: settings in a throw-away home, the data folder through OXT_DATA_DIR, and a
// pseudo-terminal where the test answers as the terminal.
class ApplicationTest : public testing::Test {
  protected:
    // QSettings is pointed at the throw-away home before any AppSettings is saved, so the saved
    // port, baud and language land there. Language code "2" is Portuguese, which is why the login
    // below first shows the Portuguese title.
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(pty.Valid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
        qputenv("OXT_DATA_DIR", data.path().toLocal8Bit());
        AppSettings saved;
        saved.port = pty.SlavePath();
        saved.baud = "9600";
        saved.language = "2";
        saved.Save();
    }
    void TearDown() override { qunsetenv("OXT_DATA_DIR"); }

    QTemporaryDir home;
    QTemporaryDir data;
    test::PtyPair pty;
    LinkContext context;
    test::RecordingLoginView view;
};

// Language list index 2 is stored as code "3", one above the index. Baud index 6 is 115200 in the
// login's rate list. The 21 bytes read are the password command for a four-character password: 17
// fixed bytes plus 4.
TEST_F(ApplicationTest, LoginChoicesReachTheContextAndTheSettingsOnTheWayOut) {
    Application app(context);
    ASSERT_TRUE(app.Begin()) << app.Error();
    EXPECT_EQ(context.ProgramFolder(), data.path().toStdString() + "/");
    EXPECT_EQ(app.Settings().baud, "9600");
    EXPECT_EQ(app.Settings().language, "2");

    LoginController login(context, view, app.Settings(), {});
    login.OnInitDialog();
    EXPECT_EQ(view.captions.title, "Iniciar");
    view.language = 2;  // the operator switches to Spanish
    view.baud = 6;
    view.password = "1234";
    login.OnOk();
    ASSERT_EQ(pty.ReadPeer(21, 5s).size(), 21u);
    pty.WritePeer("OK\r\n");
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return view.closedWithOk; }));

    // TakeLogin succeeds only after the dialog closed with OK; it moves port, rate, language and
    // password from the controller into the context.
    ASSERT_TRUE(app.TakeLogin(login));
    EXPECT_EQ(context.PortName(), pty.SlavePath());
    EXPECT_EQ(context.BaudText(), "115200");
    EXPECT_EQ(context.Language(), kSpanish);
    EXPECT_EQ(context.SoftwarePassword(), "1234");
    app.End();

    const AppSettings stored = AppSettings::Load();
    EXPECT_EQ(stored.port, pty.SlavePath());
    EXPECT_EQ(stored.baud, "115200");
    EXPECT_EQ(stored.language, "3");
}

// A cancelled login makes TakeLogin return false and leaves the password unset, and End then
// stores the settings from SetUp unchanged.
TEST_F(ApplicationTest, WithoutALoginTheProgramEndsAndKeepsTheSettings) {
    Application app(context);
    ASSERT_TRUE(app.Begin());
    LoginController login(context, view, app.Settings(), {});
    login.OnInitDialog();
    login.OnCancel();
    EXPECT_FALSE(app.TakeLogin(login));
    EXPECT_TRUE(context.SoftwarePassword().empty());
    app.End();
    const AppSettings stored = AppSettings::Load();
    EXPECT_EQ(stored.baud, "9600");
    EXPECT_EQ(stored.language, "2");
}

}  // namespace
}  // namespace oxt
