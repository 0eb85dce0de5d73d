#include "widgets/WaitWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace oxt {

WaitWindow::WaitWindow(QWidget* parent)
    : QFrame(parent), m_text(new QLabel(this)), m_bar(new QProgressBar(this)) {
    setObjectName(QStringLiteral("waitWindow"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    m_text->setObjectName(QStringLiteral("waitText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignCenter);
    m_bar->setObjectName(QStringLiteral("waitProgress"));
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    m_bar->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    setFixedSize(360, 76);
    hide();
}

void WaitWindow::ShowCentred() {
    if (QWidget* owner = parentWidget()) {
        move((owner->width() - width()) / 2, (owner->height() - height()) / 2);
    }
    raise();
    show();
}

void WaitWindow::SetText(const QString& text) {
    m_text->setText(text);
}

QString WaitWindow::Text() const {
    return m_text->text();
}

void WaitWindow::SetProgress(int value, int total) {
    if (total <= 0) {
        m_bar->hide();
        return;
    }
    m_bar->setRange(0, total);
    m_bar->setValue(qBound(0, value, total));
    m_bar->show();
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

}  // namespace oxt
