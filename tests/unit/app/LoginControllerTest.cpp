/*
 * Drives LoginController through a RecordingLoginView while the test plays the terminal over a
 * pseudo-terminal. OnInitDialog fills the port, baud and language lists from saved settings. OnOk
 * checks the input, opens the port and sends the password command. The terminal's answer lines
 * then decide between closing the dialog and showing a box. Each test reads what reached the
 * terminal with ReadPeer, answers with WritePeer, and spins the event loop until the view records
 * the result.
 */
#include <gtest/gtest.h>

#include "app/LoginController.h"
#include "app/LoginRules.h"
#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "support/EventLoop.h"
#include "support/PtyPair.h"
#include "support/RecordingViews.h"

namespace oxt {
namespace {

using namespace std::chrono_literals;

// The login timer is cut to 300 ms so a silent terminal times out quickly, and closeSettle is zero
// so the port closes without a pause between tries.
Timing ShortTiming() {
    Timing t;
    t.loginTimer = 300ms;
    t.closeSettle = 0ms;
    return t;
}

// The test plays the terminal on the far side of a pseudo-terminal.
class LoginControllerTest : public testing::Test {
  protected:
    // The saved port is the pty's slave path, which the port list appends because it is an
    // absolute path that the friendly names do not hold.
    void SetUp() override {
        ASSERT_TRUE(pty.Valid());
        saved.port = pty.SlavePath();
    }

    // A new controller is built on every call, so a test may reopen the dialog with other
    // settings; friendly holds the enumerated port names.
    void Open(const AppSettings& s, std::vector<std::string> friendly = {"Port A (ttyS0)"}) {
        login = std::make_unique<LoginController>(context, view, s, std::move(friendly));
        login->OnInitDialog();
    }

    // Presses OK with this password and returns what reached the terminal.
    std::string Submit(const std::string& password, size_t expectBytes) {
        view.password = password;
        login->OnOk();
        // ReadPeer gives back what arrived within five seconds, so a short answer fails the
        // caller's comparison instead of hanging.
        return pty.ReadPeer(expectBytes, 5s);
    }

