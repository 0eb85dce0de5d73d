#pragma once

#include <QObject>
#include <functional>

#include "platform/Message.h"

namespace oxt {

// Receiver of numbered messages. Post() may be called from any thread; the message is handled by
// OnMessage() on the thread the target lives on (the stand-in for posting a window or thread message).
// Messages still queued when the target is destroyed are dropped with their payloads.
class MessageTarget : public QObject {
    Q_OBJECT
  public:
    explicit MessageTarget(QObject* parent = nullptr) : QObject(parent) {}
    ~MessageTarget() override;

    void Post(Message m);
    void Post(uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0) {
        Post(Message{msg, wParam, lParam, {}});
    }

    // Runs the call on the target's thread after every message posted before it has been handled: a
    // fence for whoever must know that a handler has returned. Safe from any thread.
    void PostCall(std::function<void()> call);

    // Delivers at once on the caller's thread (a sent, not posted, message).
    void Send(Message& m) { OnMessage(m); }

    // Called on the target's thread when the worker thread that hosts it ends.
    virtual void OnThreadExit() {}

  protected:
    virtual void OnMessage(Message& m) = 0;
    bool event(QEvent* e) override;
};

}  // namespace oxt
