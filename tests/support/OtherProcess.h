#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace oxt::test {

// A user to run a child process as. Root bypasses a terminal's exclusive mode, so tests of that
// mode need an unprivileged identity.
struct Identity {
    uid_t uid;
    gid_t gid;
    bool drop;  // switch to uid/gid in the child (only when running as root)
};

// The current user when unprivileged; "nobody" when running as root; nothing when root and no
// unprivileged user exists.
std::optional<Identity> UnprivilegedIdentity();

// Opens path read-write in a child process running as `who`, the way any program would, and
// returns the errno of that open (0 when it succeeded).
int OpenErrnoInOtherProcess(const std::string& path, const Identity& who);

// A child process that opens a serial device the way our own device does (exclusive mode and an
// flock) and holds it until this object is destroyed.
class DeviceHolder {
  public:
    explicit DeviceHolder(const std::string& path);
    ~DeviceHolder();
    DeviceHolder(const DeviceHolder&) = delete;
    DeviceHolder& operator=(const DeviceHolder&) = delete;

    // True once the child holds the device.
    bool Holding() const { return m_holding; }

  private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_holding = false;
};

}  // namespace oxt::test
