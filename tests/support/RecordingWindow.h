#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/MessageTarget.h"
#include "platform/Messages.h"

namespace oxt::test {

// Stands in for the main window as the receiver of the device link's notifications: records every
// message it gets, in order, on the thread it lives on (the test's). Header-only.
class RecordingWindow : public MessageTarget {
  public:
    struct Note {
        uint32_t msg = 0;
        uintptr_t wParam = 0;
        intptr_t lParam = 0;
        std::string boxText;  // for WM_SHOW_MESSAGE_BOX_NOTIFY
        bool operator==(const Note&) const = default;
    };

    std::vector<Note> notes;
    // Called after a message was recorded (the stand-in's own handling, e.g. the receive path).
    std::function<void(Message&)> onMessage;

    bool Has(uint32_t msg) const {
        return std::any_of(notes.begin(), notes.end(), [&](const Note& n) { return n.msg == msg; });
    }
    bool Has(uint32_t msg, uintptr_t wParam) const {
        return std::any_of(notes.begin(), notes.end(),
                           [&](const Note& n) { return n.msg == msg && n.wParam == wParam; });
    }
    // The notifications of the given messages, in order (watchdog and link-timer traffic left out
    // unless asked for).
    std::vector<Note> Of(std::initializer_list<uint32_t> msgs) const {
        std::vector<Note> out;
        for (const Note& n : notes) {
            if (std::find(msgs.begin(), msgs.end(), n.msg) != msgs.end()) {
                out.push_back(n);
            }
        }
        return out;
    }
    // The task's result notifications: everything but watchdog, link-timer and progress traffic.
    std::vector<Note> Results() const {
        std::vector<Note> out;
        for (const Note& n : notes) {
            if (n.msg != WM_TASK_BEGIN_NOTIFY && n.msg != WM_TASK_END_NOTIFY &&
                n.msg != WM_STOP_LINK_TIMER_NOTIFY && n.msg != WM_START_LINK_TIMER_NOTIFY &&
                n.msg != WM_READ_PARA_PROGRESS_NOTIFY && n.msg != WM_WRITE_PARA_PROGRESS_NOTIFY &&
                n.msg != WM_COMMNOTIFY && n.msg != WM_RECV_LINE_NOTIFY) {
                out.push_back(n);
            }
        }
        return out;
    }

  protected:
    void OnMessage(Message& m) override {
        Note n{m.msg, m.wParam, m.lParam, {}};
        if (const auto* box = m.Get<MessageBoxRequest>()) {
            n.boxText = box->text;
        }
        if (m.msg != WM_COMMNOTIFY) {
            notes.push_back(n);
        }
        if (onMessage) {
            onMessage(m);
        }
    }
};

}  // namespace oxt::test