    test::PtyPair pty;
    LinkContext context{ShortTiming()};
    test::RecordingLoginView view;
    AppSettings saved;
    std::unique_ptr<LoginController> login;
};

// Friendly names reduce to the text in their parentheses. Saved "COM1" selects index 3, saved
// "115200" selects index 6, and saved language "3" selects list index 2. The saved language also
// chooses the language of the list entries and the title.
TEST_F(LoginControllerTest, OpeningFillsTheListsFromTheSavedSettings) {
    AppSettings s;
    s.port = "COM1";
    s.baud = "115200";
    s.language = "3";
    Open(s, {"A (COM1)", "B (COM10)", "C (COM2)", "D (COM12)"});
    EXPECT_EQ(view.ports, (std::vector<std::string>{"COM1", "COM10", "COM2", "COM12"}));
    EXPECT_EQ(view.port, 3) << "COM1 matches COM10 and COM12 too; the last match is selected";
    EXPECT_EQ(view.baud, 6);
    EXPECT_EQ(view.languages[1], "Portugués ");
    EXPECT_EQ(view.language, 2);
    EXPECT_EQ(view.captions.title, "Iniciar sesión");
}

// With no saved language the dialog opens in English. Choosing index 1 relabels every caption in
// Portuguese at once, the language list included, and the selection stays where the operator put
// it.
TEST_F(LoginControllerTest, ChangingTheLanguageRelabelsAtOnceAndKeepsTheChoice) {
    Open(saved);
    EXPECT_EQ(view.captions.title, "Login");
    view.language = 1;
    login->OnLanguageChanged(1);
    EXPECT_EQ(view.captions.title, "Iniciar");
    EXPECT_EQ(view.captions.port, "Porta COM:");
    EXPECT_EQ(view.languages, (std::vector<std::string>{"Inglês", "Português", "Espanhol"}));
    EXPECT_EQ(view.language, 1);
    login->OnLanguageChanged(0);
    EXPECT_EQ(view.captions.cancel, "Cancel");
    EXPECT_EQ(view.language, 0);
}

// The view's selections are set directly, with -1 meaning nothing selected. Each message comes in
// the chosen language even though OnOk refuses the input. Only the password errors select the
// password field.
TEST_F(LoginControllerTest, InputErrorsAreRefusedBeforeAnyPortOpens) {
    struct Case {
        int language;  // list index
        bool port;
        bool baud;
        std::string password;
        const char* message;
        bool selectsPassword;
    };
    const Case cases[] = {
        {0, false, true, "1234", "Please you must select a COM Port.", false},
        {1, false, true, "1234", "Por favor, selecione a porta COM.", false},
        {2, true, false, "1234", "Por favor seleccione la velocidad de transmisión.", false},
        {0, true, true, "", "Please input the Software Password.", true},
        {2, true, true, "", "Por favor introduzca la contraseña.", true},
        {0, true, true, "123", "Error: The Software Password must be between 4 and 12 characters!", true},
        {1, true, true, "1234567890123", "Erro: A senha deve ter entre 4 e 12 caracteres!", true},
        {2, true, true, "123", "Error: La contraseña debe tener entre 4 y 12 caracteres!", true},
        // Characters are counted, not bytes: three two-byte letters are too short, thirteen too long.
        {0, true, true, "ção", "Error: The Software Password must be between 4 and 12 characters!", true},
        {0, true, true, "ééééééééééééé", "Error: The Software Password must be between 4 and 12 characters!",
         true},
        // A line end or NUL would split the login command, a quote would end its value.
        {0, true, true, "12\r34",
         "Error: A password must not hold a line break, a NUL character or a double quote!", true},
        {0, true, true, "1234\n",
         "Error: A password must not hold a line break, a NUL character or a double quote!", true},
        {1, true, true, "12\"34",
         "Erro: A senha não pode conter quebra de linha, caractere NUL ou aspas duplas!", true},
        {2, true, true,
         std::string("12\0"
                     "34",
                     5),
         "Error: La contraseña no puede contener saltos de línea, caracteres NUL ni comillas dobles!", true},
    };
    Open(saved);
    for (const Case& c : cases) {
        view.boxes.clear();
        view.passwordSelections = 0;
        view.language = c.language;
        // Port index 0 is the first entry, and baud index 3 is 19200 in the rate list.
        view.port = c.port ? 0 : -1;
        view.baud = c.baud ? 3 : -1;
        view.password = c.password;
        login->OnOk();
        ASSERT_EQ(view.boxes.size(), 1u) << c.message;
        EXPECT_EQ(view.boxes[0].text, c.message);
        EXPECT_EQ(view.boxes[0].title, "OXT Manager");
        EXPECT_EQ(view.boxes[0].type, 16);
        EXPECT_EQ(view.passwordSelections > 0, c.selectsPassword) << c.message;
        EXPECT_FALSE(context.Port().IsOpen()) << c.message;
        EXPECT_FALSE(login->Waiting());
        // The context's language is the list index plus one, and it is set before the check so the
        // refusal uses it.
        EXPECT_EQ(context.Language(), c.language + 1) << "the chosen language applies to the messages";
        ASSERT_FALSE(view.reports.empty());
        EXPECT_EQ(view.reports.back().outcome, Outcome::InputRefused);
        EXPECT_EQ(view.reports.back().text, c.message);
    }
    // After every case the slave has nothing queued, so no refused attempt wrote a byte to the
    // port.
    EXPECT_EQ(pty.SlaveInputQueued(), 0) << "nothing reached the terminal";
}

TEST_F(LoginControllerTest, AcceptedPasswordEndsTheDialogAndClosesThePort) {
    Open(saved);
    ASSERT_EQ(view.ports.back(), pty.SlavePath()) << "a saved device path is offered";
    EXPECT_EQ(view.port, static_cast<int>(view.ports.size()) - 1);
    // The command is AT+WPAR=9996 with the quoted password, a CR and a NUL: 21 bytes for a
    // four-character password, read as one block.
    const std::string sent = Submit("1234", 21);
    EXPECT_EQ(sent, std::string("AT+WPAR=9996,\"1234\"\r\0", 21)) << "one write, the NUL included";
    EXPECT_TRUE(login->Waiting());

    // An intermediate line such as +CPIN: READY is not a final answer; the OK after it is what
    // accepts the password.
    pty.WritePeer("\r\n+CPIN: READY\r\nOK\r\n");
    // The check opened write access: it is closed at once, and its answer, even a refusal, changes
    // nothing.
    std::string quit;
    // The 13-byte quit command may arrive in pieces, so the loop keeps reading with a 10 ms
    // timeout and appends until all of it has come.
    ASSERT_TRUE(test::ProcessEventsUntil([&] {
        quit += pty.ReadPeer(13 - quit.size(), 10ms);
        return quit.size() >= 13;
    }));
    EXPECT_EQ(quit, "AT+WPAR=9995\r");
    // The dialog is still open at this point: it closes only after the answer to the quit command.
    EXPECT_FALSE(view.closedWithOk);
    pty.WritePeer("\r\nERROR\r\n");
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return view.closedWithOk; }));
    EXPECT_TRUE(login->LoggedIn());
    EXPECT_FALSE(login->Waiting());
    EXPECT_FALSE(context.Port().IsOpen());
    EXPECT_TRUE(view.boxes.empty());
    // The controller reports the choices as they are saved: the port path, the rate as text, and
    // the language as a code one above its list index.
    EXPECT_EQ(login->PortName(), pty.SlavePath());
    EXPECT_EQ(login->BaudText(), "19200");
    EXPECT_EQ(login->LanguageCode(), "1");
    EXPECT_EQ(login->Password(), "1234");
}

