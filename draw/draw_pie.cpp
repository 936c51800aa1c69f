#include "draw/draw_pie.h"

#include <cmath>

#include "draw/ellipse.h"
#include "draw/label_placement.h"
#include "draw/slice_parts.h"
#include "draw/solid_renderers.h"
#include "core/numeric.h"
#include "core/owned.h"
#include "core/slot_order.h"

namespace dorna {

namespace {

// The back-to-front keys: the top of the pie is farthest, the bottom nearest.
constexpr double kFarthestKey = 1024.0;
constexpr double kNearestKey = -1024.0;
constexpr double kKeyRadius = 1024.0;

// The pass's arrays, one entry per slot.
struct SliceAngles {
    double* start;
    double* end;
    double* keys;
    int32_t* drawOrder;
};

// How far back a direction lies: the height of its point on the key circle.
double midKey(double mid) {
    PlotPoint onCircle;
    pointOnEllipse(nullptr, mid, kKeyRadius, kKeyRadius, &onCircle);
    return onCircle.y;
}

double midAngle(const SliceAngles& angles, int32_t slot) {
    return (angles.end[slot] + angles.start[slot]) * 0.5;
}

// Each slice starts where the one before it ends; the last one ends a full
// turn after the first start, whatever its own value.
void accumulateAngles(const ChartDesc* chart, const SeriesDesc* series, int32_t count,
                      const SliceAngles& angles) {
    const int32_t* order = series->order;
    const double first = normalizeAngle(chart->firstSliceAngle * kRadiansPerDegree);
    angles.start[order[0]] = first;
    angles.end[order[count - 1]] = first + kTwoPi;
    const double divisor = series->total > 0.0 ? series->total : 1.0;
    for (int32_t k = 0; k + 1 < count; ++k) {
        const int32_t slot = order[k];
        const int32_t next = order[k + 1];
        angles.start[next] =
            angles.start[slot] + std::fabs(series->values[slot] / divisor * kTwoPi);
        angles.end[slot] = angles.start[next];
    }
}

// The tests are strict, and the bottom wins over the top for a slice that
// holds both.
double sortKey(double start, double end, double mid) {
    if (holdsNearPoint(start, end)) return kNearestKey;
    if (holdsFarPoint(start, end)) return kFarthestKey;
    return midKey(mid);
}

// The series order indexes every array of the pass; drawOrder, not yet
// filled, holds the marks.
bool seriesOrderUsable(const int32_t* order, int32_t count, const SliceAngles& angles) {
    int32_t* marks = angles.drawOrder;
    for (int32_t i = 0; i < count; ++i) marks[i] = 0;
    return namesEachSlotOnce(order, count, [marks](int32_t slot) -> int32_t& { return marks[slot]; });
}

// The host's sort must hand back a rearrangement of the entries: an index
// outside them, or one entry twice, is refused before anything is drawn.
// The keys have served the sort, so their array holds the marks.
bool sortedOrderUsable(int32_t entries, double* keys, const int32_t* order) {
    for (int32_t i = 0; i < entries; ++i) keys[i] = 0.0;
    return namesEachSlotOnce(order, entries,
                             [keys](int32_t entry) -> double& { return keys[entry]; });
}

// A slice drawn in parts (isSplitSlice): what the host is asked once, at its
// first part, and kept for the others.
struct SplitSlice {
    int32_t slot;
    int32_t partsDrawn;  // its top face and labels follow the last
    bool drawn[kSplitSliceParts];
    PlotPoint centre;
    SliceStyle style;
};

// What the pass sorts and draws. Entry e below the slice count is slot e,
// whole, or the first part of a split slice; the other two parts of the j-th
// split slice (by ascending slot) are the entries count + 2j and count + 2j + 1.
struct DrawPlan {
    int32_t count;
    int32_t entries;
    double* keys;
    int32_t* order;
    SplitSlice* splits;
    int32_t splitCount;
};

// The split slice and part an entry names, or null for a slot drawn whole.
SplitSlice* splitOf(const DrawPlan& plan, int32_t entry, int32_t* part) {
    if (entry >= plan.count) {
        *part = 1 + (entry - plan.count) % 2;
        return &plan.splits[(entry - plan.count) / 2];
    }
    *part = 0;
    int32_t low = 0;
    int32_t high = plan.splitCount;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (plan.splits[middle].slot < entry) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < plan.splitCount && plan.splits[low].slot == entry ? &plan.splits[low] : nullptr;
}

bool sortBackToFront(PiePlot* plot, const DrawPlan& plan, const SliceAngles& angles) {
    for (int32_t entry = 0; entry < plan.entries; ++entry) {
        int32_t part = 0;
        const SplitSlice* split = splitOf(plan, entry, &part);
        if (split == nullptr) {
            plan.keys[entry] =
                sortKey(angles.start[entry], angles.end[entry], midAngle(angles, entry));
        } else {
            const int32_t slot = split->slot;
            plan.keys[entry] =
                midKey(splitSlicePartMid(angles.start[slot], angles.end[slot], part));
        }
        plan.order[entry] = entry;
    }
    plot->host->sortByKey(plot->sortContext, plan.keys, plan.order, plan.entries);
    return sortedOrderUsable(plan.entries, plan.keys, plan.order);
}

// A pie that the layout left no width for gets no shapes; its labels and
// title are still placed. One with width but no height (a solid pie seen
// edge-on) is drawn: its side shows.
bool hasRoom(const PieInfo* pie) { return pie->rx > 0; }

// Only the body of a solid slice can lie behind a neighbour's.
int32_t countSplitSlices(const PiePlot* plot, const PieInfo* pie, int32_t count,
                         const SliceAngles& angles) {
    if (solidKindOf(plot) == SolidKind::none || !hasRoom(pie)) return 0;
    int32_t splits = 0;
    for (int32_t slot = 0; slot < count; ++slot) {
        if (isSplitSlice(angles.start[slot], angles.end[slot])) ++splits;
    }
    return splits;
}

// The slice's centre, moved along its mid angle by its explosion.
PlotPoint sliceCentre(const PieInfo* pie, int32_t explosion, double mid) {
    const PlotPoint pieCentre{pie->cx, pie->cy};
    if (explosion == 0) return pieCentre;
    const double f = explosion * 0.01;
    PlotPoint moved;
    pointOnEllipse(&pieCentre, mid, pie->rx * f, pie->ry * f, &moved);
    return moved;
}

int32_t placeSliceLabels(PiePlot* plot, PieInfo* pie, SliceInfo* slice,
                         const PlotPoint* centre, double mid) {
    if (slice->outsideList != nullptr &&
        !placeOutsideLabel(plot, &slice->outsideList, centre, pie->rx, pie->ry, pie->depth,
                           mid, slice->outsideW, slice->outsideH)) {
        return 0;
    }
    if (slice->insideList != nullptr &&
        !placeInsideLabel(plot, &slice->insideList, centre, pie->rx, pie->ry, mid,
                          slice->insideW, slice->insideH)) {
        return 0;
    }
    return 1;
}

int32_t drawSlice(PiePlot* plot, ChartDesc* chart, int32_t pieIndex, int32_t slot,
                  const SliceAngles& angles) {
    PieInfo* pie = &plot->pies[pieIndex];
    ChartHost* host = plot->host;
    const bool drawn = hasRoom(pie);
    SliceStyle style{};
    if (drawn && !host->getSliceStyle(host, chart, pieIndex, slot, &style)) return 0;
    const double mid = midAngle(angles, slot);
    const int32_t explosion = host->getExplosion(host, chart, pieIndex, slot);
    const PlotPoint centre = sliceCentre(pie, explosion, mid);
    if (drawn && !plot->sliceRenderer(plot, &centre, angles.start[slot], angles.end[slot],
                                      pie->rx, pie->ry, pie->depth, &style)) {
        return 0;
    }
    return placeSliceLabels(plot, pie, &pie->slices[slot], &centre, mid);
}

// One part of a split slice: its style and explosion are asked at the first
// part drawn; the last part drawn is followed by the slice's whole top face
// and its labels, as the renderer would have queued them.
int32_t drawSlicePart(PiePlot* plot, ChartDesc* chart, int32_t pieIndex, SplitSlice* split,
                      int32_t part, const SliceAngles& angles) {
    PieInfo* pie = &plot->pies[pieIndex];
    ChartHost* host = plot->host;
    const int32_t slot = split->slot;
    const double mid = midAngle(angles, slot);
    if (split->partsDrawn == 0) {
        split->style = SliceStyle{};
        if (!host->getSliceStyle(host, chart, pieIndex, slot, &split->style)) return 0;
        split->centre = sliceCentre(pie, host->getExplosion(host, chart, pieIndex, slot), mid);
    }
    const SolidKind kind = solidKindOf(plot);
    const double start = angles.start[slot];
    const double end = angles.end[slot];
    const SolidPartWalls walls = splitSlicePartWalls(start, end, part, split->drawn);
    if (!drawSolidPartSides(plot, kind, &split->centre, walls, pie->rx, pie->ry, pie->depth,
                            &split->style)) {
        return 0;
    }
    split->drawn[part] = true;
    if (++split->partsDrawn < kSplitSliceParts) return 1;
    if (!drawSolidTop(plot, kind, &split->centre, start, end, pie->rx, pie->ry, pie->depth,
                      &split->style)) {
        return 0;
    }
    return placeSliceLabels(plot, pie, &pie->slices[slot], &split->centre, mid);
}

int32_t placePieTitle(PiePlot* plot, PieInfo* pie) {
    if (pie->titleList == nullptr) return 1;
    const int32_t height = pie->titleHeightAbove != 0 ? pie->titleHeightAbove
                                                      : pie->titleHeightBelow;
    return placeTitle(plot, &pie->titleList, pie->titlePos, pie->titleWidth, height);
}

// The entries from the highest key (farthest back) to the lowest.
int32_t drawEntries(PiePlot* plot, ChartDesc* chart, int32_t pieIndex, const DrawPlan& plan,
                    const SliceAngles& angles) {
    for (int32_t i = plan.entries - 1; i >= 0; --i) {
        const int32_t entry = plan.order[i];
        int32_t part = 0;
        SplitSlice* split = splitOf(plan, entry, &part);
        const int32_t drawn = split == nullptr
                                  ? drawSlice(plot, chart, pieIndex, entry, angles)
                                  : drawSlicePart(plot, chart, pieIndex, split, part, angles);
        if (!drawn) return 0;
    }
    return 1;
}

int32_t sortAndDraw(PiePlot* plot, ChartDesc* chart, int32_t pieIndex, const DrawPlan& plan,
                    const SliceAngles& angles) {
    if (!sortBackToFront(plot, plan, angles)) return 0;
    return drawEntries(plot, chart, pieIndex, plan, angles);
}

// A pie with split slices sorts and draws its entries in arrays of their
// own, obtained after the pass's four and released before them.
int32_t drawWithSplits(PiePlot* plot, ChartDesc* chart, int32_t pieIndex, int32_t count,
                       int32_t splitCount, const SliceAngles& angles) {
    const int64_t entries = static_cast<int64_t>(count) + 2 * static_cast<int64_t>(splitCount);
    uint32_t keyBytes = 0;
    uint32_t orderBytes = 0;
    uint32_t splitBytes = 0;
    if (entries > INT32_MAX || !byteCount(entries, sizeof(double), &keyBytes) ||
        !byteCount(entries, sizeof(int32_t), &orderBytes) ||
        !byteCount(splitCount, sizeof(SplitSlice), &splitBytes)) {
        return 0;
    }
    const Services services(plot);
    OwnedBlock keys(services.table(), services.allocMemory(keyBytes));
    if (!keys) return 0;
    OwnedBlock order(services.table(), services.allocMemory(orderBytes));
    if (!order) return 0;
    OwnedBlock splitBlock(services.table(), services.allocMemory(splitBytes));
    if (!splitBlock) return 0;
    SplitSlice* splits = static_cast<SplitSlice*>(splitBlock.get());
    int32_t j = 0;
    for (int32_t slot = 0; slot < count && j < splitCount; ++slot) {
        if (!isSplitSlice(angles.start[slot], angles.end[slot])) continue;
        splits[j].slot = slot;
        splits[j].partsDrawn = 0;
        for (bool& drawn : splits[j].drawn) drawn = false;
        ++j;
    }
    const DrawPlan plan{count,
                        static_cast<int32_t>(entries),
                        static_cast<double*>(keys.get()),
                        static_cast<int32_t*>(order.get()),
                        splits,
                        splitCount};
    return sortAndDraw(plot, chart, pieIndex, plan, angles);
}

}  // namespace

int32_t drawPie(PiePlot* plot, ChartDesc* chart, int32_t pieIndex) {
    PieInfo* pie = &plot->pies[pieIndex];
    const int32_t count = pie->sliceCount;
    // A pie without slices has no angles to start from: its title stands alone.
    if (count <= 0) return placePieTitle(plot, pie);

    uint32_t angleBytes = 0;
    uint32_t slotBytes = 0;
    if (!byteCount(count, sizeof(double), &angleBytes) ||
        !byteCount(count, sizeof(int32_t), &slotBytes)) {
        return 0;
    }
    const Services services(plot);
    OwnedBlock startAngles(services.table(), services.allocMemory(angleBytes));
    if (!startAngles) return 0;
    OwnedBlock endAngles(services.table(), services.allocMemory(angleBytes));
    if (!endAngles) return 0;
    OwnedBlock sortKeys(services.table(), services.allocMemory(angleBytes));
    if (!sortKeys) return 0;
    OwnedBlock drawOrder(services.table(), services.allocMemory(slotBytes));
    if (!drawOrder) return 0;
    const SliceAngles angles{static_cast<double*>(startAngles.get()),
                             static_cast<double*>(endAngles.get()),
                             static_cast<double*>(sortKeys.get()),
                             static_cast<int32_t*>(drawOrder.get())};

    const SeriesDesc* series = &chart->series[pieIndex];
    if (!seriesOrderUsable(series->order, count, angles)) return 0;
    accumulateAngles(chart, series, count, angles);
    const int32_t splitCount = countSplitSlices(plot, pie, count, angles);
    const int32_t drawn =
        splitCount == 0
            ? sortAndDraw(plot, chart, pieIndex,
                          DrawPlan{count, count, angles.keys, angles.drawOrder, nullptr, 0},
                          angles)
            : drawWithSplits(plot, chart, pieIndex, count, splitCount, angles);
    if (!drawn) return 0;
    return placePieTitle(plot, pie);
}

}  // namespace dorna
