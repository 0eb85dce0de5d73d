#pragma once

#include <string>
#include <string_view>

#include "platform/SerialError.h"

namespace oxt {

// Why a port could not be opened, in the operator's language: one sentence per kind of fault of the
// serial layer (device or serial server), naming the port. Empty when the layer told nothing.
std::string PortFaultText(const SerialError& error, std::string_view port, int language);

// The port went away while it was in use: a device hung up or unplugged, or a serial server that
// closed the connection (as one does that turns away a second client of its port).
std::string PortLostText(std::string_view port, int language);

// The design's "can't open port" sentence for the port, followed by the reason on a line of its own.
std::string CantOpenPortText(std::string_view designText, std::string_view port, const SerialError& error,
                             int language);

}  // namespace oxt
