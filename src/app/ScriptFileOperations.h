#pragma once

#include <string>

#include "app/WindowOperation.h"

namespace oxt {

// Open: a setting file onto the pages, run once the file dialog has closed. A restored backup opens
// the same way, then compares what it put on the pages with the terminal.
class OpenFileOperation final : public WindowOperation {
  public:
    enum class From { ScriptFolder, Backups };
    OpenFileOperation(MainWindow& window, std::string path, From from);
    void Start() override;
    void OnLinkMessage(Message& m) override;

  private:
    std::string m_path;
    From m_from;
};

// Save: the pages, once every page has checked its entry, into a setting file.
class SaveFileOperation final : public WindowOperation {
  public:
    SaveFileOperation(MainWindow& window, std::string path);
    void Start() override;
    void OnLinkMessage(Message& m) override;

  private:
    std::string m_path;
};

}  // namespace oxt
