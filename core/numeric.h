// Defined arithmetic for geometry that may come from hostile descriptions:
// every double-to-int conversion and every int sum of coordinates goes here.
#ifndef DORNA_CORE_NUMERIC_H
#define DORNA_CORE_NUMERIC_H

#include <cstdint>

namespace dorna {

// Truncation toward zero for values in range; NaN gives 0 and values beyond
// the int32 range give the nearest limit.
inline int32_t toInt32(double v) noexcept {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// The plug-in's rounding: add 0.5, then truncate.
inline int32_t roundHalfUp(double v) noexcept { return toInt32(v + 0.5); }

inline int32_t clampToInt32(int64_t v) noexcept {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Saturating sums and differences of coordinates.
inline int32_t addInt32(int32_t a, int32_t b) noexcept {
    return clampToInt32(static_cast<int64_t>(a) + b);
}
inline int32_t subInt32(int32_t a, int32_t b) noexcept {
    return clampToInt32(static_cast<int64_t>(a) - b);
}

// Size in bytes of count elements, or false when it is negative or does not
// fit the 32-bit size argument of the host's services.
inline bool byteCount(int64_t count, uint32_t elementSize, uint32_t* out) noexcept {
    if (count < 0) return false;
    const uint64_t bytes = static_cast<uint64_t>(count) * elementSize;
    if (bytes > UINT32_MAX) return false;
    *out = static_cast<uint32_t>(bytes);
    return true;
}

}  // namespace dorna

#endif
