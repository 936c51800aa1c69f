/* DORNA: the pie-chart plug-in's exported entry.

   A host loads the library, looks up "createPiePlot" and calls it once per
   chart with its callback table, the chart description and a status word.
   The plot object it returns is driven through the four PlotMethods the
   host copied in createPlotObject. */
#ifndef DORNA_H
#define DORNA_H

#include "host/chart_host.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#  define DORNA_EXPORT
#else
#  define DORNA_EXPORT __attribute__((visibility("default")))
#endif

/* Has the host create the plot object, builds the pie model and chooses the
   slice renderer. *status is 1 on success, 0 with a null result on failure. */
DORNA_EXPORT PiePlot* DORNA_CALL createPiePlot(ChartHost* host,
                                               ChartDesc* chart,
                                               int32_t* status);

#ifdef __cplusplus
}
#endif

#endif
