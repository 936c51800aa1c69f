/*
 * Tests counts for sign and arrays for null, without reading an array element.
 */
#include "model/chart_checks.h"

namespace dorna {

bool chartCountsUsable(const ChartDesc* chart) {
    if (chart->seriesCount < 0 || chart->categoryCount < 0) return false;
    return chart->seriesCount == 0 || chart->series != nullptr;
}

// With no slices, null arrays pass, since none is read.
bool seriesArraysUsable(const SeriesDesc* series, int32_t sliceCount) {
    if (sliceCount == 0) return true;
    return series->values != nullptr && series->order != nullptr;
}

}  // namespace dorna
