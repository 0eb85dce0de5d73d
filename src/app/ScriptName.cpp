#include "app/ScriptName.h"

#include "app/ShellTexts.h"
#include "platform/PortNames.h"

namespace oxt {
namespace {

constexpr std::string_view kSchemeEnd = "://";

std::string_view PortOwnPart(std::string_view portName) {
    const auto scheme = portName.find(kSchemeEnd);
    if (scheme != std::string_view::npos) {
        portName.remove_prefix(scheme + kSchemeEnd.size());
    }
    while (!portName.empty() && portName.back() == '/') {
        portName.remove_suffix(1);
    }
    // A network address is kept whole after its scheme (the file prefix escapes what is unsafe in it);
    // a device path gives its last component.
    return scheme != std::string_view::npos ? portName : portName.substr(portName.rfind('/') + 1);
}

}  // namespace

std::string ProposedScriptName(std::string_view portName, QDate date) {
    const std::string_view own = PortOwnPart(portName);
    if (own.empty()) {
        return std::string(texts::kScriptDefaultName);
    }
    std::string name = FilePrefix(std::string(own));
    name.append("-").append(date.toString(Qt::ISODate).toStdString());
    name.append(".").append(texts::kScriptExtension);
    return name;
}

}  // namespace oxt
