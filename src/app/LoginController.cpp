/*
 * Drives the login dialog. It fills the port, baud and language lists from the saved settings,
 * checks the input on OK, opens the port and sends the password command, then waits for a final
 * answer under a single-shot timer. Once the password is accepted, it sends the quit-write-mode
 * command. From then on any final answer, loss of the line or timeout counts as logged in. A
 * refusal, a timeout before acceptance or a lost line ends the attempt with an error. An active
 * m_timer means an attempt is waiting, m_closingAccess marks the second phase, and m_portOpen
 * records that this controller opened the port and must close it.
 */
#include "app/LoginController.h"

#include "app/PortFaultTexts.h"

#include "app/LoginRules.h"
#include "app/ShellTexts.h"
#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "pages/TextChecks.h"
#include "platform/Messages.h"

namespace oxt {

LoginController::LoginController(LinkContext& context, LoginView& view, const AppSettings& saved,
                                 std::vector<std::string> friendlyNames)
    : m_context(context),
      m_view(view),
      m_saved(saved),
      m_friendlyNames(std::move(friendlyNames)),
      m_dialogLanguage(login::LanguageOf(saved.language)),
      m_receiver(
          context.Port(), [this](const std::string& line) { OnLine(line); },
          [this](LineFramer::Fault fault) { OnFault(fault); }, [this] { OnLineDown(); }) {
    // Single shot: each start allows one timeout, and the second phase starts the timer again on
    // purpose.
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

// The timer is stopped before the port is released, so that no timeout arrives during destruction.
LoginController::~LoginController() {
    m_timer.stop();
    StopWaiting();
}

void LoginController::OnInitDialog() {
    m_ports = login::PortEntries(m_friendlyNames, m_saved.port);
    m_view.SetPortList(m_ports, login::PortSelection(m_ports, m_saved.port));
    m_view.SetBaudList(login::BaudRates(), login::BaudSelection(m_saved.baud));
    // Languages are numbered 1 to 3, and the list index is one less than the number.
    m_view.SetLanguageList(login::LanguageEntries(m_dialogLanguage), m_dialogLanguage - 1);
    m_view.SetCaptions(login::CaptionsFor(m_dialogLanguage));
}

void LoginController::OnLanguageChanged(int index) {
    // Only the three listed languages are accepted. An index outside 0..2, such as -1 when nothing
    // is selected, is ignored.
    if (index < 0 || index > 2) {
        return;
    }
    m_dialogLanguage = index + 1;
    m_view.SetLanguageList(login::LanguageEntries(m_dialogLanguage), index);
    m_view.SetCaptions(login::CaptionsFor(m_dialogLanguage));
}

void LoginController::OnOk() {
    // Flags from an earlier attempt are cleared, so a new OK starts in the first phase.
    m_portLost = false;
    m_closingAccess = false;
    const int port = m_view.PortSelection();
    const std::string typedPort = login::TypedPortName(m_view.TypedPort());
    const int baud = m_view.BaudSelection();
    const int languageIndex = m_view.LanguageSelection();
    const std::string password = m_view.Password();

    // The language is set before validation, so every error text below is in the chosen language.
    // English is used when none is selected.
    const int language = languageIndex >= 0 && languageIndex <= 2 ? languageIndex + 1 : kEnglish;
    m_languageCode = std::to_string(language);
    m_context.SetLanguage(language);

    // A typed port name takes the place of the list selection. The list index is checked only when
    // nothing was typed.
    if (typedPort.empty() && (port < 0 || port >= static_cast<int>(m_ports.size()))) {
        ShowError(texts::kSelectPort(language));
        End(Outcome::InputRefused, texts::kSelectPort(language));
        return;
    }
    if (baud < 0 || baud >= static_cast<int>(login::BaudRates().size())) {
        ShowError(texts::kSelectBaud(language));
        End(Outcome::InputRefused, texts::kSelectBaud(language));
        return;
    }
    if (password.empty()) {
        ShowError(texts::kInputPassword(language));
        m_view.SelectPassword();
        End(Outcome::InputRefused, texts::kInputPassword(language));
        return;
    }
    // The password must have between 4 and 12 characters as CharCount counts them. For example, 3
    // or 13 characters are refused.
    if (const size_t length = CharCount(password); length > 12 || length < 4) {
        ShowError(texts::kPasswordLength(language));
        m_view.SelectPassword();
        End(Outcome::InputRefused, texts::kPasswordLength(language));
        return;
    }
    if (!IsSendableSecret(password)) {
        ShowError(kSecretUnsendable(language));
        m_view.SelectPassword();
        End(Outcome::InputRefused, kSecretUnsendable(language));
        return;
    }

    m_baudText = login::BaudRates()[static_cast<size_t>(baud)];
    m_portName = typedPort.empty() ? m_ports[static_cast<size_t>(port)] : typedPort;
    m_password = password;
    SerialPort& channel = m_context.Port();
    // The receiver is reset only when this Open actually opened the port.
    const bool wasOpen = channel.IsOpen();
    channel.SetOwner(this);
    // Only a return of 1 counts as opened, and every other value ends the attempt.
    if (channel.Open(m_portName, m_baudText) != 1) {
        const std::string text =
            CantOpenPortText(texts::kLoginCantOpenPort(language), m_portName, channel.LastError(), language);
        ShowError(text);
        End(Outcome::PortUnavailable, text);
        return;
    }
    if (!wasOpen) {
        m_receiver.Reset();
    }
    // Set before the timer runs, because StopWaiting closes the port only while this flag is true.
    m_portOpen = true;

    // Stopping first makes start count the full login time again.
    m_timer.stop();
    m_timer.start(static_cast<int>(m_context.Timings().loginTimer.count()));

    // One write, the NUL byte after the CR included.
    channel.WriteAsync(login::PasswordCommand(password));
}

void LoginController::OnCancel() {
    m_closingAccess = false;
    m_timer.stop();
    StopWaiting();
}

bool LoginController::Interrupt() {
    if (!m_timer.isActive()) {
        return false;
    }
    m_closingAccess = false;
    m_timer.stop();
    StopWaiting();
    End(Outcome::Interrupted, texts::kInterrupted(m_context.Language()));
    return true;
}

void LoginController::OnMessage(Message& m) {
    m_receiver.OnMessage(m);
}

void LoginController::OnLine(const std::string& line) {
    // An inactive timer means no attempt is waiting, so even a final answer is ignored.
    if (!m_timer.isActive() || !login::IsFinalAnswer(line)) {
        return;  // unsolicited lines ("+CPIN: READY", "RDY") and lines after the verdict
    }
    const int language = m_context.Language();
    if (m_closingAccess) {
        LoggedInNow();  // OK or ERROR: the password stands proved either way
        return;
    }
    // A refusal in the first phase ends the attempt. Any other final answer counts as acceptance.
    if (login::IsRefusal(line)) {
        m_loggedIn = false;
        m_timer.stop();
        StopWaiting();
        ShowError(texts::kLoginPasswordInvalid(language));
        End(Outcome::TerminalRefused, texts::kLoginPasswordInvalid(language));
        return;
    }
    // The check opened write access; it is closed at once, so that only a Transmit opens it again.
    m_closingAccess = true;
    m_timer.stop();
    m_timer.start(static_cast<int>(m_context.Timings().loginTimer.count()));
    // After the command gap, as every command follows an answer, and never from inside the handling of
    // that answer: the password's write still waits there for the line to drain.
    QTimer::singleShot(m_context.Timings().commandGap, this, [this] {
        // Checked when the timer fires: a cancel, an end or a closed port in the meantime
        // suppresses the write.
        if (m_closingAccess && m_portOpen) {
            m_context.Port().WriteAsync(login::QuitWriteModeCommand());
        }
    });
}

// The dialog is closed with OK before the port is released and the outcome is reported.
void LoginController::LoggedInNow() {
    m_closingAccess = false;
    m_loggedIn = true;
    m_view.CloseWithOk();
    m_timer.stop();
    StopWaiting();
    End(Outcome::Done, {});
}

// A fault only shows a message. The attempt and its timer go on, so it still ends by answer, line
// loss or timeout.
void LoginController::OnFault(LineFramer::Fault fault) {
    const int language = m_context.Language();
    switch (fault) {
        case LineFramer::Fault::Overflow:
            ShowError(texts::kLoginOverflow(language));
            break;
        case LineFramer::Fault::SwapFailed:
            ShowError(texts::kLoginSwapFailed(language));
            break;
        case LineFramer::Fault::NoData:
            ShowError(texts::kNoData, MB_ICONQUESTION);
            break;
    }
}

void LoginController::OnLineDown() {
    if (!m_timer.isActive()) {
        return;  // the verdict is in; the port is being closed anyway
    }
    // In the second phase, losing the line does not undo a password that was already accepted.
    if (m_closingAccess) {
        LoggedInNow();  // proved before the port went; what comes next finds it gone
        return;
    }
    m_timer.stop();
    StopWaiting();
    m_portLost = true;
    const std::string text = PortLostText(m_portName, m_context.Language());
    ShowError(text);
    End(Outcome::PortUnavailable, text);
}

// A timeout in the second phase still logs in. Only a timeout while the password waits for its
// answer ends the attempt as NoAnswer.
void LoginController::OnTimer() {
    if (m_closingAccess) {
        LoggedInNow();
        return;
    }
    m_timer.stop();
    StopWaiting();
    ShowError(texts::kLoginTimeout(m_context.Language()));
    End(Outcome::NoAnswer, texts::kLoginTimeout(m_context.Language()));
}

void LoginController::End(Outcome outcome, std::string_view text) {
    m_view.OnLoginEnded(OperationReport{Operation::Login, outcome, std::string(text), -1});
}

void LoginController::ShowError(std::string_view text, int type) {
    m_view.MessageBox(text, texts::kBoxTitle, type);
}

// Does nothing once the port is released, so it can be reached from several paths. The owner is
// cleared after the port is closed.
void LoginController::StopWaiting() {
    if (!m_portOpen) {
        return;
    }
    m_portOpen = false;
    SerialPort& channel = m_context.Port();
    channel.Close();
    channel.SetOwner(nullptr);
}

}  // namespace oxt
