#include "document/memory_headroom.h"

#include <malloc.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdint>

namespace pie_render {

namespace {

// No page is touched or committed: only the address space is counted.
bool haveAddressSpace(uint64_t bytes) noexcept {
    if (bytes == 0) return true;
    if (bytes > SIZE_MAX / 2) return false;
    void* room = mmap(nullptr, std::size_t(bytes), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return false;
    munmap(room, std::size_t(bytes));
    return true;
}

}  // namespace

bool haveHeadroom(uint64_t bytes) noexcept {
    if (haveAddressSpace(bytes)) return true;
#ifdef __GLIBC__
    // Memory an earlier chart freed stays mapped in malloc's arenas (a
    // batch's other threads' among them), where malloc finds it again.
    const std::size_t reusable = mallinfo2().fordblks;
    return reusable >= bytes || haveAddressSpace(bytes - reusable);
#else
    return false;
#endif
}

namespace {

std::atomic<void*> gReserve{nullptr};

void* mapReserve() noexcept {
    void* room = mmap(nullptr, std::size_t(kFailureReserve), PROT_NONE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return room == MAP_FAILED ? nullptr : room;
}

void releaseReserveAndFail() {
    if (void* reserve = gReserve.exchange(nullptr)) munmap(reserve, std::size_t(kFailureReserve));
    throw std::bad_alloc();
}

}  // namespace

void holdFailureReserve() noexcept {
    static const bool installed = [] {
        if (std::get_new_handler() != nullptr) return false;
        std::set_new_handler(releaseReserveAndFail);
        return true;
    }();
    if (!installed || gReserve.load() != nullptr) return;
    void* reserve = mapReserve();
    void* none = nullptr;
    if (reserve != nullptr && !gReserve.compare_exchange_strong(none, reserve))
        munmap(reserve, std::size_t(kFailureReserve));
}

std::string megabytes(uint64_t bytes) {
    return std::to_string((bytes + (uint64_t{1} << 20) - 1) >> 20) + " MiB";
}

void requireHeadroom(uint64_t bytes, const std::string& what) {
    if (haveHeadroom(bytes)) return;
    throw MemoryShortage("out of memory: about " + megabytes(bytes) + " needed (" + what + "), less is left");
}

}  // namespace pie_render
