/*
 * Checks the message box on screen: short texts in several languages must fit on one line without
 * their label being narrower than the text, a long text must wrap while the box stays at most 800
 * pixels wide, and each message type must show its style icon or the program's own icon. The text
 * and icon labels are found by the object names "messageText" and "messageIcon", so the box must
 * keep those names.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QStyle>
#include <QTest>

#include "platform/Messages.h"
#include "widgets/MessageBox.h"
#include "widgets/ProgramIcon.h"

namespace oxt {
namespace {

// Returns null when the box has no label of that name, and every caller dereferences the result
// without checking.
QLabel* TextOf(const MessageBox& box) {
    return box.findChild<QLabel*>(QStringLiteral("messageText"));
}

// Lines the box's text takes on screen.
int ShownLines(const MessageBox& box) {
    const QLabel* text = TextOf(box);
    // heightForWidth at the label's current content width gives the wrapped text's height;
    // dividing by the line spacing counts lines, e.g. 34 pixels at a spacing of 17 gives 2. The
    // integer division drops any partial line left by margins.
    return text->heightForWidth(text->contentsRect().width()) / text->fontMetrics().lineSpacing();
}

TEST(MessageBox, ALineOfTextStaysOnOneLine) {
    const char* const texts[] = {
        "Erro: O nível de volume de transmissão deve ser entre 1 e 5!",
        "Error: El volumen de transmisión debe ser entre 1 y 5!",
        "Erro: O nível de volume de transmissão deve ser entre 00 e 15!",
        "Error: Fail to change PIN Code, check if Old PIN Code is correct!",
        "Successfully changed password!",
        "No data!",
    };
    for (const char* t : texts) {
        MessageBox box(QString::fromUtf8(t), QStringLiteral("OXT Manager"), MB_ICONERROR);
        box.show();
        // Line counts and widths only mean something once the window is laid out and exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        EXPECT_EQ(ShownLines(box), 1) << t;
        // The label must be at least as wide as the text's advance, so a single line cannot come
        // from clipping the text.
        EXPECT_GE(TextOf(box)->width(), TextOf(box)->fontMetrics().horizontalAdvance(QString::fromUtf8(t)))
            << t;
    }
}

TEST(MessageBox, AVeryLongTextWrapsInsteadOfRunningOffTheScreen) {
    // Two 60-character runs with no spaces inside them, joined by one space, cannot fit on one
    // line within the 800-pixel limit.
    const QString text = QStringLiteral("Error: Fail to write parameter [3001].Error ") +
                         QString(60, QLatin1Char('x')) + QStringLiteral(" ") + QString(60, QLatin1Char('y')) +
                         QStringLiteral("!");
    MessageBox box(text, QStringLiteral("OXT Manager"), MB_ICONERROR);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_GT(ShownLines(box), 1);
    EXPECT_LE(box.width(), 800);
}

TEST(MessageBox, EachTypeShowsItsIcon) {
    const struct {
        int type;
        QStyle::StandardPixmap standard;
    } cases[] = {{MB_ICONERROR, QStyle::SP_MessageBoxCritical},
                 {MB_ICONQUESTION, QStyle::SP_MessageBoxQuestion},
                 {MB_ICONINFORMATION, QStyle::SP_MessageBoxInformation}};
    for (const auto& c : cases) {
        MessageBox box(QStringLiteral("text"), QStringLiteral("OXT Manager"), c.type);
        const QLabel* icon = box.findChild<QLabel*>(QStringLiteral("messageIcon"));
        ASSERT_NE(icon, nullptr);
        // Pixmaps are compared as images, against the style's standard icon rendered at 32x32.
        EXPECT_EQ(icon->pixmap().toImage(), box.style()->standardIcon(c.standard).pixmap(32, 32).toImage())
            << c.type;
    }
    // MB_USERICON has no style counterpart and must show the program icon instead.
    MessageBox user(QStringLiteral("text"), QStringLiteral("OXT Manager"), MB_USERICON);
    EXPECT_EQ(user.findChild<QLabel*>(QStringLiteral("messageIcon"))->pixmap().toImage(),
              ProgramIcon().pixmap(32, 32).toImage());
}

}  // namespace
}  // namespace oxt
