/*
 * Splits received bytes into CR-terminated commands, and its state persists between Feed calls, so
 * one command may span several chunks. LF and NUL bytes that arrive before a command's first real
 * byte collect in m_raw and leave as one Stray event.
 */
#include "LineFramer.h"

namespace oxt::sim {

void LineFramer::FlushStray(std::vector<Event>& events) {
    if (!m_raw.empty() && m_strayOnly) {
        events.push_back(Event{Event::Kind::Stray, {}, m_raw, false});
        m_raw.clear();
    }
}

std::vector<LineFramer::Event> LineFramer::Feed(std::string_view bytes) {
    std::vector<Event> events;
    for (char c : bytes) {
        // Once a command has begun, LF and NUL go only into that command's raw bytes.
        if (c == '\n' || c == '\0') {
            m_raw += c;
            continue;
        }
        // The stray run is flushed first, so this command's raw bytes start with its own first
        // byte.
        if (m_strayOnly) {
            FlushStray(events);
            m_strayOnly = false;
        }
        m_raw += c;
        if (c == '\r') {
            events.push_back(Event{Event::Kind::Command, m_text, m_raw, m_overlong});
            m_text.clear();
            m_raw.clear();
            m_strayOnly = true;
            m_overlong = false;
        } else if (c == '\b' || c == '\x7f') {
            if (!m_text.empty()) {
                m_text.pop_back();  // a person at a serial terminal corrects a typo
            }
        } else if (m_text.size() < kMaxCommand) {
            m_text += c;
        } else {
            m_overlong = true;
            m_raw.pop_back();  // keep the transcript bounded as well
        }
    }
    FlushStray(events);
    return events;
}

}  // namespace oxt::sim
