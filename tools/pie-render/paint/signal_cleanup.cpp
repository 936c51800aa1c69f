#include "paint/signal_cleanup.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace pie_render {

namespace {

const int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ, SIGPIPE};

// One slot per picture being written at once: a batch writes one per thread.
constexpr int kSlots = 512;
constexpr std::size_t kPathCapacity = 4096;

// No initialisers: zero-filled static storage, so no page is touched
// before a slot is used.
struct Slot {
    std::atomic<bool> taken;  // owned by a RegisteredTemporary
    std::atomic<bool> live;   // path holds a temporary to remove
    char path[kPathCapacity];
};
Slot gSlots[kSlots];

// A handler sets `gEnding` and then waits for `gCreating` to fall to zero;
// a creator counts itself in `gCreating` and then looks at `gEnding`. Both
// sequentially consistent, so either the creator sees the signal and makes
// nothing, or the handler waits until the new temporary is registered.
std::atomic<bool> gEnding;
std::atomic<int> gCreating;

// Async-signal-safe: atomics and unlink only. The wait is short: a creator
// holds the fatal signals, so it runs on another thread, and between its
// count and its registration it only calls mkstemp (no lock, no allocation
// the interrupted thread could be holding).
void removeAndEnd(int signal) {
    gEnding.store(true);
    while (gCreating.load() > 0) {
    }
    for (Slot& slot : gSlots)
        if (slot.live.load(std::memory_order_acquire)) unlink(slot.path);
    // The handler stays installed until now, so a repeat of the signal
    // landing on another thread meanwhile cleans up too rather than ending
    // the process mid-scan. The signal raised here is held until this
    // handler returns, then ends the process by the default action.
    struct sigaction ending {};
    ending.sa_handler = SIG_DFL;
    sigaction(signal, &ending, nullptr);
    raise(signal);
}

sigset_t fatalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kFatalSignals) sigaddset(&set, signal);
    return set;
}

int takeSlot() {
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (gSlots[i].taken.compare_exchange_strong(expected, true)) return i;
    }
    return -1;
}

}  // namespace

void removeTemporariesOnSignals() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_handler = removeAndEnd;
        action.sa_mask = fatalSet();
        for (int signal : kFatalSignals) {
            struct sigaction previous {};
            // A signal the caller chose to ignore (nohup, a pipe's reader
            // gone under `trap '' PIPE`) stays ignored.
            if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
                continue;
            sigaction(signal, &action, nullptr);
        }
    });
}

FatalSignalsHeld::FatalSignalsHeld() {
    static_assert(sizeof(sigset_t) <= sizeof(saved_), "signal mask fits");
    const sigset_t set = fatalSet();
    pthread_sigmask(SIG_BLOCK, &set, reinterpret_cast<sigset_t*>(saved_));
}

FatalSignalsHeld::~FatalSignalsHeld() {
    pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(saved_), nullptr);
}

RegisteredTemporary::RegisteredTemporary(char* pattern) {
    const std::size_t length = std::strlen(pattern);
    if (length >= kPathCapacity) {
        errno = ENAMETOOLONG;
        return;
    }
    slot_ = takeSlot();
    if (slot_ < 0) {
        errno = EMFILE;
        return;
    }
    const FatalSignalsHeld held;  // no handler on this thread while counted
    gCreating.fetch_add(1);
    if (gEnding.load()) {
        gCreating.fetch_sub(1);
        errno = EINTR;
        return;
    }
    fd_ = mkstemp(pattern);
    const int error = errno;
    if (fd_ >= 0) {
        std::memcpy(gSlots[slot_].path, pattern, length + 1);
        gSlots[slot_].live.store(true, std::memory_order_release);
    }
    gCreating.fetch_sub(1);
    errno = error;
}

void RegisteredTemporary::forget() {
    if (slot_ < 0) return;
    gSlots[slot_].live.store(false, std::memory_order_release);
    gSlots[slot_].taken.store(false, std::memory_order_release);
    slot_ = -1;
}

}  // namespace pie_render
