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

// The start and end angle of each slot.
struct SliceAngles {
    double* start;
    double* end;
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

// Each slice starts where the one before it ends. The last slice of a value
// other than 0 ends a full turn after the first start, whatever its own
// value; the slices of value 0 after it start and end there too, so the
// rounding of the spans before them leaves them no sweep (and a pie of zeros
// has none at all). visit(slot, start, end) is called in the series order;
// every slot of it must lie in the pie.
template <typename Visit>
void walkSliceAngles(const ChartDesc* chart, const SeriesDesc* series, const PieInfo* pie,
                     int32_t count, Visit visit) {
    const int32_t* order = series->order;
    int32_t closing = count - 1;
    while (closing >= 0 && pie->slices[order[closing]].value == 0.0) --closing;
    const double first = normalizeAngle(chart->firstSliceAngle * kRadiansPerDegree);
    const double divisor = series->total > 0.0 ? series->total : 1.0;
    double start = first;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t slot = order[k];
        double end = start;
        if (k == closing) {
            end = first + kTwoPi;
        } else if (k < closing) {
            end = start + std::fabs(series->values[slot] / divisor * kTwoPi);
        }
        visit(slot, start, end);
        start = end;
    }
}

void accumulateAngles(const ChartDesc* chart, const SeriesDesc* series, const PieInfo* pie,
                      int32_t count, const SliceAngles& angles) {
    walkSliceAngles(chart, series, pie, count, [&angles](int32_t slot, double start, double end) {
        angles.start[slot] = start;
        angles.end[slot] = end;
    });
}

// The tests are strict, and the bottom wins over the top for a slice that
// holds both. A solid pie takes them on the angles brought into one turn (a
// slice that reaches the far or near point one turn on is painted as holding
// it); in a flat pie the order changes no picture, so the accumulated angles
// are tested as they stand and the record stream stays the one they give.
double sortKey(double start, double end, double mid, bool solid) {
    if (solid) {
        if (holdsNearPoint(start, end)) return kNearestKey;
        if (holdsFarPoint(start, end)) return kFarthestKey;
        return midKey(mid);
    }
    if (start < kThreeHalfPi && end > kThreeHalfPi) return kNearestKey;
    if (start < kHalfPi && end > kHalfPi) return kFarthestKey;
    return midKey(mid);
}

