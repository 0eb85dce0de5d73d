#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

namespace oxt::test {

// The object names of the widgets the focus visits as the operator presses Tab `steps` times,
// starting from `start` (included).
inline std::vector<std::string> FocusWalk(QWidget* start, int steps) {
    start->setFocus(Qt::TabFocusReason);
    std::vector<std::string> names;
    for (int i = 0; i <= steps; ++i) {
        QWidget* focused = QApplication::focusWidget();
        names.push_back(focused != nullptr ? focused->objectName().toStdString() : std::string("(none)"));
        if (focused == nullptr) {
            break;
        }
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return names;
}

}  // namespace oxt::test
