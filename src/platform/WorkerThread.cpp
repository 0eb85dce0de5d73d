#include "platform/WorkerThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "platform/ThreadAnnotations.h"

namespace oxt {

WorkerThread::WorkerThread(std::string name) {
    setObjectName(QString::fromStdString(name));
}

WorkerThread::~WorkerThread() {
    quit();
    wait();
    OXT_TSAN_ACQUIRE(this);
}

void WorkerThread::Start(MessageTarget& target) {
    m_target = &target;
    target.moveToThread(this);
    start();
}

void WorkerThread::RaisePriority() {
    // Real-time priorities need privileges on Linux; where they are refused the thread keeps its own.
    if (isRunning()) {
        setPriority(QThread::HighestPriority);
    }
}

bool WorkerThread::Wait(std::chrono::milliseconds timeout) {
    const bool ended = wait(QDeadlineTimer(static_cast<qint64>(timeout.count())));
    if (ended) {
        OXT_TSAN_ACQUIRE(this);
    }
    return ended;
}

void WorkerThread::run() {
    exec();
    if (m_target != nullptr) {
        m_target->OnThreadExit();
        // Hand the target back so its owner may destroy it after the thread is gone.
        if (QCoreApplication::instance() != nullptr) {
            m_target->moveToThread(QCoreApplication::instance()->thread());
        }
    }
    OXT_TSAN_RELEASE(this);  // whoever waits for this thread sees all it did
}

}  // namespace oxt
