#pragma once

#include <chrono>
#include <functional>

namespace oxt::test {

// Runs the calling thread's event loop until pred() holds or the time-out passes; returns pred().
// Tests wait on conditions this way instead of sleeping for a guessed time.
bool ProcessEventsUntil(const std::function<bool()>& pred,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

// Runs the event loop for the given time (for checking that something does NOT happen).
void ProcessEventsFor(std::chrono::milliseconds duration);

}  // namespace oxt::test
