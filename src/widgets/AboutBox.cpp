/*
 * Builds the modal About dialog. The icon sits on the left beside the name, version and build-date
 * lines, the command-gap line follows below, and a single OK button accepts. Labels the program
 * looks up are named from the class's control numbers as "ctl_" plus the number.
 */
#include "widgets/AboutBox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/ShellTexts.h"
#include "widgets/ProgramIcon.h"
#include "widgets/QtText.h"

namespace oxt {
AboutBox::AboutBox(int commandGapMs, int language, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(ToQt(texts::kAboutTitle));
    setWindowIcon(ProgramIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(48, 48));
    auto* name = new QLabel(ToQt(texts::kAboutLabel), this);
    name->setObjectName(QStringLiteral("aboutName"));
    auto* version = new QLabel(ToQt(texts::kVersion), this);
    version->setObjectName(QStringLiteral("ctl_%1").arg(kVersionLabel));
    // __DATE__ is the compile date of this file, so the shown date changes only when this file is
    // rebuilt.
    auto* build = new QLabel(ToQt(texts::kAboutBuildPrefix) + QStringLiteral(__DATE__), this);
    build->setObjectName(QStringLiteral("ctl_%1").arg(kBuildLabel));
    // The language's format text gets the gap in milliseconds filled in, 20 by default.
    auto* gap = new QLabel(ToQt(Format(texts::kAboutCommandGap(language), commandGapMs)), this);
    gap->setObjectName(QStringLiteral("ctl_%1").arg(kCommandGapLabel));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("aboutOk"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    // The icon spans rows 0 to 2, so the gap line on row 3 sits under the icon column's empty
    // cell.
    layout->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(name, 0, 1);
    layout->addWidget(version, 1, 1);
    layout->addWidget(build, 2, 1);
    layout->addWidget(gap, 3, 1);
    layout->addWidget(buttons, 4, 0, 1, 2);
    // SetFixedSize holds the dialog at its layout's size, so the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace oxt
