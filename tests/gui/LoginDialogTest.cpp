/*
 * Drives a real LoginDialog with Qt Test key and mouse input and checks its translations, its
 * position and tab order, and how it refuses a bad password or a port it cannot open. Each test
 * first builds the dialog with Open from a settings value. It then finds widgets by their
 * "ctl_<id>" object names and reads the boxes that the ModalWatcher member records, so no box
 * blocks the test. A login against a terminal uses a simulated process on a pseudo-terminal. A
 * busy port is made by holding a pty's slave end open. Open must run before Control, Entries or
 * EnterPassword, since they all dereference m_dialog.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/LoginController.h"
#include "gui/LoginDialog.h"
#include "link/LinkContext.h"
#include "support/OtherProcess.h"
#include "support/PtyPair.h"
#include "support/SimProcess.h"

#include "FocusWalk.h"
#include "ModalWatcher.h"

namespace oxt {
namespace {

class LoginDialogTest : public testing::Test {
  protected:
    // Builds a new dialog from the saved settings and an empty third argument, then shows it.
    // Calling Open again destroys the previous dialog through the unique_ptr, which lets one test
    // try several settings. The ASSERT only returns from this helper, so a test that calls it goes
    // on after a failure unless it checks for one.
    void Open(AppSettings saved) {
        m_dialog = std::make_unique<LoginDialog>(m_context, saved, std::vector<std::string>{});
        m_dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    }
    template <class W>
    W* Control(int id) const {
        return m_dialog->findChild<W*>(QStringLiteral("ctl_%1").arg(id));
    }
    QStringList Entries(int id) const {
        // Reads a combo box's item texts in order so a whole list can be compared in one
        // expectation. The id must name a QComboBox, or the loop dereferences null.
        QStringList out;
        auto* combo = Control<QComboBox>(id);
        for (int i = 0; i < combo->count(); ++i) {
            out << combo->itemText(i);
        }
        return out;
    }
    // The operator types the password and presses Return in the field.
    void EnterPassword(const QString& password) {
        // Focus comes first so the keys arrive where an operator's would. Clearing the field makes
        // each call type a whole new password, even after a refusal left the old one selected.
        auto* edit = Control<QLineEdit>(LoginView::kPasswordEdit);
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, password);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Declared before m_dialog, so it is destroyed after the dialog that uses it.
    LinkContext m_context;
    // Records every modal box shown while the fixture lives, with its text, title, type and class,
    // and can answer it through respond, so that no test blocks.
    test::ModalWatcher m_boxes;
    std::unique_ptr<LoginDialog> m_dialog;
};

// Key_End on the focused combo selects its last entry. The checks that follow run with no event
// processing in between, so the relabelling has to happen during the index change itself.
TEST_F(LoginDialogTest, ChoosingALanguageRelabelsTheDialogAtOnce) {
    Open(AppSettings{});
    EXPECT_EQ(m_dialog->windowTitle(), "Login");
    EXPECT_EQ(Entries(LoginView::kLanguageList), (QStringList{"English", "Portuguese", "Spanish"}));
    EXPECT_EQ(Entries(LoginView::kBaudList),
              (QStringList{"2400", "4800", "9600", "19200", "38400", "57600", "115200"}));
    EXPECT_EQ(Control<QComboBox>(LoginView::kBaudList)->currentText(), "19200");
    EXPECT_EQ(Control<QLineEdit>(LoginView::kPasswordEdit)->echoMode(), QLineEdit::Password);

    auto* language = Control<QComboBox>(LoginView::kLanguageList);
    language->setFocus();
    QTest::keyClick(language, Qt::Key_End);  // the operator picks the last entry: Spanish
    EXPECT_EQ(m_dialog->windowTitle(), "Iniciar sesión");
    EXPECT_EQ(Entries(LoginView::kLanguageList), (QStringList{"Inglés", "Portugués ", "Español"}));
    EXPECT_EQ(language->currentIndex(), 2);
    EXPECT_EQ(Control<QWidget>(LoginView::kCancel)->property("text").toString(), "Cancelar");
    // The baud caption is found by its text among all labels, not by an id.
    bool labelFound = false;
    for (auto* label : m_dialog->findChildren<QLabel*>()) {
        labelFound = labelFound || label->text() == "Velocidad de transmisión(bps):";
    }
    EXPECT_TRUE(labelFound);
}

// The dialog is moved to a known place and events are processed so that its geometry is settled
// before it is measured. Switching to Spanish may widen it by any amount, but its centre must stay
// within 1 px. Switching back must return its top-left corner to within 2 px (Manhattan distance).
TEST_F(LoginDialogTest, StaysWhereItWasCentredWhenALanguageWidensIt) {
    Open(AppSettings{});
    m_dialog->move(300, 200);
    QCoreApplication::processEvents();
    const QRect english = m_dialog->frameGeometry();
    auto* language = Control<QComboBox>(LoginView::kLanguageList);
    language->setFocus();
    QTest::keyClick(language, Qt::Key_End);  // Spanish: longer captions
    QCoreApplication::processEvents();
    const QRect spanish = m_dialog->frameGeometry();
    // A fatal assert, because if the width did not change the centre checks below would prove
    // nothing.
    ASSERT_GT(spanish.width(), english.width()) << "the Spanish captions widen the dialog";
    EXPECT_LE(std::abs(spanish.center().x() - english.center().x()), 1);
    EXPECT_LE(std::abs(spanish.center().y() - english.center().y()), 1);
    QTest::keyClick(language, Qt::Key_Home);  // and back to English, to where it was
    QCoreApplication::processEvents();
    EXPECT_LE((m_dialog->frameGeometry().topLeft() - english.topLeft()).manhattanLength(), 2);
}

// The port path does not exist. If the dialog opened the port before checking the length, the
// single box would be a port error and its text would differ. "123" is one character short of the
// minimum of 4, and the refused text is left selected so the operator can type over it.
TEST_F(LoginDialogTest, ReturnWithAShortPasswordIsRefusedBeforeAnyPortOpens) {
    Open(AppSettings{.port = "/dev/null-no-such-port"});
    EnterPassword("123");
    ASSERT_EQ(m_boxes.seen.size(), 1u);
    EXPECT_EQ(m_boxes.seen[0].text, "Error: The Software Password must be between 4 and 12 characters!");
    EXPECT_EQ(m_boxes.seen[0].title, "OXT Manager");
    EXPECT_EQ(m_boxes.seen[0].type, 16);
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(Control<QLineEdit>(LoginView::kPasswordEdit)->selectedText(), "123");
}

// The simulated terminal refuses "9999" and accepts "1234". Each answer comes back over the pty,
// so the test waits up to 10 s instead of checking at once. A box count that is still 1 at the end
// shows that the successful login raised no box.
TEST_F(LoginDialogTest, LogsInToTheSimulatedTerminalAfterARefusal) {
    test::SimProcess sim;
    ASSERT_TRUE(sim.Started());
    // Language "2" brings the dialog up in Portuguese, which the "Iniciar" title confirms.
    Open(AppSettings{.port = sim.PtyPath(), .baud = "19200", .language = "2"});
    EXPECT_EQ(Control<QComboBox>(LoginView::kPortList)->currentText().toStdString(), sim.PtyPath());
    EXPECT_EQ(m_dialog->windowTitle(), "Iniciar");

    EnterPassword("9999");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_boxes.seen.empty(); }, 10000));
    EXPECT_EQ(m_boxes.LastText(), "Erro: Senha inválida!");
    EXPECT_TRUE(m_dialog->isVisible());

    EnterPassword("1234");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_dialog->result() == QDialog::Accepted; }, 10000));
    EXPECT_TRUE(m_dialog->Controller().LoggedIn());
    EXPECT_EQ(m_dialog->Controller().PortName(), sim.PtyPath());
    EXPECT_EQ(m_dialog->Controller().LanguageCode(), "2");
    EXPECT_EQ(m_boxes.seen.size(), 1u);
}

// The sentence for a port that will not open, then the reason in the operator's language ("%s": the port).
struct PortRefusal {
    // The language code as AppSettings takes it: "1", "2" or "3".
    const char* language;
    const char* cantOpen;
    const char* missing;
    const char* busy;
};

const PortRefusal kPortRefusals[] = {
    {"1", "Error: Can`t open Port:  %s !", "The serial port %s does not exist.",
     "The serial port %s is held by another program."},
    {"2", "Erro: Impossível abrir porta :  %s !",
     "A porta serial %s não existe (desconectada ou nome errado).",
     "A porta serial %s está sendo usada por outro programa."},
    {"3", "Error: No se puede abrir puerto :  %s !",
     "El puerto serie %s no existe (desconectado o nombre erróneo).",
     "El puerto serie %s está en uso por otro programa."},
};

// Replaces every "%s" with the port. For example, "The serial port %s does not exist." with
// "/dev/x" gives "The serial port /dev/x does not exist." Working through QString keeps the
// accented UTF-8 text intact.
std::string Named(const char* text, const std::string& port) {
    return QString::fromUtf8(text).replace(QStringLiteral("%s"), QString::fromStdString(port)).toStdString();
}

// Three languages, each with a missing path and the held pty slave, give six cases. Each case
// expects one box whose text is the cantOpen sentence, a newline, and the reason, with the port
// named in both.
TEST_F(LoginDialogTest, APortMissingOrBusyIsRefusedWithItsReasonInEachLanguage) {
    test::PtyPair pty;
    ASSERT_TRUE(pty.Valid());
    // The holder keeps the slave open for the whole test, so the dialog finds that port busy.
    test::DeviceHolder holder(pty.SlavePath());
    ASSERT_TRUE(holder.Holding());
    const std::string missing = "/dev/oxt-no-such-port";
    for (const PortRefusal& c : kPortRefusals) {
        for (const auto& [port, reason] :
             {std::pair{missing, c.missing}, std::pair{pty.SlavePath(), c.busy}}) {
            // The watcher keeps every box it has seen, so the list is cleared for each case to let
            // the count of 1 apply to that case alone.
            m_boxes.seen.clear();
            Open(AppSettings{.port = port, .language = c.language});
            EnterPassword("1234");
            ASSERT_EQ(m_boxes.seen.size(), 1u) << "language " << c.language << ", " << port;
            EXPECT_EQ(m_boxes.seen[0].text, Named(c.cantOpen, port) + "\n" + Named(reason, port));
            EXPECT_EQ(m_boxes.seen[0].type, 16);
            EXPECT_TRUE(m_dialog->isVisible()) << "the operator may choose another port";
        }
    }
}

// The window must be active or Tab moves no focus. Six presses give seven names: the starting
// widget, then each widget reached. The last name equals the first, which shows that the chain
// wraps around.
TEST_F(LoginDialogTest, TabGoesFromPortToBaudPasswordLanguageOkAndCancel) {
    Open(AppSettings{});
    m_dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
    EXPECT_EQ(test::FocusWalk(Control<QWidget>(LoginView::kPortList), 6),
              (std::vector<std::string>{"ctl_1007", "ctl_1008", "ctl_1455", "ctl_1009", "ctl_1", "ctl_2",
                                        "ctl_1007"}));
}

}  // namespace
}  // namespace oxt
