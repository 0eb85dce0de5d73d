#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace oxt::test {

// What one run of oxtctl left behind.
struct OxtctlRun {
    bool finished = false;  // false: it did not end within the time-out and was killed
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs the built oxtctl with args in workDir (its AT logs land there), with OXT_DATA_DIR set to
// workDir/data (its parameter files land there), standard input fed from stdinText. With asUser
// (uid, gid) set, it runs under that identity through setpriv (the caller must be root).
OxtctlRun RunOxtctl(const std::vector<std::string>& args, const std::string& workDir,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(120000),
                    const std::string& stdinText = {},
                    std::optional<std::pair<unsigned, unsigned>> asUser = std::nullopt);

// The path of the built oxtctl.
std::string OxtctlPath();

}  // namespace oxt::test
