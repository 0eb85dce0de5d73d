#pragma once

#include <cstdint>
#include <vector>

#include "platform/Message.h"
#include "platform/Messages.h"

namespace oxt {

// One device-link task on its way through the request queue: the task code and its payload (at
// least one byte; no task of this program reads it). It travels to the queue as the payload of a
// WM_SEND_DATA_NOTIFY message and is owned by the queue from then on; CCommThread only reads the
// head request while it runs it.
struct TaskRequest {
    int code = 0;
    std::vector<std::uint8_t> payload = std::vector<std::uint8_t>(1, 0);

    // The message that submits a task with this code to the request queue.
    static Message Submit(int code) { return Message::With(WM_SEND_DATA_NOTIFY, TaskRequest{code}); }
};

}  // namespace oxt
