/*
 * Keeps returned blocks under their rounded size, so the caller must give back the same byte count
 * it asked for. A wrong count would overwrite the wrong length and file the block for requests it
 * cannot serve.
 */
#include "heap.h"

#include <cstdlib>
#include <cstring>

#if defined(__has_feature)
#  if __has_feature(address_sanitizer)
#    define HOSTILE_ASAN 1
#  endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#  define HOSTILE_ASAN 1
#endif
#ifdef HOSTILE_ASAN
#  include <sanitizer/asan_interface.h>
#  define HOSTILE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#  define HOSTILE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#  define HOSTILE_POISON(p, n) ((void)(p), (void)(n))
#  define HOSTILE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace hostile {

namespace {

constexpr unsigned char kFreshByte = 0xA5;
constexpr unsigned char kReleasedByte = 0xDB;
// Blocks of one size waiting for reuse; beyond this the oldest is freed.
constexpr size_t kPoolDepth = 64;

// Both take and give go through this, so a request for 0 bytes is filled, poisoned and pooled as
// size 1.
size_t atLeastOne(size_t bytes) { return bytes == 0 ? 1 : bytes; }

}  // namespace

Heap::~Heap() {
    for (auto& entry : pool_) {
        for (void* block : entry.second) {
            HOSTILE_UNPOISON(block, entry.first);
            std::free(block);
        }
    }
}

void* Heap::take(size_t bytes) {
    const size_t size = atLeastOne(bytes);
    if (mode_ == Memory::reuseAtOnce) {
        auto found = pool_.find(size);
        if (found != pool_.end() && !found->second.empty()) {
            // The back is the block released last. It is not refilled, so its new owner finds 0xDB
            // bytes where a new block would have 0xA5.
            void* block = found->second.back();
            found->second.pop_back();
            HOSTILE_UNPOISON(block, size);
            return block;
        }
    }
    void* block = std::malloc(size);
    if (block != nullptr) std::memset(block, kFreshByte, size);
    return block;
}

void Heap::give(void* block, size_t bytes) {
    if (block == nullptr) return;
    const size_t size = atLeastOne(bytes);
    // This write has to come before the poisoning below, or AddressSanitizer would report it.
    std::memset(block, kReleasedByte, size);
    if (mode_ == Memory::freeAtOnce) {
        std::free(block);
        return;
    }
    std::vector<void*>& waiting = pool_[size];
    if (waiting.size() >= kPoolDepth) {
        HOSTILE_UNPOISON(waiting.front(), size);
        std::free(waiting.front());
        waiting.erase(waiting.begin());
    }
    HOSTILE_POISON(block, size);
    waiting.push_back(block);
}

}  // namespace hostile
