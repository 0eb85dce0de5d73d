// Export of a full value store into a fresh parameter file and import of it back, as a Transmit and a
// Receive do: every id set, all 600 call back numbers, the Forward page's and the PIN change's entries.
// Prints the time of one export plus import in milliseconds; exits 1 when it is 10 ms or more. The same
// with a script file (flushed to disk before it replaces the old one) is printed for comparison.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "params/ParameterFile.h"
#include "platform/ProfileFile.h"

namespace {

// Only the median of the non-script export plus import is checked against this limit. The worst
// round and the script-file figures are printed but never gate the exit code.
constexpr double kTargetMs = 10.0;
// With 200 rounds, Median takes element 100 of the sorted times, which is the upper of the two
// middle values.
constexpr int kRounds = 200;

oxt::ValueStore FullStore() {
    oxt::ValueStore store;
    // Each of these ids gets the same short value "01", so this part of the file holds many small
    // entries.
    for (int id :
         {2,     5,     32,    33,    34,    35,    1000,  1001,  3000,  4000,  5000,  6000,  6001,  6002,
          6003,  6004,  6005,  7000,  7001,  8000,  9000,  9200,  9400,  9500,  9600,  9610,  9620,  9630,
          16207, 16208, 16209, 16210, 16512, 16513, 16515, 16516, 16517, 16539, 16540, 16541, 16542, 16543,
          16544, 16545, 16546, 16550, 16560, 18000, 18001, 18002, 18004, 18005, 18006, 18007}) {
        store.Set(id, "01");
    }
    // These are four runs of 50 ids each. For first = 3001 they fill ids 3001..3050: i = 0 gives
    // "5511987651000" and i = 49 gives "5511987651049". None of them reach the single ids above.
    for (int first : {3001, 4001, 8001, 9001}) {
        for (int i = 0; i < 50; ++i) {
            store.Set(first + i, "551198765" + std::to_string(1000 + i));
        }
    }
    // Ids 17000..17599 are the 600 call back numbers; for example, i = 599 gives "5511876541599".
    // Measure compares id 17599, the last of them, after each import.
    for (int i = 0; i < 600; ++i) {
        store.Set(17000 + i, "551187654" + std::to_string(1000 + i));
    }
    // The chained assignment sets all three forward flags to true.
    store.forward.enabled = store.forward.waitingSection = store.forward.forwardSection = true;
    store.forward.callWaiting = "01";
    store.forward.flags = {"00", "01", "01", "01"};
    store.forward.numbers = {"5511111", "+5522222", "5533333", "5544444"};
    store.forward.noReplyTime = "20";
    store.pin.operation = oxt::kPinChange;
    store.pin.oldPin = "1234";
    store.pin.newPin = "5678";
    store.clock.date = "050613";
    store.clock.time = "1430";
    return store;
}

struct Timings {
    double exportMs;
    double importMs;
    double totalMs;
    double worstMs;
};

// The vector is taken by value, so sorting it leaves the caller's order alone. Callers always pass
// kRounds values, so it is never empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median times of kRounds rounds of delete, export and import; totalMs < 0 when a round failed.
Timings Measure(const oxt::ValueStore& source, const std::string& path, bool scriptFile) {
    std::vector<double> exportMs;
    std::vector<double> importMs;
    std::vector<double> totalMs;
    for (int round = 0; round < kRounds; ++round) {
        // A fresh target each round means an import can only pass on values it read in this round.
        oxt::ValueStore target;
        const auto start = std::chrono::steady_clock::now();
        // Deleting the old file counts as part of the export time, so every round writes a new
        // file rather than updating one.
        const bool deleted = oxt::DeleteParameterFile(path);
        const bool exported = oxt::ExportParameterFile(source, path, scriptFile).ok;
        const auto middle = std::chrono::steady_clock::now();
        const bool imported = oxt::ImportParameterFile(target, path, scriptFile).ok;
        const auto end = std::chrono::steady_clock::now();
        // One id is used as a spot check of the round trip, not a full comparison of the two
        // stores.
        if (!deleted || !exported || !imported || target.Get(17599) != source.Get(17599)) {
            std::fprintf(stderr, "export or import failed in round %d\n", round);
            // A negative totalMs marks the failure, and main turns it into exit code 2.
            return {0, 0, -1, 0};
        }
        exportMs.push_back(std::chrono::duration<double, std::milli>(middle - start).count());
        importMs.push_back(std::chrono::duration<double, std::milli>(end - middle).count());
        totalMs.push_back(exportMs.back() + importMs.back());
    }
    // The worst figure is the largest total of all the rounds, not a median.
    return {Median(exportMs), Median(importMs), Median(totalMs),
            *std::max_element(totalMs.begin(), totalMs.end())};
}

std::size_t EntryCount(const std::string& path) {
    oxt::ProfileDocument file;
    file.Load(path);
    std::vector<std::string> keys;
    file.GetKeys(oxt::kParaSection, keys);
    // The count is saved before the second GetKeys call reuses the vector.
    std::size_t count = keys.size();
    file.GetKeys(oxt::kAtSection, keys);
    return count + keys.size();
}

}  // namespace

int main() {
    std::string folder = (std::filesystem::temp_directory_path() / "oxt-bench-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, which is why it writes into the string's own
    // buffer.
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::string path = oxt::ParameterFilePath(folder, "COM1");
    const oxt::ValueStore source = FullStore();
    const Timings working = Measure(source, path, false);
    // This runs between the two measurements, so it counts the entries of the file the last
    // non-script round left. The script run then overwrites that same path.
    const std::size_t entries = EntryCount(path);
    const Timings script = Measure(source, path, true);
    // The folder is removed before the failure check, so a failed round still leaves no temporary
    // files behind.
    std::filesystem::remove_all(folder);
    if (working.totalMs < 0 || script.totalMs < 0) {
        return 2;
    }

    const bool met = working.totalMs < kTargetMs;
    std::printf("parameter file of %zu entries, median of %d rounds\n", entries, kRounds);
    std::printf("  export (delete, write, save):  %.3f ms\n", working.exportMs);
    std::printf("  import (load, read):           %.3f ms\n", working.importMs);
    std::printf("  export + import:               %.3f ms (worst %.3f ms), target < %.0f ms: %s\n",
                working.totalMs, working.worstMs, kTargetMs, met ? "met" : "MISSED");
    std::printf("  script file, flushed to disk:  %.3f ms (export %.3f ms)\n", script.totalMs,
                script.exportMs);
    return met ? 0 : 1;
}
