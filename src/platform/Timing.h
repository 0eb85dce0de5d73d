#pragma once

#include <chrono>

namespace oxt {

// Every timing constant of the program, with the production values as defaults; tests shorten them.
struct Timing {
    using ms = std::chrono::milliseconds;
    ms responseWatchdog{30000};  // main window timer 13, re-armed by every line and step
    ms linkTimer{8000};          // main window timer 14
    ms loginTimer{8000};         // login dialog timer 15
    // The quiet time the terminal gets after each final answer line ("OK", "ERROR", "+CME ERROR")
    // before the next command: more for a slow terminal, 0 for wire speed (the "commandGap" setting).
    ms commandGap{20};
    ms beforeStoreNoAt{500};      // before "AT&W" when no AT command was written
    ms beforeStoreAfterAt{2000};  // ComDelayEvent wait before "AT&W" after AT commands
    ms afterPinLock{5000};        // after a PIN-lock write
    ms closeSettle{50};           // after closing the port
    ms workerShutdown{1000};      // waiting for a worker thread to end
    ms returnKeyDelay{300};       // synthesised Return key press at login
};

}  // namespace oxt
