// Memory blocks: allocMemory, allocArray and freeMemory.
#include <cstdlib>
#include <cstring>

#include "refhost/host_state.h"

namespace refhost {

// Bytes a caller must not rely on: an uncleared block is filled with them.
constexpr unsigned char kUnclearedByte = 0xCD;

void* HostState::makeBlock(uint32_t bytes, bool cleared, bool hostOwned) {
    // A zero-byte request still gets a distinct block, as a zero-element array must.
    const size_t size = bytes == 0 ? 1 : bytes;
    void* block = cleared ? std::calloc(size, 1) : std::malloc(size);
    if (block == nullptr) {
        noteMemoryShort();
        return nullptr;
    }
    if (!cleared) std::memset(block, kUnclearedByte, size);
    if (ledger.add(block, {ObjectType::block, bytes, hostOwned, false})) return block;
    noteMemoryShort();
    std::free(block);
    return nullptr;
}

// Null is ignored. Any other pointer must be a block in the ledger before its memory is touched.
void HostState::releaseBlock(void* block, const char* slot) {
    if (block == nullptr) return;
    const ObjectInfo* info = ledger.expect(block, ObjectType::block, slot);
    if (info == nullptr) return;
    // Copied before remove, which drops the entry that info describes.
    const uint32_t bytes = info->size;
    ledger.remove(block);
    retire(block, bytes);
}

// What released memory holds while it waits.
constexpr unsigned char kReleasedByte = 0xDD;

// Overwrites the object, then frees it or lets it wait, so that a late read finds the fill bytes.
// The object must come from malloc or calloc, since std::free ends it, and must have left the
// ledger already.
void HostState::retire(void* object, size_t bytes) {
    std::memset(object, kReleasedByte, bytes);
    if (releaseMode == Release::atOnce) {
        std::free(object);
        return;
    }
    quarantine.push_back(object);
    // Once the queue is longer than kQuarantineLength, each newcomer pushes out the object that
    // has waited longest.
    if (quarantine.size() <= kQuarantineLength) return;
    std::free(quarantine.front());
    quarantine.pop_front();
}

Release defaultRelease() {
    const char* mode = std::getenv("REFHOST_RELEASE");
    // Only the exact text "at-once" selects immediate release; an unset variable or any other
    // value means quarantine.
    return mode != nullptr && std::strcmp(mode, "at-once") == 0 ? Release::atOnce
                                                               : Release::quarantined;
}

void HostState::setRelease(Release mode) {
    releaseMode = mode;
    if (mode != Release::atOnce) return;
    // Waiting objects are freed now, because retire returns before it reaches the queue in this
    // mode.
    for (void* object : quarantine) std::free(object);
    quarantine.clear();
}

namespace {

void* DORNA_CALL allocMemory(RenderServices* self, uint32_t byteCount) {
    return guarded<void*>(nullptr, [&]() -> void* {
        HostState& state = HostState::ofServices(self);
        state.calls.logService([&] { return "allocMemory(bytes=" + integerText(byteCount) + ")"; });
        if (state.calls.shouldFail(Slot::allocMemory)) return nullptr;
        return state.makeBlock(byteCount, false);
    });
}

void* DORNA_CALL allocArray(RenderServices* self, uint32_t count, uint32_t elementSize) {
    return guarded<void*>(nullptr, [&]() -> void* {
        HostState& state = HostState::ofServices(self);
        state.calls.logService([&] {
            return "allocArray(count=" + integerText(count) + ", size=" + integerText(elementSize) +
                   ")";
        });
        if (state.calls.shouldFail(Slot::allocArray)) return nullptr;
        // Multiplied in 64 bits: 65536 elements of 65536 bytes give 4294967296, which is refused.
        // In 32 bits the product would wrap to 0 and yield a one-byte block.
        const uint64_t bytes = static_cast<uint64_t>(count) * elementSize;
        if (bytes > UINT32_MAX) return nullptr;  // the product does not fit the request
        return state.makeBlock(static_cast<uint32_t>(bytes), true);
    });
}

void DORNA_CALL freeMemory(RenderServices* self, void* block) {
    guardedVoid([&] {
        HostState& state = HostState::ofServices(self);
        state.calls.logService([&] {
            // Only the ledger is consulted for the log text; the block itself is not read, as it
            // may be unknown.
            const ObjectInfo* info = state.ledger.find(block);
            if (block == nullptr) return std::string("freeMemory(null)");
            if (info == nullptr || info->type != ObjectType::block) return std::string("freeMemory(?)");
            return "freeMemory(bytes=" + integerText(info->size) + ")";
        });
        state.releaseBlock(block, "freeMemory");
    });
}

}  // namespace

void installMemoryServices(RenderServices& table) {
    table.allocMemory = allocMemory;
    table.allocArray = allocArray;
    table.freeMemory = freeMemory;
}

}  // namespace refhost
