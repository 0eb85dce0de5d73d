// OXT Manager: start-up, login, then the main window until the operator leaves.
#include <QApplication>
#include <QCommandLineParser>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "OxtVersion.h"
#include "app/AppSettings.h"
#include "app/Application.h"
#include "app/LoginController.h"
#include "app/MainWindow.h"
#include "app/ShellTexts.h"
#include "gui/LoginDialog.h"
#include "gui/MainDialog.h"
#include "link/LinkContext.h"
#include "platform/Messages.h"
#include "platform/PortEnumerator.h"
#include "platform/SignalNotifier.h"
#include "widgets/MessageBox.h"
#include "widgets/ProgramIcon.h"

namespace {

struct Options {
    QCommandLineParser parser;
    QCommandLineOption port{QStringLiteral("port"),
                            QStringLiteral("Port to preselect at login (ttyUSB0 or a device path)."),
                            QStringLiteral("NAME")};
    Options() {
        parser.setApplicationDescription(QStringLiteral("OXT Manager: configures the OXT desk terminal."));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOption(port);
    }
};

// How long a window told to end waits for the running operation's report: a Transmit's closing
// commands take a few seconds; a terminal that stays silent is given up and the port released anyway.
constexpr std::chrono::milliseconds kEndBound{15000};

}  // namespace

int main(int argc, char** argv) {
    // A file that would grow past the size limit is a write that fails and is told, not a signal that
    // ends the window with the terminal half written.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication::setApplicationName(QStringLiteral("oxt-manager"));
    QCoreApplication::setApplicationVersion(QStringLiteral(OXT_VERSION));
    // The installed desktop entry's name, so a desktop shows the entry's name and icon for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.rivazozavaze.OxtManager"));
    {
        // --help and --version answer without a display.
        Options early;
        QStringList arguments;
        for (int i = 0; i < argc; ++i) {
            arguments << QString::fromLocal8Bit(argv[i]);
        }
        early.parser.parse(arguments);
        if (early.parser.isSet(QStringLiteral("help"))) {
            QString help = early.parser.helpText();
            help.replace(QStringLiteral("<executable_name>"), QStringLiteral("oxt-manager"));
            std::fputs(qPrintable(help), stdout);
            return 0;
        }
        if (early.parser.isSet(QStringLiteral("version"))) {
            std::printf("oxt-manager %s\n", OXT_VERSION);
            return 0;
        }
    }

    QApplication qtApp(argc, argv);
    QApplication::setWindowIcon(oxt::ProgramIcon());
    Options options;
    options.parser.process(qtApp);
    const QCommandLineOption& portOption = options.port;

    oxt::LinkContext context;
    oxt::Application app(context);
    if (!app.Begin()) {
        oxt::MessageBox::Show(nullptr, app.Error(), oxt::texts::kErrorTitle, oxt::MB_ICONERROR);
        return 1;
    }

    context.Timings().commandGap = oxt::Timing::ms(app.Settings().commandGapMs);
    oxt::AppSettings loginChoices = app.Settings();
    if (options.parser.isSet(portOption)) {
        loginChoices.port = options.parser.value(portOption).toStdString();
    }
    // Told to end (kill, SIGHUP when the desktop session ends, Ctrl-C in the terminal that started
    // it): the login gives up its password, the window ends its operation safely, then the program ends.
    bool endRequested = false;
    oxt::LoginDialog* loginShown = nullptr;
    oxt::MainDialog* windowShown = nullptr;
    const oxt::SignalNotifier endRequests({SIGTERM, SIGHUP, SIGINT}, [&](int /*signal*/) {
        endRequested = true;
        if (windowShown != nullptr) {
            windowShown->EndSafely(kEndBound);
        } else if (loginShown != nullptr) {
            loginShown->Controller().Interrupt();
            loginShown->reject();
        }
    });
    bool loggedIn = false;
    {
        oxt::LoginDialog login(context, loginChoices, oxt::PortEnumerator::FriendlyNames());
        loginShown = &login;
        loggedIn = login.exec() == QDialog::Accepted && !endRequested && app.TakeLogin(login.Controller());
        loginShown = nullptr;
    }
    if (loggedIn) {
        oxt::MainDialog window(context);
        window.Controller().KeepScriptFolderInSettings();
        // Before each Transmit the terminal's setting goes to <data folder>/backups, unless the
        // operator turned it off ("backupBeforeTransmit"); "verifyAfterTransmit" reads it back.
        const oxt::AppSettings stored = oxt::AppSettings::Load();
        window.Controller().SetTransmitSafety(
            {stored.backupBeforeTransmit, stored.verifyAfterTransmit, context.ProgramFolder() + "backups"});
        windowShown = &window;
        window.exec();
        windowShown = nullptr;
    }
    app.End();
    return 0;
}
