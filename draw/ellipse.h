#ifndef DORNA_DRAW_ELLIPSE_H
#define DORNA_DRAW_ELLIPSE_H

#include "host/geometry.h"

namespace dorna {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kThreeHalfPi = 4.71238898038469;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;

// The point at the angle on the ellipse of radii rx and ry: each coordinate
// is the product plus 0.5, truncated toward zero; then the origin, when one
// is given, is added.
void pointOnEllipse(const PlotPoint* origin, double angle, double rx, double ry,
                    PlotPoint* out);

// The angle brought into [0, 2*pi).
double normalizeAngle(double a);

// How near a full turn a received sweep must come to be the whole circle: a
// pie of one slice ends at its start plus 2*pi, which the subtraction may miss
// by an ulp.
constexpr double kWholeTurnTolerance = 1e-9;

// How far below its start an end may lie and still be the start itself: what
// the rounding of a total leaves a closing slice of value 0 (a total a hair
// short of the sum puts its start past the turn), not a turn through 0. A
// total within one part in ten million of the sum stays inside; the sweep
// given up draws less than a unit on any radius below a million units.
constexpr double kNoSweepShortfall = 1e-6;

// Equal ends, or an end within the shortfall below the start: the slice has
// no sweep.
bool hasNoSweep(double start, double end);

// The counter-clockwise sweep from start to end as the renderers receive the
// pair: an end below the start passes through 0, unless the slice has no
// sweep.
double sweepOf(double start, double end);

// The one whole-turn rule of the flat and solid renderers, from the received
// angles alone.
bool isWholeTurn(double start, double end);

}  // namespace dorna

#endif
