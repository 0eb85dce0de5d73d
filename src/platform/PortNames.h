#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace oxt {

// The device path of a port name: "/dev/" + name, unless the name is already an absolute path or a
// serial server's address (rfc2217://HOST:PORT, tcp://HOST:PORT).
std::string DevicePath(const std::string& portName);

// The longest file prefix, in bytes: with "ParaFile.txt" or "AtLog.txt" after it, it still fits a file
// name.
inline constexpr std::size_t kMaxFilePrefix = 200;

// The prefix of the per-port files (parameter file, AT log, oxtctl's "{port}"): a file name that no
// other port name gives, so two terminals never share a file. Letters, digits, '.' and '-' stay; '_'
// becomes "__"; any other byte, and a '.' at the start (no hidden file, never "." or ".."), becomes '_'
// and its two hexadecimal digits ("/dev/pts/3" -> "_2Fdev_2Fpts_2F3", "ttyUSB0" unchanged). A prefix
// that would be longer than kMaxFilePrefix keeps its beginning and ends in "_h" and 16 hexadecimal
// digits of a SHA-256 digest of the whole name.
std::string FilePrefix(const std::string& portName);

// The port name a file prefix was made from (FilePrefix's inverse); none for text that FilePrefix
// gives for no name, and for a shortened prefix, whose digest does not tell the rest of the name.
std::optional<std::string> PortNameOfPrefix(std::string_view prefix);

}  // namespace oxt
