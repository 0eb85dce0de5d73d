/*
 * Implements the byte-to-line framing. Feed walks each byte through three modes: between lines,
 * inside a line, and skipping an over-long line. CloseLine moves the collected line into the
 * completed slot and calls OnRecvLine at once, which empties the slot and hands the line to the
 * line handler, so every line is delivered before Feed goes on.
 */
#include "link/LineFramer.h"

#include <utility>

namespace oxt {

namespace {
constexpr char kCr = 13;
constexpr char kLf = 10;
}  // namespace

LineFramer::LineFramer(LineHandler onLine, FaultHandler onFault)
    : m_onLine(std::move(onLine)), m_onFault(std::move(onFault)) {
    m_line.reserve(kMaxLine);
}

bool LineFramer::Feed(std::string_view bytes) {
    for (char b : bytes) {
        // The over-long line's CR clears the flag and is dropped along with every byte before it.
        if (m_skippingLongLine) {
            m_skippingLongLine = b != kCr;
            continue;
        }
        if (!m_insideLine) {
            // NUL bytes between lines are line noise (a terminal waking up sends them), like blank
            // line ends; kept, they would hide the final result that follows.
            if (b == kCr || b == kLf || b == '\0') {
                continue;
            }
            // Example: the bytes '>' then ' ' open a line, arm the prompt check and close "> "
            // without any CR.
            m_line.assign(1, b);
            m_insideLine = true;
            m_promptSeen = (b == '>');
            continue;
        }
        if (b == kCr) {
            if (!CloseLine()) {
                return false;
            }
            continue;
        }
        // Checked before appending, so a line holds at most kMaxLine bytes. The byte that would be
        // number 2049 raises Overflow, and the partial line is abandoned.
        if (m_line.size() >= kMaxLine) {
            m_onFault(Fault::Overflow);
            m_insideLine = false;
            m_promptSeen = false;
            m_skippingLongLine = true;
            continue;
        }
        m_line += b;
        // Only the byte right after an opening '>' can close a prompt. ">x " stays open, because
        // m_promptSeen is cleared after every appended byte.
        const bool promptEnds = m_promptSeen && b == ' ';
        m_promptSeen = false;
        if (promptEnds && !CloseLine()) {
            return false;
        }
    }
    return true;
}

bool LineFramer::CloseLine() {
    if (m_completed.has_value()) {
        m_onFault(Fault::SwapFailed);
        return false;
    }
    m_completed.emplace(std::move(m_line));
    // A moved-from string has unspecified contents and capacity, so a fresh reserved one replaces
    // it.
    m_line = std::string();
    m_line.reserve(kMaxLine);
    m_insideLine = false;
    m_promptSeen = false;
    OnRecvLine();
    return true;
}

void LineFramer::OnRecvLine() {
    if (!m_completed.has_value() || m_completed->empty()) {
        m_onFault(Fault::NoData);
        return;
    }
    // The slot is released before the handler runs.
    std::string line = std::move(*m_completed);
    m_completed.reset();
    m_onLine(std::move(line));
}

void LineFramer::Reset() {
    // m_line is left as it is; the next opening byte overwrites it with assign.
    m_completed.reset();
    m_insideLine = false;
    m_promptSeen = false;
    m_skippingLongLine = false;
}

std::string_view FaultText(LineFramer::Fault fault) {
    switch (fault) {
        case LineFramer::Fault::Overflow:
            return "receive buffer overflow!";
        case LineFramer::Fault::SwapFailed:
            return "Unable to swap receive buffer!";
        case LineFramer::Fault::NoData:
            return "No data!";
    }
    // Reached only for a value outside the enum.
    return {};
}

}  // namespace oxt
