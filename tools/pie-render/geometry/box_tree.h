// The one spatial index: boxes in a tree of nested bounds, built once, so
// that the boxes near a query box are found without comparing every pair.
// Each node holds the bounds of the boxes under it, and a query descends
// only where a node reaches the box; a leaf's few boxes are the candidates,
// which the caller tests exactly. Boxes may carry a group (a pie), so that
// a query can pass over one group's nodes whole. Building costs n log n;
// the tree keeps two numbers per box and one node per few boxes.
#ifndef PIE_RENDER_BOX_TREE_H
#define PIE_RENDER_BOX_TREE_H

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "geometry/plane.h"

namespace pie_render {

class BoxTree {
public:
    static constexpr int32_t kNoGroup = std::numeric_limits<int32_t>::min();

    BoxTree() = default;
    // `groups` is empty or holds one group per box.
    explicit BoxTree(const std::vector<Rect>& boxes, const std::vector<int32_t>& groups = {});
    // Boxes 0 .. count - 1 as boxOf(i) and groupOf(i) give them, so that
    // many boxes made from other things need not be held while it builds.
    template <typename BoxOf, typename GroupOf>
    BoxTree(std::size_t count, BoxOf&& boxOf, GroupOf&& groupOf) {
        // Boxes are numbered in 32 bits to keep the tree small.
        if (count >= std::numeric_limits<uint32_t>::max()) throw std::length_error("too many boxes to index");
        if (count == 0) return;
        items_.resize(count);
        std::vector<Centre> centres(count);
        for (uint32_t i = 0; i < uint32_t(count); ++i) {
            const Rect b = boxOf(i);
            items_[i] = i;
            centres[i] = {float(b.left + b.right), float(b.bottom + b.top)};
        }
        nodes_.reserve(count / 2 + 1);
        build(boxOf, groupOf, centres, 0, uint32_t(count));
    }

    // Calls f(i) for every box i that may share area with `r` (a superset
    // of those that do), each once, in no order; boxes of group `skip` may
    // be passed over.
    template <typename F>
    void near(const Rect& r, F&& f, int32_t skip = kNoGroup) const {
        visit([&](const Rect& b) { return intersects(b, r); }, f, skip);
    }
    // The same for boxes whose closed bounds may hold `p`.
    template <typename F>
    void holding(const Point& p, F&& f, int32_t skip = kNoGroup) const {
        visit([&](const Rect& b) { return b.left <= p.x && p.x <= b.right && b.bottom <= p.y && p.y <= b.top; }, f,
              skip);
    }
    // The candidates near `r`, in order.
    std::vector<std::size_t> near(const Rect& r) const;
    // As near(), until f(i) returns true.
    template <typename F>
    void nearUntil(const Rect& r, F&& f) const {
        bool done = false;
        visit([&](const Rect& b) { return !done && intersects(b, r); },
              [&](std::size_t i) { done = done || f(i); }, kNoGroup);
    }

private:
    struct Node {
        Rect bounds;
        uint32_t begin = 0, end = 0;  // its boxes are items_[begin, end)
        uint32_t after = 0;           // the node after its subtree; a leaf's is the next
        int32_t group = kMixed;       // the group of all its boxes, or kMixed
    };
    static constexpr int32_t kMixed = std::numeric_limits<int32_t>::min() + 1;
    static constexpr uint32_t kLeafBoxes = 8;

    // Where a box lies, only to halve the boxes by: its centre, doubled.
    struct Centre {
        float x, y;
    };

    template <typename BoxOf, typename GroupOf>
    void build(BoxOf& boxOf, GroupOf& groupOf, const std::vector<Centre>& centres, uint32_t begin, uint32_t end) {
        const uint32_t at = uint32_t(nodes_.size());
        nodes_.emplace_back();
        Node node{{}, begin, end, 0, kMixed};
        if (end - begin > kLeafBoxes) {
            // Halves by the boxes' centres along the wider spread of them;
            // a node's bounds are its halves'.
            float left = centres[items_[begin]].x, right = left, bottom = centres[items_[begin]].y, top = bottom;
            for (uint32_t k = begin; k < end; ++k) {
                const Centre& c = centres[items_[k]];
                left = std::min(left, c.x), right = std::max(right, c.x);
                bottom = std::min(bottom, c.y), top = std::max(top, c.y);
            }
            const bool alongX = right - left >= top - bottom;
            const uint32_t middle = begin + (end - begin) / 2;
            std::nth_element(items_.begin() + begin, items_.begin() + middle, items_.begin() + end,
                             [&](uint32_t a, uint32_t b) {
                                 return alongX ? centres[a].x < centres[b].x : centres[a].y < centres[b].y;
                             });
            build(boxOf, groupOf, centres, begin, middle);
            const uint32_t second = nodes_[at + 1].after;
            build(boxOf, groupOf, centres, middle, end);
            const Node &a = nodes_[at + 1], &b = nodes_[second];
            node.bounds = joined(a.bounds, b.bounds);
            node.group = a.group == b.group ? a.group : kMixed;
        } else {
            node.bounds = boxOf(items_[begin]);
            int32_t group = groupOf(items_[begin]);
            for (uint32_t k = begin; k < end; ++k) {
                node.bounds = joined(node.bounds, boxOf(items_[k]));
                if (groupOf(items_[k]) != group) group = kMixed;
            }
            node.group = group == kNoGroup ? kMixed : group;
        }
        node.after = uint32_t(nodes_.size());
        nodes_[at] = node;
    }

    template <typename Reaches, typename F>
    void visit(Reaches&& reaches, F&& f, int32_t skip) const {
        for (uint32_t i = 0; i < nodes_.size();) {
            const Node& node = nodes_[i];
            if ((skip != kNoGroup && node.group == skip) || !reaches(node.bounds)) {
                i = node.after;
                continue;
            }
            if (node.after == i + 1)
                for (uint32_t k = node.begin; k < node.end; ++k) f(std::size_t(items_[k]));
            ++i;
        }
    }

    std::vector<Node> nodes_;      // in preorder: a node's first child follows it
    std::vector<uint32_t> items_;  // box indices, each leaf's together
};

}  // namespace pie_render

#endif
