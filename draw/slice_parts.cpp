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
// the unwrapped angle and as the renderer takes it.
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

SlicePart splitSlicePart(double start, double end, int32_t part) {
    const TurnAngles a = withinFirstTurn(start, end);
    Cut first;
    Cut second;
    cutsFrom(a.start, &first, &second);
    // The slice's own ends reach the renderer as it would bring them in.
    if (part == 0) return {a.start, first.angle, (a.start + first.unwrapped) * 0.5};
    if (part == 1) return {first.angle, second.angle, (first.unwrapped + second.unwrapped) * 0.5};
    return {second.angle, normalizeAngle(end), (second.unwrapped + a.end) * 0.5};
}

}  // namespace dorna
