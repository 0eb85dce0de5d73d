/*
 * Carries numbered messages and closures over the Qt event queue to the thread that owns the
 * target. Each kind travels in its own registered event type, and event() hands it to OnMessage or
 * runs the closure. Both kinds share one queue, so a call posted after some messages runs after
 * those messages.
 */
#include "platform/MessageTarget.h"

#include <QCoreApplication>
#include <QEvent>

#include "platform/ThreadAnnotations.h"

namespace oxt {
namespace {

const QEvent::Type kMessageEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class MessageEvent final : public QEvent {
  public:
    explicit MessageEvent(Message m) : QEvent(kMessageEventType), message(std::move(m)) {}
    Message message;
};

const QEvent::Type kCallEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class CallEvent final : public QEvent {
  public:
    explicit CallEvent(std::function<void()> c) : QEvent(kCallEventType), call(std::move(c)) {}
    std::function<void()> call;
};

}  // namespace

MessageTarget::~MessageTarget() {
    // Queued events are deleted here, with their payloads, instead of being delivered to a
    // destroyed object.
    QCoreApplication::removePostedEvents(this, kMessageEventType);
    QCoreApplication::removePostedEvents(this, kCallEventType);
}

void MessageTarget::Post(Message m) {
    auto* event = new MessageEvent(std::move(m));
    OXT_TSAN_RELEASE(event);
    // Qt takes ownership of the event and deletes it after delivery.
    QCoreApplication::postEvent(this, event);
}

void MessageTarget::PostCall(std::function<void()> call) {
    auto* event = new CallEvent(std::move(call));
    OXT_TSAN_RELEASE(event);
    QCoreApplication::postEvent(this, event);
}

bool MessageTarget::event(QEvent* e) {
    OXT_TSAN_ACQUIRE(e);
    if (e->type() == kMessageEventType) {
        OnMessage(static_cast<MessageEvent*>(e)->message);
        return true;
    }
    if (e->type() == kCallEventType) {
        static_cast<CallEvent*>(e)->call();
        return true;
    }
    // Every other event goes to the QObject handling.
    return QObject::event(e);
}

}  // namespace oxt
