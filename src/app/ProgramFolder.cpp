/*
 * Picks the folder for the program's own files. ProgramFolder gathers the inputs (the OXT_DATA_DIR
 * variable, the executable's folder and the per-user data location), and ProgramFolderFrom applies
 * the rule, with the layout fixed when the program is built.
 */
#include "app/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace oxt {
namespace {

#ifdef OXT_INSTALLED
// The OXT_INSTALLED macro decides the layout when the program is built.
constexpr ProgramLayout kLayout = ProgramLayout::Installed;
#else
constexpr ProgramLayout kLayout = ProgramLayout::BuildFolder;
#endif

// Adds a '/' only when the folder does not already end in one.
std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

}  // namespace

std::string ProgramFolderFrom(const std::string& dataDir, const std::string& executableDir,
                              const std::string& userDataDir, ProgramLayout layout) {
    if (!dataDir.empty()) {
        // The folder is created when missing, then returned as given.
        QDir().mkpath(QString::fromStdString(dataDir));
        return WithSlash(dataDir);
    }
    QFileInfo exe(QString::fromStdString(executableDir));
    // Only a build folder may use the executable's folder, and only when it is an existing,
    // writable directory.
    if (layout == ProgramLayout::BuildFolder && !executableDir.empty() && exe.isDir() && exe.isWritable()) {
        return WithSlash(executableDir);
    }
    // Any other case falls back to the per-user folder, created here.
    QDir().mkpath(QString::fromStdString(userDataDir));
    return WithSlash(userDataDir);
}

std::string ProgramFolder() {
    const QByteArray dataDir = qgetenv("OXT_DATA_DIR");
    const QString exeDir =
        QCoreApplication::instance() != nullptr ? QCoreApplication::applicationDirPath() : QString();
    const QString userDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return ProgramFolderFrom(dataDir.toStdString(), exeDir.toStdString(), userDir.toStdString(), kLayout);
}

}  // namespace oxt
