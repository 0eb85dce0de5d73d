#pragma once

#include <string>

namespace oxt {

// The device path of a port name: "/dev/" + name, unless the name is already an absolute path.
std::string DevicePath(const std::string& portName);

// The prefix of the per-port files (parameter file, AT log): the port name with every character
// outside [A-Za-z0-9._-] replaced by '_', so a path such as "/dev/pts/3" names a file in one folder.
std::string FilePrefix(const std::string& portName);

}  // namespace oxt
