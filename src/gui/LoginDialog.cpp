/*
 * Builds the login dialog's widgets and leaves every decision to a LoginController it owns. The
 * controller fills the port, baud and language lists and sets the captions through this view's
 * setters, then reads back the selections, a typed port and the password. The widgets and layout
 * exist before the controller is made, because its OnInitDialog calls those setters at once. OK,
 * Return and a chosen language go to the controller. Cancel, Escape and closing pass through
 * reject, which tells the controller before the dialog ends.
 */
#include "gui/LoginDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "app/LoginController.h"
#include "widgets/MessageBox.h"
#include "widgets/ProgramIcon.h"
#include "widgets/QtText.h"
#include "widgets/QtTranslations.h"
#include "widgets/StyledButton.h"

namespace oxt {
namespace {

void Fill(QComboBox* combo, const std::vector<std::string>& entries, int selected) {
    // Blocked so that refilling the language list does not emit activated and re-enter
    // OnLanguageChanged.
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const auto& e : entries) {
        combo->addItem(QString::fromStdString(e));
    }
    // A selected index outside the entries, such as -1 or 3 for three entries, leaves no item
    // current.
    combo->setCurrentIndex(selected >= 0 && selected < combo->count() ? selected : -1);
}

QString Name(int id) {
    // An id of 7 gives "ctl_7".
    return QStringLiteral("ctl_%1").arg(id);
}

}  // namespace

LoginDialog::LoginDialog(LinkContext& context, const AppSettings& saved,
                         std::vector<std::string> friendlyNames, QWidget* parent)
    : QDialog(parent),
      m_port(new QComboBox(this)),
      m_baud(new QComboBox(this)),
      m_language(new QComboBox(this)),
      m_password(new QLineEdit(this)),
      m_portLabel(new QLabel(this)),
      m_baudLabel(new QLabel(this)),
      m_passwordLabel(new QLabel(this)),
      m_languageLabel(new QLabel(this)),
      m_ok(new StyledButton(QString(), this)),
      m_cancel(new StyledButton(QString(), this)) {
    setObjectName(QStringLiteral("loginDialog"));
    setWindowIcon(ProgramIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_port->setObjectName(Name(kPortList));
    m_baud->setObjectName(Name(kBaudList));
    m_language->setObjectName(Name(kLanguageList));
    m_password->setObjectName(Name(kPasswordEdit));
    m_ok->setObjectName(Name(kOk));
    m_cancel->setObjectName(Name(kCancel));
    m_password->setEchoMode(QLineEdit::Password);
    QFont passwordFont = m_password->font();
    passwordFont.setPointSizeF(passwordFont.pointSizeF() * 1.2);
    m_password->setFont(passwordFont);
    // A port the enumeration does not list, a serial server's address above all, is typed in. No
    // completion: it would turn a typed /dev/pts/1 into a listed /dev/pts/10.
    m_port->setEditable(true);
    // Typed text is never added to the list, so the list stays the enumeration and TypedPort can
    // tell typed text from a listed item.
    m_port->setInsertPolicy(QComboBox::NoInsert);
    m_port->setCompleter(nullptr);
    m_port->setMinimumContentsLength(24);  // room for an address such as rfc2217://10.0.0.5:4001
    m_port->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    auto* grid = new QGridLayout;
    grid->addWidget(m_portLabel, 0, 0);
    grid->addWidget(m_port, 0, 1);
    grid->addWidget(m_baudLabel, 1, 0);
    grid->addWidget(m_baud, 1, 1);
    grid->addWidget(m_passwordLabel, 2, 0);
    grid->addWidget(m_password, 2, 1);
    grid->addWidget(m_languageLabel, 3, 0);
    grid->addWidget(m_language, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The dialog takes the layout's size, so longer captions in SetCaptions resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab follows the eye, top to bottom, then the buttons (the widgets were made in another order).
    setTabOrder(m_port, m_baud);
    setTabOrder(m_baud, m_password);
    setTabOrder(m_password, m_language);
    setTabOrder(m_language, m_ok);
    setTabOrder(m_ok, m_cancel);

    // Made only after the widgets and layout are complete, since its callbacks reach them straight
    // away.
    m_controller = std::make_unique<LoginController>(context, *this, saved, std::move(friendlyNames));
    connect(m_ok, &QAbstractButton::clicked, this, [this] { m_controller->OnOk(); });
    connect(m_cancel, &QAbstractButton::clicked, this, &LoginDialog::reject);
    // Qt's own texts (the fields' context menus, the main window's dialogs later) follow the language
    // from the moment it is chosen.
    connect(m_language, &QComboBox::activated, this, [this](int index) {
        m_controller->OnLanguageChanged(index);
        // List index 0 becomes 1 for UseQtTranslations; no selection (-1) becomes 0.
        UseQtTranslations(LanguageSelection() + 1);
    });
    m_controller->OnInitDialog();
    UseQtTranslations(LanguageSelection() + 1);
    m_password->setFocus();
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::SetPortList(const std::vector<std::string>& entries, int selected) {
    Fill(m_port, entries, selected);
}

void LoginDialog::SetBaudList(const std::vector<std::string>& entries, int selected) {
    Fill(m_baud, entries, selected);
}

void LoginDialog::SetLanguageList(const std::vector<std::string>& entries, int selected) {
    Fill(m_language, entries, selected);
}

int LoginDialog::PortSelection() const {
    return m_port->currentIndex();
}

std::string LoginDialog::TypedPort() const {
    const QString text = m_port->currentText();
    const int index = m_port->currentIndex();
    if (index >= 0 && text == m_port->itemText(index)) {
        return {};
    }
    return text.toStdString();
}

int LoginDialog::BaudSelection() const {
    return m_baud->currentIndex();
}

int LoginDialog::LanguageSelection() const {
    return m_language->currentIndex();
}

void LoginDialog::SetCaptions(const LoginCaptions& captions) {
    // Longer captions widen the dialog; it grows about its centre rather than to the right.
    const bool shown = isVisible();
    // Taken before the texts change, while the frame still has its old size.
    const QPoint centre = frameGeometry().center();
    setWindowTitle(ToQt(captions.title));
    m_portLabel->setText(ToQt(captions.port));
    m_baudLabel->setText(ToQt(captions.baud));
    m_passwordLabel->setText(ToQt(captions.password));
    m_languageLabel->setText(ToQt(captions.language));
    m_ok->setText(ToQt(captions.ok));
    m_cancel->setText(ToQt(captions.cancel));
    if (shown) {
        // Applies the new size now, so frameGeometry below already reflects the new captions.
        layout()->activate();
        QRect frame = frameGeometry();
        frame.moveCenter(centre);
        move(frame.topLeft());
    }
}

std::string LoginDialog::Password() const {
    return ToStd(m_password->text());
}

void LoginDialog::SelectPassword() {
    m_password->selectAll();
    m_password->setFocus();
}

void LoginDialog::MessageBox(std::string_view text, std::string_view title, int type) {
    oxt::MessageBox::Show(this, text, title, type);
}

void LoginDialog::CloseWithOk() {
    accept();
}

void LoginDialog::reject() {
    // The controller hears of the cancel before the dialog closes with Rejected.
    m_controller->OnCancel();
    QDialog::reject();
}

void LoginDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_password->hasFocus()) {
            // Focus moves before OnOk, so a SelectPassword called inside OnOk puts it back on the
            // password; otherwise it stays on OK.
            m_ok->setFocus();
        }
        m_controller->OnOk();
        // Consumed here, so QDialog's own Return handling never presses a button.
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace oxt
