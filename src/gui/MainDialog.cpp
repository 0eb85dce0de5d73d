#include "gui/MainDialog.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/MainWindow.h"
#include "app/PageButtons.h"
#include "app/ShellTexts.h"
#include "gui/PasswordDialog.h"
#include "pages/PageTable.h"
#include "platform/PortNames.h"
#include "widgets/AboutBox.h"
#include "widgets/CompareDialog.h"
#include "widgets/ElidingLabel.h"
#include "widgets/MessageBox.h"
#include "widgets/PageView.h"
#include "widgets/ProgramIcon.h"
#include "widgets/QtText.h"
#include "widgets/QtTranslations.h"
#include "widgets/StyledButton.h"
#include "widgets/WaitWindow.h"

namespace oxt {
namespace {

constexpr int kPageBarMinimumWidth = 210;
constexpr int kActionMinimumWidth = 96;
// The size the window opens at, on a screen that has room for it.
constexpr QSize kOpeningSize(980, 640);
// Room the desktop's frame and title bar take around the window.
constexpr QSize kFrameAllowance(16, 48);
// Room kept around a field scrolled into view.
constexpr int kViewMargin = 8;
// The last result keeps this many letters while the fields beside it shorten.
constexpr int kResultKeptLetters = 40;

QString Name(int id) {
    return QStringLiteral("ctl_%1").arg(id);
}

QStringList NameFilters(const FileDialogRequest& request) {
    QStringList filters;
    for (const auto& f : request.filters) {
        // The description already names its pattern, as "config file (*.txt)" does.
        const QString description = ToQt(f.description);
        const QString pattern = ToQt(f.pattern);
        filters << (description.endsWith(QLatin1Char(')'))
                        ? description
                        : description + QStringLiteral(" (") + pattern + ')');
    }
    return filters;
}

// Leaves the files the request hides out of the dialog's list; folders always stay.
class HiddenFilesFilter final : public QSortFilterProxyModel {
  public:
    HiddenFilesFilter(std::function<bool(std::string_view)> hides, QObject* parent)
        : QSortFilterProxyModel(parent), m_hides(std::move(hides)) {}

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (files == nullptr) {
            return true;
        }
        const QModelIndex index = files->index(row, 0, parent);
        return files->isDir(index) || !m_hides(ToStd(files->filePath(index)));
    }

  private:
    std::function<bool(std::string_view)> m_hides;
};

// Qt's file dialog, except that a Save naming a file the request hides (one of the program's own) is
// handed back at once: the controller refuses it, and the "replace?" question before that refusal would
// only mislead.
class ScriptFileDialog final : public QFileDialog {
  public:
    ScriptFileDialog(QWidget* parent, const FileDialogRequest& request)
        : QFileDialog(parent, ToQt(request.title), ToQt(request.initialFolder)), m_hides(request.hides) {}

    void accept() override {
        const QStringList files = selectedFiles();
        if (acceptMode() == AcceptSave && m_hides && !files.isEmpty() && !QFileInfo(files.first()).isDir() &&
            m_hides(ToStd(files.first()))) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

  private:
    std::function<bool(std::string_view)> m_hides;
};

std::optional<std::string> RunFileDialog(QWidget* parent, const FileDialogRequest& request, bool save) {
    ScriptFileDialog dialog(parent, request);
    if (request.hides) {
        // A desktop's own dialog takes no filter of ours.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setProxyModel(new HiddenFilesFilter(request.hides, &dialog));
    }
    dialog.setObjectName(save ? QStringLiteral("saveDialog") : QStringLiteral("openDialog"));
    dialog.setNameFilters(NameFilters(request));
    dialog.setDefaultSuffix(ToQt(request.defaultExtension));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (!request.defaultName.empty()) {
        dialog.selectFile(ToQt(request.defaultName));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return ToStd(dialog.selectedFiles().first());
}

}  // namespace

MainDialog::MainDialog(LinkContext& context, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("mainDialog"));
    setWindowIcon(ProgramIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);

    // Page bar on the left.
    auto* bar = new QVBoxLayout;
    bar->setSpacing(3);
    for (const PageRow& row : PageRows()) {
        auto* button = new StyledButton(ToQt(row.caption.en), this);
        button->setObjectName(Name(row.buttonId));
        button->installEventFilter(this);
        // The page changes as the button goes down, before it handles the click.
        connect(button, &QAbstractButton::pressed, this,
                [this, id = row.buttonId] { m_window->OnPageButton(id); });
        m_pageButtons[static_cast<size_t>(row.index)] = button;
        bar->addWidget(button);
    }
    bar->addStretch(1);

