#include <sys/prctl.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Oxtctl.h"

namespace {

// The workers' shutdown traces are for a debugger, not for the operator's console.
void QuietDebug(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) {
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

// The password lives in this process's memory: no core dump may carry it, and a process that is not
// dumpable cannot be traced or have its memory read by other processes of the same user either. The
// flag goes first, so a core size limit of 0 tells an observer that both are in place.
void KeepMemoryPrivate() {
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const struct rlimit none { 0, 0 };
    ::setrlimit(RLIMIT_CORE, &none);
}

// A file that would grow past the size limit is a write that fails (EFBIG), reported like a full disk,
// not a signal that ends the run and leaves the terminal half written.
void FileLimitAsError() {
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
    KeepMemoryPrivate();
    FileLimitAsError();
    qInstallMessageHandler(QuietDebug);
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("RivaZozavaze");
    QCoreApplication::setApplicationName("OXT Manager");
    std::vector<std::string> args(argv + 1, argv + argc);
    return oxt::Oxtctl::Run(args);
}
