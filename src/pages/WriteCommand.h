#pragma once

#include <string>
#include <vector>

#include "pages/PageHost.h"

namespace oxt {

// One PARA entry of a command's parameter file; the value is quoted when written.
struct ParaEntry {
    std::string key;
    std::string value;
};

// The common end of the page commands that write to the terminal at once (general password, PIN
// change): open the port, replace the parameter file with exactly these entries, in this order, and
// have the host write it to the terminal. Stops without writing to the terminal when the port does
// not open (status line) or the file cannot be replaced.
void RunWriteCommand(PageHost& host, const std::vector<ParaEntry>& entries);

}  // namespace oxt