// Twelve two-byte characters are twelve characters: the password goes to the terminal as typed.
TEST_F(LoginControllerTest, APasswordOfTwelveCharactersInTwentyFourBytesIsSent) {
    // 17 fixed bytes plus 24 password bytes are read. The length rule counts 12 characters, so no
    // box appears and the command carries the bytes unchanged.
    Open(saved);
    const std::string password = "çççççççççççç";
    ASSERT_EQ(password.size(), 24u);
    const std::string sent = Submit(password, 17 + password.size());
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_EQ(sent, login::PasswordCommand(password));
    EXPECT_TRUE(login->Waiting());
    pty.WritePeer("\r\nOK\r\n");
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return view.closedWithOk; }));
}

// Plain ERROR, +CME ERROR with a code, and lower-case error each give the invalid-password box in
// that loop's language. The port is closed again and the dialog stays open, so the next round can
// send once more.
TEST_F(LoginControllerTest, RefusalInEachLanguageLeavesTheDialogOpenForAnotherTry) {
    const char* expected[] = {"ERROR:Software Password invalid!", "Erro: Senha inválida!",
                              "Error: Contraseña no válida!"};
    const char* answers[] = {"ERROR", "+CME ERROR: 16", "error"};
    Open(saved);
    for (int language = 0; language < 3; ++language) {
        view.boxes.clear();
        view.language = language;
        Submit("9999", 21);
        pty.WritePeer(std::string(answers[language]) + "\r\n");
        ASSERT_TRUE(test::ProcessEventsUntil([&] { return !view.boxes.empty(); }));
        EXPECT_EQ(view.LastBox(), expected[language]);
        EXPECT_EQ(view.boxes.back().type, 16);
        EXPECT_FALSE(login->LoggedIn());
        EXPECT_FALSE(view.closedWithOk);
        EXPECT_FALSE(login->Waiting());
        EXPECT_FALSE(context.Port().IsOpen());
    }
}

