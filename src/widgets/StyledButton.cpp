/*
 * Gives QPushButton the program's two looks by swapping a style sheet and the font's weight
 * together in ApplyLook. It also widens the size hint by the extra width a bold caption needs, so
 * the button keeps one size in either look.
 */
#include "widgets/StyledButton.h"

#include <QFontMetrics>
#include <algorithm>

namespace oxt {
namespace {

constexpr const char* kNormalLook =
    "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfbfb, stop:1 #dcdcdc);"
    " color: #1e1e1e; border: 1px solid #9a9a9a; border-radius: 3px; padding: 4px 10px; }"
    "QPushButton:hover { border-color: #3a78c2; }"
    "QPushButton:pressed { background: #c8d8ec; }"
    "QPushButton:disabled { color: #9a9a9a; background: #e4e4e4; border-color: #c0c0c0; }";

constexpr const char* kHighlightedLook =
    "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4f8fd8, stop:1 #2462ad);"
    " color: white; border: 1px solid #1b4f8f; border-radius: 3px; padding: 4px 10px; }"
    "QPushButton:disabled { color: #d6e2f1; background: #7ea3cf; border-color: #6b8fba; }";

}  // namespace

StyledButton::StyledButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAutoDefault(false);
    setDefault(false);
    // Called here so the normal style sheet and a non-bold font are in place before the button is
    // first shown.
    ApplyLook();
}

void StyledButton::SetHighlighted(bool highlighted) {
    // Setting the same style sheet again makes Qt restyle the button, so an unchanged value stops
    // here.
    if (highlighted == m_highlighted) {
        return;
    }
    m_highlighted = highlighted;
    ApplyLook();
}

QSize StyledButton::sizeHint() const {
    const QSize hint = QPushButton::sizeHint();
    return {hint.width() + BoldExtra(), hint.height()};
}

// The caption's extra width in bold. A bold font already gives 0, because the base size hint was
// then measured in bold. Example: a caption 60 px wide in normal weight and 66 px in bold adds 6
// px in the normal look and nothing in the highlighted look, so both looks ask for 66 px plus
// padding.
int StyledButton::BoldExtra() const {
    if (font().bold()) {
        return 0;
    }
    QFont bold = font();
    bold.setBold(true);
    // Measured as the button measures its caption.
    const auto width = [this](const QFont& f) {
        return QFontMetrics(f).size(Qt::TextShowMnemonic, text()).width();
    };
    // The difference is clamped at zero in case a bold face measures narrower than the regular
    // one.
    return std::max(0, width(bold) - width(font()));
}

void StyledButton::ApplyLook() {
    setStyleSheet(QString::fromLatin1(m_highlighted ? kHighlightedLook : kNormalLook));
    // The weight is set on the font, not in the style sheet, so the size hint always follows it.
    QFont look = font();
    look.setBold(m_highlighted);
    setFont(look);
}

}  // namespace oxt
