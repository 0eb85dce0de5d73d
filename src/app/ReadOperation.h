#pragma once

#include <optional>
#include <string>

#include "app/WindowOperation.h"
#include "link/ReadLists.h"
#include "params/ParameterFile.h"
#include "params/ValueStore.h"
#include "platform/ProfileFile.h"

namespace oxt {

// The read task as every reading operation runs it: the parameter file cleared, the lists submitted,
// the wait window's progress, and the words for how it ended. It does not end anything itself.
class ReadTask {
  public:
    struct End {
        Outcome outcome = Outcome::Done;
        std::string text;
    };

    ReadTask(MainWindow& window, OperationRunner& runner) : m_window(window), m_runner(runner) {}
    // Submits the read of these lists on the open port; false with the failure when its file cannot
    // be made ready (the operator told).
    bool Submit(ReadLists lists, End& failure);
    // The task's progress, or how it ended (the failure recorded with the runner, not yet shown).
    std::optional<End> OnLinkMessage(const Message& m);
    // What the read recorded, into the store (only what was read, or the whole setting); a read that
    // said it succeeded but whose file cannot be taken becomes a failure, recorded.
    bool Import(ValueStore& store, bool onlyWhatWasRead, End& end);

  private:
    MainWindow& m_window;
    OperationRunner& m_runner;
    int m_idTotal = 0;
};

// Receive (the whole parameter set onto the pages) and a single page's refresh (only what that page
// asked for, the other pages keeping what they hold).
class ReadOperation final : public WindowOperation {
  public:
    // lists: a page's own refresh; without them every page adds its ids (Receive).
    ReadOperation(MainWindow& window, std::optional<ReadLists> lists = std::nullopt);
    void Start() override;
    void OnLinkMessage(Message& m) override;
    bool Cancel() override;
    bool Cancellable() const override { return true; }

  private:
    void End(ReadTask::End end, bool show);

    std::optional<ReadLists> m_lists;
    ReadTask m_task;
};

// A read that is "given up" by Cancel: at once while a step waits on the terminal, else at its next.
bool CancelRead(OperationRunner& runner, int language);

}  // namespace oxt