// The first command gets no answer, so the 300 ms login timer shows the timeout box and closes the
// port. The second try opens the port anew and succeeds on OK.
TEST_F(LoginControllerTest, SilentTerminalTimesOutAndTheOperatorMayRetry) {
    Open(saved);
    Submit("1234", 21);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !view.boxes.empty(); }));
    EXPECT_EQ(view.LastBox(), "Error: Timeout, check the COM Port!");
    EXPECT_FALSE(context.Port().IsOpen());
    EXPECT_FALSE(login->LoggedIn());

    Submit("1234", 21);
    pty.WritePeer("OK\r\n");
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return view.closedWithOk; }));
    EXPECT_TRUE(login->LoggedIn());
}

// The port is named with why it would not open, in the operator's language: a port that does not
// exist, and one another program holds.
TEST_F(LoginControllerTest, PortThatCannotOpenIsNamedWithTheReason) {
    // holder opens the slave first, with 1 as the expected result, and keeps it open through every
    // case, so the controller's own open of that path fails.
    SerialPort holder;
    ASSERT_EQ(holder.Open(pty.SlavePath(), "9600"), 1);
    struct Case {
        int language;
        bool missing;
        const char* text;
    };
    const Case cases[] = {
        {1, true,
         "Error: Can`t open Port:  /dev/oxt-no-such-port !\nThe serial port /dev/oxt-no-such-port does not "
         "exist."},
        {2, true,
         "Erro: Impossível abrir porta :  /dev/oxt-no-such-port !\nA porta serial /dev/oxt-no-such-port não "
         "existe "
         "(desconectada ou nome errado)."},
        {3, true,
         "Error: No se puede abrir puerto :  /dev/oxt-no-such-port !\nEl puerto serie /dev/oxt-no-such-port "
         "no "
         "existe (desconectado o nombre erróneo)."},
        {1, false, "is held by another program."},
        {2, false, "está sendo usada por outro programa."},
        {3, false, "está en uso por otro programa."},
    };
    // The case's language is the saved code, so the view's list index is one less. For the busy
    // port only the path and the reason are looked for in the box.
    for (const Case& c : cases) {
        AppSettings s = saved;
        s.port = c.missing ? "/dev/oxt-no-such-port" : pty.SlavePath();
        Open(s);
        view.password = "1234";
        view.language = c.language - 1;
        view.boxes.clear();
        login->OnOk();
        if (c.missing) {
            EXPECT_EQ(view.LastBox(), c.text);
        } else {
            EXPECT_NE(view.LastBox().find(pty.SlavePath()), std::string::npos) << view.LastBox();
            EXPECT_NE(view.LastBox().find(c.text), std::string::npos) << view.LastBox();
        }
        EXPECT_FALSE(login->Waiting());
    }
}

// What is typed into the port box wins over the entry chosen: a device the list does not hold, or a
// serial server's address, which is named when it cannot be reached.
TEST_F(LoginControllerTest, ATypedPortIsTheOneOpened) {
    AppSettings s = saved;
    s.port = "ttyS0";
    Open(s);
    ASSERT_EQ(view.ports, (std::vector<std::string>{"ttyS0"}));
    view.typed = "  " + pty.SlavePath() + " ";
    EXPECT_EQ(Submit("1234", 21), std::string("AT+WPAR=9996,\"1234\"\r\0", 21));
    pty.WritePeer("OK\r\n");
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return view.closedWithOk; }));
    EXPECT_EQ(login->PortName(), pty.SlavePath());

    view.typed = "tcp://127.0.0.1:1";
    view.boxes.clear();
    login->OnOk();
    EXPECT_EQ(view.LastBox().rfind(
                  "Error: Can`t open Port:  tcp://127.0.0.1:1 !\nThe serial server at tcp://127.0.0.1:1", 0),
              0u)
        << view.LastBox();
    EXPECT_FALSE(login->Waiting());
}

}  // namespace
}  // namespace oxt
