#pragma once

#include <QDialog>
#include <vector>

#include "app/OperationFeedback.h"
#include "app/ParameterDiff.h"

class QTableWidget;

namespace oxt {

// The differences between the terminal and the pages, one row each (page, item with its list
// position, the terminal's value, the pages' value), with what the operator may do about them.
class CompareDialog final : public QDialog {
  public:
    CompareDialog(const std::vector<ParameterDifference>& differences, int language, QWidget* parent);

    CompareChoice Choice() const { return m_choice; }
    QTableWidget& Table() const { return *m_table; }

  private:
    QTableWidget* m_table;
    CompareChoice m_choice = CompareChoice::Close;
};

}  // namespace oxt
