#pragma once

#include <string>
#include <string_view>

namespace oxt {

// The operating-system check of start-up: the platform family, or the text that ends the program.
struct SystemCheck {
    bool supported = false;
    int family = 0;     // 0: the older desktop family, 1: the current one (every supported system here)
    std::string error;  // shown in a box titled "Error" when not supported

    // Checks a kernel type as QSysInfo names it ("linux", "darwin", ...).
    static SystemCheck For(std::string_view kernelType);
    // Checks the running system.
    static SystemCheck Current();
};

}  // namespace oxt
