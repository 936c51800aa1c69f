#ifndef DORNA_DRAW_SLICE_PARTS_H
#define DORNA_DRAW_SLICE_PARTS_H

#include <cstdint>

namespace dorna {

// The far point of a pie (pi/2, its top) and the near point (3*pi/2, its
// bottom) as a slice's accumulated angles hold them. The tests are strict and
// taken on the angles brought into one turn, so a slice that reaches either
// point only one turn on still holds it.
bool holdsFarPoint(double start, double end);
bool holdsNearPoint(double start, double end);

// A slice that holds both points and is not the whole pie: larger than half
// its pie, it lies both behind and in front of its neighbours, so no place
// of it as a whole in the back-to-front order paints it right. Its body is
// drawn in three parts, split at the two points; each part holds neither and
// is sorted as a slice of its own.
bool isSplitSlice(double start, double end);

constexpr int32_t kSplitSliceParts = 3;

// One part, from and to as a renderer takes them (the cut angles exactly
// pi/2 and 3*pi/2, where neither cut wall is ever seen), and its mid angle,
// which keys it.
struct SlicePart {
    double from;
    double to;
    double mid;
};

// Part 0, 1 or 2 of a split slice, counter-clockwise from its start.
SlicePart splitSlicePart(double start, double end, int32_t part);

}  // namespace dorna

#endif
