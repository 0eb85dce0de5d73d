#pragma once

#include <memory>

#include "app/ReadOperation.h"
#include "app/WriteOperation.h"

namespace oxt {

// Transmit: every page checks its entry and the pages go into the store once, before anything else;
// with the backup on, the terminal is first read into a scratch store and saved in the backups folder
// (the pages untouched); then the store is written; with verify on, the read-back follows.
class TransmitOperation final : public WriteOperation {
  public:
    explicit TransmitOperation(MainWindow& window);
    void Start() override;
    void OnLinkMessage(Message& m) override;
    bool Cancel() override;
    void OnAbandoned() override;

  protected:
    void OnWritten() override;

  private:
    // The store into the parameter file, then the write task.
    void PrepareAndWrite();
    void StartBackup();
    void BackupRead(ReadTask::End end);

    std::unique_ptr<ReadTask> m_backup;  // while the backup is read
};

}  // namespace oxt
