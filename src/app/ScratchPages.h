#pragma once

#include "pages/MemoryPageSet.h"
#include "pages/PageHost.h"
#include "params/ValueStore.h"
#include "platform/ProfileDocument.h"

namespace oxt {

// A second set of the fifteen pages on in-memory controls, with a store of its own: a setting passes
// through it as a Receive would show it and a Save would write it ("00" read, "0" saved; a value no
// page can show kept as read), without the
// window's pages, their controls or the operator's edits being touched.
class ScratchPages final : public PageHost {
  public:
    explicit ScratchPages(int language);

    // The setting as the pages would save it, with what no page can show kept as the store holds it.
    ProfileDocument Through(const ValueStore& store);
    // The pages themselves, for their captions in the language.
    const MemoryPageSet& PageSet() const { return m_pages; }
    // The parameters of the last Through that no page could show.
    std::vector<int> Unshown() const { return m_store.UnshownIds(); }

    int Language() const override { return m_language; }
    ValueStore& Store() override { return m_store; }
    // Nobody looks at these pages: what they would say is not shown.
    int MessageBox(std::string_view, std::string_view, int) override { return 1; }
    void ShowPage(int) override {}
    void ShowStatus(std::string_view, bool) override {}
    std::string PortName() const override { return {}; }
    bool OpenPort() override { return false; }
    std::string SoftwarePassword() const override { return {}; }
    void SetNewPasswords(std::string, std::string) override {}
    void SubmitTask(int) override {}
    std::string ParameterFilePath() const override { return {}; }
    void StartWriteTask() override {}
    void RefreshSinglePage(ReadLists) override {}
    void CommandFailed(Operation, Outcome, std::string_view) override {}
    bool BeginCommand(Operation) override { return false; }

  private:
    int m_language;
    ValueStore m_store;
    MemoryPageSet m_pages;
};

}  // namespace oxt
