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

}  // namespace dorna

#endif
