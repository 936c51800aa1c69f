#ifndef DORNA_MODEL_SLICE_MODEL_H
#define DORNA_MODEL_SLICE_MODEL_H

#include "model/pie_info.h"

namespace dorna {

// Counts the pie's slices (with a closing other slice when a grouping count
// applies), fills their values and fractions and builds their labels.
int32_t buildSlices(PiePlot* plot, PieInfo* pie, int32_t pieIndex);

}  // namespace dorna

#endif
