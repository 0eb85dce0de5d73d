/*
 * Carries out a page's immediate write. It opens the host's port, deletes the parameter file and
 * rebuilds it from the entries under the PARA section. It starts the host's write task only when
 * every step succeeded. Any failure is shown on the status line and reported to the host as a
 * failed page write.
 */
#include "pages/WriteCommand.h"

#include <cerrno>
#include <cstring>

#include "params/ParameterFile.h"
#include "platform/LocalText.h"
#include "platform/ProfileDocument.h"
#include "platform/ProfileFile.h"

namespace oxt {

void RunWriteCommand(PageHost& host, const std::vector<ParaEntry>& entries) {
    if (!host.OpenPort()) {
        std::string text = Format("can`t open port :  %s !", host.PortName().c_str());
        // The port's failure reason goes on its own line, and only when the host gives one.
        if (const std::string reason = host.PortFailureReason(); !reason.empty()) {
            text += "\n" + reason;
        }
        host.ShowStatus(text, false);
        host.CommandFailed(Operation::PageWrite, Outcome::PortUnavailable, text);
        return;
    }
    const std::string path = host.ParameterFilePath();
    auto fail = [&](int error) {
        const std::string text =
            Format(kParameterFileNotWritten(host.Language()), path.c_str(), std::strerror(error));
        host.ShowStatus(text, false);
        host.CommandFailed(Operation::PageWrite, Outcome::FileError, text);
    };
    // errno is read right after the failing call, before anything else can change it.
    if (!DeleteParameterFile(path)) {
        fail(errno);
        return;
    }
    // Built in memory and saved once: a file that could not be written whole never reaches the
    // terminal as if it were the command.
    ProfileDocument file;
    for (const auto& entry : entries) {
        if (!file.WriteString(kParaSection, entry.key, QuotedValue(entry.value))) {
            // A rejected entry is reported with EINVAL's text.
            fail(EINVAL);
            return;
        }
    }
    if (!file.Save(path)) {
        fail(errno);
        return;
    }
    host.StartWriteTask();
}

}  // namespace oxt
