#pragma once

#include <vector>
#include "app/ReadOperation.h"

#include "platform/ProfileDocument.h"

namespace oxt {

// The terminal read into a scratch store and compared with the pages: Compare with terminal (whose
// list lets the operator transmit the pages or take the terminal's values), and the check after a
// Transmit (against the store that was written). The terminal's side passes through pages of its own,
// so the window's pages and their controls stay as they are.
class CompareOperation final : public WindowOperation {
  public:
    enum class Purpose { Compare, Verify };
    CompareOperation(MainWindow& window, Purpose purpose);
    void Start() override;
    void OnLinkMessage(Message& m) override;
    bool Cancel() override;
    bool Cancellable() const override { return true; }

  private:
    void End(ReadTask::End end);

    Purpose m_purpose;
    ReadTask m_task;
    ProfileDocument m_pagesSide;      // what the pages held when the read began
    std::vector<int> m_pagesUnshown;  // its values no page can show
};

}  // namespace oxt
