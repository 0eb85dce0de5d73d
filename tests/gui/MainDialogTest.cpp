#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/MainWindow.h"
#include "app/PageButtons.h"
#include "gui/MainDialog.h"
#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "pages/ForbidsOutgoingPage.h"
#include "support/PtyPair.h"
#include "widgets/ListGrid.h"
#include "widgets/PageView.h"
#include "widgets/StyledButton.h"
#include "widgets/WaitWindow.h"

#include "ModalWatcher.h"

namespace oxt {
namespace {

// The main dialog as start-up builds it after a login, on a pseudo-terminal standing in for the port.
class MainDialogTest : public testing::Test {
  protected:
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
        std::vector<std::string> out;
        for (int i = 0; i < 15; ++i) {
            out.push_back(m_dialog->PageButton(i).text().toStdString());
        }
        return out;
    }

    QTemporaryDir m_dir;
    test::PtyPair m_pty;
    LinkContext m_context;
    test::ModalWatcher m_boxes;
    std::unique_ptr<MainDialog> m_dialog;
};

struct LanguageCase {
    int language;
    std::vector<std::string> captions;
    std::vector<std::string> actions;  // Transmit, Receive, Open, Save, Exit
};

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
    EXPECT_EQ(m_dialog->windowTitle(), "OXT Manager  V1.5.4");
    EXPECT_EQ(PageButtonCaptions(), c.captions);
    std::vector<std::string> actions;
    for (int id : {1022, 1023, 1024, 1020, 1021}) {
        auto* button = Control<StyledButton>(id);
        ASSERT_NE(button, nullptr) << id;
        actions.push_back(button->text().toStdString());
    }
    EXPECT_EQ(actions, c.actions);
    // Each page button is the one of its table row.
    for (const PageRow& row : PageRows()) {
        EXPECT_EQ(Control<StyledButton>(row.buttonId), &m_dialog->PageButton(row.index)) << row.buttonId;
    }
    EXPECT_EQ(m_dialog->PageTitle().toStdString(), c.captions[0]);
}

TEST_P(MainDialogLanguage, ChoosingAPageNeverMovesThePageArea) {
    Open(GetParam().language);
    QWidget* frame = Control(1019);
    ASSERT_NE(frame, nullptr);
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

INSTANTIATE_TEST_SUITE_P(Languages, MainDialogLanguage, testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::to_string(info.param.language); });

TEST_F(MainDialogTest, StatusPageShowsFirstOnGreyUnderItsBoldTitle) {
    Open(1);
    EXPECT_EQ(m_dialog->VisiblePage(), 0);
    EXPECT_EQ(m_dialog->View(0).Template().dialogId, 199);
    EXPECT_TRUE(m_dialog->View(0).isVisible());
    EXPECT_FALSE(m_dialog->View(1).isVisible());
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
    QTest::mousePress(Control(1379), Qt::LeftButton);  // Call Back: the page changes as the button goes down
    EXPECT_EQ(m_dialog->VisiblePage(), 13);
    EXPECT_TRUE(m_dialog->View(13).isVisible());
    EXPECT_FALSE(m_dialog->View(0).isVisible());
    EXPECT_EQ(m_dialog->PageTitle(), "Call Back");
    EXPECT_TRUE(m_dialog->PageButton(13).IsHighlighted());
    EXPECT_FALSE(m_dialog->PageButton(0).IsHighlighted());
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
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    ASSERT_EQ(forbids.RowCount(ForbidsOutgoingPage::kGrid), 50);
    forbids.SetCell(ForbidsOutgoingPage::kGrid, 4, 1, "55#1");
    QTest::mouseClick(Control(1384), Qt::LeftButton);
    ASSERT_EQ(m_dialog->VisiblePage(), 0);

    QTest::mouseClick(Control(1022), Qt::LeftButton);
    ASSERT_EQ(m_boxes.seen.size(), 1u);
    EXPECT_EQ(m_boxes.seen[0].text, "Error: Only numbers (0,1,2,...,9) are allowed in the position  0815!");
    EXPECT_EQ(m_boxes.seen[0].title, "OXT Manager");
    EXPECT_EQ(m_boxes.seen[0].type, 16);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_dialog->VisiblePage() == 2; }));
    EXPECT_EQ(m_dialog->PageTitle(), "Forbids(Outgoing calls)");
    EXPECT_EQ(forbids.SelectedRow(ForbidsOutgoingPage::kGrid), 4);
    // The bar marks the page on screen, not the one the operator last pressed.
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(m_dialog->PageButton(i).IsHighlighted(), i == 2) << i;
    }
    EXPECT_TRUE(Control(1022)->isEnabled()) << "nothing was sent; the controls stay usable";
}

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
    m_dialog->SetWaitProgress(12, 48);
    WaitWindow& wait = m_dialog->Wait();
    EXPECT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.Text(), "Reading parameter 12 ...");
    EXPECT_TRUE(wait.ProgressShown());
    EXPECT_EQ(wait.ProgressValue(), 12);
    EXPECT_EQ(wait.ProgressTotal(), 48);
    EXPECT_NEAR(wait.geometry().center().x(), m_dialog->rect().center().x(), 2);
    EXPECT_NEAR(wait.geometry().center().y(), m_dialog->rect().center().y(), 2);
    m_dialog->SetWaitProgress(0, 0);
    EXPECT_FALSE(wait.ProgressShown());
    m_dialog->HideWaitWindow();
    EXPECT_FALSE(wait.isVisible());
}

TEST_F(MainDialogTest, ReturnIsSwallowedAndExitCloses) {
    Open(1);
    QTest::keyClick(m_dialog.get(), Qt::Key_Return);
    EXPECT_TRUE(m_dialog->isVisible());
    QTest::mouseClick(Control(1021), Qt::LeftButton);
    EXPECT_FALSE(m_dialog->isVisible());
}

TEST_F(MainDialogTest, AboutBoxNamesProgramVersionAndBuild) {
    Open(1);
    auto* about = m_dialog->findChild<QAction*>("aboutAction");
    ASSERT_NE(about, nullptr);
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
    m_dialog->EndSafely(std::chrono::milliseconds(60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_dialog->isVisible(); }, 10000)) << "ended on the report";
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->Controller().LastReport().outcome, Outcome::Interrupted);
    EXPECT_FALSE(m_context.Port().IsOpen()) << "the port is released";
}

TEST_F(MainDialogTest, ToldToEndWhileIdleItEndsAtOnce) {
    Open(1);
    m_dialog->EndSafely(std::chrono::milliseconds(60000));
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
}

}  // namespace
}  // namespace oxt
