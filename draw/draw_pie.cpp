#include "draw/draw_pie.h"

#include <cmath>

#include "draw/ellipse.h"
#include "draw/label_placement.h"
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
    if (start < kThreeHalfPi && end > kThreeHalfPi) return kNearestKey;
    if (start < kHalfPi && end > kHalfPi) return kFarthestKey;
    PlotPoint onCircle;
    pointOnEllipse(nullptr, mid, kKeyRadius, kKeyRadius, &onCircle);
    return onCircle.y;
}

// The series order indexes every array of the pass; drawOrder, not yet
// filled, holds the marks.
bool seriesOrderUsable(const int32_t* order, int32_t count, const SliceAngles& angles) {
    int32_t* marks = angles.drawOrder;
    for (int32_t i = 0; i < count; ++i) marks[i] = 0;
    return namesEachSlotOnce(order, count, [marks](int32_t slot) -> int32_t& { return marks[slot]; });
}

// The host's sort must hand back a rearrangement of the slots: an index
// outside the pie, or one slot twice, is refused before anything is drawn.
// The keys have served the sort, so their array holds the marks.
bool sortedOrderUsable(int32_t count, const SliceAngles& angles) {
    double* marks = angles.keys;
    for (int32_t i = 0; i < count; ++i) marks[i] = 0.0;
    return namesEachSlotOnce(angles.drawOrder, count,
                             [marks](int32_t slot) -> double& { return marks[slot]; });
}

bool sortBackToFront(PiePlot* plot, int32_t count, const SliceAngles& angles) {
    for (int32_t slot = 0; slot < count; ++slot) {
        angles.keys[slot] =
            sortKey(angles.start[slot], angles.end[slot], midAngle(angles, slot));
        angles.drawOrder[slot] = slot;
    }
    plot->host->sortByKey(plot->sortContext, angles.keys, angles.drawOrder, count);
    return sortedOrderUsable(count, angles);
}

// A pie that the layout left no width for gets no shapes; its labels and
// title are still placed. One with width but no height (a solid pie seen
// edge-on) is drawn: its side shows.
bool hasRoom(const PieInfo* pie) { return pie->rx > 0; }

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

int32_t placePieTitle(PiePlot* plot, PieInfo* pie) {
    if (pie->titleList == nullptr) return 1;
    const int32_t height = pie->titleHeightAbove != 0 ? pie->titleHeightAbove
                                                      : pie->titleHeightBelow;
    return placeTitle(plot, &pie->titleList, pie->titlePos, pie->titleWidth, height);
}

// The slices from the highest key (farthest back) to the lowest.
int32_t drawSlices(PiePlot* plot, ChartDesc* chart, int32_t pieIndex, int32_t count,
                   const SliceAngles& angles) {
    for (int32_t i = count - 1; i >= 0; --i) {
        const int32_t slot = angles.drawOrder[i];
        if (!drawSlice(plot, chart, pieIndex, slot, angles)) return 0;
    }
    return 1;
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
    if (!sortBackToFront(plot, count, angles)) return 0;
    if (!drawSlices(plot, chart, pieIndex, count, angles)) return 0;
    return placePieTitle(plot, pie);
}

}  // namespace dorna
