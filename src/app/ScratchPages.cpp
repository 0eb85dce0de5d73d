#include "app/ScratchPages.h"

#include "params/ParameterFile.h"

namespace oxt {

ScratchPages::ScratchPages(int language) : m_language(language), m_pages(*this) {}

ProfileDocument ScratchPages::Through(const ValueStore& store) {
    m_store = store;
    const std::vector<PageBase*> pages = m_pages.Pages();
    for (PageBase* page : pages) {
        page->LoadFromStore();
    }
    for (PageBase* page : pages) {
        page->SaveToStore();
    }
    ProfileDocument out;
    ExportParameters(m_store, out);
    return out;
}

}  // namespace oxt
