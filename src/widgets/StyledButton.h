#pragma once

#include <QPushButton>

namespace oxt {

// The program's push button: flat with a normal look, and a highlighted look that marks the chosen
// page in the page bar. It never acts as a dialog's default button, so Return does not press it.
class StyledButton final : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(bool highlighted READ IsHighlighted WRITE SetHighlighted)

  public:
    explicit StyledButton(const QString& text = QString(), QWidget* parent = nullptr);

    void SetHighlighted(bool highlighted);
    bool IsHighlighted() const { return m_highlighted; }

    // Wide enough for the caption in the highlighted (bold) look too, so marking a button never
    // resizes it nor moves what stands beside it. (The minimum size hint is the size hint.)
    QSize sizeHint() const override;

  private:
    void ApplyLook();
    int BoldExtra() const;

    bool m_highlighted = false;
};

}  // namespace oxt
