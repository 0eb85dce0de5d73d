/*
 * Holds the fifteen pages as one constant array in page order, and resolves a dialog id to its row
 * by scanning that array. Each row takes its id, template getter and factory from the page class
 * itself, so a row cannot pair one page's id with another page's template.
 */
#include "pages/PageTable.h"

#include <stdexcept>
#include <string>

#include "pages/AllowPage.h"
#include "pages/CallBackPage.h"
#include "pages/ClirPage.h"
#include "pages/CspPage.h"
#include "pages/ForbidsIncomingPage.h"
#include "pages/ForbidsOutgoingPage.h"
#include "pages/ForwardPage.h"
#include "pages/HotLinePage.h"
#include "pages/PasswordsPage.h"
#include "pages/PinPage.h"
#include "pages/PrefixPage.h"
#include "pages/ReverseSignalPage.h"
#include "pages/StatusPage.h"
#include "pages/TimesPage.h"
#include "pages/VolumePage.h"

namespace oxt {
namespace {

template <class P>
std::unique_ptr<PageBase> CreateOf(PageHost& host, Controls& controls) {
    return std::make_unique<P>(host, controls);
}

// constexpr so that the table below can be constinit: it is complete before any code runs, with no
// dynamic initialisation to order against.
template <class P>
constexpr PageEntry Row() {
    return {P::kDialogId, &P::MakeTemplate, &CreateOf<P>};
}

const PageEntry& Find(int dialogId) {
    const auto index = PageIndexOf(dialogId);
    if (!index) {
        throw std::out_of_range("no page with dialog id " + std::to_string(dialogId));
    }
    // The index comes from PageIndexOf over this same table, so it is always within 0 to
    // kPageCount - 1.
    return kPageTable[static_cast<std::size_t>(*index)];
}

}  // namespace

// The row order is the page index: StatusPage is at 0 and HotLinePage at 14. Moving a row changes
// the index of every page that follows it.
constinit const std::array<PageEntry, kPageCount> kPageTable = {
    Row<StatusPage>(),
    Row<PasswordsPage>(),
    Row<ForbidsOutgoingPage>(),
    Row<ForbidsIncomingPage>(),
    Row<AllowPage>(),
    Row<PrefixPage>(),
    Row<CspPage>(),
    Row<ForwardPage>(),
    Row<ClirPage>(),
    Row<PinPage>(),
    Row<ReverseSignalPage>(),
    Row<TimesPage>(),
    Row<VolumePage>(),
    Row<CallBackPage>(),
    Row<HotLinePage>(),
};

// A linear scan over fifteen rows. The first match wins, so a dialog id that appeared twice would
// always resolve to its earlier row.
std::optional<int> PageIndexOf(int dialogId) {
    for (std::size_t i = 0; i < kPageTable.size(); ++i) {
        if (kPageTable[i].dialogId == dialogId) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

const PageTemplate& PageTemplateFor(int dialogId) {
    return Find(dialogId).templateOf();
}

std::unique_ptr<PageBase> CreatePage(int dialogId, PageHost& host, Controls& controls) {
    return Find(dialogId).create(host, controls);
}

}  // namespace oxt
