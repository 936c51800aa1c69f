#include "model/slice_model.h"

#include "model/chart_checks.h"
#include "model/label_text.h"
#include "core/numeric.h"
#include "core/services.h"
#include "core/slot_order.h"

namespace dorna {

namespace {

bool groupingApplies(int32_t count, int32_t categoryCount) {
    return count > 0 && count < categoryCount;
}

// How many categories are shown before the rest are gathered into the other
// slice: the series' own count, else the chart's; 0 when neither applies.
int32_t groupingCount(const ChartDesc* chart, const SeriesDesc* series) {
    if (groupingApplies(series->otherAfter, chart->categoryCount)) return series->otherAfter;
    if (groupingApplies(chart->otherAfter, chart->categoryCount)) return chart->otherAfter;
    return 0;
}

void fillShownSlices(const SeriesDesc* series, int32_t shownCount, SliceInfo* slices) {
    for (int32_t i = 0; i < shownCount; ++i) {
        const int32_t k = series->order[i];
        SliceInfo* slice = &slices[k];
        slice->categoryId = k;
        slice->value = series->values[k];
        slice->fraction = series->values[k] / series->total;
    }
}

// The other slice stands for what the shown categories leave of the total.
void fillOtherSlice(const SeriesDesc* series, int32_t shownCount, SliceInfo* slices) {
    double shownSum = 0.0;
    for (int32_t i = 0; i < shownCount; ++i) shownSum += slices[series->order[i]].value;
    SliceInfo* other = &slices[series->order[shownCount]];
    other->categoryId = kOtherSlice;
    other->value = series->total - shownSum;
    other->fraction = other->value / series->total;
}

}  // namespace

int32_t buildSlices(PiePlot* plot, PieInfo* pie, int32_t pieIndex) {
    const ChartDesc* chart = plot->chart;
    const SeriesDesc* series = &chart->series[pieIndex];
    const int32_t grouped = groupingCount(chart, series);
    if (grouped > 0) {
        pie->sliceCount = grouped + 1;
        pie->hasOther = 1;
    } else {
        pie->sliceCount = chart->categoryCount;
    }

    // A chart the arrays cannot hold is refused before any slice is written.
    uint32_t bytes = 0;
    if (!byteCount(pie->sliceCount, sizeof(SliceInfo), &bytes)) return 0;
    if (!seriesArraysUsable(series, pie->sliceCount)) return 0;
    void* block = Services(plot).allocArray(static_cast<uint32_t>(pie->sliceCount),
                                            sizeof(SliceInfo));
    if (block == nullptr) return 0;
    pie->slices = static_cast<SliceInfo*>(block);
    // categoryId is free until the slices are filled, and allocArray left it 0.
    SliceInfo* slices = pie->slices;
    const auto markOf = [slices](int32_t slot) -> int32_t& { return slices[slot].categoryId; };
    if (!namesEachSlotOnce(series->order, pie->sliceCount, markOf)) return 0;

    const int32_t shownCount = pie->hasOther ? grouped : pie->sliceCount;
    fillShownSlices(series, shownCount, pie->slices);
    if (pie->hasOther) fillOtherSlice(series, shownCount, pie->slices);

    for (int32_t i = 0; i < pie->sliceCount; ++i) {
        if (!buildSliceLabels(plot, pieIndex, &pie->slices[series->order[i]])) return 0;
    }
    return 1;
}

}  // namespace dorna
