#pragma once

#include <string>

namespace oxt {

// What went wrong with a serial device, as far as the operator can act on it.
enum class SerialFault {
    None,
    Absent,            // no such device (unplugged, mistyped name)
    PermissionDenied,  // the user may not open it; joining the device's group helps
    Busy,              // another process holds it
    NotSerial,         // the path is not a terminal device
    OwnTerminal,       // the terminal this program runs on, not a port to a terminal
    BadSetting,        // the driver refused the line settings (for example the baud rate)
    Io,                // the device failed or went away while in use
    Unreachable,       // no serial server answers at the network address (refused, unknown, silent)
    Other,
};

struct SerialError {
    SerialFault fault = SerialFault::None;
    int errnum = 0;    // the errno behind it, 0 when none
    std::string text;  // one sentence for the operator, naming the device
};

// The one place that turns a system error on a serial device into what we tell the operator.
// devicePath is the path that was opened; for a permission fault its group is named.
SerialError DescribeSerialError(int errnum, const std::string& devicePath);
// A device that is the program's own terminal (its controlling terminal or the one its standard
// input, output or error is on): the login written there would show the password on the screen.
SerialError DescribeOwnTerminal(const std::string& devicePath);

}  // namespace oxt
