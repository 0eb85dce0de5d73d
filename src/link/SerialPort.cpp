#include "link/SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/Messages.h"
#include "platform/PortNames.h"

namespace oxt {

namespace {

// A chunk may take 100 ms per byte plus 4 s to go out before the writer gives up on it.
int ChunkTimeoutMs(std::size_t bytes) {
    return static_cast<int>(bytes) * 100 + 4000;
}

}  // namespace

SerialPort::SerialPort(std::chrono::milliseconds closeSettle) : m_closeSettle(closeSettle) {}

SerialPort::~SerialPort() {
    Close();
    // A write asked for while the channel was closed may still be finishing.
    m_writeLock.Lock();
    JoinWriter();
    m_writeLock.Unlock();
}

void SerialPort::JoinWriter() {
    std::lock_guard guard(m_writerMutex);
    if (m_writeThread.joinable()) {
        m_writeThread.join();
    }
}

int SerialPort::Open(const std::string& portName, const std::string& baudText) {
    std::lock_guard guard(m_openCloseMutex);
    if (m_open.load()) {
        return 1;
    }
    if (portName.empty()) {
        m_lastError = {SerialFault::Absent, 0, "No serial port was chosen."};
        return 0;
    }
    const std::string path = DevicePath(portName);
    if (!m_device.Open(path, baudText)) {
        m_lastError = m_device.LastError();
        return 0;
    }
    m_lastError = {};
    // The transmitter counts as idle only once this session's read thread has seen it so.
    while (m_transmitterIdle.Acquire(std::chrono::milliseconds(0))) {
    }
    m_lineDown.store(false);
    m_open.store(true);
    try {
        m_readThread = std::thread(&SerialPort::ReadLoop, this);
    } catch (const std::system_error& e) {
        m_open.store(false);
        m_device.Close();
        m_lastError = DescribeSerialError(e.code().value(), path);
        return 0;
    }
    return 1;
}

void SerialPort::Close() {
    std::lock_guard guard(m_openCloseMutex);
    if (!m_open.load()) {
        return;
    }
    m_device.Flush();
    m_open.store(false);
    // Free the read thread wherever it waits: for the owner, for the device, and a writer waiting
    // for the transmitter. Both are gone before the device is closed.
    m_hPostMsgEvent.Set();
    m_device.Interrupt();
    m_transmitterIdle.Release();
    if (m_readThread.joinable()) {
        m_readThread.join();
    }
    m_writeLock.Lock();
    JoinWriter();
    m_writeLock.Unlock();
    m_device.Close();
    if (m_closeSettle.count() > 0) {
        std::this_thread::sleep_for(m_closeSettle);
    }
}

uint32_t SerialPort::ReadData(void* buffer, uint32_t max) {
    if (!m_open.load()) {
        return 0;
    }
    const int queued = m_device.InputQueued();
    if (queued < 0 && m_open.load()) {
        ReportLineDown();  // the device can no longer tell: it has gone
    }
    if (queued <= 0) {
        return 0;
    }
    const auto wanted = std::min<uint32_t>(max, static_cast<uint32_t>(queued));
    const ssize_t n = m_device.Read(buffer, wanted);
    if (n < 0) {
        // A read that fails (EIO, ENXIO, ENODEV: the device was removed or hung up) while the
        // channel is open: left alone, the read thread would see the bytes queued and notify for ever.
        if (m_open.load()) {
            ReportLineDown();
            m_device.Wake();
        }
        return 0;
    }
    return static_cast<uint32_t>(n);
}

void SerialPort::WriteAsync(std::string bytes) {
    m_writeLock.Lock();
    // A writer may end and hand the write lock on before the thread that started it has stored its
    // handle; the handle has a mutex of its own. The previous writer released the lock as its last
    // step, so the join is short.
    std::lock_guard guard(m_writerMutex);
    if (m_writeThread.joinable()) {
        m_writeThread.join();
    }
    try {
        m_writeThread = std::thread(&SerialPort::WriteLoop, this, std::move(bytes));
    } catch (const std::system_error&) {
        m_writeLock.Unlock();
    }
}

void SerialPort::Reinitialise() {
    if (m_open.load()) {
        return;
    }
    m_hPostMsgEvent.Set();
    while (m_transmitterIdle.Acquire(std::chrono::milliseconds(0))) {
    }
}

void SerialPort::ReportLineDown() {
    if (m_lineDown.exchange(true)) {
        return;
    }
    // Nobody will see the transmitter idle again: let a waiting writer give up instead of holding
    // the write lock for ever.
    m_transmitterIdle.Release();
    if (MessageTarget* owner = m_owner.load()) {
        owner->Post(WM_COMMNOTIFY, CN_EVENT, 0);
    }
}

void SerialPort::ReadLoop() {
    // A terminal device that polls readable with nothing to read has reached its end (the far side
    // closed): twice in a row, so that a wake-up racing a read is not taken for it.
    int readableButEmpty = 0;
    while (m_open.load() && !m_lineDown.load()) {
        const int in = m_device.InputQueued();
        const int out = m_device.OutputQueued();
        if (in < 0 || out < 0) {
            ReportLineDown();
            break;
        }
        if (in == 0) {
            if (out == 0) {
                m_transmitterIdle.Release();
            }
            const SerialDevice::WaitResult r = m_device.Wait(-1);
            if (r == SerialDevice::WaitResult::HangUp || r == SerialDevice::WaitResult::Error) {
                ReportLineDown();
                break;
            }
            if (r == SerialDevice::WaitResult::Interrupted) {
                break;
            }
            readableButEmpty = r == SerialDevice::WaitResult::Readable ? readableButEmpty + 1 : 0;
            if (readableButEmpty > 1 && m_device.InputQueued() == 0) {
                ReportLineDown();
                break;
            }
            continue;
        }
        readableButEmpty = 0;
        m_hPostMsgEvent.Wait();
        if (!m_open.load() || m_lineDown.load()) {
            break;
        }
        m_hPostMsgEvent.Reset();
        if (MessageTarget* owner = m_owner.load()) {
            owner->Post(WM_COMMNOTIFY, CN_RECEIVE, 0);
        }
    }
}

bool SerialPort::WaitTransmitterIdle() {
    if (!Usable()) {
        return false;
    }
    m_transmitterIdle.Acquire();
    if (!Usable()) {
        // Pass the wake-up on to whoever waits next.
        m_transmitterIdle.Release();
        return false;
    }
    return true;
}

void SerialPort::WriteLoop(std::string bytes) {
    const char* data = bytes.data();
    const std::size_t length = bytes.size();
    std::size_t offset = 0;
    while (offset < length) {
        if (!WaitTransmitterIdle()) {
            break;
        }
        const std::size_t chunk = std::min<std::size_t>(length - offset, kChunkSize);
        const std::size_t written = m_device.WriteAll(data + offset, chunk, ChunkTimeoutMs(chunk));
        // Let the read thread look at the queues again and see the transmitter busy, then idle.
        m_device.Wake();
        if (m_chunkObserver) {
            m_chunkObserver(data + offset, chunk, written);
        }
        offset += chunk;
    }
    // The last chunk has drained once the transmitter is idle again; pass that on to the next writer.
    if (WaitTransmitterIdle()) {
        m_transmitterIdle.Release();
    }
    m_writeLock.Unlock();
}

}  // namespace oxt
