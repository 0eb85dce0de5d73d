/*
 * Draws a one-line label's text shortened with an ellipsis once it is wider than the contents
 * rect. minimumSizeHint lets layouts shrink the label to a few letters. paintEvent defers to
 * QLabel whenever the text fits, and otherwise paints ShownText, which can keep the tail from a
 * separator whole while only the part before it is elided.
 */
#include "widgets/ElidingLabel.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace oxt {

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void ElidingLabel::SetElideMode(Qt::TextElideMode mode) {
    m_mode = mode;
    update();
}

void ElidingLabel::KeepEndFrom(QChar separator) {
    m_endSeparator = separator;
    update();
}

void ElidingLabel::SetKeptLetters(int letters) {
    // Anything below one letter is raised to one; updateGeometry because the minimum size hint
    // depends on this count.
    m_keptLetters = std::max(letters, 1);
    updateGeometry();
}

QSize ElidingLabel::minimumSizeHint() const {
    const QSize full = QLabel::minimumSizeHint();
    const QMargins m = contentsMargins();
    const int frame = 2 * frameWidth();
    // Room for the kept letters and the ellipsis.
    const int narrow = fontMetrics().averageCharWidth() * m_keptLetters +
                       fontMetrics().horizontalAdvance(QStringLiteral("…")) + m.left() + m.right() + frame;
    // Never asks for more than QLabel itself would, so a text shorter than the kept letters keeps
    // its full width.
    return {std::min(full.width(), narrow), full.height()};
}

QString ElidingLabel::ShownText() const {
    const QString whole = text();
    const int width = contentsRect().width();
    const qsizetype cut = m_endSeparator.isNull() ? -1 : whole.lastIndexOf(m_endSeparator);
    // No separator, one found only at index 0 or not at all (cut <= 0), or a text that fits all
    // fall back to plain elision of the whole.
    if (cut <= 0 || fontMetrics().horizontalAdvance(whole) <= width) {
        return fontMetrics().elidedText(whole, m_mode, width);
    }
    const QString end = whole.mid(cut);
    const int room = width - fontMetrics().horizontalAdvance(end);
    // When the kept end alone is wider than the label (width 100, end 120, room -20), the whole
    // text is elided normally instead.
    if (room <= 0) {
        return fontMetrics().elidedText(whole, m_mode, width);
    }
    return fontMetrics().elidedText(whole.left(cut), m_mode, room) + end;
}

void ElidingLabel::paintEvent(QPaintEvent* event) {
    if (fontMetrics().horizontalAdvance(text()) <= contentsRect().width()) {
        QLabel::paintEvent(event);
        return;
    }
    // Only the frame is drawn, so QLabel's unshortened text never appears beneath the elided one.
    QFrame::paintEvent(event);  // the frame alone
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                          ShownText(), foregroundRole());
}

}  // namespace oxt
