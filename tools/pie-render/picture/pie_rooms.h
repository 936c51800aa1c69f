// The room each pie's labels may use: the plot, less the pie's own title,
// and half the way to each pie of the grid beside, above or below it. The
// pies are found through a tree of their boxes, so that many pies cost
// near-linear time, not every pair.
#ifndef PIE_RENDER_PIE_ROOMS_H
#define PIE_RENDER_PIE_ROOMS_H

#include <utility>
#include <vector>

#include "geometry/box_tree.h"
#include "geometry/plane.h"
#include "session/host_knowledge.h"

namespace pie_render {

// 1 + the pie's largest slice explosion, as a factor of its radius.
double largestExplosion(const PieFacts& pie);
// The top and bottom of what a pie draws: its shapes and its title.
std::pair<double, double> pieSpan(const PieFacts& pie);
// The left and right of what a pie draws, its largest explosion included.
std::pair<double, double> pieReach(const PieFacts& pie);

class PieRooms {
public:
    PieRooms(const std::vector<PieFacts>& pies, const PlotRect& bounds);
    // The room of `pies[index]`.
    Rect roomOf(std::size_t index) const;
    // The same, its own title not taken out.
    Rect cellOf(std::size_t index) const;
    // Every pie's box (its span and reach), by index, and their tree.
    const Rect& boxOf(std::size_t index) const { return boxes_[index]; }
    const BoxTree& tree() const { return tree_; }

private:
    const std::vector<PieFacts>& pies_;
    Rect plot_;
    std::vector<Rect> boxes_;  // every pie's span and reach, by index
    BoxTree tree_;
};

}  // namespace pie_render

#endif
