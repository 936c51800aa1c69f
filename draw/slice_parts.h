#ifndef DORNA_DRAW_SLICE_PARTS_H
#define DORNA_DRAW_SLICE_PARTS_H

#include <cstdint>

#include "draw/solid_renderers.h"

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

// The mid angle of part 0, 1 or 2 (counter-clockwise from the slice's
// start), which keys it.
double splitSlicePartMid(double start, double end, int32_t part);

// The walls of a part, given which parts are drawn already. Its cut walls
// stand at its own ends; the cuts at pi/2 and 3*pi/2 are never seen. The
// two parts that meet at the near point share one front rim wall, drawn with
// the later of them; the two that meet at the far point share one back hole
// wall, drawn with the earlier: a front face goes over what was drawn before
// it, a back face under what comes after.
SolidPartWalls splitSlicePartWalls(double start, double end, int32_t part,
                                   const bool drawn[kSplitSliceParts]);

}  // namespace dorna

#endif
