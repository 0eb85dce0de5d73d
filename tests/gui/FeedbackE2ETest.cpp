/*
 * Tests the wait window and the status bar through the same SimDialog harness the other window
 * tests use. Open starts the simulated terminal in the given language, with any extra simulator
 * arguments. Field reads a status label by object name, and gives an empty string when the label
 * is hidden, so a hidden field and an empty one compare alike. ClickVerify clicks a button on page
 * 0, found by its object name ctl_ followed by the id, which starts a one-page read with its own
 * report.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "gui/MainDialog.h"
#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "pages/StatusPage.h"
#include "support/SimProcess.h"
#include "support/TestCommandGap.h"
#include "widgets/PageView.h"
#include "widgets/WaitWindow.h"

#include "SimDialog.h"

// The window's feedback on long work, tried against the simulated terminal: the wait window's count,
// time and Cancel, and the status bar after each operation.
namespace oxt {
namespace {

using namespace std::chrono_literals;

class FeedbackE2E : public testing::Test {
  protected:
    void Open(int language, std::vector<std::string> simArgs = {}) {
        ASSERT_TRUE(m.Open(language, std::move(simArgs)));
    }
    MainWindow& Window() { return m.Window(); }
    bool WaitForEnd(int reports) { return m.WaitForReports(reports); }
    QString Field(const char* name) const {
        const auto* label = m.dialog->findChild<QLabel*>(QLatin1String(name));
        return label != nullptr && label->isVisible() ? label->text() : QString();
    }
    void ClickVerify(int id) {
        auto* button = m.dialog->View(0).findChild<QAbstractButton*>(QStringLiteral("ctl_%1").arg(id));
        ASSERT_NE(button, nullptr);
        button->click();
    }

    test::SimDialog m;
};

TEST_F(FeedbackE2E, CancelInTheMiddleOfATransmitStopsTheItemsAndStillEndsWritingProperly) {
    Open(kEnglish);
    WaitWindow& wait = m.dialog->Wait();
    Window().OnReceive();  // what the terminal holds passes the pages' checks
    ASSERT_TRUE(WaitForEnd(1));
    // The commands up to here belong to the Receive; they are cut off later so that only the
    // Transmit's commands are counted.
    const size_t received = m.sim->Commands().size();
    Window().OnTransmit();
    // Waiting until the progress reaches 20 means the Cancel lands after some items have gone out;
    // the failure message prints the report count, the last report and the last message box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wait.isVisible() && wait.ProgressValue() >= 20; }, 60000))
        << Window().Reports() << " " << Window().LastReport().text << " " << m.boxes.LastText();
    EXPECT_TRUE(wait.CancelButton().isVisible());
    EXPECT_EQ(wait.CancelButton().text(), "Cancel");
    EXPECT_THAT(wait.Detail().toStdString(), testing::MatchesRegex("[0-9]+ of [0-9]+.*"));
    const int total = wait.ProgressTotal();

    QTest::mouseClick(&wait.CancelButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitForEnd(2));
    EXPECT_EQ(Window().LastReport().outcome, Outcome::Interrupted);
    // A cancelled Transmit shows no message box; the result appears only in the status bar.
    EXPECT_TRUE(m.boxes.seen.empty()) << m.boxes.LastText();

    std::vector<std::string> commands = m.sim->Commands();
    commands.erase(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(received));
    ASSERT_GE(commands.size(), 3u);
    // Even after a Cancel, the Transmit sends these three closing commands as its last ones.
    EXPECT_EQ(std::vector<std::string>(commands.end() - 3, commands.end()),
              (std::vector<std::string>{"AT+WPAR=9999", "AT+WPAR=9995", "AT&W"}))
        << "out of write mode and stored, as after a refused item";
    const auto writes = std::count_if(commands.begin(), commands.end(), [](const std::string& c) {
        // Commands starting AT+WPAR=999 are the mode commands, so they are left out of the item
        // count.
        return c.starts_with("AT+WPAR=") && !c.starts_with("AT+WPAR=999");
    });
    // Fewer items were written than the wait window's total, which shows the Cancel stopped the
    // items early.
    EXPECT_LT(writes, total) << "the items stopped";
    EXPECT_FALSE(m.context.Port().IsOpen());
    EXPECT_FALSE(wait.isVisible());
    EXPECT_THAT(Field("statusResult").toStdString(), testing::MatchesRegex("Transmit cancelled [0-9:]+"));
}

TEST_F(FeedbackE2E, TheStatusBarTellsWhatTheTerminalSaidAndHowEachOperationEnded) {
    // The simulator's 18002=71 is what the status bar later shows as Sinal -71 dBm.
    Open(kPortuguese, {"--firmware", "B07.01.02", "--param", "18002=71"});
    // Before any operation the bar shows the port and its speed, says no settings file is loaded,
    // and leaves the firmware and the result empty.
    EXPECT_EQ(Field("statusPort").toStdString(), "Porta " + m.sim->PtyPath() + ", 19200 bps");
    EXPECT_EQ(Field("statusFile"), "Nenhum arquivo de configurações");
    EXPECT_TRUE(Field("statusFirmware").isEmpty());
    EXPECT_TRUE(Field("statusResult").isEmpty());

    Window().OnReceive();
    ASSERT_TRUE(WaitForEnd(1));
    EXPECT_THAT(Field("statusResult").toStdString(),
                testing::MatchesRegex("Recebimento: concluído às [0-9:]+"));

    ClickVerify(StatusPage::kVersionVerify);
    ASSERT_TRUE(WaitForEnd(2));
    ClickVerify(StatusPage::kSignalVerify);
    ASSERT_TRUE(WaitForEnd(3));
    EXPECT_EQ(Field("statusFirmware"), "Versão B07.01.02");
    EXPECT_EQ(Field("statusSignal"), "Sinal -71 dBm");
    EXPECT_THAT(Field("statusResult").toStdString(),
                testing::MatchesRegex("Leitura da página: concluído às [0-9:]+"));

    // The terminal and its port go away: the next Receive fails, and what the terminal told of itself
    // is no longer shown, as another terminal may come on the port.
    m.context.Timings().responseWatchdog = 1500ms;
    // Destroying the simulator takes away the terminal and its pseudo-terminal; the watchdog was
    // shortened to 1500 ms on the line above, so this Receive fails sooner.
    m.sim.reset();
    Window().OnReceive();
    ASSERT_TRUE(WaitForEnd(4));
    EXPECT_THAT(Field("statusResult").toStdString(), testing::StartsWith("Recebimento: falhou ("));
    EXPECT_EQ(Window().LastReport().outcome, Outcome::PortUnavailable);
    EXPECT_TRUE(Field("statusFirmware").isEmpty());
    EXPECT_TRUE(Field("statusSignal").isEmpty());
}

// Very long texts for the port, the file and the result must not raise the dialog's minimum width.
// Each label keeps its whole text in its tooltip. The firmware field stays hidden because it was
// never set.
TEST_F(FeedbackE2E, LongStatusTextsShortenInsteadOfWideningTheWindow) {
    Open(kSpanish);
    const int before = m.dialog->minimumSizeHint().width();
    StatusLine status;
    status.port = "Puerto /dev/serial/by-id/usb-a-very-long-adapter-name-if00-port0, 115200 bps";
    status.file = std::string(120, 'x') + ".txt *";
    status.result = "Recepción: falló (puerto no disponible) a las 14:03";
    status.resultTip = "Error: No se puede abrir puerto";
    m.dialog->SetStatusLine(status);
    EXPECT_LE(m.dialog->minimumSizeHint().width(), before);
    const auto* file = m.dialog->findChild<QLabel*>(QStringLiteral("statusFile"));
    EXPECT_EQ(file->toolTip().toStdString(), status.file) << "the whole text is kept for the tooltip";
    const auto* result = m.dialog->findChild<QLabel*>(QStringLiteral("statusResult"));
    EXPECT_EQ(result->toolTip().toStdString(), status.resultTip);
    EXPECT_TRUE(m.dialog->findChild<QLabel*>(QStringLiteral("statusFirmware"))->isHidden()) << "not known";
}

}  // namespace
}  // namespace oxt
