/*
 * Maps a page's dialog id to its dialog template and to a function that builds the page, answering
 * both lookups through one registry. The registry is a map built on its first use and kept for the
 * program's life. Each entry pairs a template getter with a creator, so PageTemplateFor and
 * CreatePage for one id reach the same page class. An id with no entry makes both lookups throw
 * std::out_of_range.
 */
#include "pages/PageFactory.h"

#include <map>
#include <stdexcept>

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

// A page whose logic is not built yet: the base operations on an empty template.
class ShellPage final : public PageBase {
  public:
    ShellPage(PageHost& host, Controls& controls, const PageTemplate& t)
        : PageBase(host, controls), m_template(t) {}
    int DialogId() const override { return m_template.dialogId; }
    const PageTemplate& Template() const override { return m_template; }

  private:
    // Held by reference: the template it gets comes from ShellTemplate<Id>, a function-local
    // static that outlives any page built on it.
    const PageTemplate& m_template;
};

using Creator = std::unique_ptr<PageBase> (*)(PageHost&, Controls&);

// One registry value: templateOf returns the same template object on every call, and create builds
// a page bound to the given host and controls.
struct Entry {
    const PageTemplate& (*templateOf)();
    Creator create;
};

template <int Id>
const PageTemplate& ShellTemplate() {
    // One template per Id, made on the first call and then reused; its control list is empty.
    static const PageTemplate t{Id, {}};
    return t;
}

template <int Id>
std::unique_ptr<PageBase> CreateShell(PageHost& host, Controls& controls) {
    // The page and its template share the Id, so DialogId() and Template().dialogId agree.
    return std::make_unique<ShellPage>(host, controls, ShellTemplate<Id>());
}

template <class P>
std::unique_ptr<PageBase> CreateOf(PageHost& host, Controls& controls) {
    return std::make_unique<P>(host, controls);
}

// Both macros expand to a {key, Entry} pair for the map's initialiser list, keyed by the literal
// id.
#define OXT_SHELL(id)                            \
    {                                            \
        id, Entry {                              \
            &ShellTemplate<id>, &CreateShell<id> \
        }                                        \
    }
#define OXT_PAGE(id, Class)                        \
    {                                              \
        id, Entry {                                \
            &Class::MakeTemplate, &CreateOf<Class> \
        }                                          \
    }

// The keys are literal dialog ids, and std::map keeps them sorted by id, so walking it does not
// give the page order of kPageOrder. The static is initialised once, on the first call.
const std::map<int, Entry>& Registry() {
    static const std::map<int, Entry> registry = {
        OXT_PAGE(199, StatusPage),           // Status
        OXT_PAGE(193, PasswordsPage),        // Passwords
        OXT_PAGE(133, ForbidsOutgoingPage),  // Forbids(Outgoing calls)
        OXT_PAGE(196, ForbidsIncomingPage),  // Forbids(Incoming calls)
        OXT_PAGE(198, AllowPage),            // Allow
        OXT_PAGE(186, PrefixPage),           // Prefix
        OXT_PAGE(187, CspPage),              // CSP
        OXT_PAGE(188, ForwardPage),          // Forward
        OXT_PAGE(189, ClirPage),             // CLIR
        OXT_PAGE(137, PinPage),              // PIN
        OXT_PAGE(191, ReverseSignalPage),    // Reverse Signal
        OXT_PAGE(192, TimesPage),            // Times
        OXT_PAGE(184, VolumePage),           // Volume
        OXT_PAGE(185, CallBackPage),         // Call Back
        OXT_PAGE(197, HotLinePage),          // Hot Line
    };
    return registry;
}

const Entry& Find(int dialogId) {
    auto it = Registry().find(dialogId);
    // For example, Find(0) throws with the text "no page with dialog id 0", and neither the
    // template nor the page is touched.
    if (it == Registry().end()) {
        throw std::out_of_range("no page with dialog id " + std::to_string(dialogId));
    }
    return it->second;
}

}  // namespace

const PageTemplate& PageTemplateFor(int dialogId) {
    return Find(dialogId).templateOf();
}

std::unique_ptr<PageBase> CreatePage(int dialogId, PageHost& host, Controls& controls) {
    return Find(dialogId).create(host, controls);
}

}  // namespace oxt
