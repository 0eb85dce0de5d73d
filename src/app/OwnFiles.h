#pragma once

#include <string>
#include <string_view>

namespace oxt {

class LinkContext;

// The files the program keeps for itself, which are no script files: a name ending in "ParaFile.txt"
// or "AtLog.txt" in the program folder or in the AT log's folder. Any prefix counts, so the files of
// other ports, and of port names an older prefix rule gave, are kept out as well. The folders are
// compared with links resolved; the name is taken as written, as Open and Save never follow a link
// at a file's own name.
class OwnFiles {
  public:
    // logFolder empty: the current folder, as the AT log takes it.
    OwnFiles(std::string programFolder, std::string logFolder);
    static OwnFiles Of(const LinkContext& context);

    bool Contains(std::string_view path) const;
    // Only the AT logs: no setting at all, where the parameter file holds one that Open may take.
    bool ContainsLog(std::string_view path) const;

  private:
    bool InOwnFolder(std::string_view path) const;

    std::string m_programFolder;
    std::string m_logFolder;
};

}  // namespace oxt
