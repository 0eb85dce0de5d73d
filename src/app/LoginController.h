#pragma once

#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/LoginView.h"
#include "link/LineReceiver.h"
#include "platform/MessageTarget.h"

namespace oxt {

class LinkContext;

// The login dialog's logic: it offers the ports, baud rates and languages, checks the operator's
// input, opens the chosen port, sends the software password and waits (timer 15) for the terminal's
// verdict. The port is closed again whatever the outcome; the dialog ends with OK only when the
// terminal accepted the password. Runs on the UI thread; the channel's notifications arrive as
// messages.
class LoginController final : public MessageTarget {
  public:
    // saved: the settings of the last run; friendlyNames: the machine's serial ports as the enumeration
    // names them ("description (name)").
    LoginController(LinkContext& context, LoginView& view, const AppSettings& saved,
                    std::vector<std::string> friendlyNames);
    ~LoginController() override;

    // Fills the lists and sets the captions (the dialog has just been created).
    void OnInitDialog();
    // The operator picked another language: the dialog is relabelled at once.
    void OnLanguageChanged(int index);
    // The OK button, clicked or reached with Return.
    void OnOk();
    // Cancel or closing the dialog: an open port is closed.
    void OnCancel();
    // Told to stop (a signal): a password that is out is given up, the port closed, and the login
    // reports Outcome::Interrupted. True when a login was waiting.
    bool Interrupt();

    // The outcome and the operator's choices, read by start-up after the dialog has ended.
    bool LoggedIn() const { return m_loggedIn; }
    bool Waiting() const { return m_timer.isActive(); }
    // The port went away while the password was out (reported as such, not as a refusal).
    bool PortLost() const { return m_portLost; }
    const std::string& PortName() const { return m_portName; }
    const std::string& BaudText() const { return m_baudText; }
    const std::string& LanguageCode() const { return m_languageCode; }
    const std::string& Password() const { return m_password; }
    // The dialog's current language (follows the language list).
    int DialogLanguage() const { return m_dialogLanguage; }

  protected:
    void OnMessage(Message& m) override;

  private:
    void OnLine(const std::string& line);
    void OnFault(LineFramer::Fault fault);
    void OnTimer();
    // The port went away while the password was out: ended at once, naming the port.
    void OnLineDown();
    void ShowError(std::string_view text, int type = 16);
    // The one report of this press of OK.
    void End(Outcome outcome, std::string_view text);
    void StopWaiting();
    // The password was proved (and write access closed again, or given up on): the login is done.
    void LoggedInNow();

    LinkContext& m_context;
    LoginView& m_view;
    AppSettings m_saved;
    std::vector<std::string> m_friendlyNames;

    std::vector<std::string> m_ports;
    int m_dialogLanguage;
    std::string m_portName;
    std::string m_baudText;
    std::string m_languageCode;
    std::string m_password;
    bool m_loggedIn = false;
    bool m_portOpen = false;  // opened by this dialog and not yet closed
    bool m_portLost = false;
    // The password was proved and quit write mode is out: whatever it gets, the login is done.
    bool m_closingAccess = false;

    QTimer m_timer;  // timer 15
    LineReceiver m_receiver;
};

}  // namespace oxt
