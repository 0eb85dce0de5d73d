#pragma once

#include "platform/SerialError.h"

#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <memory>
#include <string>

namespace oxt {

class NetworkLink;

// A serial device on POSIX termios, opened exclusively, raw 8N1, non-blocking; or a port on a serial
// server, given as rfc2217://HOST:PORT or tcp://HOST:PORT, which is used through the same calls.
// Open, Close and the queue flush belong to one thread at a time; Read, Write, the queue counts
// and Wait may run on other threads while the device is open. Wake may be called from any thread
// at any time. The owner must stop every user of the device before it calls Close.
class SerialDevice {
  public:
    enum class WaitResult {
        Readable,     // input bytes are queued
        Drained,      // the output queue, which held bytes, is empty now
        Woken,        // Wake was called
        Interrupted,  // Interrupt was called
        HangUp,       // the other end has gone away
        Error,        // the device reported an error or cannot be waited on
        Timeout,
    };

    SerialDevice();
    ~SerialDevice();
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    // Opens devicePath for exclusive use at the baud rate given as decimal text. The program's own
    // terminal is refused before anything is changed or written. On failure the device stays closed
    // and LastError says why.
    bool Open(const std::string& devicePath, const std::string& baudText);
    // Gives the device back with the line settings it had before Open.
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    const SerialError& LastError() const { return m_lastError; }

    // Discards both queues.
    bool Flush();
    // Bytes waiting in the driver's input and output queues; -1 when the device cannot tell.
    int InputQueued() const;
    int OutputQueued() const;
    // Non-blocking: the bytes moved (0 when none can move now), or -1 on failure.
    ssize_t Read(void* data, std::size_t length);
    ssize_t Write(const void* data, std::size_t length);
    // Writes all bytes, waiting for room in the output queue for up to timeoutMs in all; returns the
    // bytes written, fewer when the time ran out, the device failed or Interrupt was called.
    std::size_t WriteAll(const void* data, std::size_t length, int timeoutMs);

    // Waits up to timeoutMs (negative: no limit) until input arrives, queued output has drained,
    // the device fails or hangs up, or Wake is called.
    WaitResult Wait(int timeoutMs);
    // Makes the current or next Wait return Woken (once).
    void Wake();
    // Makes every Wait and WriteAll return at once until the device is opened again; Close uses it
    // to get the device's users off it.
    void Interrupt();

  private:
    int DrainEstimateMs(int queuedBytes) const;
    void Fail(int errnum);

    std::unique_ptr<NetworkLink> m_link;  // set while a network port is open
    int m_fd = -1;
    int m_wakeFd = -1;
    int m_interruptFd = -1;
    int m_baud = 0;
    struct termios m_previousSettings {};
    std::string m_path;
    SerialError m_lastError;
};

}  // namespace oxt
