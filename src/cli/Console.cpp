/*
 * Shows progress and messages for one or more labels on a writer, keeping one Entry per label in
 * first-seen order. On a terminal, Progress, Count and ClearProgress redraw a single status line
 * that joins every entry with text, each rewrite starting with carriage return and
 * clear-to-end-of-line; Message erases that line, prints its text on a line of its own, then
 * redraws. Elsewhere, Progress prints only when the text's digit-blind shape changes, and Message
 * skips a text just printed as that label's progress. Finish erases the line and forgets every
 * entry.
 */
#include "cli/Console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace oxt {
namespace {

// Example: "Reading 12 of 340" becomes "Reading # of #", the same shape as "Reading 13 of 340".
std::string Shape(std::string_view text) {
    std::string shape(text);
    std::replace_if(
        shape.begin(), shape.end(), [](char c) { return c >= '0' && c <= '9'; }, '#');
    // Collapsing runs of '#' makes numbers of any width match, so 9 and 10 give one shape.
    shape.erase(std::unique(shape.begin(), shape.end(), [](char a, char b) { return a == '#' && b == '#'; }),
                shape.end());
    return shape;
}

// Cuts UTF-8 text to at most `columns` characters, never inside a character.
std::string CutToColumns(const std::string& text, int columns) {
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Only lead bytes are counted; continuation bytes (10xxxxxx) belong to the character
        // before. Example: "héllo" with columns 2 returns "hé".
        if ((byte & 0xC0) != 0x80) {
            if (count == columns) {
                return text.substr(0, i);
            }
            ++count;
        }
    }
    return text;
}

std::string Prefixed(const std::string& label, std::string_view text) {
    return label.empty() ? std::string(text) : label + ": " + std::string(text);
}

}  // namespace

Console::Console(bool terminal, int width, Writer write)
    : m_terminal(terminal), m_width(width), m_write(std::move(write)) {}

Console Console::ForStandardError() {
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    int width = 0;
    struct winsize size {};
    // Width stays 0 when stderr is no terminal or the query fails, and Redraw then never cuts.
    if (terminal && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0) {
        width = size.ws_col;
    }
    return Console(terminal, width, [](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    });
}

Console::Entry& Console::EntryFor(const std::string& label) {
    auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.label == label; });
    if (it == m_entries.end()) {
        // New labels go to the end, so the status line keeps ports in the order they first
        // reported.
        m_entries.push_back({label, {}, 0, 0, {}, {}});
        return m_entries.back();
    }
    return *it;
}

void Console::Progress(const std::string& label, std::string_view text) {
    Entry& entry = EntryFor(label);
    entry.text = std::string(text);
    if (m_terminal) {
        Redraw();
        return;
    }
    std::string shape = Shape(text);
    if (shape != entry.lastShape) {
        entry.lastShape = std::move(shape);
        entry.lastPrinted = std::string(text);
        m_write(Prefixed(label, text) + "\n");
    }
}

void Console::Count(const std::string& label, int value, int total) {
    Entry& entry = EntryFor(label);
    entry.value = value;
    entry.total = total;
    if (m_terminal) {
        Redraw();
    }
}

void Console::ClearProgress(const std::string& label) {
    std::erase_if(m_entries, [&](const Entry& e) { return e.label == label; });
    if (m_terminal) {
        Redraw();
    }
}

void Console::Message(const std::string& label, std::string_view text) {
    Entry& entry = EntryFor(label);
    if (m_terminal) {
        // A message equal to the status text empties it, so the text is not shown on both lines.
        if (entry.text == text) {
            entry.text.clear();
        }
    } else if (entry.lastPrinted == text) {
        entry.lastPrinted.clear();
        return;
    }
    EraseLine();
    m_write(Prefixed(label, text) + "\n");
    if (m_terminal) {
        Redraw();
    }
}

void Console::Finish() {
    EraseLine();
    m_entries.clear();
}

void Console::EraseLine() {
    if (m_lineShown) {
        m_write("\r\x1b[K");
        m_lineShown = false;
    }
}

void Console::Redraw() {
    std::string line;
    for (const Entry& e : m_entries) {
        if (e.text.empty()) {
            continue;
        }
        if (!line.empty()) {
            line += "  |  ";
        }
        line += Prefixed(e.label, e.text);
        if (e.total > 0) {
            line += " [" + std::to_string(e.value) + "/" + std::to_string(e.total) + "]";
        }
    }
    if (m_width > 1) {
        // One column stays free so the line is shorter than the terminal's width.
        line = CutToColumns(line, m_width - 1);
    }
    m_write("\r\x1b[K" + line);
    // EraseLine writes nothing while no status text is shown.
    m_lineShown = !line.empty();
}

}  // namespace oxt
