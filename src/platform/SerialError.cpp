/*
 * Maps an errno from opening or using a serial device to a SerialFault and one sentence for the
 * operator that names the path. For a permission fault it looks up the device's group so the
 * sentence can say which group to join. Codes with the same remedy share one fault, and any code
 * not listed falls to Other with the system's own error text.
 */
#include "platform/SerialError.h"

#include <grp.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace oxt {

namespace {

// Empty when the device cannot be stat'ed, when its group id has no entry, or when the record does
// not fit the 1024-byte buffer; the caller then leaves out the group advice. stat follows links,
// so a link's target decides the group.
std::string GroupOf(const std::string& devicePath) {
    struct stat st {};
    if (::stat(devicePath.c_str(), &st) != 0) {
        return {};
    }
    struct group grp {};
    struct group* found = nullptr;
    char buf[1024];
    if (::getgrgid_r(st.st_gid, &grp, buf, sizeof buf, &found) != 0 || found == nullptr) {
        return {};
    }
    return found->gr_name;
}

}  // namespace

SerialError DescribeSerialError(int errnum, const std::string& devicePath) {
    SerialError e;
    e.errnum = errnum;
    switch (errnum) {
        // errno 0 yields None with empty text.
        case 0:
            e.fault = SerialFault::None;
            return e;
        case ENOENT:
        case ENODEV:
        case ENXIO:
            e.fault = SerialFault::Absent;
            e.text = "The serial port " + devicePath + " does not exist.";
            return e;
        case EACCES:
        case EPERM: {
            e.fault = SerialFault::PermissionDenied;
            const std::string group = GroupOf(devicePath);
            e.text = "Permission denied on " + devicePath + ".";
            if (!group.empty()) {
                e.text += " Join the group \"" + group + "\" (sudo usermod -aG " + group +
                          " $USER) and log in again.";
            }
            return e;
        }
        case EBUSY:
        // EWOULDBLOCK is what a non-blocking flock returns when another process holds the lock.
        case EWOULDBLOCK:
            e.fault = SerialFault::Busy;
            e.text = "The serial port " + devicePath + " is held by another program.";
            return e;
        case ENOTTY:
            e.fault = SerialFault::NotSerial;
            e.text = devicePath + " is not a serial port.";
            return e;
        case EINVAL:
            e.fault = SerialFault::BadSetting;
            e.text = "The serial port " + devicePath + " does not accept these line settings.";
            return e;
        case EIO:
            e.fault = SerialFault::Io;
            e.text = "The serial port " + devicePath + " failed or was disconnected.";
            return e;
        default:
            e.fault = SerialFault::Other;
            e.text = "The serial port " + devicePath + " cannot be used: " + std::strerror(errnum) + ".";
            return e;
    }
}

// errnum stays 0, as no system call failed here.
SerialError DescribeOwnTerminal(const std::string& devicePath) {
    SerialError e;
    e.fault = SerialFault::OwnTerminal;
    e.text = "The serial port " + devicePath +
             " is the terminal this program runs on, not a port to a terminal: choose the port the "
             "terminal is connected to.";
    return e;
}

}  // namespace oxt
