#pragma once

#include <QDialog>
#include <string_view>

class QLabel;

namespace oxt {

// The program's own message box: a text, a title and the type flags 16 (error icon), 32 (question
// icon), 64 (information icon) or 128 (the program's icon), with one OK button, as wide as its text. Shown
// modally; returns 1 (OK) when dismissed.
class MessageBox final : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kOk = 1;

    MessageBox(const QString& text, const QString& title, int type, QWidget* parent = nullptr);

    static int Show(QWidget* parent, std::string_view text, std::string_view title, int type);

    QString Text() const;
    int Type() const { return m_type; }

  private:
    QLabel* m_text;
    int m_type;
};

}  // namespace oxt
