/*
 * Shared page helpers for translated captions and error reports, plus the routine that saves all
 * pages and marks the stored values a page keeps without showing them.
 */
#include "pages/PageBase.h"

#include "platform/Messages.h"

namespace oxt {

void PageBase::ApplyCaptions(std::span<const CaptionRow> rows) {
    // English, and any language other than these two, keeps the template captions.
    if (Language() != kPortuguese && Language() != kSpanish) {
        return;
    }
    for (const auto& row : rows) {
        m_controls.SetText(row.id, row.text(Language()));
    }
}

void PageBase::ReportError(std::string_view text) {
    m_host.MessageBox(text, kMessageTitle, MB_ICONERROR);
    // Brings this page forward after the message box, so the operator sees the field in question.
    m_host.ShowPage(DialogId());
}

void PageBase::ReportInputError(std::string_view text, int fieldId) {
    ReportError(text);
    m_controls.SelectAll(fieldId);
    m_controls.SetFocus(fieldId);
}

void SaveNotingWhatThePagesMake(const std::vector<PageBase*>& pages, ValueStore& store) {
    std::vector<int> cannotShow;
    // Unshown ids are collected before any page saves, while the pages still hold what
    // LoadFromStore gave them.
    for (PageBase* page : pages) {
        page->AddUnshownIds(cannotShow);
    }
    for (PageBase* page : pages) {
        page->SaveToStore();
    }
    store.NoteAsPages();
    // Ids not in carried are skipped. The flag goes only on entries that are there after
    // NoteAsPages has run.
    for (const int id : cannotShow) {
        if (const auto it = store.carried.find(id); it != store.carried.end()) {
            it->second.pageCannotShow = true;
        }
    }
}

}  // namespace oxt
