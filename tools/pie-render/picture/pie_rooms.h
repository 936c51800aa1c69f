// The room each pie's labels may use: the plot, less the pie's own title,
// and half the way to each pie of the grid beside, above or below it. The
// pies are found through a grid of their boxes, so that many pies cost
// near-linear time, not every pair.
#ifndef PIE_RENDER_PIE_ROOMS_H
#define PIE_RENDER_PIE_ROOMS_H

#include <utility>
#include <vector>

#include "picture/box_grid.h"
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
    Box roomOf(std::size_t index) const;
    // The same, its own title not taken out.
    Box cellOf(std::size_t index) const;
    // Every pie's box (its span and reach), by index.
    const BoxGrid& boxes() const { return drawn_; }

private:
    const std::vector<PieFacts>& pies_;
    Box plot_;
    BoxGrid drawn_;  // every pie's span and reach, by index; a pie not drawn has an empty box
};

}  // namespace pie_render

#endif
