#pragma once

#include <string>

namespace oxt {

// What the engine needs of the serial channel: a queued write that returns at once, and closing the
// port at the ends of the write tasks. The channel provides it; engine tests put a recorder in its place.
class CommandPort {
  public:
    virtual ~CommandPort() = default;
    // Takes the bytes over; the caller's copy is free at once.
    virtual void WriteAsync(std::string bytes) = 0;
    virtual void Close() = 0;
};

}  // namespace oxt
