#pragma once

#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/PortCheck.h"
#include "cli/PortResult.h"

namespace oxt {

// What oxtctl prints on standard output when it is done: for people one line per port (outcome,
// firmware version, first failing item) and the differences of verify and diff below it; for scripts
// (--json) one JSON object carrying the same facts.
class ResultReport {
  public:
    // The exit status of the whole run: 0 when every port succeeded, else the highest of any port.
    static int ExitCode(const std::vector<PortResult>& results);

    static std::string Text(const CliOptions& options, const std::vector<PortResult>& results);
    static std::string Json(const CliOptions& options, const std::vector<PortResult>& results);

    // --report: one row per port (port, firmware, signal, start, duration, outcome, first failed
    // item, verify result, backup file) as CSV, or as JSON when path ends in ".json"; written to a
    // temporary file and renamed into place. False with error saying why.
    static std::string UnitsCsv(const std::vector<PortResult>& results);
    static std::string UnitsJson(const std::vector<PortResult>& results);
    static bool WriteReportFile(const std::string& path, const std::vector<PortResult>& results,
                                std::string& error);

    static std::string PortsText(const std::vector<PortStatus>& ports);
    static std::string PortsJson(const std::vector<PortStatus>& ports);
};

}  // namespace oxt
