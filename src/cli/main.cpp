#include <QCoreApplication>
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

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(QuietDebug);
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("RivaZozavaze");
    QCoreApplication::setApplicationName("OXT Manager");
    std::vector<std::string> args(argv + 1, argv + argc);
    return oxt::Oxtctl::Run(args);
}
