#include "pages/WriteCommand.h"

#include "params/ParameterFile.h"
#include "platform/LocalText.h"
#include "platform/ProfileDocument.h"
#include "platform/ProfileFile.h"

namespace oxt {

void RunWriteCommand(PageHost& host, const std::vector<ParaEntry>& entries) {
    if (!host.OpenPort()) {
        host.ShowStatus(Format("can`t open port :  %s !", host.PortName().c_str()), false);
        return;
    }
    const std::string path = host.ParameterFilePath();
    if (!DeleteParameterFile(path)) {
        return;
    }
    // Built in memory and saved once: a file that could not be written whole never reaches the
    // terminal as if it were the command.
    ProfileDocument file;
    for (const auto& entry : entries) {
        if (!file.WriteString(kParaSection, entry.key, QuotedValue(entry.value))) {
            return;
        }
    }
    if (!file.Save(path)) {
        return;
    }
    host.StartWriteTask();
}

}  // namespace oxt