    // Title and frame with the pages on the right.
    m_title = new QLabel(this);
    m_title->setObjectName(Name(kPageTitle));
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setStyleHint(QFont::SansSerif);
    titleFont.setPixelSize(14);
    titleFont.setWeight(QFont::Bold);
    m_title->setFont(titleFont);
    auto* frame = new QFrame(this);
    frame->setObjectName(Name(kPageFrame));
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    frame->setAutoFillBackground(true);
    QPalette framePalette = frame->palette();
    framePalette.setColor(QPalette::Window, kPageBackground);
    frame->setPalette(framePalette);
    m_stack = new QStackedWidget(frame);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    frameLayout->addWidget(m_stack);
    auto* right = new QVBoxLayout;
    right->addWidget(m_title);
    right->addWidget(frame, 1);

    // The page bar and the page scroll together when the window is smaller than they need, so that the
    // action buttons and the status bar below stay on a small screen.
    auto* pageArea = new QWidget;
    pageArea->setObjectName(QStringLiteral("pageArea"));
    auto* top = new QHBoxLayout(pageArea);
    top->setContentsMargins(0, 0, 0, 0);
    top->addLayout(bar);
    top->addLayout(right, 1);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);  // a frame around the fields, not a stop of its own
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(pageArea);
    // A field that takes the focus (Tab, a refused entry) is brought into view, once a page just
    // brought up has been laid out.
    m_focusFollower =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* /*old*/, QWidget* now) {
            if (now != nullptr && m_scroll->widget()->isAncestorOf(now)) {
                QTimer::singleShot(0, now, [this, now] { BringIntoView(*now); });
            }
        });

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    for (const auto& action : texts::kActionCaptions) {
        actions->addWidget(AddAction(action.controlId));
    }

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("statusBar"));
    m_statusBar->setSizeGripEnabled(false);
    static constexpr const char* kFieldNames[] = {"statusPort", "statusFirmware", "statusSignal",
                                                  "statusFile", "statusResult"};
    for (size_t i = 0; i < m_statusFields.size(); ++i) {
        auto* field = new ElidingLabel(m_statusBar);
        field->setObjectName(QLatin1String(kFieldNames[i]));
        field->setTextFormat(Qt::PlainText);
        // A sunken frame each, so that fields read apart.
        field->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        field->setContentsMargins(4, 0, 4, 0);
        field->hide();
        // The result takes what room is left. When the window is narrow the fields shorten their text
        // (the tooltip keeps it whole) rather than widen the window.
        m_statusBar->addWidget(field, i + 1 == m_statusFields.size() ? 1 : 0);
        m_statusFields[i] = field;
    }
    // Port paths and file names differ at their ends (a file's " *" marks edits); the result gives
    // way last.
    m_statusFields[0]->SetElideMode(Qt::ElideMiddle);
    m_statusFields[0]->KeepEndFrom(QLatin1Char(','));
    m_statusFields[3]->SetElideMode(Qt::ElideMiddle);
    m_statusFields[4]->SetKeptLetters(kResultKeptLetters);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(actions);
    layout->addWidget(m_statusBar);

    m_wait = new WaitWindow(this);
    connect(m_wait, &WaitWindow::CancelRequested, this, [this] { m_window->OnCancel(); });

    // The action keys press their button, so a locked (disabled) button ignores its key as well.
    for (const auto& hint : texts::kActionHints) {
        if (hint.key.empty()) {
            continue;
        }
        // A shortcut rather than an action: the window's actions make up its context menu.
        auto* key = new QShortcut(QKeySequence(ToQt(hint.key), QKeySequence::PortableText), this);
        key->setObjectName(QStringLiteral("key_%1").arg(hint.controlId));
        connect(key, &QShortcut::activated, m_actions.at(hint.controlId), &QAbstractButton::click);
    }

    // Compare with terminal: in the context menu with About, and on Ctrl+D.
    auto* compare = new QAction(this);
    compare->setObjectName(QStringLiteral("compareAction"));
    compare->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    connect(compare, &QAction::triggered, this, [this] {
        if (!m_window->ControlsLocked()) {
            m_window->OnCompare();
        }
    });
    addAction(compare);
    m_compare = compare;
    auto* restore = new QAction(this);
    restore->setObjectName(QStringLiteral("restoreAction"));
    connect(restore, &QAction::triggered, this, [this] {
        if (!m_window->ControlsLocked()) {
            m_window->OnRestoreBackup();
        }
    });
    addAction(restore);
    m_restore = restore;

    // The window's own menu entry of the design has no counterpart here: About sits in the context menu.
    auto* about = new QAction(ToQt(texts::kAboutMenuItem), this);
    about->setObjectName(QStringLiteral("aboutAction"));
    about->setShortcut(QKeySequence::HelpContents);
    connect(about, &QAction::triggered, this, &MainDialog::ShowAbout);
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // The controller, then the pages in page-table order with it as their host.
    m_window = std::make_unique<MainWindow>(context, *this);
    UseQtTranslations(m_window->Language());
    std::vector<PageBase*> pages;
    for (const PageEntry& entry : kPageTable) {
        auto* view = new PageView(entry.templateOf(), m_stack);
        m_pages.push_back(entry.create(*m_window, *view));
        view->Attach(m_pages.back().get());
        connect(view, &PageView::Edited, this, [this] { m_window->OnPageEdited(); });
        m_views.push_back(view);
        m_stack->addWidget(view);
        pages.push_back(m_pages.back().get());
    }
    for (PageBase* page : pages) {
        page->OnInitDialog();
    }
    m_window->SetPages(pages);
    m_window->OnInitDialog();
    m_compare->setText(ToQt(texts::kCompareAction(m_window->Language())) + QStringLiteral("..."));
    m_restore->setText(ToQt(texts::kRestoreAction(m_window->Language())) + QStringLiteral("..."));

    // Tab follows the eye: the page bar, the visible page's fields (hidden pages are skipped), the
    // action buttons. The page bar is one stop, its visible page's button (see SetBarTabStop).
    std::vector<QWidget*> chain(m_pageButtons.begin(), m_pageButtons.end());
    for (PageView* view : m_views) {
        const std::vector<QWidget*> fields = view->FocusChain();
        chain.insert(chain.end(), fields.begin(), fields.end());
    }
    for (const auto& action : texts::kActionCaptions) {
        chain.push_back(m_actions.at(action.controlId));
    }
    for (size_t i = 1; i < chain.size(); ++i) {
        setTabOrder(chain[i - 1], chain[i]);
    }
    SetBarTabStop(VisiblePage());
    const QSize room = screen()->availableGeometry().size() - kFrameAllowance;
    resize(kOpeningSize.boundedTo(room).expandedTo(minimumSizeHint()));
}

