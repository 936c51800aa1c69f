#include "draw/ellipse.h"

#include <cmath>

#include "plugin/numeric.h"

namespace dorna {

namespace {

// Below this magnitude angles are brought in by repeated steps of 2*pi, so
// the results are those of the stepwise method to the last bit. It covers
// every first-slice angle an int32 of degrees can give (about 3.75e7
// radians); beyond it a remainder replaces the millions of steps, and for
// huge values (1e300 - 2*pi == 1e300) stepping would never end.
constexpr double kSteppingLimit = 4.0e7;

}  // namespace

void pointOnEllipse(const PlotPoint* origin, double angle, double rx, double ry,
                    PlotPoint* out) {
    int32_t x = roundHalfUp(std::cos(angle) * rx);
    int32_t y = roundHalfUp(std::sin(angle) * ry);
    if (origin != nullptr) {
        x = addInt32(origin->x, x);
        y = addInt32(origin->y, y);
    }
    out->x = x;
    out->y = y;
}

double normalizeAngle(double a) {
    // NaN and the infinities name no direction; the +x direction stands in.
    if (!std::isfinite(a)) return 0.0;
    if (std::fabs(a) >= kSteppingLimit) a = std::fmod(a, kTwoPi);
    while (a < 0.0) a += kTwoPi;
    // A tiny negative angle plus 2*pi rounds to 2*pi itself, which the
    // second loop brings to 0.
    while (a >= kTwoPi) a -= kTwoPi;
    return a;
}

}  // namespace dorna
