/*
 * Runs a Transmit on top of WriteOperation. Start opens the port, ends the run if any page refuses
 * its entry, saves the pages into the store and then takes one of two paths. With the backup
 * setting on, a ReadTask reads the terminal first and OnLinkMessage sends it the notifications
 * until it ends; BackupRead saves the result into the backup folder and only then calls
 * PrepareAndWrite. Without the backup, PrepareAndWrite runs at once, rewriting the parameter file
 * from the store before StartWrite. On success OnWritten marks the edits clean and, with verify
 * on, queues a CompareOperation.
 */
#include "app/TransmitOperation.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include "app/BackupFolder.h"
#include "app/CompareOperation.h"
#include "app/MainWindow.h"
#include "app/OperationRunner.h"
#include "app/ShellTexts.h"
#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "params/ParameterFile.h"
#include "platform/ProfileFile.h"

namespace oxt {

TransmitOperation::TransmitOperation(MainWindow& window) : WriteOperation(window, Operation::Transmit) {}

void TransmitOperation::Start() {
    MainWindow& window = Window();
    // Cleared on every start, before the port opens, so none of the exits below keeps new
    // passwords from an earlier run.
    Context().SetNewPasswords({}, {});
    if (!OpenPortOrEnd(texts::kTransmitCantOpenPort)) {
        return;
    }
    // A refused entry ends the run before any task starts, so EndBeforeTask closes the port just
    // opened.
    if (!window.AllPagesPass()) {
        EndBeforeTask(Outcome::InputRefused, {});
        return;
    }
    // What is written is what the pages hold now: the backup's read and the write never read them again.
    window.SaveAllPages();
    // Cleared before the backup, so a failed or skipped backup leaves no older path behind.
    window.m_lastBackup.clear();
    Runner().Lock(true);
    if (window.m_safety.backup) {
        StartBackup();
        return;
    }
    Context().LogNote(texts::kLogActivatedWriting);
    PrepareAndWrite();
}

void TransmitOperation::PrepareAndWrite() {
    MainWindow& window = Window();
    const std::string path = window.ParameterFilePath();
    // The old file is removed before the export; on failure the recorded text has the path and
    // errno, while the status line shows only the short text.
    if (!DeleteParameterFile(path)) {
        const std::string text =
            Format(kParameterFileNotWritten(Language()), path.c_str(), std::strerror(errno));
        Runner().Record(Outcome::FileError, text);
        window.ShowStatus(texts::kCantDeleteTempScript, false);
        EndBeforeTask(Outcome::FileError, text);
        return;
    }
    const FileReport exported = ExportParameterFile(Store(), path, false);
    if (!exported.ok) {
        const std::string text =
            Format(kParameterFileNotWritten(Language()), path.c_str(), std::strerror(exported.systemError));
        Runner().Record(Outcome::FileError, text);
        window.ShowStatus(text, false);
        EndBeforeTask(Outcome::FileError, text);
        return;
    }
    StartWrite();
}

void TransmitOperation::StartBackup() {
    Context().LogNote(texts::kLogActivatedReading);
    ReadLists lists = AllPagesReadLists();
    lists.atQueries.push_back({"AT+CVERSION", "", ""});  // the firmware names the backup
    m_backup = std::make_unique<ReadTask>(Window(), Runner());
    ReadTask::End failed;
    if (!m_backup->Submit(std::move(lists), failed)) {
        m_backup.reset();
        EndBeforeTask(failed.outcome, failed.text);
    }
}

void TransmitOperation::OnLinkMessage(Message& m) {
    if (!m_backup) {
        WriteOperation::OnLinkMessage(m);
        return;
    }
    if (auto end = m_backup->OnLinkMessage(m)) {
        BackupRead(std::move(*end));
    }
}

void TransmitOperation::BackupRead(ReadTask::End end) {
    MainWindow& window = Window();
    // What was not read keeps the store's values, so only what the terminal told can differ.
    ValueStore terminal = Store();
    // Taken before Import, which can turn a finished read into a failure; such a failure shows its
    // text even when that text is empty.
    const bool wasDone = end.outcome == Outcome::Done;
    m_backup->Import(terminal, true, end);
    m_backup.reset();
    Runner().HideWaitWindow();
    if (end.outcome != Outcome::Done) {
        if (wasDone || !end.text.empty()) {
            window.ShowStatus(end.text, false);
        }
        EndBeforeTask(end.outcome, end.text);
        return;
    }
    if (!terminal.firmwareVersion.empty()) {
        window.m_firmware = terminal.firmwareVersion;
        window.UpdateStatusLine();
    }
    // A backup taken before any firmware version is known is named "unknown".
    const std::string firmware = window.m_firmware.empty() ? std::string("unknown") : window.m_firmware;
    const auto now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    const BackupFolder::SaveResult saved =
        BackupFolder(window.m_safety.backupFolder)
            .Save(window.ThroughScratchPages(terminal), window.PortName(), firmware, now);
    if (!saved.ok) {
        // Nothing is written that could not be undone.
        const std::string text =
            Format(texts::kBackupNotSaved(Language()), saved.path.c_str(), saved.error.c_str());
        Runner().Record(Outcome::FileError, text);
        window.MessageBox(text, texts::kBoxTitle, MB_ICONERROR);
        EndBeforeTask(Outcome::FileError, text);
        return;
    }
    window.m_lastBackup = saved.path;
    Context().LogNote(texts::kLogActivatedWriting);
    PrepareAndWrite();
}

bool TransmitOperation::Cancel() {
    if (m_backup) {
        return CancelRead(Runner(), Language());  // still reading what to back up: nothing written yet
    }
    return WriteOperation::Cancel();
}

void TransmitOperation::OnAbandoned() {
    m_backup.reset();
}

void TransmitOperation::OnWritten() {
    MainWindow& window = Window();
    window.m_editsClean = window.m_editsTaken;
    if (window.m_safety.verify) {
        // Queued with Then before the base class finishes this operation.
        Runner().Then(std::make_unique<CompareOperation>(window, CompareOperation::Purpose::Verify));
    }
    WriteOperation::OnWritten();
}

}  // namespace oxt
