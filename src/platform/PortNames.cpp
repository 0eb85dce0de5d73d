#include "platform/PortNames.h"

namespace oxt {

std::string DevicePath(const std::string& portName) {
    if (!portName.empty() && portName.front() == '/') {
        return portName;
    }
    return "/dev/" + portName;
}

std::string FilePrefix(const std::string& portName) {
    std::string prefix = portName;
    for (char& c : prefix) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '.' || c == '_' || c == '-';
        if (!keep) {
            c = '_';
        }
    }
    return prefix;
}

}  // namespace oxt
