// Checks that keep a malformed chart description from driving the model
// outside its arrays. A chart that fails one is refused: creation fails.
#ifndef DORNA_MODEL_CHART_CHECKS_H
#define DORNA_MODEL_CHART_CHECKS_H

#include "model/pie_info.h"

namespace dorna {

// The chart's counts are not negative and its series array is present when
// there are series.
bool chartCountsUsable(const ChartDesc* chart);

// The series has the values and order arrays its slices read.
bool seriesArraysUsable(const SeriesDesc* series, int32_t sliceCount);

}  // namespace dorna

#endif
