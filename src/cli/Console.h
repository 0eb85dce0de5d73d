#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace oxt {

// Standard error of oxtctl: the wait window's progress and the message boxes of every port. On a
// terminal the progress is one line that is rewritten in place (all ports side by side); elsewhere
// (a log file, a pipe) a progress text is printed only when it is not merely the next number of the
// one before, so a log keeps the stages without a line per parameter. Messages are printed whole
// and never overwritten; an error that is both the status text and a message box shows once. The
// label names the port when several run at once (empty otherwise).
class Console {
  public:
    using Writer = std::function<void(std::string_view)>;

    // terminal: whether the output is a terminal; width: its columns (0: unknown).
    Console(bool terminal, int width, Writer write);
    // Standard error, as it is.
    static Console ForStandardError();

    void Progress(const std::string& label, std::string_view text);
    // value of total items done (total 0: no count shown).
    void Count(const std::string& label, int value, int total);
    void ClearProgress(const std::string& label);
    void Message(const std::string& label, std::string_view text);
    // Ends the progress line, so what follows starts on a line of its own.
    void Finish();

  private:
    struct Entry {
        std::string label;
        std::string text;
        int value = 0;
        int total = 0;
        std::string lastShape;    // not on a terminal: the last printed text with its digits blanked
        std::string lastPrinted;  // not on a terminal: the last line printed for this label
    };
    Entry& EntryFor(const std::string& label);
    void Redraw();
    void EraseLine();

    bool m_terminal;
    int m_width;
    Writer m_write;
    std::vector<Entry> m_entries;
    bool m_lineShown = false;
};

}  // namespace oxt
