// OXT Manager: start-up, login, then the main window until the operator leaves.
#include <QApplication>
#include <QCommandLineParser>

#include "app/Application.h"
#include "app/ShellTexts.h"
#include "gui/LoginDialog.h"
#include "gui/MainDialog.h"
#include "link/LinkContext.h"
#include "platform/Messages.h"
#include "platform/PortEnumerator.h"
#include "widgets/MessageBox.h"
#include "widgets/ProgramIcon.h"

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("oxt-manager"));
    QApplication::setApplicationVersion(QStringLiteral("1.5.4"));
    QApplication::setWindowIcon(oxt::ProgramIcon());

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("OXT Manager: configures the OXT desk terminal."));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("Port to preselect at login (ttyUSB0 or a device path)."),
        QStringLiteral("NAME"));
    options.addOption(portOption);
    options.process(qtApp);

    oxt::LinkContext context;
    oxt::Application app(context);
    if (!app.Begin()) {
        oxt::MessageBox::Show(nullptr, app.Error(), oxt::texts::kErrorTitle, oxt::MB_ICONERROR);
        return 1;
    }

    oxt::AppSettings loginChoices = app.Settings();
    if (options.isSet(portOption)) {
        loginChoices.port = options.value(portOption).toStdString();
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
