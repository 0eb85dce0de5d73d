/*
 * Runs the program's start and end around the login. Begin names the organisation and program for
 * Qt, blanks the port and baud, sets the program folder, loads the settings and checks the system.
 * TakeLogin copies a successful login into the link context and the settings. End writes those
 * settings back.
 */
#include "app/Application.h"

#include <QCoreApplication>
#include <QString>

#include "app/LoginController.h"
#include "app/LoginRules.h"
#include "app/ProgramFolder.h"
#include "app/SystemCheck.h"
#include "link/LinkContext.h"
#include "link/SerialPort.h"

namespace oxt {

bool Application::Begin() {
    // The per-user folders are named after the organisation and the program.
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::setOrganizationName(QString::fromLatin1(AppSettings::kOrganisation));
        QCoreApplication::setApplicationName(QString::fromLatin1(AppSettings::kApplication));
    }
    m_context.SetPortName({});
    m_context.SetBaudText({});
    m_context.SetProgramFolder(ProgramFolder());
    m_settings = AppSettings::Load();

    const SystemCheck check = SystemCheck::Current();
    // On an unsupported system the OS family is never set, and Error() holds the reason.
    if (!check.supported) {
        m_error = check.error;
        return false;
    }
    m_context.SetOsFamily(check.family);
    return true;
}

bool Application::TakeLogin(const LoginController& login) {
    // A failed login changes nothing, so End writes back the settings as they were loaded.
    if (!login.LoggedIn()) {
        return false;
    }
    m_context.SetSoftwarePassword(login.Password());
    // The port is reinitialised before its new name and baud text are set.
    m_context.Port().Reinitialise();
    m_context.SetPortName(login.PortName());
    m_context.SetLanguage(login::LanguageOf(login.LanguageCode()));
    m_context.SetBaudText(login.BaudText());
    // Only a successful login updates these, and they persist at End.
    m_settings.port = login.PortName();
    m_settings.baud = login.BaudText();
    m_settings.language = login.LanguageCode();
    return true;
}

void Application::End() const {
    m_settings.Save();
}

}  // namespace oxt
