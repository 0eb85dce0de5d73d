#pragma once

#include <string>
#include <vector>

namespace oxt {

// The whole program: parses the arguments, runs the command (on every port at once) on the running
// QCoreApplication's event loop, prints the result on standard output and returns the exit status.
class Oxtctl {
  public:
    static int Run(const std::vector<std::string>& args);
};

}  // namespace oxt
