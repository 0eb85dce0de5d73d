/*
 * Opens and saves setting files as operations of the runner. Each Start stores the chosen path in
 * the window, locks the runner, and posts itself a message. The file work runs when that message
 * comes back through OnLinkMessage, so it happens after Start has returned. Open imports the file
 * into the store and reloads the pages; a restored backup then queues a comparison with the
 * terminal. Save checks and saves every page into the store, exports it and writes the file,
 * recording the failure with the system's reason.
 */
#include "app/ScriptFileOperations.h"

#include <QFileInfo>
#include <QString>
#include <cerrno>
#include <cstring>

#include "app/CompareOperation.h"
#include "app/MainWindow.h"
#include "app/OperationRunner.h"
#include "app/ShellTexts.h"
#include "params/ParameterFile.h"
#include "platform/Messages.h"
#include "platform/OutputFile.h"
#include "platform/ProfileDocument.h"

namespace oxt {

OpenFileOperation::OpenFileOperation(MainWindow& window, std::string path, From from)
    : WindowOperation(window, Operation::OpenFile), m_path(std::move(path)), m_from(from) {}

void OpenFileOperation::Start() {
    Window().m_chosenPath = m_path;
    Runner().Lock(true);
    // Posting defers the import to the message loop instead of running it inside Start.
    Window().Post(WM_IMPORT_FILE_NOTIFY);
}

void OpenFileOperation::OnLinkMessage(Message& m) {
    // Only this operation's own notice starts the import.
    if (m.msg != WM_IMPORT_FILE_NOTIFY) {
        return;
    }
    MainWindow& window = Window();
    const FileReport report =
        ImportParameterFile(Store(), m_path, true, ImportScope::WholeSetting, Language());
    if (!report.ok) {
        // A refused file is recorded before the box and the status line show it.
        Runner().Record(Outcome::InputRefused, report.status);
    }
    if (report.errorBox) {
        window.MessageBox(report.status, texts::kBoxTitle, MB_ICONERROR);
    }
    window.ShowStatus(report.status, true);
    if (report.ok) {
        window.ReloadPages();
        // A script file remembers its folder; a backup queues the comparison, which the runner
        // gets before this operation finishes.
        if (m_from == From::ScriptFolder) {
            window.RememberScriptFolderOf(m_path);
        } else {
            // A backup on the pages: what differs from the terminal is shown next, to transmit.
            Runner().Then(std::make_unique<CompareOperation>(window, CompareOperation::Purpose::Compare));
        }
    }
    // Finish always runs, with Done or InputRefused, and the report's status as its text.
    Runner().Finish(this, report.ok ? Outcome::Done : Outcome::InputRefused, report.status);
}

SaveFileOperation::SaveFileOperation(MainWindow& window, std::string path)
    : WindowOperation(window, Operation::SaveFile), m_path(std::move(path)) {}

void SaveFileOperation::Start() {
    Window().m_chosenPath = m_path;
    Runner().Lock(true);
    Window().Post(WM_EXPORT_FILE_NOTIFY);
}

void SaveFileOperation::OnLinkMessage(Message& m) {
    if (m.msg != WM_EXPORT_FILE_NOTIFY) {
        return;
    }
    MainWindow& window = Window();
    // If any page refuses its entry, nothing is written and the operation ends as InputRefused
    // with no text.
    if (!window.AllPagesPass()) {
        Runner().Finish(this, Outcome::InputRefused, {});
        return;
    }
    // The pages write their values into the store before it is exported.
    window.SaveAllPages();
    // The new content goes to a temporary file beside the chosen one and replaces it in one step, so a
    // save that fails leaves the previous file as it was.
    ProfileDocument file;
    ExportParameters(Store(), file);
    const bool saved = file.Save(m_path);
    // errno is taken at once, before later calls can change it.
    const int error = errno;
    if (saved) {
        const std::string text = Format(texts::kExportedScript, FileNamePart(m_path).c_str());
        window.ShowStatus(text, true);
        Store().loaded = false;
        // After a successful save, the edits taken so far count as clean.
        window.m_editsClean = window.m_editsTaken;
        window.RememberScriptFolderOf(m_path);
        Runner().Finish(this, Outcome::Done, text);
        return;
    }
    // Named with the system's reason either way: the report carries what stopped the save.
    const std::string text = Format(texts::kScriptNotSaved(Language()), OutputFile::FullPath(m_path).c_str(),
                                    std::strerror(error));
    Runner().Record(Outcome::FileError, text);
    // If a file still exists at the path after a failed save, the status line shows the
    // can't-delete text; the record and Finish keep the full reason.
    if (QFileInfo::exists(QString::fromStdString(m_path))) {
        window.ShowStatus(texts::kScriptCantDelete, false);
    } else {
        window.ShowStatus(text, false);
    }
    Runner().Finish(this, Outcome::FileError, text);
}

}  // namespace oxt
