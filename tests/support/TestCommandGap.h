#pragma once

#include <chrono>
#include <cstdlib>
#include <string>

namespace oxt::test {

// The command gap the end-to-end tests run with: the given one, unless OXT_TEST_COMMAND_GAP (in
// milliseconds) asks for another, so that the same suites can be run at the production gap and at
// wire speed.
inline std::chrono::milliseconds TestCommandGap(std::chrono::milliseconds fallback) {
    const char* text = std::getenv("OXT_TEST_COMMAND_GAP");
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    return std::chrono::milliseconds(std::atoi(text));
}

}  // namespace oxt::test
