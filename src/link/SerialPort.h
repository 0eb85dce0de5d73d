#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/MessageTarget.h"
#include "platform/SerialDevice.h"
#include "platform/SyncPrimitives.h"
#include "platform/Timing.h"

namespace oxt {

// The serial channel: a read thread that tells the owner when bytes are waiting (WM_COMMNOTIFY with
// CN_RECEIVE, at most one in flight, gated by m_hPostMsgEvent), and one writer thread per WriteAsync
// that sends the bytes in 1024-byte chunks, each only after the transmitter was seen idle.
// Open, Close and ReadData run on the owner's thread; WriteAsync may run on any thread.
class SerialPort {
  public:
    // The most bytes one ReadData takes out of the device.
    static constexpr std::size_t kRecvBufferSize = 2048;
    static constexpr std::size_t kChunkSize = 1024;

    explicit SerialPort(std::chrono::milliseconds closeSettle = Timing{}.closeSettle);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // 1 when the port is open (also when it already was), 0 on failure; LastError says why.
    // An empty port name fails without touching any device.
    int Open(const std::string& portName, const std::string& baudText);
    // Ends the read thread and any writer before the device is closed, so no WM_COMMNOTIFY is posted
    // after it returns. Does nothing on a closed channel.
    void Close();
    bool IsOpen() const { return m_open.load(); }
    // The open channel's terminal has gone (hang-up, device error or removal, end of file): the owner
    // was told once with CN_EVENT. A task that starts waiting after that notification looks here.
    bool LineDown() const { return m_open.load() && m_lineDown.load(); }
    const SerialError& LastError() const { return m_lastError; }

    void SetOwner(MessageTarget* owner) { m_owner.store(owner); }
    // Reads min(max, queued) bytes; 0 when none are queued or on failure. A failed read reports the
    // line down.
    uint32_t ReadData(void* buffer, uint32_t max);
    // Hands the bytes to a writer thread, which owns them, and returns at once; waits only while an
    // earlier write still runs.
    void WriteAsync(std::string bytes);
    // Back to the state after construction: event set, transmitter not yet seen idle. Only on a
    // closed channel. (The receive buffers are the owner's line framer's, fresh with each owner.)
    void Reinitialise();

    // Called on the writer thread after each chunk went out (bytes of the chunk, bytes written):
    // lets a caller watch the pacing of the wire. Set it before the first write.
    void SetChunkObserver(std::function<void(const char*, std::size_t, std::size_t)> observer) {
        m_chunkObserver = std::move(observer);
    }

    // Set by the owner once it has taken the waiting bytes: at most one WM_COMMNOTIFY is in flight, and
    // bytes a slow owner has not taken yet stay queued in the device rather than being lost.
    ManualResetEvent m_hPostMsgEvent{true};

  private:
    void ReadLoop();
    // Every way the device says it is gone ends up here: marks the line down and tells the owner, once.
    void ReportLineDown();
    void WriteLoop(std::string bytes);
    bool WaitTransmitterIdle();
    void JoinWriter();
    bool Usable() const { return m_open.load() && !m_lineDown.load(); }

    SerialDevice m_device;
    SerialError m_lastError;
    std::chrono::milliseconds m_closeSettle;
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_lineDown{false};  // the read thread ended on a device failure or hang-up
    std::atomic<MessageTarget*> m_owner{nullptr};
    Semaphore m_transmitterIdle{0, 1};
    WriteLock m_writeLock;
    std::thread m_readThread;
    std::mutex m_writerMutex;  // guards m_writeThread
    // Open and Close come from the window's thread and from the engine's (a refused quit closes the
    // port there): one at a time, so the read thread is joined once and the device closed once.
    std::mutex m_openCloseMutex;
    std::thread m_writeThread;
    std::function<void(const char*, std::size_t, std::size_t)> m_chunkObserver;
};

}  // namespace oxt
