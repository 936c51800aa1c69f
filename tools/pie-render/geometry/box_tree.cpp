#include "geometry/box_tree.h"

namespace pie_render {

BoxTree::BoxTree(const std::vector<Rect>& boxes, const std::vector<int32_t>& groups)
    : BoxTree(
          boxes.size(), [&](std::size_t i) { return boxes[i]; },
          [&](std::size_t i) { return groups.empty() ? kNoGroup : groups[i]; }) {}

std::vector<std::size_t> BoxTree::near(const Rect& r) const {
    std::vector<std::size_t> found;
    near(r, [&](std::size_t i) { found.push_back(i); });
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace pie_render
