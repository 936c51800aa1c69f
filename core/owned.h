// Scoped ownership of what the plug-in obtains from the host's services.
// A guard releases its object when it goes out of scope unless the object
// was handed on (release()); guards declared later are released first, so a
// function's failure table reads as its order of declarations.
#ifndef DORNA_CORE_OWNED_H
#define DORNA_CORE_OWNED_H

#include "core/services.h"

namespace dorna {

template <typename Policy>
class Owned {
public:
    using Value = typename Policy::Value;

    Owned(RenderServices* services, Value value) noexcept
        : services_(services), value_(value) {}
    ~Owned() {
        if (held_ && Policy::needsRelease(value_)) Policy::release(services_, &value_);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    Value get() const noexcept { return value_; }
    Value* address() noexcept { return &value_; }
    Value operator->() const noexcept { return value_; }
    explicit operator bool() const noexcept { return value_ != nullptr; }

    // Hands the object on: the guard no longer releases it.
    Value release() noexcept {
        held_ = false;
        return value_;
    }

private:
    RenderServices* services_;
    Value value_;
    bool held_ = true;
};

struct RecordPolicy {
    using Value = DisplayRecord*;
    static bool needsRelease(Value v) { return v != nullptr; }
    static void release(RenderServices* s, Value* v) { s->freeRecord(s, *v); }
};

// A list is released even while its handle is still null: the services accept
// a null handle, and the release calls stay the same whatever was built.
struct ListPolicy {
    using Value = RecordList;
    static bool needsRelease(Value) { return true; }
    static void release(RenderServices* s, Value* v) { s->freeRecordList(s, v); }
};

struct PointListPolicy {
    using Value = PointList*;
    static bool needsRelease(Value v) { return v != nullptr; }
    static void release(RenderServices* s, Value* v) { s->freePointList(s, *v); }
};

struct BlockPolicy {
    using Value = void*;
    static bool needsRelease(Value v) { return v != nullptr; }
    static void release(RenderServices* s, Value* v) { s->freeMemory(s, *v); }
};

using OwnedRecord = Owned<RecordPolicy>;
using OwnedList = Owned<ListPolicy>;
using OwnedPointList = Owned<PointListPolicy>;
using OwnedBlock = Owned<BlockPolicy>;

}  // namespace dorna

#endif
