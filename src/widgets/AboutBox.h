#pragma once

#include <QDialog>

namespace oxt {

// The About box of the main window's system menu: the program's icon, name, version and build date,
// and the command gap in use with the setting that changes it.
class AboutBox final : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kVersionLabel = 1097;
    static constexpr int kBuildLabel = 1367;
    static constexpr int kCommandGapLabel = 1368;

    explicit AboutBox(int commandGapMs = 20, int language = 1, QWidget* parent = nullptr);
};

}  // namespace oxt
