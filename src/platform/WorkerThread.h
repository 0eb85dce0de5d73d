#pragma once

#include <QThread>
#include <chrono>
#include <string>

#include "platform/MessageTarget.h"

namespace oxt {

// A thread with its own event loop that hosts one MessageTarget: messages posted to the target run on
// this thread in order. The target is not owned; it must outlive the thread's run.
class WorkerThread final : public QThread {
  public:
    explicit WorkerThread(std::string name);
    ~WorkerThread() override;

    // Moves the target onto this thread and starts the loop.
    void Start(MessageTarget& target);
    // Ends the loop once the messages already being handled are done.
    void Quit() { quit(); }
    void RaisePriority();
    // True when the thread has ended within the time-out.
    bool Wait(std::chrono::milliseconds timeout);

  protected:
    void run() override;

  private:
    MessageTarget* m_target = nullptr;
};

}  // namespace oxt
