#pragma once

#include <cstdint>

namespace oxt {

// What the engine needs of the serial channel: a queued write that returns at once, and closing the
// port at the ends of the write tasks. The channel provides it; engine tests put a recorder in its place.
class CommandPort {
  public:
    virtual ~CommandPort() = default;
    // The bytes are copied or kept alive by the implementation until they are written.
    virtual void WriteAsync(const char* data, uint32_t length) = 0;
    virtual void Close() = 0;
};

}  // namespace oxt
