// The one spatial index: what a query finds is what comparing every box finds.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "geometry/box_tree.h"

namespace {

// Among the tree's candidates for an area is every box sharing area with
// it, each once, as comparing every box would find, for boxes of mixed
// sizes, far and huge ones among them.
TEST(BoxTree, FindsEveryBoxSharingAreaOnce) {
    std::vector<pie_render::Rect> boxes;
    uint32_t seed = 12345;
    const auto next = [&](double range) {
        seed = seed * 1103515245u + 12345u;
        return double(seed >> 8) / double(1u << 24) * range;
    };
    for (int i = 0; i < 3000; ++i) {
        const double x = next(10000), y = next(8000), w = i % 100 == 0 ? next(9000) : next(120), h = next(90);
        boxes.push_back({x, y, x + w, y + h});
    }
    boxes.push_back({-1e12, -1e12, -1e12 + 5, -1e12 + 5});  // far off
    boxes.push_back({5, 5, 5, 5});                          // a point
    const pie_render::BoxTree grid(boxes);
    for (int q = 0; q < 400; ++q) {
        const double x = next(11000) - 500, y = next(9000) - 500, w = q % 50 == 0 ? 1e13 : next(400);
        const pie_render::Rect area{x, y, x + w, y + next(300)};
        std::vector<int> candidate(boxes.size(), 0);
        grid.near(area, [&](std::size_t i) { ++candidate[i]; });
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const auto& b = boxes[i];
            ASSERT_LE(candidate[i], 1) << "box " << i << " area " << q;
            if (intersects(b, area)) {
                ASSERT_EQ(candidate[i], 1) << "box " << i << " area " << q;
            }
        }
    }
}

// A group asked to be passed over is passed over where a whole subtree is
// of it; every box of another group is still a candidate.
TEST(BoxTree, PassesOverAGroupAskedAndKeepsTheOthers) {
    std::vector<pie_render::Rect> boxes;
    std::vector<int32_t> groups;
    for (int i = 0; i < 500; ++i) {
        const double x = (i % 50) * 10.0, y = (i / 50) * 10.0;
        boxes.push_back({x, y, x + 9, y + 9});
        groups.push_back(i < 250 ? 0 : 1);
    }
    const pie_render::BoxTree tree(boxes, groups);
    std::size_t ofZero = 0, ofOne = 0;
    tree.near({-1, -1, 1000, 1000}, [&](std::size_t i) { (groups[i] == 0 ? ofZero : ofOne) += 1; }, 0);
    EXPECT_LT(ofZero, 50u);
    EXPECT_EQ(ofOne, 250u);
}

}  // namespace
