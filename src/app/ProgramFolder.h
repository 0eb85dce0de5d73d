#pragma once

#include <string>

namespace oxt {

// Where the programs run from. An installed program's folder (/usr/bin) is no place for its files, even
// when it is writable (run as root); a build folder is, so runs from it keep their files together.
enum class ProgramLayout { BuildFolder, Installed };

// The folder of the program's own files (the parameter files), with its trailing "/": OXT_DATA_DIR when
// set; else, in a build folder, the executable's folder when it is writable; else the per-user data
// folder, created here. Builds configured with OXT_INSTALL are Installed.
std::string ProgramFolder();

// The same rule with its inputs given (empty dataDir: not set).
std::string ProgramFolderFrom(const std::string& dataDir, const std::string& executableDir,
                              const std::string& userDataDir, ProgramLayout layout);

}  // namespace oxt
