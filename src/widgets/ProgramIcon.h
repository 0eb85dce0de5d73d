#pragma once

#include <QIcon>

namespace oxt {

// The program's icon, drawn once (no image files to ship).
QIcon ProgramIcon();

}  // namespace oxt
