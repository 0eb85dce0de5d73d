/*
 * Paints the program's icon with QPainter at four square sizes and gathers the pixmaps in one
 * QIcon. The icon is built on the first call only and then returned by value on every call.
 */
#include "widgets/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>

namespace oxt {
namespace {

QPixmap Draw(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A desk terminal: a rounded body with a handset band and the program's initials.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(36, 98, 173));
    p.drawRoundedRect(QRectF(size * 0.06, size * 0.06, size * 0.88, size * 0.88), size * 0.18, size * 0.18);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(QRectF(size * 0.14, size * 0.14, size * 0.72, size * 0.2), size * 0.08, size * 0.08);
    QFont font;
    font.setBold(true);
    // The integer division keeps the caption near three tenths of the icon's side: 64 gives 19 px,
    // but 16 gives 4, so the floor of 6 px applies there.
    font.setPixelSize(qMax(6, size * 3 / 10));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, size * 0.36, size, size * 0.5), Qt::AlignCenter, QStringLiteral("OXT"));
    return pixmap;
}

}  // namespace

QIcon ProgramIcon() {
    // A function-local static is initialised once, and C++ makes that initialisation thread-safe,
    // so the four pixmaps are painted only on the first call.
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 32, 48, 64}) {
            i.addPixmap(Draw(size));
        }
        return i;
    }();
    return icon;
}

}  // namespace oxt
