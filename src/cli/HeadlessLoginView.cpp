#include "cli/HeadlessLoginView.h"

#include <algorithm>

namespace oxt {
namespace {

// The operator picks exactly the entry named on the command line, never one that merely begins
// with it.
int IndexOf(const std::vector<std::string>& entries, const std::string& wanted) {
    const auto it = std::find(entries.begin(), entries.end(), wanted);
    return it == entries.end() ? -1 : static_cast<int>(it - entries.begin());
}

}  // namespace

HeadlessLoginView::HeadlessLoginView(Choices choices, BoxHandler onBox, EndHandler onEnded)
    : m_choices(std::move(choices)), m_onBox(std::move(onBox)), m_onEnded(std::move(onEnded)) {}

void HeadlessLoginView::SetPortList(const std::vector<std::string>& entries, int /*selected*/) {
    m_port = IndexOf(entries, m_choices.port);
}

void HeadlessLoginView::SetBaudList(const std::vector<std::string>& entries, int /*selected*/) {
    m_baud = IndexOf(entries, m_choices.baud);
}

void HeadlessLoginView::SetLanguageList(const std::vector<std::string>& /*entries*/, int /*selected*/) {}

void HeadlessLoginView::MessageBox(std::string_view text, std::string_view /*title*/, int type) {
    m_onBox(text, type);
}

}  // namespace oxt