MainDialog::~MainDialog() {
    // The children go before the connection would: focus moves while they are deleted.
    disconnect(m_focusFollower);
    m_window->Shutdown();
}

StyledButton* MainDialog::AddAction(int controlId) {
    const auto it = std::find_if(texts::kActionCaptions.begin(), texts::kActionCaptions.end(),
                                 [controlId](const auto& a) { return a.controlId == controlId; });
    auto* button = new StyledButton(ToQt(it->caption.en), this);
    button->setObjectName(Name(controlId));
    button->setMinimumWidth(kActionMinimumWidth);
    connect(button, &QAbstractButton::clicked, this, [this, controlId] {
        switch (controlId) {
            case texts::kTransmitButton:
                m_window->OnTransmit();
                break;
            case texts::kReceiveButton:
                m_window->OnReceive();
                break;
            case texts::kOpenButton:
                m_window->OnOpen();
                break;
            case texts::kSaveButton:
                m_window->OnSave();
                break;
            case texts::kExitButton:
                m_window->OnExit();
                break;
            default:
                break;
        }
    });
    m_actions[controlId] = button;
    return button;
}

int MainDialog::VisiblePage() const {
    return m_stack->currentIndex();
}

QString MainDialog::PageTitle() const {
    return m_title->text();
}

void MainDialog::SetWindowTitle(std::string_view title) {
    setWindowTitle(ToQt(title));
}

void MainDialog::SetPageButtonCaption(int index, std::string_view caption) {
    m_pageButtons.at(static_cast<size_t>(index))->setText(ToQt(caption));
    // One width for the whole bar: its widest caption in bold, so no caption is ever cut short, not
    // even at the window's smallest, and the chosen page never widens the bar.
    int width = kPageBarMinimumWidth;
    for (const StyledButton* button : m_pageButtons) {
        width = std::max(width, button->sizeHint().width());
    }
    for (StyledButton* button : m_pageButtons) {
        button->setMinimumWidth(width);
    }
}

void MainDialog::SetPageButtonHighlighted(int index, bool highlighted) {
    if (index >= 0 && index < static_cast<int>(m_pageButtons.size())) {
        m_pageButtons[static_cast<size_t>(index)]->SetHighlighted(highlighted);
    }
}

