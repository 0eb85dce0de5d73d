#pragma once

#include <termios.h>

#include <chrono>
#include <string>

namespace oxt::test {

// A pseudo-terminal pair for serial tests: the code under test opens SlavePath() as its serial
// device, the test plays the far end on the master side. The slave is raw from the start, so
// nothing the test writes is echoed or translated.
class PtyPair {
  public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Valid() const { return m_master >= 0; }
    int MasterFd() const { return m_master; }
    const std::string& SlavePath() const { return m_slavePath; }

    // Writes all bytes to the far end's output.
    bool WritePeer(const std::string& bytes);
    // Reads until `count` bytes have arrived or the time-out passes; returns what arrived.
    std::string ReadPeer(std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    // The line settings of the slave side, as the code under test left them.
    bool SlaveSettings(struct termios& tio) const;
    // Bytes queued for reading on the slave side (the same queue the code under test reads).
    int SlaveInputQueued() const;
    // Hangs up: the slave side sees the far end gone.
    void CloseMaster();

  private:
    int m_master = -1;
    int m_slave = -1;  // kept open so the slave survives the code under test closing it
    std::string m_slavePath;
};

}  // namespace oxt::test
