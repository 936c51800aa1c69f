// The ledger of objects made through the services: live counts and misuse.
#include "refhost/host_state.h"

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

void Ledger::add(const void* object, ObjectInfo info) {
    freed_.erase(object);  // the address was reused
    live_[object] = info;
    count(info, +1);
}

ObjectInfo* Ledger::find(const void* object) {
    auto it = live_.find(object);
    return it == live_.end() ? nullptr : &it->second;
}

ObjectInfo* Ledger::expect(const void* object, ObjectType type, const char* slot) {
    auto it = live_.find(object);
    if (it != live_.end() && it->second.type == type) return &it->second;
    // Texts only for misuse: this runs on every service call.
    const std::string what = objectTypeName(type);
    if (it != live_.end()) {
        violation(std::string(slot) + ": a " + objectTypeName(it->second.type) + " given as a " +
                  what);
        return nullptr;
    }
    auto gone = freed_.find(object);
    if (gone != freed_.end() && gone->second == type) {
        violation(std::string(slot) + ": " + what + " already freed");
        return nullptr;
    }
    violation(std::string(slot) + ": foreign pointer given as a " + what);
    return nullptr;
}

void Ledger::remove(const void* object) {
    auto it = live_.find(object);
    if (it == live_.end()) return;
    count(it->second, -1);
    freed_[object] = it->second.type;
    live_.erase(it);
}

std::vector<std::pair<const void*, ObjectInfo>> Ledger::liveObjects() const {
    return {live_.begin(), live_.end()};
}

}  // namespace refhost
