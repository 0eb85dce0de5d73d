#pragma once

#include <string>
#include <string_view>

namespace oxt::sim {

// The simulator's record of the dialogue, one line per event: "SECONDS DIR TEXT" with the text escaped
// (TextEscape). Appends, so a restarted simulator continues the same file. Each line is written with
// one write() so a reader never sees half an event.
class Transcript {
  public:
    Transcript() = default;
    ~Transcript();
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    bool Open(const std::string& path, std::string* error);
    void SetMirrorToStderr(bool mirror) { m_mirror = mirror; }
    void Record(double seconds, char direction, std::string_view bytes);

    static std::string FormatLine(double seconds, char direction, std::string_view bytes);

  private:
    int m_fd = -1;
    bool m_mirror = false;
};

}  // namespace oxt::sim
