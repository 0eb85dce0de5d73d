#pragma once

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "widgets/MessageBox.h"

namespace oxt::test {

// Stands in for the operator in front of modal dialogs: every dialog the program opens while the
// watcher lives is recorded (its class, title, labels; a message box's text and type) and then handled
// by respond() (by default: dismissed with OK) on its own event loop's first turn.
class ModalWatcher final : public QObject {
  public:
    struct Seen {
        std::string className;
        std::string title;
        std::string text;  // a message box's text, else the dialog's labels joined by '|'
        int type = 0;
    };

    ModalWatcher() { qApp->installEventFilter(this); }
    ~ModalWatcher() override { qApp->removeEventFilter(this); }

    std::function<void(QDialog*)> respond = [](QDialog* d) { d->accept(); };
    std::vector<Seen> seen;

    std::string LastText() const { return seen.empty() ? std::string() : seen.back().text; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() != QEvent::Show || dialog == nullptr || !dialog->isModal() || !dialog->isWindow()) {
            return false;
        }
        Seen s;
        s.className = dialog->metaObject()->className();
        s.title = dialog->windowTitle().toStdString();
        if (auto* box = qobject_cast<MessageBox*>(dialog)) {
            s.text = box->Text().toStdString();
            s.type = box->Type();
        } else {
            for (auto* label : dialog->findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) {
                    s.text += (s.text.empty() ? "" : "|") + label->text().toStdString();
                }
            }
        }
        seen.push_back(s);
        QTimer::singleShot(0, dialog, [this, dialog] { respond(dialog); });
        return false;
    }
};

}  // namespace oxt::test
