#pragma once

#include <string>
#include <vector>

#include "platform/SerialError.h"

namespace oxt {

// Whether this user may open a serial port now, and when not, why.
struct PortStatus {
    std::string name;          // as the program takes it (ttyUSB0, /dev/pts/3)
    std::string friendlyName;  // as the port enumeration names it; empty for a port given by hand
    std::string devicePath;
    bool usable = false;
    SerialFault fault = SerialFault::None;
    std::string reason;  // the operator's sentence for the fault; empty when usable
};

class PortCheck {
  public:
    // Opens the port the way the program does (exclusive, raw) and closes it at once.
    static PortStatus Check(const std::string& name, const std::string& friendlyName = {});

    // Every enumerated port, then each extra name that is not among them.
    static std::vector<PortStatus> CheckAll(const std::vector<std::string>& extraNames);

    // One line per port: "<name>  <friendly name>  ok" or "... unavailable: <reason>".
    static std::string Describe(const PortStatus& status);
};

}  // namespace oxt
