#pragma once

// Qt's event queues and QThread::wait lock with futexes of their own, which ThreadSanitizer does not
// see. Where our code hands data from one thread to another through them, the hand-over is declared
// here: a release in the giving thread, an acquire in the taking one. Nothing without the sanitizer.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#define OXT_TSAN_RELEASE(address) __tsan_release(address)
#define OXT_TSAN_ACQUIRE(address) __tsan_acquire(address)
#else
#define OXT_TSAN_RELEASE(address) static_cast<void>(address)
#define OXT_TSAN_ACQUIRE(address) static_cast<void>(address)
#endif
