#pragma once

#include <QDialog>
#include <functional>
#include <string_view>

class QLineEdit;

namespace oxt {

// The password dialog that Transmit shows when no software password is held: a prompt and one masked
// field. OK offers the text to accept(), which tells the operator what is wrong and returns false to
// keep the dialog open with the field selected.
class PasswordDialog final : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kPasswordEdit = 1001;

    PasswordDialog(std::string_view prompt, int maxLength, std::function<bool(std::string_view)> accept,
                   QWidget* parent = nullptr);

    QString Text() const;
    void accept() override;

  private:
    QLineEdit* m_edit;
    std::function<bool(std::string_view)> m_accept;
};

}  // namespace oxt