// The series order indexes every array of the pass; drawOrder, not yet
// filled, holds the marks.
bool seriesOrderUsable(const int32_t* order, int32_t count, int32_t* marks) {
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

// A pie that the layout left no width for gets no shapes; its labels and
// title are still placed. One with width but no height (a solid pie seen
// edge-on) is drawn: its side shows.
bool hasRoom(const PieInfo* pie) { return pie->rx > 0; }

// Only the body of a solid slice can lie behind a neighbour's.
bool splitsSlices(const PiePlot* plot, const PieInfo* pie) {
    return solidKindOf(plot) != SolidKind::none && hasRoom(pie);
}

// How many slices are drawn in parts (isSplitSlice), from the angles alone,
// before the pass's arrays are sized for their parts. A series order naming
// a slot outside the pie counts none: the pass refuses it once the arrays
// are there, as it refuses any order that does not name each slot once.
int32_t countSplitSlices(const PiePlot* plot, const ChartDesc* chart, const SeriesDesc* series,
                         const PieInfo* pie, int32_t count) {
    if (!splitsSlices(plot, pie)) return 0;
    for (int32_t k = 0; k < count; ++k) {
        if (series->order[k] < 0 || series->order[k] >= count) return 0;
    }
    int32_t splits = 0;
    walkSliceAngles(chart, series, pie, count, [&splits](int32_t, double start, double end) {
        if (isSplitSlice(start, end)) ++splits;
    });
    return splits;
}

// What the pass sorts and draws. Entry e below the slice count is slot e,
// whole, or the first part of a split slice (counter-clockwise from its
// start); the other two parts of the j-th split slice (by ascending slot)
// are the entries count + 2j and count + 2j + 1.
//
// Once the sort is checked the keys have served: their array then holds, for
// the j-th split slice, its slot at entry j and the parts of it drawn so far
// (one bit a part) at entry splitCount + j. Small whole numbers are exact in
// a double, and the entries number at least twice the split slices.
struct DrawPlan {
    int32_t count;
    int32_t entries;
    int32_t splitCount;
    bool solid;
    double* keys;
    int32_t* order;
};

double* splitSlots(const DrawPlan& plan) { return plan.keys; }
double* splitPartsDrawn(const DrawPlan& plan) { return plan.keys + plan.splitCount; }

// Every entry's key, then the host's sort. Fails when the angles show other
// split slices than were counted.
bool sortBackToFront(PiePlot* plot, const DrawPlan& plan, const SliceAngles& angles) {
    int32_t j = 0;
    for (int32_t slot = 0; slot < plan.count; ++slot) {
        const double start = angles.start[slot];
        const double end = angles.end[slot];
        if (plan.splitCount > 0 && isSplitSlice(start, end)) {
            if (j == plan.splitCount) return false;
            plan.keys[slot] = midKey(splitSlicePartMid(start, end, 0));
            plan.keys[plan.count + 2 * j] = midKey(splitSlicePartMid(start, end, 1));
            plan.keys[plan.count + 2 * j + 1] = midKey(splitSlicePartMid(start, end, 2));
            ++j;
        } else {
            plan.keys[slot] = sortKey(start, end, midAngle(angles, slot), plan.solid);
        }
    }
    if (j != plan.splitCount) return false;
    for (int32_t entry = 0; entry < plan.entries; ++entry) plan.order[entry] = entry;
    plot->host->sortByKey(plot->sortContext, plan.keys, plan.order, plan.entries);
    return sortedOrderUsable(plan.entries, plan.keys, plan.order);
}

void listSplitSlices(const DrawPlan& plan, const SliceAngles& angles) {
    int32_t j = 0;
    for (int32_t slot = 0; slot < plan.count && j < plan.splitCount; ++slot) {
        if (!isSplitSlice(angles.start[slot], angles.end[slot])) continue;
        splitSlots(plan)[j] = slot;
        splitPartsDrawn(plan)[j] = 0.0;
        ++j;
    }
}

// The split slice (its j) and part an entry names, or -1 for a slot drawn whole.
int32_t splitOf(const DrawPlan& plan, int32_t entry, int32_t* part) {
    if (entry >= plan.count) {
        *part = 1 + (entry - plan.count) % 2;
        return (entry - plan.count) / 2;
    }
    *part = 0;
    const double* slots = splitSlots(plan);
    int32_t low = 0;
    int32_t high = plan.splitCount;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (slots[middle] < entry) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < plan.splitCount && slots[low] == entry ? low : -1;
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

constexpr int32_t kAllPartsDrawn = (1 << kSplitSliceParts) - 1;

// One part of a split slice, drawn as a slice is: its style and explosion
// asked first, so that every record of it follows a style request for its own
// slice. The last part drawn is followed by the slice's whole top face and
// its labels, as the renderer would have queued them.
int32_t drawSlicePart(PiePlot* plot, ChartDesc* chart, int32_t pieIndex, int32_t slot,
                      int32_t part, double* partsDrawn, const SliceAngles& angles) {
    PieInfo* pie = &plot->pies[pieIndex];
    ChartHost* host = plot->host;
    SliceStyle style{};
    if (!host->getSliceStyle(host, chart, pieIndex, slot, &style)) return 0;
    const double mid = midAngle(angles, slot);
    const PlotPoint centre =
        sliceCentre(pie, host->getExplosion(host, chart, pieIndex, slot), mid);
    const int32_t mask = static_cast<int32_t>(*partsDrawn);
    bool drawn[kSplitSliceParts];
    for (int32_t p = 0; p < kSplitSliceParts; ++p) drawn[p] = (mask & (1 << p)) != 0;
    const SolidKind kind = solidKindOf(plot);
    const double start = angles.start[slot];
    const double end = angles.end[slot];
    const SolidPartWalls walls = splitSlicePartWalls(start, end, part, drawn);
    if (!drawSolidPartSides(plot, kind, &centre, walls, pie->rx, pie->ry, pie->depth, &style)) {
        return 0;
    }
    *partsDrawn = mask | (1 << part);
    if (*partsDrawn != kAllPartsDrawn) return 1;
    if (!drawSolidTop(plot, kind, &centre, start, end, pie->rx, pie->ry, pie->depth, &style)) {
        return 0;
    }
    return placeSliceLabels(plot, pie, &pie->slices[slot], &centre, mid);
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
    listSplitSlices(plan, angles);
    for (int32_t i = plan.entries - 1; i >= 0; --i) {
        const int32_t entry = plan.order[i];
        int32_t part = 0;
        const int32_t j = splitOf(plan, entry, &part);
        const int32_t drawn =
            j < 0 ? drawSlice(plot, chart, pieIndex, entry, angles)
                  : drawSlicePart(plot, chart, pieIndex, static_cast<int32_t>(splitSlots(plan)[j]),
                                  part, &splitPartsDrawn(plan)[j], angles);
        if (!drawn) return 0;
    }
    return 1;
}

}  // namespace

int32_t drawPie(PiePlot* plot, ChartDesc* chart, int32_t pieIndex) {
    PieInfo* pie = &plot->pies[pieIndex];
    const int32_t count = pie->sliceCount;
    // A pie without slices has no angles to start from: its title stands alone.
    if (count <= 0) return placePieTitle(plot, pie);

    // The keys and the draw order have one entry a slot and two more for
    // each slice drawn in parts.
    const SeriesDesc* series = &chart->series[pieIndex];
    const int32_t splitCount = countSplitSlices(plot, chart, series, pie, count);
    const int64_t entries = static_cast<int64_t>(count) + 2 * static_cast<int64_t>(splitCount);
    uint32_t angleBytes = 0;
    uint32_t keyBytes = 0;
    uint32_t orderBytes = 0;
    if (entries > INT32_MAX || !byteCount(count, sizeof(double), &angleBytes) ||
        !byteCount(entries, sizeof(double), &keyBytes) ||
        !byteCount(entries, sizeof(int32_t), &orderBytes)) {
        return 0;
    }
    const Services services(plot);
    OwnedBlock startAngles(services.table(), services.allocMemory(angleBytes));
    if (!startAngles) return 0;
    OwnedBlock endAngles(services.table(), services.allocMemory(angleBytes));
    if (!endAngles) return 0;
    OwnedBlock sortKeys(services.table(), services.allocMemory(keyBytes));
    if (!sortKeys) return 0;
    OwnedBlock drawOrder(services.table(), services.allocMemory(orderBytes));
    if (!drawOrder) return 0;
    const SliceAngles angles{static_cast<double*>(startAngles.get()),
                             static_cast<double*>(endAngles.get())};
    const DrawPlan plan{count,
                        static_cast<int32_t>(entries),
                        splitCount,
                        solidKindOf(plot) != SolidKind::none,
                        static_cast<double*>(sortKeys.get()),
                        static_cast<int32_t*>(drawOrder.get())};

    if (!seriesOrderUsable(series->order, count, plan.order)) return 0;
    accumulateAngles(chart, series, pie, count, angles);
    if (!sortBackToFront(plot, plan, angles)) return 0;
    if (!drawEntries(plot, chart, pieIndex, plan, angles)) return 0;
    return placePieTitle(plot, pie);
}

}  // namespace dorna
