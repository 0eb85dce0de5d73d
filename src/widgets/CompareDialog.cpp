/*
 * Shows parameter differences in a read-only four-column table, with a count line above and three
 * buttons below. Transmit and take-terminal each record their choice and accept. Close rejects and
 * leaves the choice at its initial Close. A caller therefore reads Choice() after the dialog ends,
 * and Close means nothing is to change on either side.
 */
#include "widgets/CompareDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/ShellTexts.h"
#include "widgets/QtText.h"

namespace oxt {
CompareDialog::CompareDialog(const std::vector<ParameterDifference>& differences, int language,
                             QWidget* parent)
    : QDialog(parent), m_table(new QTableWidget(static_cast<int>(differences.size()), 4, this)) {
    setObjectName(QStringLiteral("compareDialog"));
    setWindowTitle(ToQt(texts::kCompareAction(language)));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    const int n = static_cast<int>(differences.size());
    // Only a single difference gets the singular text; every other count, zero included, goes
    // through the plural format, e.g. 3 fills the number into kCompareCount.
    auto* count = new QLabel(ToQt(n == 1 ? std::string(texts::kCompareCountOne(language))
                                         : Format(texts::kCompareCount(language), n)),
                             this);
    count->setObjectName(QStringLiteral("compareCount"));

    m_table->setObjectName(QStringLiteral("compareTable"));
    m_table->setHorizontalHeaderLabels(
        {ToQt(texts::kComparePage(language)), ToQt(texts::kCompareItem(language)),
         ToQt(texts::kCompareTerminal(language)), ToQt(texts::kComparePages(language))});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    for (int row = 0; row < static_cast<int>(differences.size()); ++row) {
        const ParameterDifference& d = differences[static_cast<size_t>(row)];
        // A plain value stands as it is in its column; absent and unshown ones are worded.
        auto cell = [language](bool present, const std::string& shown, const std::string& value,
                               bool unshown) {
            // A value present and not flagged unshown shows its display text as is; in every other
            // case ParameterDiff::ShownValue words it from the presence flag, display text, raw
            // value and unshown flag.
            return present && !unshown
                       ? ToQt(shown)
                       : ToQt(ParameterDiff::ShownValue(present, shown, value, unshown, language));
        };
        const QString cells[] = {ToQt(d.page), ToQt(d.item),
                                 cell(d.inTerminal, d.terminalShown, d.terminalValue, d.terminalUnshown),
                                 cell(d.inFile, d.fileShown, d.fileValue, d.fileUnshown)};
        for (int column = 0; column < 4; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // The tooltip repeats the cell text, so a value cut short by its column can still be
            // read whole.
            item->setToolTip(cells[column]);
            m_table->setItem(row, column, item);
        }
    }
    // Columns are first sized to their contents; only then does the last one stretch to take the
    // remaining width.
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto* buttons = new QDialogButtonBox(this);
    // The roles only place the buttons in the box; the outcome comes from the clicked connections
    // below, which call accept or reject themselves.
    QPushButton* transmit =
        buttons->addButton(ToQt(texts::kCompareTransmit(language)), QDialogButtonBox::AcceptRole);
    QPushButton* take = buttons->addButton(ToQt(texts::kCompareTake(language)), QDialogButtonBox::ActionRole);
    QPushButton* close =
        buttons->addButton(ToQt(texts::kCompareClose(language)), QDialogButtonBox::RejectRole);
    transmit->setObjectName(QStringLiteral("compareTransmit"));
    take->setObjectName(QStringLiteral("compareTake"));
    close->setObjectName(QStringLiteral("compareClose"));
    // Return or Escape changes nothing on either side.
    close->setDefault(true);
    connect(transmit, &QPushButton::clicked, this, [this] {
        m_choice = CompareChoice::Transmit;
        accept();
    });
    connect(take, &QPushButton::clicked, this, [this] {
        m_choice = CompareChoice::TakeTerminal;
        accept();
    });
    // Rejecting leaves m_choice at Close, the same as closing the window.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(count);
    layout->addWidget(m_table, 1);
    layout->addWidget(buttons);
    // This is a starting size; the layout may still enlarge it to fit.
    resize(760, 420);
}

}  // namespace oxt
