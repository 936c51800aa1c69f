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

// The first sliceCount entries of order name every slot of [0, sliceCount)
// once. slices is the pie's freshly zero-filled array, used as scratch for
// the marks; it is zero-filled again when the check returns.
bool orderFitsSlices(const int32_t* order, int32_t sliceCount, SliceInfo* slices);

}  // namespace dorna

#endif
