#pragma once

#include <QDialog>

namespace oxt {

// The About box of the main window's system menu: the program's icon, name, version and build date.
class AboutBox final : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kVersionLabel = 1097;
    static constexpr int kBuildLabel = 1367;

    explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace oxt
