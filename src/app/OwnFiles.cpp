/*
 * Decides whether a path names one of the program's own files. The name must end in the
 * parameter-file or AT-log suffix, and the file's folder, with links resolved, must be the program
 * folder or the log folder. An empty log folder means the current folder.
 */
#include "app/OwnFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <utility>

#include "link/AtLog.h"
#include "link/LinkContext.h"
#include "params/ParameterFile.h"

namespace oxt {
namespace {

// The folder as the file system knows it: links resolved when it exists, else only tidied.
QString RealFolder(const QString& folder) {
    const QString absolute = QDir(folder).absolutePath();
    // canonicalFilePath is empty when the path does not exist, so the fallback only tidies the
    // absolute path ("." and ".." segments, doubled separators) and cannot resolve links.
    const QString real = QFileInfo(absolute).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(absolute) : real;
}

}  // namespace

OwnFiles::OwnFiles(std::string programFolder, std::string logFolder)
    : m_programFolder(std::move(programFolder)), m_logFolder(std::move(logFolder)) {}

OwnFiles OwnFiles::Of(const LinkContext& context) {
    return OwnFiles(context.ProgramFolder(), context.LogFolder());
}

bool OwnFiles::Contains(std::string_view path) const {
    // With no '/' in the path, rfind gives npos and npos + 1 wraps to 0, so the whole path is
    // taken as the name.
    const std::string_view name = path.substr(path.rfind('/') + 1);
    return (name.ends_with(kParameterFileSuffix) || name.ends_with(AtLog::kFileSuffix)) && InOwnFolder(path);
}

bool OwnFiles::ContainsLog(std::string_view path) const {
    return path.substr(path.rfind('/') + 1).ends_with(AtLog::kFileSuffix) && InOwnFolder(path);
}

bool OwnFiles::InOwnFolder(std::string_view path) const {
    const QFileInfo file(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    const QString folder = RealFolder(file.absolutePath());
    const QString logFolder = m_logFolder.empty() ? QDir::currentPath() : QString::fromStdString(m_logFolder);
    return folder == RealFolder(QString::fromStdString(m_programFolder)) || folder == RealFolder(logFolder);
}

}  // namespace oxt
