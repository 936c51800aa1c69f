// Rectangles found by where they lie: a uniform grid of cells over them,
// each rectangle listed in every cell it covers, so that what lies near a
// place costs the cells there, not every rectangle.
#ifndef PIE_RENDER_BOX_GRID_H
#define PIE_RENDER_BOX_GRID_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pie_render {

struct Box {
    double left, bottom, right, top;
};

class BoxGrid {
public:
    // Cells about the size of the boxes, never many more than the boxes.
    explicit BoxGrid(std::vector<Box> boxes);

    const Box& box(std::size_t index) const { return boxes_[index]; }
    std::size_t size() const { return boxes_.size(); }
    double cellSize() const { return cell_; }

    // Calls `each(index)` once for every box that meets `area` (edges
    // touching count).
    template <typename Each>
    void forEachIn(const Box& area, Each&& each) const {
        if (boxes_.empty() || area.left > area.right || area.bottom > area.top) return;
        const int c0 = column(area.left), c1 = column(area.right), r0 = row(area.bottom), r1 = row(area.top);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const std::size_t cell = std::size_t(r) * std::size_t(columns_) + std::size_t(c);
                for (uint32_t k = starts_[cell]; k < starts_[cell + 1]; ++k) {
                    const uint32_t index = listed_[k];
                    const Box& b = boxes_[index];
                    if (b.left > area.right || b.right < area.left || b.bottom > area.top || b.top < area.bottom)
                        continue;
                    // Once: in the cell of the lower left corner the box and the area share.
                    if (column(std::max(b.left, area.left)) != c || row(std::max(b.bottom, area.bottom)) != r) continue;
                    each(std::size_t(index));
                }
            }
    }

private:
    // Clamped as doubles first: a place far off the grid never overflows.
    int column(double x) const { return int(std::clamp((x - x0_) / cell_, 0.0, double(columns_ - 1))); }
    int row(double y) const { return int(std::clamp((y - y0_) / cell_, 0.0, double(rows_ - 1))); }

    std::vector<Box> boxes_;
    double x0_ = 0, y0_ = 0, cell_ = 1;
    int columns_ = 1, rows_ = 1;
    std::vector<uint32_t> starts_;  // each cell's first entry in listed_, and one past the last cell
    std::vector<uint32_t> listed_;  // box indices, cell by cell
};

}  // namespace pie_render

#endif
