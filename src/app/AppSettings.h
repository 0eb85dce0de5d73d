#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace oxt {

// The per-user settings kept between runs: the port, baud rate text and language code of the last login.
struct AppSettings {
    static constexpr const char* kOrganisation = "RivaZozavaze";
    static constexpr const char* kApplication = "OXT Manager";

    std::string port = "COM1";
    std::string baud = "19200";
    std::string language = "1";
    // The pause after each final answer line before the next command, in milliseconds.
    int commandGapMs = kDefaultCommandGapMs;
    // The folder of the last script file opened or saved; empty until there is one.
    std::string scriptFolder;

    // The window's Transmit: first save the terminal's setting in the backups folder; afterwards read it
    // back and report what differs.
    bool backupBeforeTransmit = true;
    bool verifyAfterTransmit = false;

    static constexpr int kDefaultCommandGapMs = 20;
    static constexpr int kMaxCommandGapMs = 1000;
    // A gap given as text: a whole number of milliseconds from 0 to kMaxCommandGapMs, else nothing.
    static std::optional<int> ParseCommandGap(std::string_view text);

    // Reads "port", "baut", "language", "commandGap", "scriptFolder", "backupBeforeTransmit" and
    // "verifyAfterTransmit" of group "Settings" (defaults above for absent or unusable keys).
    static AppSettings Load();
    // Writes the values back, the gap included, so that an operator finds it to change it. The script
    // folder is not among them: it changes during a run and is written then, by SaveScriptFolder, so
    // the end of the run never puts back the folder read at its start.
    void Save() const;
    static void SaveScriptFolder(const std::string& folder);
};

}  // namespace oxt
