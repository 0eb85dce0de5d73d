/*
 * Exercises the main window as start-up builds it after a login. It checks the page bar and action
 * captions in each language, page switching, transmit validation, the wait window, keyboard and
 * shortcuts, status-bar shortening, the backup list, the question before edits are lost,
 * file-dialog filtering, quiet output, the about box and ending safely. The fixture's Open points
 * a LinkContext at a temporary folder and a pty slave, then builds and shows the dialog, and every
 * other helper relies on it. Modal boxes are recorded by the ModalWatcher and answered through its
 * respond callback, which a test sets before the action that raises a box. Parameterized suites
 * repeat the same checks over per-language tables and over each action that could lose edits.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <QLoggingCategory>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>

#include "OxtVersion.h"
#include "app/MainWindow.h"
#include "app/PageButtons.h"
#include "app/ShellTexts.h"
#include "gui/MainDialog.h"
#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "pages/ForbidsOutgoingPage.h"
#include "params/ParameterFile.h"
#include "platform/ProfileDocument.h"
#include "support/PtyPair.h"
#include "widgets/ElidingLabel.h"
#include "widgets/ListGrid.h"
#include "widgets/PageView.h"
#include "widgets/StyledButton.h"
#include "widgets/WaitWindow.h"

#include "FocusWalk.h"
#include "ModalWatcher.h"

namespace oxt {
namespace {

// The main dialog as start-up builds it after a login, on a pseudo-terminal standing in for the port.
class MainDialogTest : public testing::Test {
  protected:
    // Both the program folder and the log folder are the temporary directory, so the parameter
    // file and AT log land there and are removed with it. The pty slave stands in for the port,
    // and nothing answers on it unless a test does.
    void Open(int language) {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_pty.Valid());
        m_context.SetProgramFolder(m_dir.path().toStdString());
        m_context.SetLogFolder(m_dir.path().toStdString());
        m_context.SetPortName(m_pty.SlavePath());
        m_context.SetSoftwarePassword("1234");
        m_context.SetLanguage(language);
        m_dialog = std::make_unique<MainDialog>(m_context);
        m_dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    }
    template <class W = QWidget>
    W* Control(int id) const {
        return m_dialog->findChild<W*>(QStringLiteral("ctl_%1").arg(id));
    }
    std::vector<std::string> PageButtonCaptions() const {
        // There are 15 pages, which matches the row count of PageRows and kPageTable that other
        // tests loop over.
        std::vector<std::string> out;
        for (int i = 0; i < 15; ++i) {
            out.push_back(m_dialog->PageButton(i).text().toStdString());
        }
        return out;
    }

    // Declared first, so it is destroyed last, after the dialog and the pty. The dialog is the
    // first member destroyed.
    QTemporaryDir m_dir;
    test::PtyPair m_pty;
    LinkContext m_context;
    test::ModalWatcher m_boxes;
    std::unique_ptr<MainDialog> m_dialog;
};

struct LanguageCase {
    int language;
    std::vector<std::string> captions;
    // The order matches the ids {1022, 1023, 1024, 1020, 1021} that the tests read.
    std::vector<std::string> actions;  // Transmit, Receive, Open, Save, Exit
};

// Lets gtest print a failing case as its language number instead of the struct's raw bytes.
void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << "language " << c.language;
}

const LanguageCase kLanguages[] = {
    {1,
     {"Status", "Passwords", "Forbids(Outgoing calls)", "Forbids(Incoming calls)", "Allow", "Prefix", "CSP",
      "Call Waiting and Forwards", "Rectricted ID/Caller ID/CID", "Security Code",
      "Polarity Inversion/Impedance", "Times", "Volume", "Call Back", "Hot Line"},
     {"Transmit", "Receive", "Open", "Save", "Exit"}},
    {2,
     {"Status", "Senhas", "Bloqueios(saintes)", "Bloqueios(Entrantes)", "White List", "Prefixo", "CSP",
      "Chamada em espera e Desvios", "Identificação/Ocultar ID/Categoria", "Código de segurança",
      "Inversão de polaridade/Impedância", "Tempos", "Volume", "Call Back", "Hot Line"},
     {"Enviar", "Receber", "Abrir", "Salvar", "Sair"}},
    {3,
     {"Status", "Contraseñas", "Bloqueo(Salientes)", "Bloqueo(Entrantes)", "White List", "Prefijo", "CSO",
      "Llamada em espera y Desvíos", "Identificación/Ocultar ID/Categoría", "Código de seguridad",
      "Inversión de polaridade/Impedancia", "Tiempos", "Volumen", "Call Back", "Hot Line"},
     {"Enviar", "Recibir", "Abrir", "Guardar", "Salir"}},
};

class MainDialogLanguage : public MainDialogTest, public testing::WithParamInterface<LanguageCase> {};

TEST_P(MainDialogLanguage, FifteenPageButtonsAndFiveActionsInTheLanguage) {
    const LanguageCase& c = GetParam();
    Open(c.language);
    EXPECT_EQ(m_dialog->windowTitle(), "OXT Manager  V" OXT_VERSION);
    EXPECT_EQ(PageButtonCaptions(), c.captions);
    // The five action buttons must exist as StyledButtons, since their captions are read in the
    // table's order.
    std::vector<std::string> actions;
    for (int id : {1022, 1023, 1024, 1020, 1021}) {
        auto* button = Control<StyledButton>(id);
        ASSERT_NE(button, nullptr) << id;
        actions.push_back(button->text().toStdString());
    }
    EXPECT_EQ(actions, c.actions);
    // Each page button is the one of its table row.
    for (const PageRow& row : PageRows()) {
        // Compares addresses, so the button found by its id is the same object that PageButton
        // returns for that row's index.
        EXPECT_EQ(Control<StyledButton>(row.buttonId), &m_dialog->PageButton(row.index)) << row.buttonId;
    }
    // The first page shown is Status, so the title is the first caption.
    EXPECT_EQ(m_dialog->PageTitle().toStdString(), c.captions[0]);
}

// The page frame 1019 and the width of the page buttons are recorded once and must not change as
// each page is chosen. A button as wide as its size hint shows that the chosen page's bold caption
// is not clipped.
TEST_P(MainDialogLanguage, ChoosingAPageNeverMovesThePageArea) {
    Open(GetParam().language);
    QWidget* frame = Control(1019);
    ASSERT_NE(frame, nullptr);
    // Queued layout requests are delivered before other events, so a pending relayout has taken
    // effect before anything is measured.
    const auto settle = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    };
    settle();
    const QRect area = frame->geometry();
    const int barWidth = m_dialog->PageButton(0).width();
    for (const PageRow& row : PageRows()) {
        QTest::mouseClick(Control(row.buttonId), Qt::LeftButton);
        settle();
        ASSERT_EQ(m_dialog->VisiblePage(), row.index);
        EXPECT_EQ(frame->geometry(), area) << "page " << row.index;
        EXPECT_EQ(m_dialog->PageButton(row.index).width(), barWidth) << "page " << row.index;
        // The bold caption of the chosen page still fits its button.
        const StyledButton& chosen = m_dialog->PageButton(row.index);
        EXPECT_GE(chosen.width(), chosen.sizeHint().width()) << "page " << row.index;
    }
}

// Whether a child of the dialog lies wholly inside it, where the operator can reach it.
bool InsideTheWindow(const QWidget* dialog, const QWidget* w) {
    // Maps w's origin into the dialog and checks that its whole rectangle lies inside. A hidden
    // widget never counts as inside.
    return w->isVisible() && dialog->rect().contains(QRect(w->mapTo(dialog, QPoint(0, 0)), w->size()));
}

TEST_P(MainDialogLanguage, OnA640By400ScreenTheActionsAndStatusBarStayAndEveryPageScrollsIntoView) {
    const LanguageCase& c = GetParam();
    Open(c.language);
    // expandedTo keeps the larger value in each dimension. For example, a hint of 600x380 and a
    // minimum of 620x300 give 620x380. If this were over 640x400, the resize below would be
    // clamped and the size assert would fail.
    const QSize least = m_dialog->minimumSizeHint().expandedTo(m_dialog->minimumSize());
    EXPECT_LE(least.width(), 640);
    EXPECT_LE(least.height(), 400);
    m_dialog->resize(640, 400);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_EQ(m_dialog->size(), QSize(640, 400));
    for (int id : {1022, 1023, 1024, 1020, 1021}) {
        auto* button = Control<StyledButton>(id);
        EXPECT_TRUE(InsideTheWindow(m_dialog.get(), button)) << id;
        EXPECT_GE(button->width(), button->sizeHint().width()) << "caption cut: " << id;
    }
    EXPECT_TRUE(InsideTheWindow(m_dialog.get(), &m_dialog->StatusBar()));
    EXPECT_TRUE(InsideTheWindow(m_dialog.get(), m_dialog->findChild<QWidget*>("statusPort")));

    // Whatever does not fit scrolls: every page's last field comes into view when it takes the focus.
    auto* scroll = m_dialog->findChild<QScrollArea*>("pageScroll");
    ASSERT_NE(scroll, nullptr);
    const QWidget* viewport = scroll->viewport();
    for (const PageRow& row : PageRows()) {
        // Calls the controller directly, so the switch does not depend on the page button being
        // visible at this size.
        m_dialog->Controller().OnPageButton(row.buttonId);
        std::vector<QWidget*> fields = m_dialog->View(row.index).FocusChain();
        // Disabled or hidden fields cannot take the focus, so only reachable fields are kept. Of
        // those, the last one is the deepest in the page.
        std::erase_if(fields, [](const QWidget* f) { return !f->isEnabled() || f->isHidden(); });
        ASSERT_FALSE(fields.empty()) << row.index;
        // The last page button is checked the same way, so the far end of the bar also comes into
        // view when it takes the focus.
        for (QWidget* field : {fields.back(), static_cast<QWidget*>(&m_dialog->PageButton(14))}) {
            field->setFocus(Qt::TabFocusReason);
            // Whole when it fits; a list wider than the window shows its middle.
            const auto inView = [&] {
                const QRect at(field->mapTo(viewport, QPoint(0, 0)), field->size());
                // A widget that fits must be fully visible. One that is larger, for example a 900
                // px list in a 600 px viewport, need only overlap the viewport.
                const bool fits = at.width() <= viewport->width() && at.height() <= viewport->height();
                return fits ? viewport->rect().contains(at) : viewport->rect().intersects(at);
            };
            // Polls for up to 2 s because scrolling to the focused widget may happen in later
            // events.
            EXPECT_TRUE(QTest::qWaitFor(inView, 2000))
                << "page " << row.index << ": " << field->objectName().toStdString();
        }
    }
}

// The generator names the instances after the language number, so the suites run as /1, /2 and /3.
INSTANTIATE_TEST_SUITE_P(Languages, MainDialogLanguage, testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::to_string(info.param.language); });

TEST_F(MainDialogTest, StatusPageShowsFirstOnGreyUnderItsBoldTitle) {
    Open(1);
    EXPECT_EQ(m_dialog->VisiblePage(), 0);
    // Status is built from template 199. Each view below must use the template of its kPageTable
    // row and the same grey window colour.
    EXPECT_EQ(m_dialog->View(0).Template().dialogId, 199);
    EXPECT_TRUE(m_dialog->View(0).isVisible());
    EXPECT_FALSE(m_dialog->View(1).isVisible());
    // Only the first button is highlighted at start. Every other one is checked to be off.
    EXPECT_TRUE(m_dialog->PageButton(0).IsHighlighted());
    for (int i = 1; i < 15; ++i) {
        EXPECT_FALSE(m_dialog->PageButton(i).IsHighlighted()) << i;
    }
    auto* title = Control<QLabel>(1380);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Status");
    EXPECT_EQ(title->font().pixelSize(), 14);
    EXPECT_EQ(title->font().weight(), QFont::Bold);
    EXPECT_NE(Control(1019), nullptr);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(m_dialog->View(i).palette().color(QPalette::Window), QColor(234, 234, 234));
        EXPECT_EQ(m_dialog->View(i).Template().dialogId, kPageTable[static_cast<size_t>(i)].dialogId);
    }
}

TEST_F(MainDialogTest, PageButtonShowsItsPageAndTitleAndMovesTheHighlight) {
    Open(2);
    // Button 1379 is Call Back, the fourteenth button, so the visible page becomes index 13.
    QTest::mousePress(Control(1379), Qt::LeftButton);  // Call Back: the page changes as the button goes down
    EXPECT_EQ(m_dialog->VisiblePage(), 13);
    EXPECT_TRUE(m_dialog->View(13).isVisible());
    EXPECT_FALSE(m_dialog->View(0).isVisible());
    EXPECT_EQ(m_dialog->PageTitle(), "Call Back");
    EXPECT_TRUE(m_dialog->PageButton(13).IsHighlighted());
    EXPECT_FALSE(m_dialog->PageButton(0).IsHighlighted());
    // The release balances the press, so the next click starts with the button up.
    QTest::mouseRelease(Control(1379), Qt::LeftButton);

    QTest::mouseClick(Control(1374), Qt::LeftButton);
    EXPECT_EQ(m_dialog->VisiblePage(), 8);
    EXPECT_EQ(m_dialog->PageTitle(), "Identificação/Ocultar ID/Categoria");
    EXPECT_FALSE(m_dialog->PageButton(13).IsHighlighted());
}

TEST_F(MainDialogTest, TransmitWithAFailingPageBringsThatPageUp) {
    Open(1);
    // The operator fills the outgoing black list with a bad number, then goes back to Status.
    QTest::mouseClick(Control(1370), Qt::LeftButton);
    PageView& forbids = m_dialog->View(2);
    auto* box = forbids.findChild<QWidget*>("ctl_1386");
    // The click lands 4 px from the box's left edge, at mid height. Once it is ticked, the grid is
    // expected to hold 50 rows.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    ASSERT_EQ(forbids.RowCount(ForbidsOutgoingPage::kGrid), 50);
    // Row 4, column 1 gets a number with a '#', which is what transmit must refuse.
    forbids.SetCell(ForbidsOutgoingPage::kGrid, 4, 1, "55#1");
    // Back to Status, so that transmit itself has to bring the failing page up.
    QTest::mouseClick(Control(1384), Qt::LeftButton);
    ASSERT_EQ(m_dialog->VisiblePage(), 0);

    QTest::mouseClick(Control(1022), Qt::LeftButton);
    ASSERT_EQ(m_boxes.seen.size(), 1u);
    EXPECT_EQ(m_boxes.seen[0].text, "Error: Only numbers (0,1,2,...,9) are allowed in the position  0815!");
    EXPECT_EQ(m_boxes.seen[0].title, "OXT Manager");
    EXPECT_EQ(m_boxes.seen[0].type, 16);
    // The page switch may come in events after the box closes, so the test polls for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_dialog->VisiblePage() == 2; }));
    EXPECT_EQ(m_dialog->PageTitle(), "Forbids(Outgoing calls)");
    EXPECT_EQ(forbids.SelectedRow(ForbidsOutgoingPage::kGrid), 4);
    // The operator types the correction at once: back in the window after the box, the refused
    // number's cell has the focus.
    auto* grid = static_cast<ListGrid*>(forbids.Widget(ForbidsOutgoingPage::kGrid));
    // The box took the activation. Only once the window is active again does its focus return to
    // the grid's cell.
    m_dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(4, 1));
    // The bar marks the page on screen, not the one the operator last pressed.
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(m_dialog->PageButton(i).IsHighlighted(), i == 2) << i;
    }
    EXPECT_TRUE(Control(1022)->isEnabled()) << "nothing was sent; the controls stay usable";
}

// Fifteen page buttons and five actions make the twenty buttons.
TEST_F(MainDialogTest, LockingDisablesAllTwentyButtons) {
    Open(1);
    m_dialog->SetControlsEnabled(false);
    for (const PageRow& row : PageRows()) {
        EXPECT_FALSE(Control(row.buttonId)->isEnabled()) << row.buttonId;
    }
    for (int id : {1022, 1023, 1024, 1020, 1021}) {
        EXPECT_FALSE(Control(id)->isEnabled()) << id;
    }
    m_dialog->SetControlsEnabled(true);
    EXPECT_TRUE(Control(1370)->isEnabled());
}

TEST_F(MainDialogTest, WaitWindowShowsCentredWithTextAndProgress) {
    Open(1);
    m_dialog->ShowWaitWindow();
    m_dialog->SetWaitText("Reading parameter 12 ...");
    // Progress 12 of 48 shows the bar. A total of 0 hides it again further down.
    m_dialog->SetWaitProgress(12, 48);
    WaitWindow& wait = m_dialog->Wait();
    EXPECT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.Text(), "Reading parameter 12 ...");
    EXPECT_TRUE(wait.ProgressShown());
    EXPECT_EQ(wait.ProgressValue(), 12);
    EXPECT_EQ(wait.ProgressTotal(), 48);
    // The wait window's geometry is compared with the dialog's own rect, so it is placed in the
    // dialog's coordinates and centred within 2 px.
    EXPECT_NEAR(wait.geometry().center().x(), m_dialog->rect().center().x(), 2);
    EXPECT_NEAR(wait.geometry().center().y(), m_dialog->rect().center().y(), 2);
    m_dialog->SetWaitProgress(0, 0);
    EXPECT_FALSE(wait.ProgressShown());
    m_dialog->HideWaitWindow();
    EXPECT_FALSE(wait.isVisible());
}

// The wait window as an operation fills it in; Cancel must stay under the pointer throughout.
TEST_F(MainDialogTest, TheWaitWindowsCancelStaysPutAsLinesComeAndGo) {
    Open(2);
    WaitWindow& wait = m_dialog->Wait();
    m_dialog->SetWaitCancel("Cancelar", true);
    m_dialog->ShowWaitWindow();
    m_dialog->SetWaitText("Por favor, aguarde!");
    // Flushes layout and events, then maps the Cancel button's origin into the dialog, so every
    // position is read after the last change has been laid out.
    const auto cancelAt = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        return wait.CancelButton().mapTo(m_dialog.get(), QPoint(0, 0));
    };
    const QPoint first = cancelAt();
    // The steps are applied in order and their effects accumulate, ending with the bar, count and
    // text removed and Cancel disabled. After each step Cancel must be where it first was and the
    // whole wait window must stay inside the dialog.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"the bar", [&] { m_dialog->SetWaitProgress(1, 845); }},
        {"the count", [&] { m_dialog->SetWaitDetail("1 de 845"); }},
        {"the time left", [&] { m_dialog->SetWaitDetail("120 de 845, cerca de 25 s restantes"); }},
        {"a text of two lines",
         [&] { m_dialog->SetWaitText(QString(60, 'x').append(' ').append(QString(60, 'y')).toStdString()); }},
        {"no count", [&] { m_dialog->SetWaitDetail({}); }},
        {"no bar", [&] { m_dialog->SetWaitProgress(0, 0); }},
        {"Cancel pressed", [&] { m_dialog->SetWaitCancel("Cancelar", false); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        EXPECT_EQ(cancelAt(), first) << name;
        EXPECT_TRUE(m_dialog->rect().contains(wait.geometry())) << name;
    }
}

TEST_F(MainDialogTest, EscapeIsTheWaitWindowsCancelWhileItIsOffered) {
    Open(1);
    m_dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
    // The read finds no reply on the pty and keeps running, which holds the wait window up with
    // Cancel offered.
    m_dialog->Controller().OnReceive();  // nobody answers on the pty: the read waits
    ASSERT_TRUE(m_dialog->Controller().OperationRunning());
    ASSERT_TRUE(m_dialog->Wait().CancelOffered());
    QWidget* focused = QApplication::focusWidget();
    // Keys go to the focused widget when there is one, as an operator's keystroke would. Otherwise
    // they go to the dialog.
    QTest::keyClick(focused != nullptr ? focused : m_dialog.get(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_dialog->Controller().OperationRunning(); }, 10000));
    EXPECT_EQ(m_dialog->Controller().LastReport().operation, Operation::Receive);
    EXPECT_EQ(m_dialog->Controller().LastReport().outcome, Outcome::Interrupted);
    EXPECT_TRUE(m_dialog->isVisible()) << "Escape cancelled the read, it did not ask to leave";
    EXPECT_FALSE(m_dialog->Wait().isVisible());
    // The interrupted read released the port.
    EXPECT_FALSE(m_context.Port().IsOpen());
}

TEST_F(MainDialogTest, ReturnIsSwallowedAndExitCloses) {
    Open(1);
    // A QDialog normally takes Return as pressing its default button. Here the window must stay
    // open until Exit (1021) is clicked.
    QTest::keyClick(m_dialog.get(), Qt::Key_Return);
    EXPECT_TRUE(m_dialog->isVisible());
    QTest::mouseClick(Control(1021), Qt::LeftButton);
    EXPECT_FALSE(m_dialog->isVisible());
}

// ---- The status bar and the backup list ----

TEST_F(MainDialogTest, TheStatusBarShortensPortsAndFilesInTheMiddleAndTheResultLast) {
    // Spanish at 640x400, with long port and file texts, leaves too little room for every part of
    // the status line.
    Open(3);
    m_dialog->resize(640, 400);
    StatusLine status;
    status.port = "Puerto /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0, 115200 bps";
    status.firmware = "Versión B02.13.07";
    status.signal = "Señal -71 dBm";
    status.file = "_2Fdev_2Fserial_2Fby-id_2Fusb-FTDI__FT232R_B02.13.07_20261213-140200.txt *";
    status.result = "Recepción: cancelada a las 14:05";
    m_dialog->SetStatusLine(status);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // ShownText returns what the label displays after shortening, not the full text it was given.
    auto shown = [this](const char* name) {
        return m_dialog->findChild<ElidingLabel*>(QLatin1String(name))->ShownText().toStdString();
    };
    const std::string port = shown("statusPort");
    // The port keeps its start and end around the "…", and so does the file name, which keeps its
    // trailing " *". The result is shown whole.
    EXPECT_THAT(port, testing::StartsWith("Puert"));
    EXPECT_THAT(port, testing::HasSubstr("…"));
    EXPECT_THAT(port, testing::EndsWith("port0, 115200 bps")) << "the end tells two ports apart";
    const std::string file = shown("statusFile");
    EXPECT_THAT(file, testing::StartsWith("_2F"));
    EXPECT_THAT(file, testing::HasSubstr("…"));
    EXPECT_THAT(file, testing::EndsWith(".txt *")) << "the mark of unsaved edits stays";
    EXPECT_EQ(shown("statusResult"), status.result) << "the others give way first";
}

TEST_F(MainDialogTest, TheBackupListNamesThePortAsTheOperatorKnowsItWithFirmwareAndLocalTime) {
    // Three hours behind UTC, without a time zone database.
    const bool zoneSet = qEnvironmentVariableIsSet("TZ");
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "<-03>3");
    Open(2);
    const std::chrono::sys_seconds time{std::chrono::seconds(1797170520)};  // 2026-12-13 14:02:00 UTC
    const std::vector<BackupEntry> entries = {
        {"/b/_2Fdev_2FttyUSB0_B02.13.07_20261213-140200.txt", "_2Fdev_2FttyUSB0", "B02.13.07", time},
        {"/b/ttyS1_B02.13.07_20261213-140200.txt", "ttyS1", "B02.13.07", time},
        // A name too long for a file keeps only its beginning; that is what can be shown.
        {"/b/x.txt", "_2Fdev_2Fserial_h0123456789abcdef", "B01", time},
    };
    QStringList listed;
    // The response copies each row of the list and then rejects, so ChooseBackup returns no
    // choice.
    m_boxes.respond = [&](QDialog* d) {
        auto* list = d->findChild<QListWidget*>("backupList");
        for (int i = 0; list != nullptr && i < list->count(); ++i) {
            listed << list->item(i)->text();
        }
        d->reject();
    };
    EXPECT_EQ(m_dialog->ChooseBackup(entries), std::nullopt);
    // The environment is restored before the checks, so a failure cannot leave the zone set for
    // later tests.
    zoneSet ? qputenv("TZ", zone) : qunsetenv("TZ");
    // The times come out three hours before the UTC value. The first stored port name is listed as
    // /dev/ttyUSB0, while the names in the other two entries are listed as stored.
    EXPECT_EQ(listed,
              (QStringList{"2026-12-13 11:02:00   porta /dev/ttyUSB0   firmware B02.13.07",
                           "2026-12-13 11:02:00   porta ttyS1   firmware B02.13.07",
                           "2026-12-13 11:02:00   porta _2Fdev_2Fserial_h0123456789abcdef   firmware B01"}));
}

// ---- Edits are never discarded by a slip ----

class MainDialogDiscardTest : public MainDialogTest {
  protected:
    // The operator ticks the first check box of the Volume page.
    void EditAField() {
        // 1378 is the Volume button, whose page is view 12.
        QTest::mouseClick(Control(1378), Qt::LeftButton);
        auto* box = m_dialog->View(12).findChild<QCheckBox*>();
        ASSERT_NE(box, nullptr);
        // The click goes to the box's left edge, at mid height.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        ASSERT_TRUE(m_dialog->Controller().HasUnsavedEdits());
    }
    // The operator's answer to the question; a file dialog is answered with the script file.
    void Answer(bool discard) {
        // discard is copied into the callback, so it keeps that answer after this returns. A file
        // dialog is given the script file and accepted. A message box gets its Yes or No button
        // clicked, and any other box is accepted.
        m_boxes.respond = [this, discard](QDialog* d) {
            if (auto* files = qobject_cast<QFileDialog*>(d)) {
                files->selectFile(m_script);
                d->accept();  // QFileDialog::accept, reached through the public base
                return;
            }
            auto* button = d->findChild<QPushButton*>(discard ? "yesButton" : "noButton");
            if (button != nullptr) {
                button->click();
            } else {
                d->accept();
            }
        };
    }
    int Questions() const {
        // Counts only boxes of class QMessageBox, so the file dialog and the program's own
        // MessageBox do not count as questions.
        return static_cast<int>(std::count_if(m_boxes.seen.begin(), m_boxes.seen.end(),
                                              [](const auto& s) { return s.className == "QMessageBox"; }));
    }
    // The window in English with a script file for the Open dialog to choose.
    void OpenWithAScriptFile() {
        Open(1);
        m_script = m_dir.filePath("config.txt");
        ProfileDocument script;
        // The script holds one quoted entry under kParaSection, enough for Open to load it.
        script.WriteString(kParaSection, "33", "\"01\"");
        ASSERT_TRUE(script.Save(m_script.toStdString()));
    }
    QString m_script;
};

struct DiscardCase {
    const char* name;
    std::function<void(MainDialog&)> act;
    // Whether the action went ahead; it is then undone so the next step starts alike.
    std::function<bool(MainDialog&)> went;
};

void PrintTo(const DiscardCase& c, std::ostream* os) {
    *os << c.name;
}

// The window ended if it is no longer visible.
bool EndedTheWindow(MainDialog& d) {
    return !d.isVisible();
}

// Returns false when no read is running. Otherwise it interrupts the read and waits up to 10 s for
// it to stop, so the next step starts idle.
bool StartedARead(MainDialog& d) {
    if (!d.Controller().OperationRunning()) {
        return false;
    }
    d.Controller().Interrupt();
    return QTest::qWaitFor([&] { return !d.Controller().OperationRunning(); }, 10000);
}

bool OpenedTheFile(MainDialog& d) {
    // Delivers posted events first, so any report the open posted is in place before it is read.
    QCoreApplication::sendPostedEvents();
    return d.Controller().LastReport().operation == Operation::OpenFile &&
           d.Controller().LastReport().outcome == Outcome::Done;
}

// Each action could lose edits: three ways to leave, a read that overwrites the pages, and loading
// a file. Each comes with its own test of whether it went ahead.
const DiscardCase kDiscardCases[] = {
    {"Escape", [](MainDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, EndedTheWindow},
    {"Exit", [](MainDialog& d) { QTest::mouseClick(d.findChild<QWidget*>("ctl_1021"), Qt::LeftButton); },
     EndedTheWindow},
    {"Close", [](MainDialog& d) { d.close(); }, EndedTheWindow},
    {"Receive", [](MainDialog& d) { QTest::mouseClick(d.findChild<QWidget*>("ctl_1023"), Qt::LeftButton); },
     StartedARead},
    {"Open", [](MainDialog& d) { QTest::mouseClick(d.findChild<QWidget*>("ctl_1024"), Qt::LeftButton); },
     OpenedTheFile},
};

class MainDialogDiscard : public MainDialogDiscardTest, public testing::WithParamInterface<DiscardCase> {};

// With edits made and the answer "keep", exactly one question is asked, nothing happens and the
// edits stay. With the answer "discard", a second question is asked and the action proceeds. The
// count covers the whole list of boxes seen, hence 2.
TEST_P(MainDialogDiscard, AsksOnlyWhenEditsWouldBeLostAndObeysTheAnswer) {
    const DiscardCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenWithAScriptFile());

    EditAField();
    Answer(false);
    c.act(*m_dialog);
    ASSERT_EQ(Questions(), 1);
    const auto question = std::find_if(m_boxes.seen.begin(), m_boxes.seen.end(),
                                       [](const auto& seen) { return seen.className == "QMessageBox"; });
    EXPECT_THAT(question->text, testing::HasSubstr(std::string(texts::kDiscardEditsQuestion.en)));
    EXPECT_EQ(question->title, "OXT Manager");
    EXPECT_FALSE(c.went(*m_dialog)) << "kept: nothing happened";
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(m_dialog->Controller().HasUnsavedEdits());

    Answer(true);
    c.act(*m_dialog);
    EXPECT_EQ(Questions(), 2);
    EXPECT_TRUE(c.went(*m_dialog)) << "discarded: the action went ahead";
}

// Without edits, no question is asked and the action goes straight ahead. Answer(false) is set
// only so that a wrongly asked question would not block.
TEST_P(MainDialogDiscard, NoQuestionWhenNothingWouldBeLost) {
    const DiscardCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenWithAScriptFile());
    Answer(false);
    c.act(*m_dialog);
    EXPECT_TRUE(c.went(*m_dialog));
    EXPECT_EQ(Questions(), 0);
}

INSTANTIATE_TEST_SUITE_P(Actions, MainDialogDiscard, testing::ValuesIn(kDiscardCases),
                         [](const auto& info) { return std::string(info.param.name); });

class MainDialogDiscardLanguage : public MainDialogDiscardTest, public testing::WithParamInterface<int> {};

// Escape on the question is how an operator keeps the edits, so No must be both the default and
// the escape button, and the window must stay.
TEST_P(MainDialogDiscardLanguage, TheQuestionSpeaksTheOperatorsLanguageAndDefaultsToKeeping) {
    const int language = GetParam();
    {
        Open(language);
        EditAField();
        QString yes, no;
        bool noIsDefault = false;
        // The response records both captions and whether No is the default before pressing Escape
        // on the box.
        m_boxes.respond = [&](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            ASSERT_NE(box, nullptr);
            yes = box->findChild<QPushButton*>("yesButton")->text();
            auto* keep = box->findChild<QPushButton*>("noButton");
            no = keep->text();
            noIsDefault = box->defaultButton() == keep && box->escapeButton() == keep;
            QTest::keyClick(box, Qt::Key_Escape);
        };
        // Calls the controller's exit directly, not through the button.
        m_dialog->Controller().OnExit();
        ASSERT_EQ(Questions(), 1) << language;
        EXPECT_THAT(m_boxes.seen[0].text,
                    testing::HasSubstr(std::string(texts::kDiscardEditsQuestion(language))));
        EXPECT_EQ(yes.toStdString(), texts::kDiscardEditsYes(language));
        EXPECT_EQ(no.toStdString(), texts::kDiscardEditsNo(language));
        EXPECT_TRUE(noIsDefault) << "a slip of Return or Escape keeps the edits";
        EXPECT_TRUE(m_dialog->isVisible()) << "Escape on the question keeps the window";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, MainDialogDiscardLanguage, testing::Values(1, 2, 3));

// A paste into a list and a clear of a list are edits the window keeps track of like typed ones.
class MainDialogListEdit : public MainDialogTest,
                           public testing::WithParamInterface<std::pair<const char*, void (*)(ListGrid&)>> {};

TEST_P(MainDialogListEdit, MarksTheWindowEdited) {
    Open(1);
    auto* grid = m_dialog->findChild<ListGrid*>();
    ASSERT_NE(grid, nullptr);
    // Filling the list from code must not itself count as an edit, which the next line checks.
    grid->SetRows({{"0811", ""}});
    ASSERT_FALSE(m_dialog->Controller().HasUnsavedEdits());
    GetParam().second(*grid);
    EXPECT_TRUE(m_dialog->Controller().HasUnsavedEdits());
}

INSTANTIATE_TEST_SUITE_P(Lists, MainDialogListEdit,
                         testing::Values(std::make_pair(
                                             "Paste", +[](ListGrid& g) { g.PasteText("5551234"); }),
                                         std::make_pair(
                                             "Clear", +[](ListGrid& g) { g.ClearList(); })),
                         [](const auto& info) { return std::string(info.param.first); });

// ---- Script files ----

// The names a file dialog lists in its folder, read by the watcher's response; the dialog is then
// cancelled.
class MainDialogFilesTest : public MainDialogTest {
  protected:
    // The window in English, with a folder, a script file and the program's own files beside them.
    void OpenWithOwnFiles() {
        // Creates a folder, the AT log (through a log note), the parameter file, a file named like
        // another port's parameter file, and a plain config.txt, all in one folder.
        Open(1);
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("sites"));
        m_context.LogNote("entry");
        ProfileDocument parameters;
        parameters.WriteString(kParaSection, "33", "\"01\"");
        ASSERT_TRUE(parameters.Save(m_context.ParameterFilePath()));
        for (const QString& name : {m_dir.filePath("ttyS1ParaFile.txt"), m_dir.filePath("config.txt")}) {
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // The log note must have created the AT log file.
        ASSERT_TRUE(QFile::exists(QString::fromStdString(m_context.AtLogPath())));
    }
    std::vector<std::string> Listed(int button) {
        std::vector<std::string> listed;
        // The response runs while the dialog is modal. It waits up to 5 s for at least two rows,
        // reads every name in the current folder, then rejects.
        m_boxes.respond = [&](QDialog* d) {
            auto* list = d->findChild<QListView*>("listView");
            EXPECT_NE(list, nullptr) << "the dialog is Qt's own, which takes the filter";
            if (list != nullptr) {
                // The folder is read on a thread of the toolkit's; the list fills when it is done.
                EXPECT_TRUE(
                    QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) >= 2; }, 5000));
                for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
                    listed.push_back(
                        list->model()->index(row, 0, list->rootIndex()).data().toString().toStdString());
                }
            }
            d->reject();
        };
        // The click opens the file dialog and returns only after the response closed it, so listed
        // is filled when it is returned.
        QTest::mouseClick(Control(button), Qt::LeftButton);
        return listed;
    }
    std::string ParameterFileName() const { return FileNamePart(m_context.ParameterFilePath()); }
};

TEST_F(MainDialogFilesTest, OpenListsParameterFilesButNoLogAndSaveListsNeither) {
    // Open lists every parameter file, including the program's own, but not the AT log. Save shows
    // only the folder and config.txt.
    ASSERT_NO_FATAL_FAILURE(OpenWithOwnFiles());
    EXPECT_THAT(
        Listed(texts::kOpenButton),
        testing::UnorderedElementsAre("config.txt", "sites", "ttyS1ParaFile.txt", ParameterFileName()));
    EXPECT_THAT(Listed(texts::kSaveButton), testing::UnorderedElementsAre("config.txt", "sites"));
}

TEST_F(MainDialogFilesTest, SavingOverTheParameterFileIsRefusedWithoutAskingToReplaceItButOpeningItIsNot) {
    ASSERT_NO_FATAL_FAILURE(OpenWithOwnFiles());
    const QString parameterFile = QString::fromStdString(m_context.ParameterFilePath());
    // The file's bytes are kept, so the test can show the refused save left it unchanged.
    const QByteArray before = [&] {
        QFile f(parameterFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The operator types the parameter file's name into each dialog.
    m_boxes.respond = [&](QDialog* d) {
        if (auto* files = qobject_cast<QFileDialog*>(d)) {
            files->selectFile(parameterFile);
        }
        d->accept();
    };
    QTest::mouseClick(Control(texts::kSaveButton), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    // Exactly two boxes: the file dialog, then the refusal, with no question about replacing the
    // file between them.
    ASSERT_EQ(m_boxes.seen.size(), 2u);
    EXPECT_EQ(m_boxes.seen[0].className, "QFileDialog");
    EXPECT_EQ(m_boxes.seen[1].className, "oxt::MessageBox") << "refused at once, no question to replace it";
    EXPECT_THAT(m_boxes.seen[1].text, testing::HasSubstr("is the program's own parameter file or AT log"));
    EXPECT_EQ(m_dialog->Controller().LastReport().outcome, Outcome::InputRefused);
    QFile after(parameterFile);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);

    // The same file opened through Open loads with no refusal.
    QTest::mouseClick(Control(texts::kOpenButton), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_dialog->Controller().LastReport().operation, Operation::OpenFile);
    EXPECT_EQ(m_dialog->Controller().LastReport().outcome, Outcome::Done)
        << m_dialog->Controller().LastReport().text;
}

// ---- Keyboard ----

TEST_F(MainDialogTest, TabGoesFromThePageBarIntoThePageThenToTheActions) {
    // The window must be active for Tab to move the focus.
    Open(1);
    m_dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
    // The bar is one stop: the visible page's button, then the page's fields, the actions, and round.
    std::vector<std::string> expected{"ctl_1384"};
    // The Status page: signal level and its Verify, then version and its Verify.
    for (const char* field : {"ctl_1503", "ctl_1504", "ctl_1506", "ctl_1507"}) {
        expected.emplace_back(field);
    }
    for (const char* action : {"ctl_1022", "ctl_1023", "ctl_1024", "ctl_1020", "ctl_1021"}) {
        expected.emplace_back(action);
    }
    expected.emplace_back("ctl_1384");
    // Walking one step fewer than the list's length brings the focus back to 1384, proving that
    // the chain wraps around.
    EXPECT_EQ(test::FocusWalk(Control(1384), static_cast<int>(expected.size()) - 1), expected);

    // Another page: from its button, and from any button the arrows reach, Tab enters that page's
    // fields and only those; Shift+Tab goes back to the bar.
    QTest::mouseClick(Control(1378), Qt::LeftButton);
    const std::vector<QWidget*> volume = m_dialog->View(12).FocusChain();
    ASSERT_FALSE(volume.empty());
    const std::string first = volume.front()->objectName().toStdString();
    EXPECT_EQ(test::FocusWalk(Control(1378), 1), (std::vector<std::string>{"ctl_1378", first}));
    volume.front()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(volume.front(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "ctl_1378");
    // Up and Down move to the neighbouring buttons 1377 and 1379 without changing the page. Tab
    // from either one still enters the Volume page's fields.
    for (const auto& [key, reached] :
         {std::pair(Qt::Key_Up, "ctl_1377"), std::pair(Qt::Key_Down, "ctl_1379")}) {
        Control(1378)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Control(1378), key);
        ASSERT_EQ(QApplication::focusWidget()->objectName().toStdString(), reached);
        EXPECT_EQ(m_dialog->VisiblePage(), 12) << "the arrows move along the bar without changing the page";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), first) << reached;
    }
}

TEST_F(MainDialogTest, ShortcutsPressTheirActionButtonsUnlessLocked) {
    Open(1);
    // The operator presses a key in the window (it is active again after a dialog over it closed).
    auto press = [this](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        m_dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
        QTest::keyClick(m_dialog.get(), key, modifiers);
    };
    // Each file dialog is rejected at once. Only its title is checked.
    m_boxes.respond = [](QDialog* d) { d->reject(); };
    press(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(m_boxes.seen.size(), 1u);
    EXPECT_EQ(m_boxes.seen[0].title, "Open config file:");
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(m_boxes.seen.size(), 2u);
    EXPECT_EQ(m_boxes.seen[1].title, "Save config file:");

    // Transmit takes both modifiers. With nothing received it ends at once, refused.
    const int reports = m_dialog->Controller().Reports();
    press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(m_dialog->Controller().Reports(), reports);
    press(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_dialog->Controller().Reports() > reports; }, 10000));
    EXPECT_EQ(m_dialog->Controller().LastReport().operation, Operation::Transmit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_dialog->Controller().OperationRunning(); }, 10000));

    // F5 starts a read that waits on the silent pty. Ctrl+Q is ignored while the read runs.
    press(Qt::Key_F5, Qt::NoModifier);
    ASSERT_TRUE(m_dialog->Controller().OperationRunning()) << "F5 receives";
    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(m_dialog->isVisible()) << "locked while the read runs";
    m_dialog->Controller().Interrupt();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_dialog->Controller().OperationRunning(); }, 10000));
    EXPECT_EQ(m_dialog->Controller().LastReport().operation, Operation::Receive);

    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(m_dialog->isVisible()) << "Ctrl+Q exits";
}

struct TipCase {
    int language;
    std::vector<std::string> tips;  // Transmit, Receive, Open, Save, Exit
};

void PrintTo(const TipCase& c, std::ostream* os) {
    *os << "language " << c.language;
}

const TipCase kTipCases[] = {
    {1,
     {"Write the settings of every page to the terminal (Ctrl+Shift+T)",
      "Read the terminal's settings into the pages (F5)", "Load the settings from a config file (Ctrl+O)",
      "Store the settings of the pages in a config file (Ctrl+S)", "Leave the program (Ctrl+Q)"}},
    {2,
     {"Gravar as configurações de todas as páginas no terminal (Ctrl+Shift+T)",
      "Ler as configurações do terminal para as páginas (F5)",
      "Carregar as configurações de um arquivo (Ctrl+O)",
      "Salvar as configurações das páginas em um arquivo (Ctrl+S)", "Sair do programa (Ctrl+Q)"}},
    {3,
     {"Escribir los ajustes de todas las páginas en el terminal (Ctrl+Shift+T)",
      "Leer los ajustes del terminal en las páginas (F5)", "Cargar los ajustes desde un archivo (Ctrl+O)",
      "Guardar los ajustes de las páginas en un archivo (Ctrl+S)", "Salir del programa (Ctrl+Q)"}},
};

class MainDialogTips : public MainDialogTest, public testing::WithParamInterface<TipCase> {};

TEST_P(MainDialogTips, ActionButtonsNameWhatTheyDoAndTheirKeysInTheLanguage) {
    Open(GetParam().language);
    std::vector<std::string> tips;
    for (int id : {1022, 1023, 1024, 1020, 1021}) {
        tips.push_back(Control(id)->toolTip().toStdString());
    }
    EXPECT_EQ(tips, GetParam().tips);
}

INSTANTIATE_TEST_SUITE_P(Languages, MainDialogTips, testing::ValuesIn(kTipCases),
                         [](const auto& info) { return std::to_string(info.param.language); });

// ---- Quiet ----

// What this process writes to its standard output and error from construction until Stop().
class OutputCapture {
  public:
    // Flushes C stdio buffers so earlier output goes to the real streams. Each of descriptors 1
    // and 2 is then saved with dup and pointed at a new temporary file with dup2.
    OutputCapture() {
        std::fflush(nullptr);
        for (int fd : {1, 2}) {
            // Index fd - 1 maps descriptor 1 to slot 0 and descriptor 2 to slot 1.
            Stream& s = m_streams[static_cast<size_t>(fd - 1)];
            s.file = std::tmpfile();
            s.saved = ::dup(fd);
            ::dup2(::fileno(s.file), fd);
        }
    }
    // Restores the streams even if the test never calls Stop.
    ~OutputCapture() { Stop(); }
    // Standard output and standard error.
    std::pair<std::string, std::string> Stop() {
        // Flushes so buffered writes reach the temporary files before they are read back.
        std::fflush(nullptr);
        std::string texts[2];
        for (int fd : {1, 2}) {
            Stream& s = m_streams[static_cast<size_t>(fd - 1)];
            // A null file means the stream was already restored, so a second Stop, such as the
            // destructor's, returns empty strings.
            if (s.file == nullptr) {
                continue;
            }
            ::dup2(s.saved, fd);
            ::close(s.saved);
            // Reads the file back from its start in 4096-byte pieces, then closes it, which
            // removes the temporary file.
            std::rewind(s.file);
            char buffer[4096];
            size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, s.file)) > 0) {
                texts[fd - 1].append(buffer, n);
            }
            std::fclose(s.file);
            s.file = nullptr;
        }
        return {texts[0], texts[1]};
    }

  private:
    // file receives the captured output. saved holds a duplicate of the original descriptor, to be
    // put back by Stop.
    struct Stream {
        std::FILE* file = nullptr;
        int saved = -1;
    };
    std::array<Stream, 2> m_streams{};
};

class MainDialogQuiet : public MainDialogTest, public testing::WithParamInterface<bool> {
  protected:
    // Resets the logging rules, so a debug category turned on by one case stays off in later
    // tests.
    void TearDown() override { QLoggingCategory::setFilterRules(QString()); }
};

TEST_P(MainDialogQuiet, AWindowOpenedAndLeftPrintsNothingUnlessADeveloperAsks) {
    const bool developer = GetParam();
    if (developer) {
        QLoggingCategory::setFilterRules(QStringLiteral("oxt.threads.debug=true"));
    }
    // Capture starts before Open and stops after the dialog is destroyed, so output from
    // construction and from shutdown is included.
    OutputCapture capture;
    Open(1);
    QTest::mouseClick(Control(1021), Qt::LeftButton);
    m_dialog.reset();
    const auto [out, err] = capture.Stop();
    EXPECT_EQ(out, "") << "nothing on standard output";
    // With the developer category on, stderr must carry the thread-stopped trace. Otherwise
    // nothing mentioning "COMM Thread" may appear.
    const std::string trace(texts::kCommThreadStopped);
    if (developer) {
        EXPECT_THAT(err, testing::HasSubstr(trace)) << "the trace is there for whoever asks";
    } else {
        EXPECT_THAT(err, testing::Not(testing::HasSubstr("COMM Thread")));
    }
}

// Names the two cases TracesAsked and Normal.
INSTANTIATE_TEST_SUITE_P(Developer, MainDialogQuiet, testing::Bool(),
                         [](const auto& info) { return info.param ? "TracesAsked" : "Normal"; });

TEST_F(MainDialogTest, AboutBoxNamesProgramVersionAndBuild) {
    Open(1);
    auto* about = m_dialog->findChild<QAction*>("aboutAction");
    ASSERT_NE(about, nullptr);
    // The about action lives in the window under the object name aboutAction.
    EXPECT_EQ(about->text(), "About(&A)...");
    about->trigger();
    ASSERT_EQ(m_boxes.seen.size(), 1u);
    EXPECT_EQ(m_boxes.seen[0].className, "oxt::AboutBox");
    EXPECT_EQ(m_boxes.seen[0].title, "OXT Programming");
    // The build date in the compiler's "Nov 21 2013" form.
    EXPECT_THAT(
        m_boxes.seen[0].text,
        testing::MatchesRegex("OXT Programming\\|V1\\.5\\.4\\|Build On: [A-Z][a-z][a-z] [ 0-9][0-9] [0-9]+"
                              "\\|Command gap: [0-9]+ ms \\(setting \"commandGap\", 0 to 1000 ms\\)"));
}

TEST_F(MainDialogTest, ToldToEndDuringAReadItInterruptsTheReadAndEndsOnItsReport) {
    Open(1);
    m_dialog->Controller().OnReceive();
    ASSERT_TRUE(m_dialog->Controller().OperationRunning());
    // Asks the window to end within 60 s while a read waits on the silent pty. The window
    // interrupts the read, ends once the read's report arrives, and is accepted with the port
    // released.
    m_dialog->EndSafely(std::chrono::milliseconds(60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_dialog->isVisible(); }, 10000)) << "ended on the report";
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->Controller().LastReport().outcome, Outcome::Interrupted);
    EXPECT_FALSE(m_context.Port().IsOpen()) << "the port is released";
}

TEST_F(MainDialogTest, ToldToEndWhileIdleItEndsAtOnce) {
    Open(1);
    // When no operation is running, the window ends during the call itself, which is why it is
    // checked without waiting.
    m_dialog->EndSafely(std::chrono::milliseconds(60000));
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
}

}  // namespace
}  // namespace oxt
