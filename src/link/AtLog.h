#pragma once

#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace oxt {

// The per-port trace of the AT dialogue: "<prefix>AtLog.txt" in the current folder, one line per
// entry ("05/14/2013 09:30:02 Send: AT+RPAR=1000" + CR LF). Each entry is one open, one append and
// one close, so the file is complete whenever the program stops and entries from several threads
// never mix inside a line. Nothing reads the log back; a failed entry is dropped silently.
class AtLog {
  public:
    using Clock = std::function<std::time_t()>;

    // What follows the port's prefix in the log's file name.
    static constexpr std::string_view kFileSuffix = "AtLog.txt";

    // folder: where the log goes, empty for the current folder at the time of each entry.
    // clock: the time stamped on entries (tests fix it); the system clock by default.
    explicit AtLog(std::string folder = {}, Clock clock = {});

    // The port whose log the next entries go to.
    void SetPortName(const std::string& portName);
    std::string FilePath() const;

    // A command sent ("Send: ") or a line received ("Recv: "), the secrets of a password or PIN write
    // masked in both (a received line can be the terminal's echo of such a write).
    void LogTraffic(const std::string& text, bool received);
    // A note without a direction tag.
    void LogNote(const std::string& text);

  private:
    void Append(const char* tag, const std::string& text) const;

    mutable std::mutex m_mutex;
    std::string m_folder;
    std::string m_portName;
    Clock m_clock;
};

// The command with the values of password and PIN writes replaced by "****", so that
// "AT+WPAR=9996,\"1234\"" is logged as "AT+WPAR=9996,\"****\""; other commands come back unchanged.
std::string MaskSecrets(const std::string& command);

}  // namespace oxt
