// Placeholder until the multi-pie layout lands.
#include "layout/layout_pies.h"

namespace dorna {

void layoutPies(PiePlot*, const PlotRect*) {}

}  // namespace dorna
