#include "widgets/MessageBox.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/Messages.h"
#include "widgets/ProgramIcon.h"
#include "widgets/QtText.h"

namespace oxt {
namespace {

QIcon IconFor(const QStyle* style, int type) {
    if (type & MB_USERICON) {
        return ProgramIcon();
    }
    // The icon is a code in three bits, not a set of flags: the warning's is the question's and the
    // error's together.
    switch (type & 0x70) {
        case MB_ICONINFORMATION:
            return style->standardIcon(QStyle::SP_MessageBoxInformation);
        case MB_ICONWARNING:
            return style->standardIcon(QStyle::SP_MessageBoxWarning);
        case MB_ICONQUESTION:
            return style->standardIcon(QStyle::SP_MessageBoxQuestion);
        case MB_ICONERROR:
            return style->standardIcon(QStyle::SP_MessageBoxCritical);
        default:
            return {};
    }
}

// Wide enough to keep each line of the text on one line, up to a width a reader still takes in at a
// glance; only longer lines wrap.
int TextWidth(const QString& text, const QFontMetrics& metrics, const QWidget* parent) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    int limit = 720;
    if (const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen()) {
        limit = std::min(limit, screen->availableGeometry().width() * 2 / 3);
    }
    // A few pixels spare: the label lays its text out with its own rounding.
    return std::clamp(widest + 4, 120, std::max(limit, 120));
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
    m_text->setMinimumWidth(TextWidth(text, m_text->fontMetrics(), parent));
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
