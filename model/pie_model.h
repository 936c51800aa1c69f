#ifndef DORNA_MODEL_PIE_MODEL_H
#define DORNA_MODEL_PIE_MODEL_H

#include "model/pie_info.h"

namespace dorna {

// Builds one PieInfo per series with its relative size, title and slices,
// and stores the array in the plot. 1 on success; on 0 what was built stays
// attached so that destroyPlot can release it.
int32_t buildPieModel(PiePlot* plot);

}  // namespace dorna

#endif
