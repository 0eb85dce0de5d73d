#pragma once

#include <string>
#include <vector>

namespace oxt {

// The machine's serial ports, each as a friendly name "description (name)", e.g.
// "USB Serial Converter (ttyUSB0)"; the name is what DevicePath and FilePrefix take.
class PortEnumerator {
  public:
    struct Port {
        std::string name;
        std::string friendlyName;
    };

    static std::vector<Port> Ports();
    static std::vector<std::string> FriendlyNames();
};

}  // namespace oxt
