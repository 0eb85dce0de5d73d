#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace oxt {

// Base of whatever travels with a message; owned by the message and freed with it, so a dropped
// message never leaks its payload.
struct Payload {
    virtual ~Payload() = default;
};

template <class T>
struct PayloadOf final : Payload {
    explicit PayloadOf(T v) : value(std::move(v)) {}
    T value;
};

// A numbered message (msg, wParam, lParam) with an optional owned payload.
struct Message {
    uint32_t msg = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    std::unique_ptr<Payload> payload;

    template <class T>
    static Message With(uint32_t msg, T value, uintptr_t wParam = 0, intptr_t lParam = 0) {
        Message m{msg, wParam, lParam, std::make_unique<PayloadOf<T>>(std::move(value))};
        return m;
    }

    // The payload as T, or null when there is none or it has another type.
    template <class T>
    T* Get() const {
        auto* p = dynamic_cast<PayloadOf<T>*>(payload.get());
        return p ? &p->value : nullptr;
    }
};

// What a worker asks the UI thread to show (WM_SHOW_MESSAGE_BOX_NOTIFY).
struct MessageBoxRequest {
    std::string text;
    std::string title;
    int type = 0;
};

}  // namespace oxt
