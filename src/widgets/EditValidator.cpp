#include "widgets/EditValidator.h"

#include <QLineEdit>

namespace oxt {

EditValidator::EditValidator(QLineEdit* edit, bool digitsOnly, int maxLength)
    : QValidator(edit),
      m_edit(edit),
      m_digitsOnly(digitsOnly),
      m_maxLength(maxLength),
      m_accepted(edit->text()) {
    // The edit has already applied a change when it asks; remember each text it settles on instead. The
    // edit's own text, not the signal's: a page that completes the text as it changes (a separator after
    // a digit) sets it again inside this signal, and the outer signal's older text comes after.
    connect(edit, &QLineEdit::textChanged, this, [this] { m_accepted = m_edit->text(); });
}

int EditValidator::NonDigits(const QString& text) {
    int n = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            ++n;
        }
    }
    return n;
}

void EditValidator::SetText(const QString& text) {
    m_programChange = true;
    m_edit->setText(text);
    m_programChange = false;
}

QValidator::State EditValidator::validate(QString& input, int& /*pos*/) const {
    if (m_programChange) {
        return Acceptable;
    }
    if (m_maxLength > 0 && input.size() > m_maxLength && input.size() > m_accepted.size()) {
        return Invalid;
    }
    if (m_digitsOnly && NonDigits(input) > NonDigits(m_accepted)) {
        return Invalid;
    }
    return Acceptable;
}

}  // namespace oxt
