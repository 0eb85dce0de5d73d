/*
 * Finds out whether each serial port can be opened now by opening it at 19200 through SerialDevice
 * and closing it again at once, keeping either the usable flag or the device's last fault and its
 * text. CheckAll probes the enumerated ports first, then the names given by hand, and Describe
 * turns one result into a line for the operator.
 */
#include "cli/PortCheck.h"

#include "platform/PortEnumerator.h"
#include "platform/PortNames.h"
#include "platform/SerialDevice.h"

namespace oxt {

PortStatus PortCheck::Check(const std::string& name, const std::string& friendlyName) {
    PortStatus status;
    status.name = name;
    status.friendlyName = friendlyName;
    status.devicePath = DevicePath(name);
    SerialDevice device;
    if (device.Open(status.devicePath, "19200")) {
        device.Close();
        status.usable = true;
        return status;
    }
    // Only a failed Open fills fault and reason, so a usable port keeps the default None fault and
    // an empty reason.
    status.fault = device.LastError().fault;
    status.reason = device.LastError().text;
    return status;
}

std::vector<PortStatus> PortCheck::CheckAll(const std::vector<std::string>& extraNames) {
    std::vector<PortStatus> result;
    for (const PortEnumerator::Port& port : PortEnumerator::Ports()) {
        result.push_back(Check(port.name, port.friendlyName));
    }
    // Names are compared by device path against everything probed so far, so an extra name that
    // reaches an already listed port, or repeats an earlier extra, is not opened twice.
    for (const std::string& name : extraNames) {
        bool listed = false;
        for (const PortStatus& status : result) {
            listed = listed || status.devicePath == DevicePath(name);
        }
        if (!listed) {
            result.push_back(Check(name));
        }
    }
    return result;
}

std::string PortCheck::Describe(const PortStatus& status) {
    std::string line = status.name;
    if (!status.friendlyName.empty()) {
        line += "  " + status.friendlyName;
    }
    line += status.usable ? "  ok" : "  unavailable: " + status.reason;
    return line;
}

}  // namespace oxt
