#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace oxt::sim {

// Cuts the received byte stream into command lines at CR. LF and NUL are not part of a command (the
// login's password command carries a NUL after its CR); between commands they are reported as "stray"
// bytes so the transcript still shows everything that arrived. Backspace (BS or DEL) removes the last
// character, for a person typing at a serial terminal program.
class LineFramer {
  public:
    static constexpr size_t kMaxCommand = 4096;

    struct Event {
        enum class Kind { Command, Stray };
        Kind kind = Kind::Command;
        std::string text;       // the command without CR, LF and NUL (empty for stray bytes)
        std::string raw;        // every byte as received, the closing CR included
        bool overlong = false;  // more than kMaxCommand bytes of text: the tail was discarded
    };

    // Feeds one chunk of received bytes; returns the commands it completed and, at the end of the chunk,
    // any stray bytes that followed the last CR.
    std::vector<Event> Feed(std::string_view bytes);

    // True while a command has begun but its CR has not arrived yet.
    bool InCommand() const { return !m_raw.empty() && !m_strayOnly; }

  private:
    void FlushStray(std::vector<Event>& events);

    std::string m_text;
    std::string m_raw;
    bool m_strayOnly = true;  // m_raw holds only LF/NUL bytes so far
    bool m_overlong = false;
};

}  // namespace oxt::sim
