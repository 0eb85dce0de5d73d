#include "widgets/WaitWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace oxt {

WaitWindow::WaitWindow(QWidget* parent)
    : QFrame(parent),
      m_text(new QLabel(this)),
      m_bar(new QProgressBar(this)),
      m_detail(new QLabel(this)),
      m_cancel(new QPushButton(this)) {
    setObjectName(QStringLiteral("waitWindow"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    m_text->setObjectName(QStringLiteral("waitText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_bar->setObjectName(QStringLiteral("waitProgress"));
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    m_bar->hide();
    m_detail->setObjectName(QStringLiteral("waitDetail"));
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->hide();
    m_cancel->setObjectName(QStringLiteral("waitCancel"));
    m_cancel->setAutoDefault(false);
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, &WaitWindow::CancelRequested);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addWidget(m_detail);
    layout->addLayout(buttons);
    setFixedWidth(420);
    adjustSize();
    hide();
}

void WaitWindow::ShowCentred() {
    adjustSize();
    if (QWidget* owner = parentWidget()) {
        move((owner->width() - width()) / 2, (owner->height() - height()) / 2);
    }
    raise();
    show();
}

void WaitWindow::SetText(const QString& text) {
    m_text->setText(text);
    if (isVisible()) {
        ShowCentred();  // a longer text takes another line
    }
}

QString WaitWindow::Text() const {
    return m_text->text();
}

void WaitWindow::SetProgress(int value, int total) {
    if (total <= 0) {
        // The next operation starts from nothing, not from where the last one stopped.
        m_bar->setRange(0, 1);
        m_bar->setValue(0);
        m_bar->hide();
        return;
    }
    m_bar->setRange(0, total);
    m_bar->setValue(qBound(0, value, total));
    if (m_bar->isHidden()) {
        m_bar->show();
        if (isVisible()) {
            ShowCentred();
        }
    }
}

int WaitWindow::ProgressValue() const {
    return m_bar->value();
}

int WaitWindow::ProgressTotal() const {
    return m_bar->maximum();
}

bool WaitWindow::ProgressShown() const {
    return !m_bar->isHidden();
}

void WaitWindow::SetDetail(const QString& detail) {
    m_detail->setText(detail);
    const bool shown = !detail.isEmpty();
    if (m_detail->isHidden() == shown) {
        m_detail->setVisible(shown);
        if (isVisible()) {
            ShowCentred();
        }
    }
}

QString WaitWindow::Detail() const {
    return m_detail->text();
}

void WaitWindow::SetCancel(const QString& caption, bool enabled) {
    m_cancel->setText(caption);
    m_cancel->setEnabled(enabled);
    m_cancel->setVisible(!caption.isEmpty());
}

}  // namespace oxt
