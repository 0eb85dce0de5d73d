#pragma once

#include <QDate>
#include <string>
#include <string_view>

namespace oxt {

// The name the Save dialog proposes: the port's own part, made a file name by the per-port file rule,
// then the date and the script extension ("ttyUSB0-2026-12-13.txt"). The port's own part is the last
// component of a device path ("/dev/ttyUSB0": "ttyUSB0") or what follows the scheme of a network
// address ("rfc2217://host:4001": "host:4001"). Without a port it is the old default, "config.txt".
std::string ProposedScriptName(std::string_view portName, QDate date);

}  // namespace oxt
