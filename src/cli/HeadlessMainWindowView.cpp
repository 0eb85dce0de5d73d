#include "cli/HeadlessMainWindowView.h"

namespace oxt {

HeadlessMainWindowView::HeadlessMainWindowView(Listener& listener, Console& console, std::string label)
    : m_listener(listener), m_console(console), m_label(std::move(label)) {}

void HeadlessMainWindowView::HideWaitWindow() {
    m_console.ClearProgress(m_label);
    m_listener.OnWaitHidden();
}

void HeadlessMainWindowView::SetWaitText(std::string_view text) {
    if (!m_listener.HoldsTextsBack()) {
        m_console.Progress(m_label, text);
    }
}

void HeadlessMainWindowView::SetWaitProgress(int value, int total) {
    m_console.Count(m_label, value, total);
}

int HeadlessMainWindowView::MessageBox(std::string_view text, std::string_view /*title*/, int type) {
    if (!m_listener.HoldsTextsBack()) {
        m_console.Message(m_label, text);
    }
    m_listener.OnBox(text, type);
    return 1;  // OK: the only button of the program's boxes
}

std::optional<std::string> HeadlessMainWindowView::AskOpenPath(const FileDialogRequest& /*request*/) {
    return m_listener.OpenPath();
}

std::optional<std::string> HeadlessMainWindowView::AskSavePath(const FileDialogRequest& /*request*/) {
    return m_listener.SavePath();
}

std::optional<std::string> HeadlessMainWindowView::AskPassword(
    std::string_view /*prompt*/, int /*maxLength*/, const std::function<bool(std::string_view)>& accept) {
    std::optional<std::string> password = m_listener.AdminPassword();
    // A dialog that refuses its text stays open; without an operator to retype, that is Cancel.
    if (!password || !accept(*password)) {
        return std::nullopt;
    }
    return password;
}

}  // namespace oxt
