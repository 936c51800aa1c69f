#include "draw/slice_parts.h"

#include "draw/ellipse.h"

namespace dorna {

namespace {

// The start brought into [0, 2*pi) and the end moved by the same turns. A
// start below 4*pi (any slice of a pie whose values do not overrun the
// total) moves by one exact 2*pi or not at all, so the comparisons stay those
// of the accumulated angles. The closing slice of an overrun pie ends below
// its start: it keeps the sweep it is drawn with.
struct TurnAngles {
    double start;
    double end;
};

TurnAngles withinFirstTurn(double start, double end) {
    const double s = normalizeAngle(start);
    if (end < start) return {s, s + sweepOf(start, end)};
    return {s, end - (start - s)};
}

// A sweep of less than a whole turn from a start in [0, 2*pi) can hold the
// point itself or the point one turn on, never both.
bool holds(const TurnAngles& a, double point) {
    return (a.start < point && a.end > point) ||
           (a.start < point + kTwoPi && a.end > point + kTwoPi);
}

// The cut angles in counter-clockwise order from a start in [0, 2*pi), as
// the unwrapped angle (for the mid angles) and as the renderer takes it:
// exactly pi/2 or 3*pi/2.
struct Cut {
    double unwrapped;
    double angle;
};

void cutsFrom(double s, Cut* first, Cut* second) {
    if (s < kHalfPi) {
        *first = {kHalfPi, kHalfPi};
        *second = {kThreeHalfPi, kThreeHalfPi};
    } else if (s < kThreeHalfPi) {
        *first = {kThreeHalfPi, kThreeHalfPi};
        *second = {kHalfPi + kTwoPi, kHalfPi};
    } else {
        *first = {kHalfPi + kTwoPi, kHalfPi};
        *second = {kThreeHalfPi + kTwoPi, kThreeHalfPi};
    }
}

}  // namespace

bool holdsFarPoint(double start, double end) { return holds(withinFirstTurn(start, end), kHalfPi); }

bool holdsNearPoint(double start, double end) {
    return holds(withinFirstTurn(start, end), kThreeHalfPi);
}

bool isSplitSlice(double start, double end) {
    return !isWholeTurn(start, end) && holdsFarPoint(start, end) && holdsNearPoint(start, end);
}

double splitSlicePartMid(double start, double end, int32_t part) {
    const TurnAngles a = withinFirstTurn(start, end);
    Cut first;
    Cut second;
    cutsFrom(a.start, &first, &second);
    if (part == 0) return (a.start + first.unwrapped) * 0.5;
    if (part == 1) return (first.unwrapped + second.unwrapped) * 0.5;
    return (second.unwrapped + a.end) * 0.5;
}

SolidPartWalls splitSlicePartWalls(double start, double end, int32_t part,
                                   const bool drawn[kSplitSliceParts]) {
    Cut first;
    Cut second;
    cutsFrom(withinFirstTurn(start, end).start, &first, &second);
    // The slice's own ends reach the renderer as it would bring them in.
    const double bounds[kSplitSliceParts + 1] = {normalizeAngle(start), first.angle, second.angle,
                                                 normalizeAngle(end)};
    SolidPartWalls walls{bounds[part], bounds[part + 1], true, bounds[part], bounds[part + 1],
                         true,         bounds[part],     bounds[part + 1]};
    // Parts n and n + 1 meet at the near point, n' and n' + 1 at the far one.
    const int32_t nearPair = first.angle == kThreeHalfPi ? 0 : 1;
    const int32_t farPair = 1 - nearPair;
    if (part == nearPair || part == nearPair + 1) {
        walls.rim = drawn[part == nearPair ? nearPair + 1 : nearPair];
        walls.rimFrom = bounds[nearPair];
        walls.rimTo = bounds[nearPair + 2];
    }
    if (part == farPair || part == farPair + 1) {
        walls.hole = !drawn[part == farPair ? farPair + 1 : farPair];
        walls.holeFrom = bounds[farPair];
        walls.holeTo = bounds[farPair + 2];
    }
    return walls;
}

}  // namespace dorna
