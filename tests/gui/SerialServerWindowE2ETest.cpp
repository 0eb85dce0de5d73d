/*
 * Runs an end-to-end test of the main window talking to a simulated terminal through a real
 * ser2net process. The simulator is started with parameter 3001 set, and ser2net serves its pty
 * over RFC 2217. A login dialog gets the server's address typed into its port box and must log in
 * on it. The main window, logged in through SimDialog, then receives and transmits through the
 * server. SetUp's check can skip the test before any process starts.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <memory>

#include "app/LoginController.h"
#include "gui/LoginDialog.h"
#include "link/LinkContext.h"
#include "platform/PortNames.h"
#include "support/Ser2netProcess.h"

#include "ModalWatcher.h"
#include "SimDialog.h"

namespace oxt {
namespace {

// The window on a terminal behind a real ser2net, reached by the address typed into the login's port box.
class SerialServerWindow : public testing::Test {
  protected:
    // Runs the skip check before each test of this fixture.
    void SetUp() override { OXT_SKIP_WITHOUT_SER2NET(); }

    // Held by the fixture so the server created inside Open's callback keeps running for the whole
    // test.
    std::unique_ptr<test::Ser2netProcess> server;
};

TEST_F(SerialServerWindow, ATypedAddressLogsInAndTheWindowReceivesAndTransmitsThroughTheServer) {
    test::SimDialog m;
    // The callback starts ser2net on the simulator's pty and hands back the server's address as
    // the port to use, or an empty port when the server did not start.
    ASSERT_TRUE(m.Open(kEnglish, {"--param", "3001=0215550123"}, [&](const test::SimProcess& sim) {
        server = std::make_unique<test::Ser2netProcess>(
            std::vector<test::Ser2netConnection>{{test::Ser2netConnection::Kind::Rfc2217, sim.PtyPath()}});
        return server->Started() ? server->Address(0) : std::string();
    }));
    const std::string address = server->Address(0);

    // The login: the address typed over whatever the list offered.
    {
        LinkContext loginContext;
        // The saved settings offer ttyS0 at 19200 baud; the typed address must override the port,
        // while the baud rate carries through to the status line checked below.
        LoginDialog login(loginContext, AppSettings{.port = "ttyS0", .baud = "19200", .language = "1"}, {});
        login.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
        auto* port = login.findChild<QComboBox*>(QStringLiteral("ctl_%1").arg(LoginView::kPortList));
        // Selecting the combo box's text first makes the typed address replace the offered port.
        port->lineEdit()->selectAll();
        QTest::keyClicks(port->lineEdit(), QString::fromStdString(address));
        auto* password = login.findChild<QLineEdit*>(QStringLiteral("ctl_%1").arg(LoginView::kPasswordEdit));
        password->setFocus();
        QTest::keyClicks(password, QStringLiteral("1234"));
        QTest::keyClick(password, Qt::Key_Return);
        // Login may take up to 15 s. On failure the last message box's text is shown.
        ASSERT_TRUE(QTest::qWaitFor([&] { return login.result() == QDialog::Accepted; }, 15000))
            << m.boxes.LastText();
        EXPECT_EQ(login.Controller().PortName(), address);
    }

    // Receive runs first; a report of Done means the terminal answered through the server.
    m.Window().OnReceive();
    ASSERT_TRUE(m.WaitForReports(1));
    EXPECT_EQ(m.Window().LastReport().outcome, Outcome::Done) << m.Window().LastReport().text;
    EXPECT_EQ(m.dialog->findChild<QLabel*>(QStringLiteral("statusPort"))->text().toStdString(),
              "Port " + address + ", 19200 bps");
    // The per-port parameter file is named by FilePrefix of the address.
    EXPECT_TRUE(
        QFileInfo::exists(m.dir.filePath(QString::fromStdString(FilePrefix(address) + "ParaFile.txt"))))
        << "the per-port file is named from the address";

    m.Window().OnTransmit();
    ASSERT_TRUE(m.WaitForReports(2));
    EXPECT_EQ(m.Window().LastReport().outcome, Outcome::Done) << m.Window().LastReport().text;
    const std::vector<std::string> commands = m.sim->Commands();
    // The transmit sends the value given to the simulator for 3001 and then AT&W as its last
    // command.
    EXPECT_NE(std::find(commands.begin(), commands.end(), "AT+WPAR=3001,\"0215550123\""), commands.end());
    EXPECT_EQ(commands.back(), "AT&W");
    // No message box may have appeared during the whole run.
    EXPECT_TRUE(m.boxes.seen.empty()) << m.boxes.LastText();
}

}  // namespace
}  // namespace oxt
