// Import of every malformed script file (tests/data/malformed and the big ones the tests make):
// prints the time of each in milliseconds and exits 1 when one takes a second or more.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "params/ParameterFile.h"
#include "support/MalformedFiles.h"

namespace fs = std::filesystem;

int main() {
    constexpr double kLimitMs = 1000.0;
    // The process id in the folder name keeps concurrent runs apart.
    const fs::path folder = fs::temp_directory_path() / ("oxt-malformed-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);

    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(fs::path(OXT_SOURCE_DIR) / "tests/data/malformed")) {
        paths.push_back(entry.path().string());
    }
    // Only the directory listing is sorted, because directory_iterator gives no set order. The
    // generated files are appended afterwards in the order their list gives.
    std::sort(paths.begin(), paths.end());
    for (const std::string& name : oxt::test::GeneratedMalformedFiles()) {
        paths.push_back(oxt::test::WriteGeneratedMalformedFile(folder.string(), name));
    }

    int status = 0;
    double worst = 0;
    for (const std::string& path : paths) {
        oxt::ValueStore store;
        const auto start = std::chrono::steady_clock::now();
        // The true argument selects script-file import, as in the script run of the export/import
        // bench.
        const oxt::FileReport report = oxt::ImportParameterFile(store, path, true);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, ms);
        // The outcomes are checked in order: a successful import first, then an EFBIG error
        // (refused before reading), then an empty refusedEntry (no data), and any other failure
        // counts as refused.
        std::printf("%-28s %8.2f ms  %s\n", fs::path(path).filename().c_str(), ms,
                    report.ok                     ? "imported"
                    : report.systemError == EFBIG ? "refused unread: too large"
                    : report.refusedEntry.empty() ? "no data"
                                                  : "refused");
        // The limit applies to each file. A slow file sets the exit status to 1, but the loop
        // still times the rest.
        if (ms >= kLimitMs) {
            status = 1;
        }
    }
    fs::remove_all(folder);
    std::printf("slowest malformed import: %.2f ms (limit %.0f ms)\n", worst, kLimitMs);
    return status;
}
