#pragma once

#include <QFontMetrics>

namespace oxt {

// Page templates give widths in dialog units: a quarter of the font's average character width.
inline int HorizontalDialogUnits(int units, const QFontMetrics& metrics) {
    return (units * metrics.averageCharWidth() + 2) / 4;
}

}  // namespace oxt
