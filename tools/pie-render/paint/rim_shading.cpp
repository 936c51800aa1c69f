#include "paint/rim_shading.h"

#include <algorithm>
#include <cmath>

namespace pie_render {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kStops = 25;
// The light comes from the front, a little to the left: the wall at the
// angle (radians, counter-clockwise from +x, in the top view) facing it
// is the lightest.
constexpr double kLightAngle = 1.35 * kPi;
constexpr double kLightest = 0.3;  // mixed with white where the wall faces the light
constexpr double kDarkest = 0.45;  // mixed with black at the sides

refhost::Rgba shade(const refhost::Rgba& colour, double facing) {
    // facing: 1 toward the light, -1 away; lighter above 0.5, darker below.
    const double mix = facing > 0.5 ? kLightest * (facing - 0.5) / 0.5 : -kDarkest * (0.5 - facing) / 1.5;
    const double toward = mix > 0 ? 255 : 0;
    const auto channel = [&](uint8_t c) {
        return static_cast<uint8_t>(std::lround(c + std::fabs(mix) * (toward - c)));
    };
    return {channel(colour.r), channel(colour.g), channel(colour.b), colour.a};
}

}  // namespace

ShapePaint shadedRim(const ShapePaint& flat, const RimWall& wall) {
    if (flat.kind != ShapePaint::Kind::solid || !(wall.radiusX > 0)) return flat;
    ShapePaint paint = flat;
    paint.kind = ShapePaint::Kind::linear;
    paint.x1 = wall.centreX - wall.radiusX;
    paint.x2 = wall.centreX + wall.radiusX;
    paint.y1 = paint.y2 = 0;
    paint.stops.clear();
    for (int k = 0; k < kStops; ++k) {
        const double offset = double(k) / (kStops - 1);
        // The front half of the rim: x = cos(angle), angle from pi to 2 pi.
        const double angle = 2 * kPi - std::acos(std::clamp(2 * offset - 1, -1.0, 1.0));
        paint.stops.push_back({offset, shade(flat.colour, std::cos(angle - kLightAngle))});
    }
    return paint;
}

}  // namespace pie_render
