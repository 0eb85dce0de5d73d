#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/LocalText.h"

namespace oxt {

// Told once when the log cannot be written: %s the log's full path, %s the system's reason.
inline constexpr LocalText kAtLogNotWritten{"Warning: the AT log %s cannot be written: %s.",
                                            "Aviso: não foi possível gravar o registro AT %s: %s.",
                                            "Aviso: no se pudo escribir el registro AT %s: %s."};

// An entry of the AT log that could not be written: the log's path and the system's reason.
struct AtLogFailure {
    std::string path;
    int error = 0;
};

// The per-port trace of the AT dialogue: "<prefix>AtLog.txt" in the log's folder, one line per
// entry ("05/14/2013 09:30:02 Send: AT+RPAR=1000" + CR LF). Each entry is one open, one append and
// one close, so the file is complete whenever the program stops and entries from several threads
// never mix inside a line. Nothing reads the log back. The log keeps a bounded size: an entry that
// would take it past the limit first moves it to "<name>.1" (replacing the one before), so the newest
// entries are kept in at most twice the limit. The first entry that cannot be written is kept to be
// told once.
class AtLog {
  public:
    using Clock = std::function<std::time_t()>;

    // What follows the port's prefix in the log's file name, and what the older half gets on top.
    static constexpr std::string_view kFileSuffix = "AtLog.txt";
    static constexpr std::string_view kOlderSuffix = ".1";
    // The size a log file grows to before it is moved aside: days of a busy service bench.
    static constexpr std::uintmax_t kDefaultLimit = std::uintmax_t{8} << 20;

    // folder: where the log goes, empty for the current folder at the time of each entry.
    // clock: the time stamped on entries (tests fix it); the system clock by default.
    // limit: the size in bytes a log file may reach.
    explicit AtLog(std::string folder = {}, Clock clock = {}, std::uintmax_t limit = kDefaultLimit);

    // The port whose log the next entries go to.
    void SetPortName(const std::string& portName);
    std::string FilePath() const;

    // A command sent ("Send: ") or a line received ("Recv: "), the secrets of a password or PIN write
    // masked in both (a received line can be the terminal's echo of such a write).
    void LogTraffic(const std::string& text, bool received);
    // A note without a direction tag.
    void LogNote(const std::string& text);

    // The first entry that could not be written, once: later calls return nothing until another
    // entry fails after one was written again.
    std::optional<AtLogFailure> TakeFailure();

  private:
    std::string PathLocked() const;
    void Append(const char* tag, const std::string& text);
    // Writes the entry; false with errno set when it did not reach the file whole.
    bool Write(const std::string& path, const std::string& entry);

    mutable std::mutex m_mutex;
    std::string m_folder;
    std::string m_portName;
    Clock m_clock;
    std::uintmax_t m_limit;
    std::optional<AtLogFailure> m_failure;
    bool m_failureTold = false;
};

// The command with the values of password and PIN writes replaced by "****", so that
// "AT+WPAR=9996,\"1234\"" is logged as "AT+WPAR=9996,\"****\""; other commands come back unchanged.
std::string MaskSecrets(const std::string& command);

}  // namespace oxt
