#pragma once

#include <functional>

#include "platform/MessageTarget.h"

namespace oxt {

// Stands between the device link and the main window: every notification of the link is handed to
// the window at once, in the order it came, and then shown to the observer, which so learns the
// link's verdict (and when a task has really ended) without a second reading of the texts.
class LinkRelay final : public MessageTarget {
  public:
    using Observer = std::function<void(const Message&)>;

    LinkRelay(MessageTarget& window, Observer observer) : m_window(window), m_observer(std::move(observer)) {}

  protected:
    void OnMessage(Message& m) override {
        m_window.Send(m);
        m_observer(m);
    }

  private:
    MessageTarget& m_window;
    Observer m_observer;
};

}  // namespace oxt
