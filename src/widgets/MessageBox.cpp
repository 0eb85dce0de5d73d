#include "widgets/MessageBox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/Messages.h"
#include "widgets/ProgramIcon.h"
#include "widgets/QtText.h"

namespace oxt {
namespace {

QIcon IconFor(const QStyle* style, int type) {
    if (type & MB_USERICON) {
        return ProgramIcon();
    }
    if (type & MB_ICONQUESTION) {
        return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    }
    if (type & MB_ICONERROR) {
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    }
    return {};
}

}  // namespace

MessageBox::MessageBox(const QString& text, const QString& title, int type, QWidget* parent)
    : QDialog(parent), m_text(new QLabel(text, this)), m_type(type) {
    setObjectName(QStringLiteral("messageBox"));
    setWindowTitle(title);
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("messageIcon"));
    const QIcon i = IconFor(style(), type);
    if (!i.isNull()) {
        icon->setPixmap(i.pixmap(32, 32));
    }
    icon->setAlignment(Qt::AlignTop);

    m_text->setObjectName(QStringLiteral("messageText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(260);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("messageOk"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(m_text, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);
}

QString MessageBox::Text() const {
    return m_text->text();
}

int MessageBox::Show(QWidget* parent, std::string_view text, std::string_view title, int type) {
    MessageBox box(ToQt(text), ToQt(title), type, parent);
    box.exec();
    return kOk;
}

}  // namespace oxt
