#include "app/ScratchPages.h"

#include "params/ParameterFile.h"

namespace oxt {

ScratchPages::ScratchPages(int language) : m_language(language), m_pages(*this) {}

ProfileDocument ScratchPages::Through(const ValueStore& store) {
    m_store = store;
    // Every value is the terminal's own answer: what no page can show goes out as it came.
    CarryAsTheyAre(m_store);
    const std::vector<PageBase*> pages = m_pages.Pages();
    for (PageBase* page : pages) {
        page->LoadFromStore();
    }
    SaveNotingWhatThePagesMake(pages, m_store);
    ProfileDocument out;
    ExportParameters(m_store, out);
    return out;
}

}  // namespace oxt
