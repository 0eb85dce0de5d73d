#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/PageButtons.h"
#include "gui/MainDialog.h"
#include "link/LinkContext.h"
#include "pages/PrefixPage.h"
#include "widgets/StyledButton.h"

// The Pre Number field of the real window, typed into key by key: the page adds a separator after each
// digit, and the field still takes the next digit.
namespace oxt {
namespace {

struct Typing {
    const char* start;  // the field's text before the keys
    const char* keys;   // digits typed; '<' is Backspace
    const char* shown;
};

TEST(PreNumberTyping, EachDigitTypedGetsItsSeparatorAndTheNextIsTaken) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LinkContext context;
    context.SetProgramFolder(dir.path().toStdString());
    context.SetLogFolder(dir.path().toStdString());
    context.SetPortName(dir.filePath(QStringLiteral("no-port")).toStdString());
    MainDialog window(context);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(&window.PageButton(PageRowOfDialog(PrefixPage::kDialogId)->index), Qt::LeftButton);
    auto* add = window.findChild<QCheckBox*>(QStringLiteral("ctl_%1").arg(PrefixPage::kAddBox));
    auto* edit = window.findChild<QLineEdit*>(QStringLiteral("ctl_%1").arg(PrefixPage::kPreNumberEdit));
    ASSERT_NE(add, nullptr);
    ASSERT_NE(edit, nullptr);
    QCoreApplication::processEvents();
    ASSERT_TRUE(add->isVisible());
    add->click();
    ASSERT_TRUE(edit->isEnabled());

    const Typing rows[] = {
        {"", "15", "1;5;"},          {"", "1357", "1;3;5;7;"}, {"1;2;3;", "45", "1;2;3;4;5;"},
        {"1;2;3;", "<4", "1;2;34;"},  // Backspace takes the separator; the next digit follows the last
        {"", "1a2", "1;2;"},          // not a digit: refused
    };
    for (const Typing& row : rows) {
        SCOPED_TRACE(std::string(row.start) + " + " + row.keys);
        // Typed from an empty field, digit by digit, to reach the start text as an operator would.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        for (const char* c = row.start; *c != '\0'; ++c) {
            if (*c != ';') {
                QTest::keyClick(edit, *c);
            }
        }
        ASSERT_EQ(edit->text().toStdString(), row.start);
        for (const char* c = row.keys; *c != '\0'; ++c) {
            if (*c == '<') {
                QTest::keyClick(edit, Qt::Key_Backspace);
            } else {
                QTest::keyClick(edit, *c);
            }
        }
        EXPECT_EQ(edit->text().toStdString(), row.shown);
    }
}

}  // namespace
}  // namespace oxt
