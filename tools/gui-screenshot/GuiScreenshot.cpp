// Pictures of the login dialog and the main window, taken from the real dialogs: logs in to a terminal
// (normally oxt-terminal-sim) with the given password, runs a Receive, brings up a page and saves the
// window as an image. Runs on any Qt platform (xvfb-run for the real look, or offscreen).
#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "app/Application.h"
#include "app/LoginController.h"
#include "app/MainWindow.h"
#include "app/PageButtons.h"
#include "gui/LoginDialog.h"
#include "gui/MainDialog.h"
#include "link/LinkContext.h"
#include "pages/StatusPage.h"
#include "widgets/AboutBox.h"
#include "widgets/ListGrid.h"
#include "widgets/MessageBox.h"
#include "widgets/PageView.h"
#include "widgets/WaitWindow.h"

namespace {

// Pumps the Qt event loop until done returns true or timeoutMs passes, and returns whether done
// was reached. Given a predicate that never holds, it becomes a pause that keeps the GUI running,
// which is how it is used to let layouts, tooltips and timers settle.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        // Blocks for up to 50 ms when idle, so the loop re-checks done at least that often without
        // spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

bool Save(QWidget& window, const QString& path) {
    WaitFor([] { return false; }, 300);  // let layouts and fonts settle before the picture
    // grab renders only this widget, not separate top-level windows such as tooltips. The saved
    // path is printed on stdout so a caller can collect the files written.
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The first list shown on the window, an editor open on its fourth row with a number the page refuses
// typed in, and the editor's tooltip; taken from the screen, since the tooltip is a window of its own.
bool SaveTyping(QWidget& window, const QString& path) {
    // Takes the first visible list among the window's descendants, in findChildren order.
    oxt::ListGrid* grid = nullptr;
    for (auto* candidate : window.findChildren<oxt::ListGrid*>()) {
        if (candidate->isVisible()) {
            grid = candidate;
            break;
        }
    }
    if (grid == nullptr || grid->RowCount() < 4) {
        std::fprintf(stderr, "the page shows no list with four rows\n");
        return false;
    }
    // Index 3 is the fourth row; column 1 is the second column.
    const QModelIndex cell = grid->model()->index(3, 1);
    grid->setFocus();
    grid->setCurrentIndex(cell);
    // edit opens the cell's editor as a QLineEdit child of the grid, which findChild then looks
    // up; no editor means no picture.
    grid->edit(cell);
    auto* editor = grid->findChild<QLineEdit*>();
    if (editor == nullptr) {
        std::fprintf(stderr, "no cell editor opened\n");
        return false;
    }
    editor->setText(QStringLiteral("555-01"));
    WaitFor([] { return false; }, 300);
    // The tooltip is placed at the bottom centre of the editor, mapped to global coordinates.
    QToolTip::showText(editor->mapToGlobal(QPoint(editor->width() / 2, editor->height())), editor->toolTip(),
                       editor);
    WaitFor([] { return false; }, 300);
    // Grabbing the screen over the window's frame rectangle also captures the tooltip window lying
    // on top of it, which grab() would miss.
    const QRect area = window.frameGeometry();
    if (!window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    QToolTip::hideText();
    return true;
}

}  // namespace

// Parses the options and logs in through the real login dialog, then runs a Receive on the main
// window. Next it takes each requested picture in a fixed order and the main picture last. Failed
// runs or saves return 1, while bad usage or an unreadable password file returns 2.
int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    const QCommandLineOption port("port", "The terminal's port (the simulator's link).", "NAME");
    const QCommandLineOption out("out", "Picture of the main window.", "FILE");
    const QCommandLineOption loginOut("login-out", "Picture of the login dialog.", "FILE");
    const QCommandLineOption language("language", "1 English, 2 Portuguese, 3 Spanish.", "N", "1");
    const QCommandLineOption page("page", "Index of the page to show (0-14).", "INDEX", "0");
    const QCommandLineOption allPages("all-pages", "Also save every page as DIR/page-<index>.png.", "DIR");
    const QCommandLineOption aboutOut("about-out", "Also save the About box as FILE.", "FILE");
    const QCommandLineOption passwordFile("password-file", "File whose first line is the password.", "FILE");
    const QCommandLineOption size("size", "Window size: WIDTHxHEIGHT, or \"minimum\" (default: as it opens).",
                                  "SIZE");
    const QCommandLineOption questionOut(
        "question-out", "Also save the question asked before unsaved edits are discarded as FILE.", "FILE");
    const QCommandLineOption tipOut("tip-out", "Also save the Open button's tooltip as FILE.", "FILE");
    const QCommandLineOption waitOut(
        "wait-out",
        "Also save the window during a second Receive, its time left known, as FILE; then Cancel.", "FILE");
    const QCommandLineOption typingOut(
        "typing-out",
        "Also save the page with a refused number being typed into the fourth row of its list, and the "
        "editor's tooltip, as FILE.",
        "FILE");
    const QCommandLineOption statusVerify(
        "status-verify",
        "After the Receive, also read the signal level and the firmware version (Status page).");
    const QCommandLineOption compareOut(
        "compare-out", "Also save Compare with terminal as FILE, after a number is typed into a list.",
        "FILE");
    const QCommandLineOption receiveBoxOut(
        "receive-box-out",
        "Also save the message box the first Receive shows (if any) as FILE; then close it.", "FILE");
    const QCommandLineOption refusalOut(
        "login-refusal-out",
        "Instead of logging in, save the box the login shows when the port will not open (missing, busy) "
        "as FILE.",
        "FILE");
    options.addOptions({port, out, loginOut, language, page, allPages, passwordFile, aboutOut, size,
                        questionOut, tipOut, waitOut, typingOut, statusVerify, compareOut, refusalOut,
                        receiveBoxOut});
    options.process(qtApp);
    // A port is always required, and at least one of the main picture or the refusal picture;
    // otherwise help is shown and showHelp exits with status 2.
    if (!options.isSet(port) || (!options.isSet(out) && !options.isSet(refusalOut))) {
        options.showHelp(2);
    }
    std::string password = "1234";  // the simulator's default
    if (options.isSet(passwordFile)) {
        QFile file(options.value(passwordFile));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(options.value(passwordFile)));
            return 2;
        }
        // Only the first line is used, trimmed of surrounding whitespace and the line end.
        password = QString::fromUtf8(file.readLine()).trimmed().toStdString();
    }

    // The parameter file and the AT log of this run go to a throw-away folder.
    QTemporaryDir data;
    // QTemporaryDir removes its folder when it goes out of scope at the end of main.
    qputenv("OXT_DATA_DIR", data.path().toUtf8());
    oxt::LinkContext context;
    context.SetLogFolder(data.path().toStdString());
    oxt::Application app(context);
    if (!app.Begin()) {
        std::fprintf(stderr, "%s\n", app.Error().c_str());
        return 1;
    }
    oxt::AppSettings choices = app.Settings();
    choices.port = options.value(port).toStdString();
    choices.baud = "19200";
    choices.language = options.value(language).toStdString();

    bool loggedIn = false;
    {
        oxt::LoginDialog login(context, choices, {});
        login.show();
        // The password is typed in before any picture, so the login picture is taken with the
        // field filled.
        login.findChild<QLineEdit*>("ctl_1455")->setText(QString::fromStdString(password));
        if (options.isSet(loginOut) && !Save(login, options.value(loginOut))) {
            return 1;
        }
        if (options.isSet(refusalOut)) {
            // The box is modal: it is taken from inside its own event loop, then closed.
            bool saved = false;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* box = qobject_cast<oxt::MessageBox*>(QApplication::activeModalWidget());
                if (box == nullptr) {
                    return;
                }
                poll.stop();
                saved = Save(*box, options.value(refusalOut));
                box->accept();
            });
            // The poll is started before OnOk, so it can find the box while the box's own event
            // loop runs; saved is read once OnOk has returned.
            poll.start(50);
            login.Controller().OnOk();
            if (!saved) {
                std::fprintf(stderr, "the login showed no box\n");
            }
            return saved ? 0 : 1;
        }
        login.Controller().OnOk();
        // Allows up to 15 s for the dialog to be accepted. TakeLogin's result then decides whether
        // the main window is built.
        if (!WaitFor([&] { return login.result() == QDialog::Accepted; }, 15000)) {
            std::fprintf(stderr, "the terminal did not accept the login\n");
            return 1;
        }
        loggedIn = app.TakeLogin(login.Controller());
    }
    if (!loggedIn) {
        return 1;
    }

    oxt::MainDialog window(context);
    window.show();
    // 'minimum' resizes to the larger of the minimum size hint and the minimum size. Otherwise the
    // value is split on 'x', so '1024x768' gives 1024 by 768, and a part that is not a number
    // becomes 0. Any other form exits with 2.
    if (options.isSet(size)) {
        const QString wanted = options.value(size);
        const QStringList parts = wanted.split(QLatin1Char('x'));
        if (wanted == QLatin1String("minimum")) {
            window.resize(window.minimumSizeHint().expandedTo(window.minimumSize()));
        } else if (parts.size() == 2) {
            window.resize(parts[0].toInt(), parts[1].toInt());
        } else {
            std::fprintf(stderr, "--size takes WIDTHxHEIGHT or minimum\n");
            return 2;
        }
    }
    // A box the Receive brings up (a warning about what it read) is pictured and closed, so that it
    // does not hold the run.
    QTimer boxes;
    // Every 200 ms, each visible top-level widget named messageBox is pictured if asked and then
    // accepted, so a warning from the Receive cannot hold up the wait below.
    QObject::connect(&boxes, &QTimer::timeout, &window, [&] {
        for (auto* box : QApplication::topLevelWidgets()) {
            if (box->objectName() == QLatin1String("messageBox") && box->isVisible()) {
                if (options.isSet(receiveBoxOut)) {
                    Save(*box, options.value(receiveBoxOut));
                }
                static_cast<QDialog*>(box)->accept();
            }
        }
    });
    boxes.start(200);
    window.Controller().OnReceive();
    // Receive counts as ended once the controls are unlocked and the wait window is hidden, with
    // up to two minutes allowed.
    if (!WaitFor(
            [&] { return !window.Controller().ControlsLocked() && !window.Controller().WaitWindowShown(); },
            120000)) {
        std::fprintf(stderr, "Receive did not end\n");
        return 1;
    }
    // Stopped here, so later boxes such as the exit question are left to their own handlers.
    boxes.stop();
    if (options.isSet(statusVerify)) {
        // For each of the two Status ids, clicks the button named ctl_<id> in view 0. It then
        // waits up to 20 s for the controller's report count to rise above its value before the
        // click.
        for (const int id : {oxt::StatusPage::kSignalVerify, oxt::StatusPage::kVersionVerify}) {
            const int before = window.Controller().Reports();
            window.View(0).findChild<QAbstractButton*>(QStringLiteral("ctl_%1").arg(id))->click();
            if (!WaitFor([&] { return window.Controller().Reports() > before; }, 20000)) {
                std::fprintf(stderr, "the Status page's Verify did not end\n");
                return 1;
            }
        }
    }
    if (options.isSet(allPages)) {
        // Switches to each page through its button id and saves it as page-<index>.png in the
        // given folder; the first failed save ends the run.
        for (const oxt::PageRow& row : oxt::PageRows()) {
            window.Controller().OnPageButton(row.buttonId);
            if (!Save(window, QStringLiteral("%1/page-%2.png").arg(options.value(allPages)).arg(row.index))) {
                return 1;
            }
        }
    }
    if (options.isSet(aboutOut)) {
        oxt::AboutBox about(window.Controller().CommandGapMs(), window.Controller().Language(), &window);
        about.show();
        if (!Save(about, options.value(aboutOut))) {
            return 1;
        }
    }
    if (options.isSet(questionOut)) {
        // An edit, then Exit: the question comes up; it is pictured and answered Keep.
        window.Controller().OnPageEdited();
        bool saved = false;
        QTimer::singleShot(0, &window, [&] {
            auto* box = window.findChild<QMessageBox*>("questionBox");
            saved = box != nullptr && Save(*box, options.value(questionOut));
            if (box != nullptr) {
                box->reject();
            }
        });
        window.Controller().OnExit();
        if (!saved) {
            return 1;
        }
    }
    if (options.isSet(tipOut)) {
        // The tooltip is shown at the button's centre. After a pause the visible top-level
        // QTipLabel, Qt's tooltip window, is saved; a missing tooltip ends the run with 1.
        auto* open = window.findChild<QWidget*>("ctl_1024");
        QToolTip::showText(open->mapToGlobal(open->rect().center()), open->toolTip(), open);
        WaitFor([] { return false; }, 300);
        QWidget* tip = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->inherits("QTipLabel") && w->isVisible()) {
                tip = w;
            }
        }
        if (tip == nullptr || !Save(*tip, options.value(tipOut))) {
            return 1;
        }
        QToolTip::hideText();
    }
    if (options.isSet(compareOut)) {
        // Puts a number into row 1, column 1 of the list in view 2 before Compare runs.
        window.View(2).findChild<oxt::ListGrid*>()->SetCell(1, 1, QStringLiteral("5550002"));
        bool pictured = false;
        QTimer poll;
        // Polls every 100 ms for a visible compareDialog, then saves and rejects it. The wait
        // below ends once the report count has risen and the poll has stopped, or after 60 s.
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            if (auto* dialog = window.findChild<QDialog*>("compareDialog");
                dialog != nullptr && dialog->isVisible()) {
                poll.stop();
                pictured = Save(*dialog, options.value(compareOut));
                dialog->reject();
            }
        });
        poll.start(100);
        const int before = window.Controller().Reports();
        window.Controller().OnCompare();
        WaitFor([&] { return window.Controller().Reports() > before && !poll.isActive(); }, 60000);
        if (!pictured) {
            std::fprintf(stderr, "no comparison was shown\n");
            return 1;
        }
    }
    if (options.isSet(waitOut)) {
        oxt::WaitWindow& wait = window.Wait();
        window.Controller().OnReceive();
        // The time left shows once the pace is known.
        WaitFor([&] { return wait.Detail().contains(QLatin1Char(',')); }, 20000);
        const bool pictured = Save(window, options.value(waitOut));
        wait.CancelButton().click();
        WaitFor([&] { return !window.Controller().OperationRunning(); }, 20000);
        if (!pictured) {
            return 1;
        }
    }
    // The index is clamped to 0..14 before indexing PageRows, so 20 becomes 14 and a value that is
    // not a number becomes 0.
    const int index = std::clamp(options.value(page).toInt(), 0, 14);
    window.Controller().OnPageButton(oxt::PageRows()[static_cast<size_t>(index)].buttonId);
    bool saved = Save(window, options.value(out));
    // The typing picture is taken only after the main picture saved, on the page just shown.
    if (saved && options.isSet(typingOut)) {
        saved = SaveTyping(window, options.value(typingOut));
    }
    // Shutdown runs whatever the pictures' outcome, before the exit status is returned.
    window.Controller().Shutdown();
    return saved ? 0 : 1;
}
