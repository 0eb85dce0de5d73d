#include "support/OxtctlProcess.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace oxt::test {

std::string OxtctlPath() {
    return std::string(OXT_BINARY_DIR) + "/src/cli/oxtctl";
}

OxtctlRun RunOxtctl(const std::vector<std::string>& args, const std::string& workDir,
                    std::chrono::milliseconds timeout, const std::string& stdinText,
                    std::optional<std::pair<unsigned, unsigned>> asUser) {
    QProcess process;
    QStringList arguments;
    QString program = QString::fromStdString(OxtctlPath());
    if (asUser) {
        arguments << QString("--reuid=%1").arg(asUser->first) << QString("--regid=%1").arg(asUser->second)
                  << "--clear-groups"
                  << "--" << program;
        program = "setpriv";
    }
    for (const std::string& arg : args) {
        arguments << QString::fromStdString(arg);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OXT_DATA_DIR", QString::fromStdString(workDir + "/data"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QString::fromStdString(workDir));
    process.start(program, arguments);
    OxtctlRun run;
    if (!process.waitForStarted(10000)) {
        run.err = "oxtctl did not start";
        return run;
    }
    process.write(stdinText.data(), static_cast<qint64>(stdinText.size()));
    process.closeWriteChannel();
    run.finished = process.waitForFinished(static_cast<int>(timeout.count()));
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

}  // namespace oxt::test
