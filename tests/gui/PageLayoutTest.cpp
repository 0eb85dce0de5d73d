/*
 * Checks the main window's layout as the operator sees it. The window is opened in a language on a
 * temporary folder, and each page is shown by clicking its page button. The visible controls are
 * then checked for cut-off captions, overlaps and controls that stray outside their page or the
 * window. Open must run first, because ShowPage and Control use the dialog it creates. Settle
 * flushes layout requests so that sizes are read only after the layouts have finished. Further
 * tests check which controls grow with the window and that the password labels carry working
 * mnemonics and accessible names.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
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
    // Points the program folder, log folder and port name into the temporary folder, which
    // QTemporaryDir removes with the fixture, then shows the dialog and waits until it is exposed
    // before settling its layout.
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
    // Switches pages the way an operator does, by clicking the page button, and fails the test if
    // the dialog does not then report that page as visible.
    void ShowPage(int index) {
        QTest::mouseClick(&m_dialog->PageButton(index), Qt::LeftButton);
        Settle();
        ASSERT_EQ(m_dialog->VisiblePage(), index);
    }
    // Each round delivers pending layout requests and then processes the remaining events; a
    // layout pass can post new requests for nested layouts, so one round may leave sizes
    // unsettled.
    static void Settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }
    // Finds a control by the "ctl_<id>" object name the views give their controls; gives null when
    // no child has that name or the child is not a W.
    template <class W = QWidget>
    W* Control(int id) const {
        return m_dialog->findChild<W*>(QStringLiteral("ctl_%1").arg(id));
    }

    QTemporaryDir m_dir;
    LinkContext m_context;
    std::unique_ptr<MainDialog> m_dialog;
};

// Names a widget in fault messages by its object name and its caption in quotes, taken from a
// label, a button or a group box title in that order, e.g. ctl_40 "Label"; any other widget gets
// empty quotes.
QString Describe(const QWidget* w) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        text = button->text();
    } else if (const auto* frame = qobject_cast<const QGroupBox*>(w)) {
        text = frame->title();
    }
    return w->objectName() + QStringLiteral(" \"") + text + QLatin1Char('"');
}

// Every control the operator sees: the page bar, the title, the visible page's controls, the actions.
// Parts of a control (a grid's header, a drop-down's list) are the control's own business.
std::vector<QWidget*> VisibleControls(const MainDialog& dialog) {
    // Skips ctl_1019, the frame the growth test measures as the page area, so it is not counted as
    // a control among those it holds.
    std::vector<QWidget*> out;
    // isVisible is true only when the widget and all its ancestors are shown, so the controls of
    // hidden pages drop out here.
    for (QWidget* w : dialog.findChildren<QWidget*>(QRegularExpression(QStringLiteral("^ctl_")))) {
        if (w->isVisible() && w->objectName() != QLatin1String("ctl_1019")) {
            out.push_back(w);
        }
    }
    return out;
}

// Maps the widget's origin into dialog coordinates and keeps its size, e.g. a child at (10,5)
// inside a parent at (100,50) yields a rectangle starting at (110,55).
QRect InDialog(const QWidget* w, const MainDialog& dialog) {
    return QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size());
}

// What is wrong with the window as it stands: captions cut short, controls on top of each other,
// controls outside the page or the window.
std::vector<std::string> LayoutFaults(const MainDialog& dialog) {
    std::vector<std::string> faults;
    const auto fault = [&](const QString& text) { faults.push_back(text.toStdString()); };
    const std::vector<QWidget*> controls = VisibleControls(dialog);
    const QRect window = dialog.rect();
    // What the page area holds is reached by scrolling it: it must lie within the scrolled area.
    const QWidget* scrolled = dialog.findChild<QScrollArea*>(QStringLiteral("pageScroll"))->widget();
    const QRect scrolledArea = InDialog(scrolled, dialog);
    // The scrolled widget's parent is the scroll area's viewport, the part of the scrolled content
    // that is actually on screen.
    const QRect view = InDialog(scrolled->parentWidget(), dialog);
    // Where a control shows: a scrolled one only within the view.
    const auto shown = [&](const QWidget* w) {
        // The & operator intersects a scrolled control's rectangle with the viewport, so two
        // controls that meet only where they are scrolled out of view are not reported as
        // overlapping.
        return scrolled->isAncestorOf(w) ? InDialog(w, dialog) & view : InDialog(w, dialog);
    };
    const PageView& page = dialog.View(dialog.VisiblePage());
    const QRect pageArea = InDialog(&page, dialog);
    for (QWidget* w : controls) {
        const QRect r = InDialog(w, dialog);
        // A scrolled control may lie beyond the window, since scrolling brings it into view, so it
        // is held only to the scrolled area; every other control is held to the window itself.
        if (!(scrolled->isAncestorOf(w) ? scrolledArea : window).contains(r)) {
            fault(Describe(w) + QStringLiteral(" reaches outside the window"));
        }
        if (page.isAncestorOf(w) && !pageArea.contains(r)) {
            fault(Describe(w) + QStringLiteral(" reaches outside its page"));
        }
        // Word-wrapping labels are left out because they may be narrower than their one-line size
        // hint and wrap instead of losing text.
        const bool captioned = qobject_cast<QAbstractButton*>(w) != nullptr ||
                               (qobject_cast<QLabel*>(w) != nullptr && !static_cast<QLabel*>(w)->wordWrap());
        if (captioned && (w->width() < w->sizeHint().width() || w->height() < w->sizeHint().height())) {
            fault(Describe(w) + QStringLiteral(" is %1x%2, its text needs %3x%4")
                                    .arg(w->width())
                                    .arg(w->height())
                                    .arg(w->sizeHint().width())
                                    .arg(w->sizeHint().height()));
        }
        if (auto* frame = qobject_cast<QGroupBox*>(w)) {
            // The title needs its text width plus 16 pixels, e.g. a title 84 pixels wide needs a
            // frame of at least 100.
            const int title = frame->fontMetrics().horizontalAdvance(frame->title()) + 16;
            if (frame->width() < title) {
                fault(Describe(w) + QStringLiteral(" is narrower than its title"));
            }
        }
    }
    // A group frame lies around the controls it encloses; it must not cut through any other one.
    for (size_t i = 0; i < controls.size(); ++i) {
        for (size_t j = i + 1; j < controls.size(); ++j) {
            QWidget* a = controls[i];
            QWidget* b = controls[j];
            const QRect ra = shown(a);
            const QRect rb = shown(b);
            if (!ra.intersects(rb)) {
                continue;
            }
            const bool aFrame = qobject_cast<QGroupBox*>(a) != nullptr;
            const bool bFrame = qobject_cast<QGroupBox*>(b) != nullptr;
            // The only overlap allowed is a group frame that wholly contains a non-frame control;
            // two frames that meet, or a frame that covers part of a control, are faults.
            if ((aFrame && !bFrame && ra.contains(rb)) || (bFrame && !aFrame && rb.contains(ra))) {
                continue;
            }
            fault(Describe(a) + QStringLiteral(" overlaps ") + Describe(b));
        }
    }
    return faults;
}

// Puts each fault on its own indented line after a newline, so the failure message lists them
// under its page and size header.
std::string Join(const std::vector<std::string>& lines) {
    std::ostringstream out;
    for (const auto& l : lines) {
        out << "\n  " << l;
    }
    return out.str();
}

// The parameter is the language number handed to Open.
class PageLayoutLanguage : public PageLayoutTest, public testing::WithParamInterface<int> {};

TEST_P(PageLayoutLanguage, EveryPageIsReadableAtTheMinimumAndTheOpeningSize) {
    Open(GetParam());
    const QSize opening = m_dialog->size();
    // Asking for 1x1 leaves the window at its minimum size, which is then read back as the
    // smallest size to test.
    m_dialog->resize(1, 1);  // the window does not go below its minimum
    Settle();
    const QSize minimum = m_dialog->size();
    ASSERT_EQ(minimum, m_dialog->minimumSize());
    // Every page is checked at both the minimum and the size the window opened with.
    for (const QSize& size : {minimum, opening}) {
        m_dialog->resize(size);
        Settle();
        // Confirms the resize was honoured, so the faults belong to the size named in the message.
        ASSERT_EQ(m_dialog->size(), size);
        for (int index = 0; index < 15; ++index) {
            ShowPage(index);
            // Compares against an empty list; on failure the faults are collected again to print
            // them one per line.
            EXPECT_EQ(LayoutFaults(*m_dialog), std::vector<std::string>{})
                << "page " << index << " at " << size.width() << "x" << size.height() << ":"
                << Join(LayoutFaults(*m_dialog));
        }
    }
}

// Runs the suite for languages 1, 2 and 3, naming each run by its number.
INSTANTIATE_TEST_SUITE_P(Languages, PageLayoutLanguage, testing::Values(1, 2, 3),
                         [](const auto& info) { return std::to_string(info.param); });

TEST_F(PageLayoutTest, ListsAndThePageGrowWithTheWindowWhileTheOtherControlsKeepTheirSize) {
    Open(1);
    // At 980x640 no page needs scrolling, so the measured sizes are the layout's own.
    m_dialog->resize(980, 640);  // room for every page, nothing scrolled
    Settle();
    ShowPage(2);  // Forbids(Outgoing calls): a list grid
    QWidget* grid = m_dialog->View(2).Widget(ForbidsOutgoingPage::kGrid);
    QWidget* frame = Control(1019);
    ASSERT_NE(grid, nullptr);
    const QSize gridBefore = grid->size();
    const QSize frameBefore = frame->size();
    ShowPage(5);  // Prefix: no list
    QWidget* prefixEdit = m_dialog->View(5).Widget(PrefixPage::kPrefixEdit);
    ASSERT_NE(prefixEdit, nullptr);
    const QSize editBefore = prefixEdit->size();
    // The edit's left offset within the page frame; a centred page moves right when the frame
    // widens.
    const int leftBefore = prefixEdit->mapTo(frame, QPoint(0, 0)).x();

    // Grows the window by 300x200; the frame must take exactly that much.
    m_dialog->resize(m_dialog->size() + QSize(300, 200));
    Settle();
    EXPECT_EQ(frame->size(), frameBefore + QSize(300, 200)) << "the page area takes all the window gives";
    EXPECT_EQ(prefixEdit->size(), editBefore) << "a page without a list keeps its proportions";
    EXPECT_GT(prefixEdit->mapTo(frame, QPoint(0, 0)).x(), leftBefore) << "and stays centred";
    ShowPage(2);
    // The grid must take most of the extra 300x200, at least 250 and 150, which leaves room for
    // margins and spacing.
    EXPECT_GE(grid->width(), gridBefore.width() + 250);
    EXPECT_GE(grid->height(), gridBefore.height() + 150);
}

TEST_F(PageLayoutTest, PasswordLabelsShowTheirMnemonicAndItFocusesTheField) {
    Open(1);
    ShowPage(1);
    using P = PasswordsPage;
    const PageView& page = m_dialog->View(1);
    const auto Control = [&page](int id) { return page.Widget(id); };
    // Clicks near the box's left edge, where the indicator is drawn; the old password field must
    // be enabled afterwards.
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
        // Focus starts on another field each time, so only the Alt shortcut can move it to the
        // expected one.
        Control(P::kGeneralPassword)->setFocus();
        QTest::keyClick(m_dialog.get(), c.key, Qt::AltModifier);
        EXPECT_TRUE(Control(c.field)->hasFocus()) << c.shown;
    }
    EXPECT_EQ(Control(P::kGeneralPassword)->accessibleName(), "General Password")
        << "the general password's field is named by its label";
}

// In language 3 the labels have no mnemonic, so the label text and the field's accessible name
// keep the caption exactly, colon included.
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
