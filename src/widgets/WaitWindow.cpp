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
    m_text->setMinimumHeight(m_text->fontMetrics().lineSpacing());  // a line even before the first text
    m_bar->setObjectName(QStringLiteral("waitProgress"));
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    // The bar and the line under it keep their room while hidden, so the window neither grows nor
    // moves when they appear.
    for (QWidget* line : {static_cast<QWidget*>(m_bar), static_cast<QWidget*>(m_detail)}) {
        QSizePolicy policy = line->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        line->setSizePolicy(policy);
    }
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
    FitHeight();
    hide();
}

void WaitWindow::FitHeight() {
    // The height its lines take at its fixed width: a wrapping label's size hint guesses at a
    // narrower width and would add a line that is not there.
    QLayout* lines = layout();
    lines->activate();
    resize(width(), lines->hasHeightForWidth() ? lines->totalHeightForWidth(width())
                                               : lines->totalSizeHint().height());
}

void WaitWindow::ShowCentred() {
    FitHeight();
    if (QWidget* owner = parentWidget()) {
        move((owner->width() - width()) / 2, (owner->height() - height()) / 2);
    }
    raise();
    show();
}

void WaitWindow::Refit() {
    if (!isVisible()) {
        return;
    }
    // A line that comes or goes (a longer text, the bar, the time left) changes the height: the window
    // grows and shrinks upwards, so Cancel stays where the operator is about to click it.
    const int bottom = geometry().bottom();
    FitHeight();
    move(x(), bottom - height() + 1);
}

void WaitWindow::SetText(const QString& text) {
    m_text->setText(text);
    Refit();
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
        Refit();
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
    }
    Refit();
}

QString WaitWindow::Detail() const {
    return m_detail->text();
}

void WaitWindow::SetCancel(const QString& caption, bool enabled) {
    m_cancel->setText(caption);
    m_cancel->setEnabled(enabled);
    m_cancel->setVisible(!caption.isEmpty());
    Refit();
}

bool WaitWindow::CancelOffered() const {
    return isVisible() && !m_cancel->isHidden() && m_cancel->isEnabled();
}

}  // namespace oxt
