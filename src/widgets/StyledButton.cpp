#include "widgets/StyledButton.h"

namespace oxt {
namespace {

constexpr const char* kNormalLook =
    "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfbfb, stop:1 #dcdcdc);"
    " color: #1e1e1e; border: 1px solid #9a9a9a; border-radius: 3px; padding: 4px 10px; }"
    "QPushButton:hover { border-color: #3a78c2; }"
    "QPushButton:pressed { background: #c8d8ec; }"
    "QPushButton:disabled { color: #9a9a9a; background: #e4e4e4; border-color: #c0c0c0; }";

constexpr const char* kHighlightedLook =
    "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4f8fd8, stop:1 #2462ad);"
    " color: white; font-weight: bold; border: 1px solid #1b4f8f; border-radius: 3px; padding: 4px 10px; }"
    "QPushButton:disabled { color: #d6e2f1; background: #7ea3cf; border-color: #6b8fba; }";

}  // namespace

StyledButton::StyledButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAutoDefault(false);
    setDefault(false);
    ApplyLook();
}

void StyledButton::SetHighlighted(bool highlighted) {
    if (highlighted == m_highlighted) {
        return;
    }
    m_highlighted = highlighted;
    ApplyLook();
}

void StyledButton::ApplyLook() {
    setStyleSheet(QString::fromLatin1(m_highlighted ? kHighlightedLook : kNormalLook));
}

}  // namespace oxt
