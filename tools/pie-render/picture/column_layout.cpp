#include "picture/column_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "picture/label_column.h"
#include "picture/label_text.h"
#include "picture/pie_rooms.h"

namespace pie_render::spread {

namespace {

constexpr std::size_t kMostRefitted = 2000;  // labels of a side laid out again in a smaller font, at most
constexpr std::size_t kMostInSizeOrder = 60;  // labels of a pie left out strictly smallest first, at most
constexpr double kLeastInSizeOrder = 0.75;  // ... when that keeps at least this part of the labels passing over keeps

// The side's labels, top first, with the band each label's middle must keep
// so that its line leaves the rim radially and runs level into it.
std::vector<ColumnEntry> entriesOf(const std::vector<Label>& labels) {
    std::vector<ColumnEntry> entries;
    entries.reserve(labels.size());
    for (const Label& label : labels) {
        ColumnEntry e;
        e.height = label.height;
        if (label.crossed) {
            e.lowest = label.bandLow;
            e.highest = label.bandHigh;
            e.wish = label.wish;
            entries.push_back(e);
            continue;
        }
        // Radially out to its level, or beyond the radial part's reach
        // slanted on away from the pie's middle level: anywhere up (down)
        // the column. A line steeper than its own radius stays above
        // (below) every radius nearer the middle level, so none cross.
        const double far = label.py + label.uy * label.reach;
        e.lowest = std::min(label.py, far) - kBandSlack;
        e.highest = std::max(label.py, far) + kBandSlack;
        if (label.uy > 1e-9) e.highest = label.levelLimit;
        else if (label.uy < -1e-9) e.lowest = label.levelLimit;
        e.wish = label.py + label.uy * std::min(kRadialStub, label.reach);
        entries.push_back(e);
    }
    return entries;
}

double heightOf(const std::vector<Label>& side) {
    double height = 0;
    for (const Label& label : side) height += label.height + kGap;
    return height;
}

bool fits(const PieLabels& labels, std::vector<Label>& side) {
    std::vector<ColumnEntry> entries = entriesOf(side);
    return stackColumn(entries, labels.column.bottom, labels.column.top, kGap).empty();
}

bool fitsBoth(const PieLabels& labels, std::vector<Label> (&sides)[2]) {
    const double room = labels.column.top - labels.column.bottom;
    return heightOf(sides[0]) <= room && heightOf(sides[1]) <= room && fits(labels, sides[0]) && fits(labels, sides[1]);
}

// The label stands in the side, in slice order, when the side still fits.
bool tryKeep(const PieLabels& labels, std::vector<Label>& side, const Label& label) {
    const auto at = std::upper_bound(side.begin(), side.end(), label,
                                     [](const Label& a, const Label& b) { return a.angle < b.angle; });
    const auto placed = side.insert(at, label);
    if (heightOf(side) <= labels.column.top - labels.column.bottom && fits(labels, side)) return true;
    side.erase(placed);
    return false;
}

void cross(const PieLabels& labels, Label& label, bool upper) {
    const double turned = std::fmod(std::fmod(label.slice->mid, 2 * kPi) + 2 * kPi, 2 * kPi);
    const bool wasRight = label.right;
    label.right = !wasRight;
    label.crossed = true;
    label.reach = 1e12;
    // Keys that put it beyond the other side's own labels, farther from
    // the vertical farther out.
    if (wasRight) label.angle = upper ? turned - kPi / 2 : kPi + (turned - 3 * kPi / 2);
    else label.angle = upper ? -kPi - (turned - kPi / 2) : 3 * kPi / 2 - turned;
    const auto [top, bottom] = pieSpan(labels.pie);
    // Its level part over (under) the pie stays clear of the title.
    if (upper) {
        label.bandLow = label.wish = std::max(top, label.py) + kClearance + label.height / 2;
        label.bandHigh = labels.room.top - label.height / 2;
    } else {
        label.bandHigh = label.wish = std::min(bottom, label.py) - kClearance - label.height / 2;
        label.bandLow = labels.room.bottom + label.height / 2;
    }
}

void keepAllBut(PieLabels& labels, std::vector<Label>& side, const std::vector<bool>& out) {
    std::vector<Label> kept;
    kept.reserve(side.size());
    for (std::size_t i = 0; i < side.size(); ++i) {
        if (out[i]) labels.leaveOut(side[i]);
        else kept.push_back(std::move(side[i]));
    }
    side = std::move(kept);
}

// Leaves out the labels of the smallest slices until the rest pass `fit`.
template <typename Fit>
void leaveOutSmallest(PieLabels& labels, std::vector<Label>& side, Fit fit) {
    if (fit(side)) return;
    std::vector<std::size_t> bySize(side.size());
    for (std::size_t i = 0; i < side.size(); ++i) bySize[i] = i;
    std::stable_sort(bySize.begin(), bySize.end(),
                     [&](std::size_t a, std::size_t b) { return side[a].slice->value < side[b].slice->value; });
    std::vector<bool> out(side.size(), false);
    double height = heightOf(side);
    const double room = labels.column.top - labels.column.bottom;
    for (std::size_t k = 0; k < bySize.size() && height > room; ++k) {
        out[bySize[k]] = true;
        height -= side[bySize[k]].height + kGap;
    }
    keepAllBut(labels, side, out);
}

// Where the column is short of room, the smallest slices' labels there
// (half of those short and their neighbours) are left out; at the last
// round every label short of room is.
void leaveOutAround(PieLabels& labels, std::vector<Label>& side, const std::vector<std::size_t>& short_, bool last) {
    std::vector<bool> out(side.size(), false);
    for (std::size_t k = 0; k < short_.size();) {
        std::size_t end = k;
        while (end + 1 < short_.size() && short_[end + 1] == short_[end] + 1) ++end;
        if (last) {
            for (std::size_t j = k; j <= end; ++j) out[short_[j]] = true;
        } else {
            const std::size_t from = short_[k] == 0 ? 0 : short_[k] - 1;
            const std::size_t to = std::min(side.size() - 1, short_[end] + 1);
            std::vector<std::size_t> window;
            for (std::size_t j = from; j <= to; ++j) window.push_back(j);
            std::stable_sort(window.begin(), window.end(), [&](std::size_t a, std::size_t b) {
                return side[a].slice->value < side[b].slice->value;
            });
            const std::size_t drop = (end - k + 2) / 2;
            for (std::size_t j = 0; j < drop && j < window.size(); ++j) out[window[j]] = true;
        }
        k = end + 1;
    }
    keepAllBut(labels, side, out);
}

void stand(PieLabels& labels, std::vector<Label>& side) {
    const double room = labels.column.top - labels.column.bottom;
    leaveOutSmallest(labels, side, [&](const std::vector<Label>& kept) { return heightOf(kept) <= room; });
    // What is kept fits; a last pass holds each label in its band.
    for (int round = 0; round < 64; ++round) {
        std::vector<ColumnEntry> entries = entriesOf(side);
        const std::vector<std::size_t> short_ = stackColumn(entries, labels.column.bottom, labels.column.top, kGap);
        for (std::size_t i = 0; i < side.size(); ++i) side[i].middle = entries[i].middle;
        if (short_.empty()) return;
        leaveOutAround(labels, side, short_, round == 63);
    }
}

double smallestFont(const PieLabels& labels, const std::vector<Label>& side) {
    double smallest = 1e9;
    if (side.empty()) return smallest;
    for (const Label& label : side)
        for (std::size_t i = label.frame->begin; i <= label.frame->end; ++i)
            if (labels.records[i]->kind == REC_FONT)
                smallest = std::min(smallest, double(refhost::decodeFont(labels.records[i]->as.font).height));
    return smallest == 1e9 ? double(defaultFrameFont().height) : smallest;
}

// The labels of the largest slices that the columns can hold, taken
// largest first, each kept where it still lets its column fit (crossing
// to the other column when its slice is near the vertical and nearer
// than any kept on its own side); with `strict`, none after the first
// that cannot stand. The rest are left out; returns how many it kept.
std::size_t keepLargest(PieLabels& labels, const std::vector<Label> (&base)[2], std::vector<Label> (&sides)[2], bool strict) {
    std::vector<std::pair<double, std::pair<int, std::size_t>>> ranked;
    for (int s = 0; s < 2; ++s)
        for (std::size_t i = 0; i < base[s].size(); ++i) ranked.push_back({base[s][i].slice->value, {s, i}});
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const double room = labels.column.top - labels.column.bottom;
    const double nearVertical = std::sin(40 * kPi / 180);
    // No more than both columns' heights hold.
    std::size_t most = 0;
    for (double height = 0; most < ranked.size(); ++most) {
        const auto [s, i] = ranked[most].second;
        height += base[s][i].height + kGap;
        if (height > 2 * room) break;
    }
    // Per side, the own-side keys of the labels that crossed away, at
    // the top and at the bottom: a label nearer the vertical crosses too.
    double crossedTop[2] = {-1e300, -1e300}, crossedBottom[2] = {1e300, 1e300};
    for (auto& side : sides) side.clear();
    std::size_t kept = 0;
    for (const auto& entry : ranked) {
        const auto [s, i] = entry.second;
        const Label& label = base[s][i];
        if (kept < most) {
            const bool upper = label.uy > 0;
            const bool beyondCrossed = upper ? label.angle < crossedTop[s] : label.angle > crossedBottom[s];
            if (!beyondCrossed && tryKeep(labels, sides[s], label)) {
                ++kept;
                continue;
            }
            const bool ownEnd = sides[s].empty() || (upper ? label.angle < sides[s].front().angle
                                                           : label.angle > sides[s].back().angle);
            if (std::abs(label.ux) <= nearVertical && ownEnd) {
                Label across = label;
                cross(labels, across, upper);
                if (across.width > roomBeside(labels, across)) relay(labels, across, 1);
                if (across.width <= roomBeside(labels, across) + 0.5 && tryKeep(labels, sides[1 - s], across)) {
                    (upper ? crossedTop[s] : crossedBottom[s]) =
                        upper ? std::max(crossedTop[s], label.angle) : std::min(crossedBottom[s], label.angle);
                    ++kept;
                    continue;
                }
            }
            // A larger slice left out while a smaller keeps its label
            // misleads; only a dense pie passes a label over for room
            // elsewhere in its columns.
            if (strict) most = kept;
        }
        labels.leaveOut(label);
    }
    return kept;
}

// Labels kept strictly largest first (no larger slice left out while a
// smaller keeps its label), unless passing over a label that cannot
// stand keeps many more: in a pie of many labels, or where strict order
// keeps under three quarters of what passing over keeps.
void keepInSizeOrder(PieLabels& labels, const std::vector<Label> (&base)[2], std::vector<Label> (&sides)[2]) {
    const std::size_t count = base[0].size() + base[1].size();
    if (count > kMostInSizeOrder) {
        keepLargest(labels, base, sides, false);
        return;
    }
    const std::size_t before = labels.left.size();
    const std::size_t strict = keepLargest(labels, base, sides, true);
    labels.left.resize(before);
    std::vector<Label> passing[2];
    const std::size_t passed = keepLargest(labels, base, passing, false);
    if (double(strict) < kLeastInSizeOrder * double(passed)) {
        for (int s = 0; s < 2; ++s) sides[s] = std::move(passing[s]);
        return;
    }
    labels.left.resize(before);
    keepLargest(labels, base, sides, true);
}

// While one side's column is short of room at its top (bottom) end, the
// label there, of a slice near 12 (6) o'clock, crosses to the other
// column's top (bottom) end where that column keeps room: its line rises
// (falls) past the pie and runs level over (under) it. Farther from the
// vertical stands farther out, so such lines never cross.
void balance(PieLabels& labels, std::vector<Label> (&sides)[2]) {
    constexpr int kMostCrossed = 32;
    const double nearVertical = std::sin(40 * kPi / 180);
    const double room = labels.column.top - labels.column.bottom;
    for (int move = 0; move < kMostCrossed; ++move) {
        bool moved = false;
        for (int s = 0; s < 2 && !moved; ++s) {
            std::vector<Label>& from = sides[s];
            std::vector<Label>& to = sides[1 - s];
            // A label or two across helps a side a little short, not one far over.
            if (from.empty() || heightOf(from) > 2 * room) continue;
            std::vector<ColumnEntry> entries = entriesOf(from);
            const std::vector<std::size_t> short_ = stackColumn(entries, labels.column.bottom, labels.column.top, kGap);
            if (short_.empty() && heightOf(from) <= room) continue;
            const bool upper = short_.empty() ? from.front().uy > 0 : from[short_.front()].uy > 0;
            Label candidate = upper ? from.front() : from.back();
            if (candidate.crossed || std::abs(candidate.ux) > nearVertical || (candidate.uy > 0) != upper) continue;
            cross(labels, candidate, upper);
            if (candidate.width > roomBeside(labels, candidate)) relay(labels, candidate, 1);
            std::vector<Label> trial = to;
            trial.push_back(candidate);
            std::sort(trial.begin(), trial.end(), [](const Label& a, const Label& b) { return a.angle < b.angle; });
            if (!fits(labels, trial) || heightOf(trial) > room) continue;
            to = std::move(trial);
            from.erase(upper ? from.begin() : from.end() - 1);
            moved = true;
        }
        if (!moved) return;
    }
}

}  // namespace

void standBoth(PieLabels& labels, std::vector<Label> (&sides)[2], const std::vector<Label> (&all)[2]) {
    labels.left.clear();
    std::vector<Label> base[2] = {all[0], all[1]};
    // A label the room beside the pie cannot hold, even cut short, is left out.
    for (auto& side : base)
        side.erase(std::remove_if(side.begin(), side.end(),
                                  [&](const Label& label) {
                                      const bool out = label.width > roomBeside(labels, label) + 0.5 ||
                                                       (label.relaid && label.relaid->bare);
                                      if (out) labels.leaveOut(label);
                                      return out;
                                  }),
                   side.end());
    for (int s = 0; s < 2; ++s) sides[s] = base[s];
    balance(labels, sides);
    // Short of room: each label's pieces on one line where they fit,
    // then the fonts smaller, down to their floor.
    const bool refit = base[0].size() + base[1].size() <= kMostRefitted;
    const double smaller = std::max(kSmallerFont, kSmallestText / std::min(smallestFont(labels, base[0]), smallestFont(labels, base[1])));
    for (const double scale : {1.0, smaller}) {
        if (fitsBoth(labels, sides) || !refit || (scale == smaller && scale >= 1)) break;
        for (auto& side : base)
            for (Label& label : side) relay(labels, label, scale, true);
        for (int s = 0; s < 2; ++s) sides[s] = base[s];
        balance(labels, sides);
    }
    if (!fitsBoth(labels, sides)) keepInSizeOrder(labels, base, sides);
    for (auto& side : sides) stand(labels, side);
}

}  // namespace pie_render::spread
