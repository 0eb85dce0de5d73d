// OXT Manager: start-up, login, then the main window until the operator leaves.
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

#include "app/Application.h"
#include "app/ShellTexts.h"
#include "gui/LoginDialog.h"
#include "gui/MainDialog.h"
#include "link/LinkContext.h"
#include "platform/Messages.h"
#include "platform/PortEnumerator.h"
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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("oxt-manager"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.5.4"));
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
            std::printf("oxt-manager 1.5.4\n");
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
    bool loggedIn = false;
    {
        oxt::LoginDialog login(context, loginChoices, oxt::PortEnumerator::FriendlyNames());
        loggedIn = login.exec() == QDialog::Accepted && app.TakeLogin(login.Controller());
    }
    if (loggedIn) {
        oxt::MainDialog window(context);
        window.exec();
    }
    app.End();
    return 0;
}
