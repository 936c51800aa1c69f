/* The host's callback table, the plot object shared with the host and the
   four plot operations. */
#ifndef DORNA_HOST_CHART_HOST_H
#define DORNA_HOST_CHART_HOST_H

#include "boundary.h"
#include "chart_desc.h"
#include "display_records.h"
#include "geometry.h"
#include "render_services.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ChartHost ChartHost;
typedef struct PiePlot PiePlot;
typedef struct PlotMethods PlotMethods;
struct PieInfo; /* the plug-in's own per-pie record */

/* One slice of one pie into display records on the plot's pending queue.
   Angles in radians; rx, ry and depth are whole numbers. 1 or 0. */
typedef int32_t (DORNA_CALL* SliceRenderer)(PiePlot* plot,
                                            const PlotPoint* centre,
                                            double start, double end,
                                            double rx, double ry, double depth,
                                            const SliceStyle* style);

struct PlotMethods {
    int32_t (DORNA_CALL* getPlotBounds)(PiePlot* plot, uint32_t unused,
                                        PlotRect* out);
    int32_t (DORNA_CALL* setPlotBounds)(PiePlot* plot, const PlotRect* rect);
    DisplayRecord* (DORNA_CALL* nextPlotRecord)(PiePlot* plot);
    void (DORNA_CALL* destroyPlot)(PiePlot* plot);
};

/* The plot object. The host allocates it (createPlotObject) with bytes 52 to
   83 zero; the first 52 bytes are the host's header. */
struct PiePlot {
    uint8_t hostHeader[16];
    void* sortContext; /* first argument of sortByKey */
    uint8_t hostHeaderTail[32];
    RenderServices* services;
    ChartHost* host;
    ChartDesc* chart;
    struct PieInfo* pies;  /* one per series; null once destroyed */
    RecordList pending;    /* records made and not yet handed out */
    int32_t nextPie;       /* index of the next pie to draw */
    uint32_t reserved;
    SliceRenderer sliceRenderer;
};

struct ChartHost {
    RenderServices* services;
    void* unused4[2];
    /* A zeroed-tail plot object of the given size, or null; the methods
       table lives only for the call and is copied. */
    PiePlot* (DORNA_CALL* createPlotObject)(ChartHost* self,
                                            const PlotMethods* methods,
                                            PlotRect* bounds, int32_t size);
    int32_t (DORNA_CALL* getSliceStyle)(ChartHost* self, ChartDesc* chart,
                                        int32_t pie, int32_t slice,
                                        SliceStyle* out);
    void* unused20;
    /* Slice -1 asks for the pie's title; -2 names the other slice. */
    int32_t (DORNA_CALL* getNameLabel)(ChartHost* self, ChartDesc* chart,
                                       int32_t pie, int32_t slice,
                                       LabelSpec* out);
    int32_t (DORNA_CALL* getPercentLabel)(ChartHost* self, ChartDesc* chart,
                                          int32_t pie, int32_t slice,
                                          LabelSpec* out);
    int32_t (DORNA_CALL* getValueLabel)(ChartHost* self, ChartDesc* chart,
                                        int32_t pie, int32_t slice,
                                        LabelSpec* out);
    /* Percent of the radius; slice -1: the room the layout leaves. */
    int32_t (DORNA_CALL* getExplosion)(ChartHost* self, ChartDesc* chart,
                                       int32_t pie, int32_t slice);
    /* Characters written (1 to capacity, no terminator); below 1 fails. */
    int32_t (DORNA_CALL* formatNumber)(ChartHost* self,
                                       const NumberFormat* format,
                                       double number, char* buffer,
                                       int32_t capacity);
    /* Rearranges indices so that their keys ascend. */
    void (DORNA_CALL* sortByKey)(void* sortContext, const double* keys,
                                 int32_t* indices, int32_t count);
};

/* The plug-in's only export. */
typedef PiePlot* (DORNA_CALL* CreatePiePlotFn)(ChartHost* host,
                                               ChartDesc* chart,
                                               int32_t* status);

DORNA_ASSERT_SIZE(PlotMethods, 16);
DORNA_ASSERT_OFFSET(PlotMethods, setPlotBounds, 4);
DORNA_ASSERT_OFFSET(PlotMethods, nextPlotRecord, 8);
DORNA_ASSERT_OFFSET(PlotMethods, destroyPlot, 12);

DORNA_ASSERT_SIZE(PiePlot, 84);
DORNA_ASSERT_OFFSET(PiePlot, sortContext, 16);
DORNA_ASSERT_OFFSET(PiePlot, services, 52);
DORNA_ASSERT_OFFSET(PiePlot, host, 56);
DORNA_ASSERT_OFFSET(PiePlot, chart, 60);
DORNA_ASSERT_OFFSET(PiePlot, pies, 64);
DORNA_ASSERT_OFFSET(PiePlot, pending, 68);
DORNA_ASSERT_OFFSET(PiePlot, nextPie, 72);
DORNA_ASSERT_OFFSET(PiePlot, reserved, 76);
DORNA_ASSERT_OFFSET(PiePlot, sliceRenderer, 80);

DORNA_ASSERT_OFFSET(ChartHost, services, 0);
DORNA_ASSERT_OFFSET(ChartHost, createPlotObject, 12);
DORNA_ASSERT_OFFSET(ChartHost, getSliceStyle, 16);
DORNA_ASSERT_OFFSET(ChartHost, getNameLabel, 24);
DORNA_ASSERT_OFFSET(ChartHost, getPercentLabel, 28);
DORNA_ASSERT_OFFSET(ChartHost, getValueLabel, 32);
DORNA_ASSERT_OFFSET(ChartHost, getExplosion, 36);
DORNA_ASSERT_OFFSET(ChartHost, formatNumber, 40);
DORNA_ASSERT_OFFSET(ChartHost, sortByKey, 44);
DORNA_ASSERT_SIZE(ChartHost, 48);

#ifdef __cplusplus
}
#endif

#endif
