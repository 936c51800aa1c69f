#include "picture/pie_rooms.h"

#include <algorithm>
#include <cmath>

namespace pie_render {

namespace {

constexpr double kTitleGap = 10;  // between a pie's title and its labels: a pixel

std::vector<Rect> drawnBoxes(const std::vector<PieFacts>& pies) {
    std::vector<Rect> boxes;
    boxes.reserve(pies.size());
    for (const PieFacts& pie : pies) {
        const auto [top, bottom] = pieSpan(pie);
        const auto [left, right] = pieReach(pie);
        boxes.push_back({left, bottom, right, top});
    }
    return boxes;
}

// The nearest of the pies that `accept` takes, found in the strip from
// `from` outward (`sign` +1 rightward or upward, -1 the other way) no
// farther than `limit`: the strip, `step` long at first, doubles until a
// pie is found or the limit is passed. `edge` is the found pie's near
// edge; `strip` makes the strip's box from its two ends along the search.
template <typename Accept, typename Edge, typename Strip>
double nearestEdge(const BoxTree& tree, const std::vector<Rect>& boxes, double from, double limit, double step,
                   int sign, Accept accept, Edge edge, Strip strip) {
    double best = limit;
    for (;; step *= 2) {
        const double to = from + sign * step;
        const double a = std::min(from, to), b = std::max(from, to);
        tree.near(strip(a, b), [&](std::size_t i) {
            if (!accept(i)) return;
            const double e = edge(boxes[i]);
            if (sign * (e - best) < 0) best = e;
        });
        if (sign * (best - to) <= 0 || sign * (to - limit) >= 0) return best;
    }
}

}  // namespace

double largestExplosion(const PieFacts& pie) {
    int32_t largest = 0;
    for (const SliceFacts& slice : pie.slices) largest = std::max(largest, slice.explosion);
    return 1 + largest / 100.0;
}

std::pair<double, double> pieSpan(const PieFacts& pie) {
    double top = pie.cy + pie.ry, bottom = pie.cy - pie.ry - pie.depth;
    if (pie.extent) top = std::max(top, double(pie.extent->top)), bottom = std::min(bottom, double(pie.extent->bottom));
    if (pie.title) {
        top = std::max(top, double(pie.title->box.top));
        bottom = std::min(bottom, double(pie.title->box.bottom));
    }
    return {top, bottom};
}

std::pair<double, double> pieReach(const PieFacts& pie) {
    const double grow = largestExplosion(pie);
    double left = pie.cx - pie.rx * grow, right = pie.cx + pie.rx * grow;
    if (pie.extent) left = std::min(left, double(pie.extent->left)), right = std::max(right, double(pie.extent->right));
    return {left, right};
}

PieRooms::PieRooms(const std::vector<PieFacts>& pies, const PlotRect& bounds)
    : pies_(pies),
      plot_(rectOf(bounds)),
      boxes_(drawnBoxes(pies)),
      tree_(boxes_) {}

Rect PieRooms::roomOf(std::size_t index) const {
    const PieFacts& pie = pies_[index];
    Rect room = cellOf(index);
    if (pie.title) {
        const TextBeginFields& title = pie.title->box;
        if (title.bottom >= pie.cy) room.top = std::min(room.top, double(title.bottom) - kTitleGap);
        else room.bottom = std::max(room.bottom, double(title.top) + kTitleGap);
    }
    return room;
}

Rect PieRooms::cellOf(std::size_t index) const {
    const PieFacts& pie = pies_[index];
    Rect room = plot_;
    // Plain names, not structured bindings: lambdas below take them.
    const std::pair<double, double> span = pieSpan(pie), reach = pieReach(pie);
    const double top = span.first, bottom = span.second, left = reach.first, right = reach.second;
    const auto other = [&](std::size_t i) { return i != index && pies_[i].drawn; };
    // In the same row: spans that overlap; in the same column: reaches.
    const auto sameRow = [&](std::size_t i) { return other(i) && boxes_[i].bottom < top && bottom < boxes_[i].top; };
    const auto sameColumn = [&](std::size_t i) { return other(i) && boxes_[i].left < right && left < boxes_[i].right; };
    // A neighbour matters only while half the way to it is inside the room.
    // Strips start a pie wide (high): a grid's neighbour is found in one.
    const double wide = std::max(1.0, right - left), high = std::max(1.0, top - bottom);
    const double rightmost = nearestEdge(
        tree_, boxes_, right, 2 * room.right - right, wide, +1, [&](std::size_t i) { return sameRow(i) && boxes_[i].left >= right; },
        [](const Rect& b) { return b.left; }, [&](double a, double b) { return Rect{a, bottom, b, top}; });
    const double leftmost = nearestEdge(
        tree_, boxes_, left, 2 * room.left - left, wide, -1, [&](std::size_t i) { return sameRow(i) && boxes_[i].right <= left; },
        [](const Rect& b) { return b.right; }, [&](double a, double b) { return Rect{a, bottom, b, top}; });
    const double lowest = nearestEdge(
        tree_, boxes_, bottom, 2 * room.bottom - bottom, high, -1,
        [&](std::size_t i) { return sameColumn(i) && boxes_[i].top <= bottom; }, [](const Rect& b) { return b.top; },
        [&](double a, double b) { return Rect{left, a, right, b}; });
    const double highest = nearestEdge(
        tree_, boxes_, top, 2 * room.top - top, high, +1, [&](std::size_t i) { return sameColumn(i) && boxes_[i].bottom >= top; },
        [](const Rect& b) { return b.bottom; }, [&](double a, double b) { return Rect{left, a, right, b}; });
    room.right = std::min(room.right, (rightmost + right) / 2);
    room.left = std::max(room.left, (leftmost + left) / 2);
    room.bottom = std::max(room.bottom, (lowest + bottom) / 2);
    room.top = std::min(room.top, (highest + top) / 2);
    return room;
}

}  // namespace pie_render
