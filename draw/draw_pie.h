#ifndef DORNA_DRAW_DRAW_PIE_H
#define DORNA_DRAW_DRAW_PIE_H

#include "model/pie_info.h"

namespace dorna {

// Queues one pie's records: slices from back to front with their labels,
// then the title. 1 when all are queued, 0 on failure.
int32_t drawPie(PiePlot* plot, ChartDesc* chart, int32_t pieIndex);

}  // namespace dorna

#endif
