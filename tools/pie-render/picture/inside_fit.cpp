#include "picture/inside_fit.h"

#include <algorithm>
#include <cmath>

#include "geometry/plane.h"

namespace pie_render {

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// Whether the inside label's box, grown by a margin, lies on its slice's
// face: inside the top face's ellipse (outside a doughnut's hole) and
// within the slice's angles, tried at points round its edge.
bool fitsFace(const PieFacts& pie, const SliceFacts& slice, const TextBeginFields& box, double hole) {
    constexpr double kMargin = 20;
    if (!slice.centre || !pie.hasRoom()) return false;
    const double lo = std::min(slice.start, slice.end), span = std::abs(slice.end - slice.start);
    const Rect b{box.left - kMargin, box.bottom - kMargin, box.right + kMargin, box.top + kMargin};
    constexpr int kSteps = 8;
    for (int k = 0; k < 4 * kSteps; ++k) {
        const double t = double(k % kSteps) / kSteps;
        const int edge = k / kSteps;
        const double x = edge == 0 ? b.left + (b.right - b.left) * t : edge == 1 ? b.right : edge == 2 ? b.right - (b.right - b.left) * t : b.left;
        const double y = edge == 0 ? b.bottom : edge == 1 ? b.bottom + (b.top - b.bottom) * t : edge == 2 ? b.top : b.top - (b.top - b.bottom) * t;
        const double dx = (x - slice.centre->x) / pie.rx, dy = (y - slice.centre->y) / pie.ry;
        const double e = dx * dx + dy * dy;
        if (e >= 1 || e <= hole * hole) return false;
        if (span < 2 * kPi - 1e-9 && std::fmod(std::fmod(std::atan2(dy, dx) - lo, 2 * kPi) + 2 * kPi, 2 * kPi) > span)
            return false;
    }
    return true;
}

// The inside label's box moved along its slice's middle radius to where it
// lies on the slice's face, tried from halfway out to the rim both ways
// (from the hole's edge in a doughnut); none when no place holds it.
std::optional<TextBeginFields> placeOnFace(const PieFacts& pie, const SliceFacts& slice, const TextBeginFields& box,
                                           double hole) {
    if (!slice.centre || !pie.hasRoom()) return std::nullopt;
    const double c = std::cos(slice.mid), s = std::sin(slice.mid);
    const double middleX = (double(box.left) + box.right) / 2, middleY = (double(box.top) + box.bottom) / 2;
    for (const double t : {0.5, 0.6, 0.4, 0.7, 0.3, 0.8, 0.2, 0.1, 0.0}) {
        const double r = hole + (1 - hole) * t;
        const auto dx = int32_t(std::lround(slice.centre->x + pie.rx * c * r - middleX));
        const auto dy = int32_t(std::lround(slice.centre->y + pie.ry * s * r - middleY));
        TextBeginFields moved = box;
        moved.left += dx, moved.right += dx, moved.bottom += dy, moved.top += dy;
        if (fitsFace(pie, slice, moved, hole)) return moved;
    }
    return std::nullopt;
}

}  // namespace pie_render
