#pragma once

#include <QPointer>
#include <QValidator>

class QLineEdit;

namespace oxt {

// Limits what the operator types into an edit: digits only and a maximum length. Like the platform's
// number-only edit, it filters typing, not text the program sets: a loaded text that breaks a rule
// stays as it is (the pages check it), the operator just cannot add to the fault.
class EditValidator final : public QValidator {
    Q_OBJECT

  public:
    EditValidator(QLineEdit* edit, bool digitsOnly, int maxLength);

    State validate(QString& input, int& pos) const override;

    // Sets the text the program's way: accepted whatever it holds.
    void SetText(const QString& text);

  private:
    static int NonDigits(const QString& text);

    QPointer<QLineEdit> m_edit;
    bool m_programChange = false;
    bool m_digitsOnly;
    int m_maxLength;     // 0: no limit
    QString m_accepted;  // the edit's text before the change being validated
};

}  // namespace oxt