void MainDialog::SetActionCaption(int controlId, std::string_view caption) {
    if (auto it = m_actions.find(controlId); it != m_actions.end()) {
        it->second->setText(ToQt(caption));
        // An explicit minimum outranks the size hint: keep it no narrower than the caption.
        it->second->setMinimumWidth(std::max(kActionMinimumWidth, it->second->sizeHint().width()));
    }
}

void MainDialog::SetActionToolTip(int controlId, std::string_view tip) {
    if (auto it = m_actions.find(controlId); it != m_actions.end()) {
        it->second->setToolTip(ToQt(tip));
    }
}

void MainDialog::ShowPage(int index) {
    if (index >= 0 && index < m_stack->count()) {
        m_stack->setCurrentIndex(index);
        SetBarTabStop(index);
    }
}

void MainDialog::BringIntoView(const QWidget& field) {
    // The whole field, not only its caret as ensureWidgetVisible would; one larger than the view shows
    // its middle.
    const QPoint centre = field.mapTo(m_scroll->widget(), field.rect().center());
    const QSize view = m_scroll->viewport()->size();
    m_scroll->ensureVisible(centre.x(), centre.y(),
                            std::min(field.width() / 2 + kViewMargin, view.width() / 2),
                            std::min(field.height() / 2 + kViewMargin, view.height() / 2));
}

void MainDialog::SetBarTabStop(int index) {
    // One button of the bar takes Tab, so Tab leads from the bar into the page rather than through
    // fifteen buttons; the arrow keys move along the bar, and a click still focuses any button.
    for (size_t i = 0; i < m_pageButtons.size(); ++i) {
        m_pageButtons[i]->setFocusPolicy(static_cast<int>(i) == index ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

bool MainDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down) {
        return QDialog::eventFilter(watched, event);
    }
    const auto it = std::find(m_pageButtons.begin(), m_pageButtons.end(), watched);
    if (it == m_pageButtons.end()) {
        return QDialog::eventFilter(watched, event);
    }
    const int index = static_cast<int>(it - m_pageButtons.begin()) + (key == Qt::Key_Up ? -1 : 1);
    if (index >= 0 && index < static_cast<int>(m_pageButtons.size())) {
        SetBarTabStop(index);
        m_pageButtons[static_cast<size_t>(index)]->setFocus(Qt::TabFocusReason);
    }
    return true;
}

void MainDialog::SetPageTitle(std::string_view title) {
    m_title->setText(ToQt(title));
}

void MainDialog::SetControlsEnabled(bool enabled) {
    // The pages too: what an operation reads from them or loads into them is not to be changed under
    // it, and greyed fields say so. The pages' own enabled states are kept below the stack.
    m_stack->setEnabled(enabled);
    for (auto* button : m_pageButtons) {
        button->setEnabled(enabled);
    }
    for (auto& [id, button] : m_actions) {
        button->setEnabled(enabled);
    }
}

void MainDialog::ShowWaitWindow() {
    m_wait->ShowCentred();
}

void MainDialog::HideWaitWindow() {
    m_wait->hide();
}

void MainDialog::SetWaitText(std::string_view text) {
    m_wait->SetText(ToQt(text));
}

void MainDialog::SetWaitProgress(int value, int total) {
    m_wait->SetProgress(value, total);
}

void MainDialog::SetWaitDetail(std::string_view detail) {
    m_wait->SetDetail(ToQt(detail));
}

void MainDialog::SetWaitCancel(std::string_view caption, bool enabled) {
    m_wait->SetCancel(ToQt(caption), enabled);
}

std::optional<size_t> MainDialog::ChooseBackup(const std::vector<BackupEntry>& entries) {
    const int language = m_window->Language();
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("restoreDialog"));
    dialog.setWindowTitle(ToQt(texts::kRestoreAction(language)));
    auto* label = new QLabel(ToQt(texts::kRestoreChoose(language)), &dialog);
    label->setWordWrap(true);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("backupList"));
    for (const BackupEntry& entry : entries) {
        const QString time = QDateTime::fromSecsSinceEpoch(entry.time.time_since_epoch().count())
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The port as the operator named it; a prefix that no longer tells its name is shown as it is.
        const std::string port = PortNameOfPrefix(entry.portPrefix).value_or(entry.portPrefix);
        auto* item =
            new QListWidgetItem(ToQt(Format(texts::kRestoreEntry(language), time.toStdString().c_str(),
                                            port.c_str(), entry.firmware.c_str())),
                                list);
        item->setToolTip(ToQt(entry.path));
    }
    list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(ToQt(texts::kOkCaption(language)));
    buttons->button(QDialogButtonBox::Cancel)->setText(ToQt(texts::kCancelCaption(language)));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    dialog.resize(560, 360);
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) {
        return std::nullopt;
    }
    return static_cast<size_t>(list->currentRow());
}

