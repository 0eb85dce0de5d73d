/*
 * Builds a small modal prompt: a label, a masked field capped at maxLength characters, and OK and
 * Cancel buttons. OK and Return in the field both go through accept(), which offers the text to
 * the caller's check and closes only when the check passes or none was given. On a refusal the
 * field stays open with its text selected. Text() reads the field back after exec() returns.
 */
#include "gui/PasswordDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "widgets/ProgramIcon.h"
#include "widgets/QtText.h"
#include "widgets/StyledButton.h"

namespace oxt {

PasswordDialog::PasswordDialog(std::string_view prompt, int maxLength,
                               std::function<bool(std::string_view)> accept, QWidget* parent)
    : QDialog(parent), m_edit(new QLineEdit(this)), m_accept(std::move(accept)) {
    setObjectName(QStringLiteral("passwordDialog"));
    setWindowTitle(QStringLiteral("OXT Manager"));
    setWindowIcon(ProgramIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* label = new QLabel(ToQt(prompt), this);
    m_edit->setObjectName(QStringLiteral("ctl_%1").arg(kPasswordEdit));
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setMaxLength(maxLength);
    auto* ok = new StyledButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ctl_1"));
    auto* cancel = new StyledButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("ctl_2"));
    connect(ok, &QAbstractButton::clicked, this, &PasswordDialog::accept);
    connect(cancel, &QAbstractButton::clicked, this, &PasswordDialog::reject);
    // Return runs the same check as OK, so a refused text cannot close the dialog by that route.
    connect(m_edit, &QLineEdit::returnPressed, this, &PasswordDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
    // The dialog keeps its layout's preferred size, so the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_edit->setFocus();
}

QString PasswordDialog::Text() const {
    return m_edit->text();
}

void PasswordDialog::accept() {
    const std::string text = ToStd(m_edit->text());
    // With no check set, any text is accepted, an empty one included.
    if (m_accept && !m_accept(text)) {
        // Selecting the text lets the operator retype over it without clearing the field first.
        m_edit->selectAll();
        m_edit->setFocus();
        return;
    }
    QDialog::accept();
}

}  // namespace oxt
