#ifndef DORNA_PLUGIN_PLOT_METHODS_H
#define DORNA_PLUGIN_PLOT_METHODS_H

#include "host/chart_host.h"

namespace dorna {

int32_t DORNA_CALL getPlotBounds(PiePlot* plot, uint32_t unused, PlotRect* out);
int32_t DORNA_CALL setPlotBounds(PiePlot* plot, const PlotRect* rect);
DisplayRecord* DORNA_CALL nextPlotRecord(PiePlot* plot);
void DORNA_CALL destroyPlot(PiePlot* plot);

// The slice renderer for a chart kind and hole percent.
SliceRenderer chooseSliceRenderer(int32_t chartKind, int32_t holePercent);

}  // namespace dorna

#endif
