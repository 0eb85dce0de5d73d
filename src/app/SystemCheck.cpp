#include "app/SystemCheck.h"

#include <QString>
#include <QSysInfo>

#include "app/ShellTexts.h"

namespace oxt {

SystemCheck SystemCheck::For(std::string_view kernelType) {
    SystemCheck check;
    // The serial device and the file rules are written for Linux; any other system is refused at once
    // rather than failing later at the port.
    if (kernelType == "linux") {
        check.supported = true;
        check.family = 1;
    } else {
        check.error = std::string(texts::kSystemNotSupported);
    }
    return check;
}

SystemCheck SystemCheck::Current() {
    return For(QSysInfo::kernelType().toStdString());
}

}  // namespace oxt
