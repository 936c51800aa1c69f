#include "picture/box_grid.h"

#include <cmath>

namespace pie_render {

BoxGrid::BoxGrid(std::vector<Box> boxes) : boxes_(std::move(boxes)) {
    if (boxes_.empty()) {
        starts_.assign(2, 0);
        return;
    }
    Box all = boxes_.front();
    double sizes = 0;
    for (const Box& b : boxes_) {
        all = {std::min(all.left, b.left), std::min(all.bottom, b.bottom), std::max(all.right, b.right),
               std::max(all.top, b.top)};
        sizes += std::max(b.right - b.left, b.top - b.bottom);
    }
    const double width = std::max(1.0, all.right - all.left), height = std::max(1.0, all.top - all.bottom);
    // Cells the boxes' mean size, grown until there are at most about
    // four cells a box.
    const double most = 4.0 * double(boxes_.size()) + 64;
    cell_ = std::max(1.0, sizes / double(boxes_.size()));
    if ((width / cell_ + 1) * (height / cell_ + 1) > most) cell_ = std::sqrt(width * height / most) + 1;
    while ((std::floor(width / cell_) + 1) * (std::floor(height / cell_) + 1) > most) cell_ *= 1.25;
    x0_ = all.left;
    y0_ = all.bottom;
    columns_ = int(width / cell_) + 1;
    rows_ = int(height / cell_) + 1;
    const std::size_t cells = std::size_t(columns_) * std::size_t(rows_);
    std::vector<uint32_t> counts(cells + 1, 0);
    auto cover = [&](const Box& b, auto&& visit) {
        for (int r = row(b.bottom); r <= row(b.top); ++r)
            for (int c = column(b.left); c <= column(b.right); ++c)
                visit(std::size_t(r) * std::size_t(columns_) + std::size_t(c));
    };
    for (const Box& b : boxes_) cover(b, [&](std::size_t cell) { ++counts[cell + 1]; });
    for (std::size_t cell = 0; cell < cells; ++cell) counts[cell + 1] += counts[cell];
    starts_ = counts;
    listed_.resize(counts[cells]);
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        cover(boxes_[i], [&](std::size_t cell) { listed_[counts[cell]++] = uint32_t(i); });
}

}  // namespace pie_render
