#include "picture/placed_labels.h"

#include <algorithm>

#include "picture/spread_label.h"

namespace pie_render::spread {

namespace {

// Whether the box comes within `margin` of what the pie draws: its top face
// and, in 3D, the side below it, every radius grown by the largest
// explosion.
bool nearPie(const PieFacts& pie, const Rect& box, double margin) {
    if (!pie.drawn || !pie.hasRoom()) return false;
    const double grow = largestExplosion(pie);
    const double rx = pie.rx * grow + margin, ry = pie.ry * grow + margin;
    const int steps = pie.depth > 0 ? 8 : 0;
    for (int k = 0; k <= steps; ++k) {
        const double cy = pie.cy - (steps ? pie.depth * double(k) / steps : 0);
        const double x = std::clamp(double(pie.cx), box.left, box.right) - pie.cx;
        const double y = std::clamp(cy, box.bottom, box.top) - cy;
        if ((x / rx) * (x / rx) + (y / ry) * (y / ry) < 1) return true;
    }
    return false;
}

}  // namespace

bool placedLabelsServe(std::size_t index, const std::vector<const KnownFrame*>& frames,
                       const std::vector<Rect>& everyLabel, const BoxTree& labelTree, const std::vector<PieFacts>& pies,
                       const PieRooms& rooms, const PlotRect& bounds) {
    constexpr std::size_t kMostCompared = 400;
    if (frames.size() > kMostCompared) return false;
    const Rect plot = rectOf(bounds);
    for (const KnownFrame* frame : frames) {
        const Rect box = rectOf(frame->box);
        if (box.left < plot.left || box.right > plot.right || box.bottom < plot.bottom || box.top > plot.top)
            return false;
        bool near = false;
        rooms.tree().near(grown(box, kClearance), [&](std::size_t other) {
            near = near || nearPie(pies[other], box, other == index ? -kClearance / 2 : kClearance);
        });
        if (near) return false;
        int overlaps = 0;
        labelTree.near(box, [&](std::size_t label) { overlaps += intersects(box, everyLabel[label]); });
        if (overlaps > 1) return false;  // itself, and another
    }
    return true;
}

}  // namespace pie_render::spread
