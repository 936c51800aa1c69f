#include "model/chart_checks.h"

namespace dorna {

bool chartCountsUsable(const ChartDesc* chart) {
    if (chart->seriesCount < 0 || chart->categoryCount < 0) return false;
    return chart->seriesCount == 0 || chart->series != nullptr;
}

bool seriesArraysUsable(const SeriesDesc* series, int32_t sliceCount) {
    if (sliceCount == 0) return true;
    return series->values != nullptr && series->order != nullptr;
}

namespace {

// A slot taken by an earlier place of the order; categoryId is free until
// the slices are filled, and 0 is what allocArray left in it.
constexpr int32_t kSlotTaken = 1;

void clearMarks(const int32_t* order, int32_t marked, SliceInfo* slices) {
    for (int32_t i = 0; i < marked; ++i) slices[order[i]].categoryId = 0;
}

}  // namespace

bool orderFitsSlices(const int32_t* order, int32_t sliceCount, SliceInfo* slices) {
    for (int32_t i = 0; i < sliceCount; ++i) {
        const int32_t slot = order[i];
        if (slot < 0 || slot >= sliceCount || slices[slot].categoryId == kSlotTaken) {
            clearMarks(order, i, slices);
            return false;
        }
        slices[slot].categoryId = kSlotTaken;
    }
    clearMarks(order, sliceCount, slices);
    return true;
}

}  // namespace dorna
