#pragma once

#include <string>

namespace oxt {

// The folder of the program's own files (the parameter files), with its trailing "/": OXT_DATA_DIR when
// set; else the executable's folder when it is writable; else the per-user data folder, created here.
std::string ProgramFolder();

// The same rule with its inputs given (empty dataDir: not set).
std::string ProgramFolderFrom(const std::string& dataDir, const std::string& executableDir,
                              const std::string& userDataDir);

}  // namespace oxt
