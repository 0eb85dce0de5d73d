#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sstream>
#include <vector>

#include "app/PageButtons.h"
#include "gui/MainDialog.h"
#include "link/LinkContext.h"
#include "pages/ForbidsOutgoingPage.h"
#include "pages/PasswordsPage.h"
#include "pages/PrefixPage.h"
#include "widgets/PageView.h"
#include "widgets/StyledButton.h"

namespace oxt {
namespace {

// The main window in a language, with nothing running: what the operator sees of it.
class PageLayoutTest : public testing::Test {
  protected:
    void Open(int language) {
        ASSERT_TRUE(m_dir.isValid());
        m_context.SetProgramFolder(m_dir.path().toStdString());
        m_context.SetLogFolder(m_dir.path().toStdString());
        m_context.SetPortName(m_dir.filePath(QStringLiteral("no-port")).toStdString());
        m_context.SetLanguage(language);
        m_dialog = std::make_unique<MainDialog>(m_context);
        m_dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
        Settle();
    }
    void ShowPage(int index) {
        QTest::mouseClick(&m_dialog->PageButton(index), Qt::LeftButton);
        Settle();
        ASSERT_EQ(m_dialog->VisiblePage(), index);
    }
    static void Settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }
    template <class W = QWidget>
    W* Control(int id) const {
        return m_dialog->findChild<W*>(QStringLiteral("ctl_%1").arg(id));
    }

    QTemporaryDir m_dir;
    LinkContext m_context;
    std::unique_ptr<MainDialog> m_dialog;
};

TEST_F(PageLayoutTest, PasswordLabelsShowTheirMnemonicAndItFocusesTheField) {
    Open(1);
    ShowPage(1);
    using P = PasswordsPage;
    const PageView& page = m_dialog->View(1);
    const auto Control = [&page](int id) { return page.Widget(id); };
    QTest::mouseClick(Control(P::kChangeSoftware), Qt::LeftButton, {}, QPoint(4, 6));
    ASSERT_TRUE(Control(P::kOldPassword)->isEnabled());
    const struct {
        int label;
        int field;
        Qt::Key key;
        const char* shown;
    } cases[] = {{P::kOldLabel, P::kOldPassword, Qt::Key_O, "Old Password:"},
                 {P::kNewLabel, P::kNewPassword, Qt::Key_N, "New Password:"},
                 {P::kConfirmLabel, P::kConfirmPassword, Qt::Key_C, "Confirm Password:"}};
    for (const auto& c : cases) {
        auto* label = qobject_cast<QLabel*>(Control(c.label));
        // Drawn without the ampersand: as wide as the caption without it, not as the raw text.
        QLabel plain(QString::fromUtf8(c.shown));
        plain.setFont(label->font());
        EXPECT_EQ(label->sizeHint().width(), plain.sizeHint().width()) << c.shown;
        EXPECT_EQ(label->buddy(), Control(c.field)) << c.shown;
        EXPECT_EQ(Control(c.field)->accessibleName(), QString::fromUtf8(c.shown));
        Control(P::kGeneralPassword)->setFocus();
        QTest::keyClick(m_dialog.get(), c.key, Qt::AltModifier);
        EXPECT_TRUE(Control(c.field)->hasFocus()) << c.shown;
    }
    EXPECT_EQ(Control(P::kGeneralPassword)->accessibleName(), "General Password")
        << "the general password's field is named by its label";
}

TEST_F(PageLayoutTest, PasswordLabelsWithoutAMnemonicInOtherLanguagesShowTheirTextAsItStands) {
    Open(3);
    ShowPage(1);
    const PageView& page = m_dialog->View(1);
    EXPECT_EQ(qobject_cast<QLabel*>(page.Widget(PasswordsPage::kOldLabel))->text(), "Contraseña actual:");
    EXPECT_EQ(page.Widget(PasswordsPage::kOldPassword)->accessibleName(), "Contraseña actual:");
    EXPECT_EQ(page.Widget(PasswordsPage::kGeneralPassword)->accessibleName(), "General contraseña");
}

}  // namespace
}  // namespace oxt
