// Placeholder until the drawing pass lands: a pie queues nothing.
#include "draw/draw_pie.h"

namespace dorna {

int32_t drawPie(PiePlot*, ChartDesc*, int32_t) { return 1; }

}  // namespace dorna
