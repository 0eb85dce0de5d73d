#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "link/ReadLists.h"
#include "pages/Controls.h"
#include "pages/PageHost.h"
#include "pages/PageTemplate.h"
#include "platform/LocalText.h"

namespace oxt {

inline constexpr std::string_view kMessageTitle = "OXT Manager";

// A control's caption in the three languages; the template carries the English one.
struct CaptionRow {
    int id;
    LocalText text;
};

// Common base of the fifteen configuration pages. A page keeps its members as the dialog data and
// exchanges them with its Controls in ReadControls()/WriteControls(); Enter and Escape never close it.
class PageBase {
  public:
    PageBase(PageHost& host, Controls& controls) : m_host(host), m_controls(controls) {}
    virtual ~PageBase() = default;
    PageBase(const PageBase&) = delete;
    PageBase& operator=(const PageBase&) = delete;

    virtual int DialogId() const = 0;
    virtual const PageTemplate& Template() const = 0;

    virtual void OnInitDialog() {}
    virtual void OnClicked(int /*id*/) {}
    virtual void OnTextChanged(int /*id*/) {}

    // False after the page has told the operator why.
    virtual bool CheckInput() { return true; }
    virtual void SaveToStore() {}
    virtual void AddReadIds(ReadLists& /*lists*/) {}
    virtual void LoadFromStore() {}
    // After LoadFromStore: the ids whose stored value none of the page's choices shows, which the
    // page keeps in the store as it is.
    virtual void AddUnshownIds(std::vector<int>& /*ids*/) {}

    Controls& Ctl() { return m_controls; }

  protected:
    virtual void ReadControls() {}   // controls -> members
    virtual void WriteControls() {}  // members -> controls

    int Language() const { return m_host.Language(); }
    ValueStore& Store() { return m_host.Store(); }
    std::string_view Tr(const LocalText& text) const { return text(m_host.Language()); }

    // Sets the captions of another language; English stays as the template has it.
    void ApplyCaptions(std::span<const CaptionRow> rows);
    // An input error: message box (error icon), bring this page up, select and focus the field.
    void ReportInputError(std::string_view text, int fieldId);
    // The same without a field to select (lists select their row themselves).
    void ReportError(std::string_view text);

    PageHost& m_host;
    Controls& m_controls;
};

// Right after the pages loaded the store: every page saves into it, and what each made of the values
// the setting carried is noted (ValueStore::carried), with those a page keeps without showing them.
void SaveNotingWhatThePagesMake(const std::vector<PageBase*>& pages, ValueStore& store);

}  // namespace oxt