CompareChoice MainDialog::ShowComparison(const std::vector<ParameterDifference>& differences) {
    CompareDialog dialog(differences, m_window->Language(), this);
    dialog.exec();
    return dialog.Choice();
}

void MainDialog::SetStatusLine(const StatusLine& status) {
    const std::pair<const std::string*, const std::string*> fields[] = {
        {&status.port, nullptr},         {&status.firmware, nullptr},         {&status.signal, nullptr},
        {&status.file, &status.fileTip}, {&status.result, &status.resultTip},
    };
    for (size_t i = 0; i < m_statusFields.size(); ++i) {
        QLabel* field = m_statusFields[i];
        field->setText(ToQt(*fields[i].first));
        // The whole text where it may be shortened, or the longer story behind it.
        const std::string* tip = fields[i].second;
        field->setToolTip(ToQt(tip != nullptr && !tip->empty() ? *tip : *fields[i].first));
        field->setVisible(!fields[i].first->empty());
    }
}

int MainDialog::MessageBox(std::string_view text, std::string_view title, int type) {
    return oxt::MessageBox::Show(this, text, title, type);
}

bool MainDialog::AskYesNo(std::string_view question, std::string_view yes, std::string_view no) {
    QMessageBox box(QMessageBox::Question, ToQt(texts::kBoxTitle), ToQt(question), QMessageBox::NoButton,
                    this);
    box.setObjectName(QStringLiteral("questionBox"));
    QPushButton* yesButton = box.addButton(ToQt(yes), QMessageBox::YesRole);
    QPushButton* noButton = box.addButton(ToQt(no), QMessageBox::NoRole);
    yesButton->setObjectName(QStringLiteral("yesButton"));
    noButton->setObjectName(QStringLiteral("noButton"));
    // A slip of Return or Escape keeps what would be lost.
    box.setDefaultButton(noButton);
    box.setEscapeButton(noButton);
    box.exec();
    return box.clickedButton() == yesButton;
}

std::optional<std::string> MainDialog::AskOpenPath(const FileDialogRequest& request) {
    return RunFileDialog(this, request, false);
}

std::optional<std::string> MainDialog::AskSavePath(const FileDialogRequest& request) {
    return RunFileDialog(this, request, true);
}

std::optional<std::string> MainDialog::AskPassword(std::string_view prompt, int maxLength,
                                                   const std::function<bool(std::string_view)>& accept) {
    PasswordDialog dialog(prompt, maxLength, accept, this);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return ToStd(dialog.Text());
}

void MainDialog::Close() {
    done(QDialog::Accepted);
}

void MainDialog::OnOperationEnded(const OperationReport& /*report*/) {
    if (m_ending) {
        // After the controller has finished with the report's event.
        QTimer::singleShot(0, this, [this] { done(QDialog::Accepted); });
    }
}

void MainDialog::EndSafely(std::chrono::milliseconds bound) {
    if (m_ending) {
        return;
    }
    m_ending = true;
    // A box or the password dialog over the window would hold its nested loop, and the window, open.
    for (int i = 0; i < 8; ++i) {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal == nullptr || modal == this) {
            break;
        }
        modal->reject();
    }
    if (!m_window->Interrupt() && !m_window->OperationRunning()) {
        done(QDialog::Accepted);
        return;
    }
    m_endBound.setSingleShot(true);
    connect(&m_endBound, &QTimer::timeout, this, [this] { done(QDialog::Accepted); });
    m_endBound.start(static_cast<int>(bound.count()));
}

void MainDialog::reject() {
    // Escape and the window's close button: the controller ends the dialog unless a task runs.
    m_window->OnExit();
}

void MainDialog::ShowAbout() {
    AboutBox about(m_window->CommandGapMs(), m_window->Language(), this);
    about.exec();
}

void MainDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();  // swallowed: Return never closes the window nor presses a button
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_wait->CancelOffered()) {
        // While the wait window offers Cancel, Escape is that Cancel, not a request to leave.
        event->accept();
        m_wait->CancelButton().click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MainDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (m_wait->isVisible()) {
        m_wait->ShowCentred();
    }
}

}  // namespace oxt
