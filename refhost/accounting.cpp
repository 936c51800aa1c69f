// The ledger of objects made through the services: live counts and misuse.
#include "refhost/host_state.h"

#include <new>

namespace refhost {

const char* objectTypeName(ObjectType type) {
    switch (type) {
        case ObjectType::block: return "block";
        case ObjectType::record: return "record";
        case ObjectType::list: return "record list";
        case ObjectType::pointList: return "point list";
        case ObjectType::plot: return "plot object";
    }
    return "object";
}

void Ledger::count(const ObjectInfo& info, int64_t delta) {
    if (info.hostOwned) return;
    switch (info.type) {
        case ObjectType::block: counts_.blocks += delta; break;
        case ObjectType::record: counts_.records += delta; break;
        case ObjectType::list: counts_.lists += delta; break;
        case ObjectType::pointList: counts_.pointLists += delta; break;
        case ObjectType::plot: counts_.plots += delta; break;
    }
}

namespace {

// Addresses share their low bits (alignment) and often their high ones:
// mixed, every bit of the address moves the slot.
uint32_t mixedAddress(const void* object) {
    uint64_t bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
    bits ^= bits >> 33;
    bits *= 0xff51afd7ed558ccdULL;
    bits ^= bits >> 33;
    return static_cast<uint32_t>(bits);
}

constexpr std::size_t kFirstCapacity = 64;

}  // namespace

// The mixed address scaled onto the table, without a division.
std::size_t Ledger::homeOf(const void* object) const {
    return static_cast<std::size_t>((uint64_t{mixedAddress(object)} * entries_.size()) >> 32);
}

void Ledger::prefetch(const void* object) const {
    if (object != nullptr && !entries_.empty()) prefetchMemory(&entries_[homeOf(object)]);
}

Ledger::Entry& Ledger::slotOf(const void* object) {
    const std::size_t capacity = entries_.size();
    std::size_t at = homeOf(object);
    while (entries_[at].object != nullptr && entries_[at].object != object)
        at = at + 1 == capacity ? 0 : at + 1;
    return entries_[at];
}

// Half again as large when three quarters full: probes stay short, and
// the table at most twice its entries.
void Ledger::grow() {
    const std::size_t capacity = entries_.empty() ? kFirstCapacity : entries_.size() + entries_.size() / 2;
    std::vector<Entry> old(capacity);
    old.swap(entries_);
    for (const Entry& entry : old)
        if (entry.object != nullptr) slotOf(entry.object) = entry;
}

bool Ledger::add(const void* object, ObjectInfo info) noexcept {
    if (object == nullptr) return false;
    if (4 * (used_ + 1) > 3 * entries_.size()) {
        // Memory short for a larger table: the entries go on filling this
        // one, probed longer, and only a full table refuses the object.
        try {
            grow();
        } catch (const std::bad_alloc&) {
            if (used_ + 2 > entries_.size()) return false;
        }
    }
    Entry& entry = slotOf(object);
    if (entry.object == nullptr) ++used_;
    entry.object = object;  // a released address may be made again
    entry.info = info;
    entry.info.released = false;
    count(info, +1);
    return true;
}

ObjectInfo* Ledger::find(const void* object) {
    if (object == nullptr || entries_.empty()) return nullptr;
    Entry& entry = slotOf(object);
    return entry.object == nullptr || entry.info.released ? nullptr : &entry.info;
}

ObjectInfo* Ledger::expect(const void* object, ObjectType type, const char* slot) {
    Entry* entry = object == nullptr || entries_.empty() ? nullptr : &slotOf(object);
    if (entry != nullptr && entry->object == nullptr) entry = nullptr;
    if (entry != nullptr && !entry->info.released && entry->info.type == type) return &entry->info;
    // Texts only for misuse: this runs on every service call.
    const std::string what = objectTypeName(type);
    if (entry != nullptr && !entry->info.released) {
        violation(std::string(slot) + ": a " + objectTypeName(entry->info.type) + " given as a " +
                  what);
        return nullptr;
    }
    if (entry != nullptr && entry->info.type == type) {
        violation(std::string(slot) + ": " + what + " already freed");
        return nullptr;
    }
    violation(std::string(slot) + ": foreign pointer given as a " + what);
    return nullptr;
}

void Ledger::remove(const void* object) {
    ObjectInfo* info = find(object);
    if (info == nullptr) return;
    count(*info, -1);
    info->released = true;
}


}  // namespace refhost
