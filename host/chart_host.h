/* The host's callback table, the plot object shared with the host and the
   four plot operations (docs/host-guide.md tells the whole contract).

   Call order: createPiePlot (createPlotObject, then every label callback
   and formatNumber, with the list services and measureRecordList), then
   setPlotBounds (getExplosion with slice -1 per pie), then nextPlotRecord
   until REC_END (per pie: sortByKey, then getSliceStyle and getExplosion
   per slice), then destroyPlot; the host disposes of the object. Pulling
   before setPlotBounds is not refused: every pie is still at (0, 0) with
   radius 0, so it gets no shapes and its labels and title sit at the origin.

   Threads: the plug-in keeps no global or per-thread state. A plot is used
   by one thread at a time; plots may live side by side on several threads
   when the tables each is given are safe there. */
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

/* Built in createPiePlot's own storage and valid only during
   createPlotObject: the host copies the four pointers. */
struct PlotMethods {
    int32_t (DORNA_CALL* getPlotBounds)(PiePlot* plot, uint32_t unused,
                                        PlotRect* out);
    int32_t (DORNA_CALL* setPlotBounds)(PiePlot* plot, const PlotRect* rect);
    /* The next record, the host's from now on (REC_END too; after it, a new
       REC_END each call). Null is failure and may be retried: what the
       failed attempt queued comes first, then the same pie is drawn again. */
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
    /* Slice -1 asks for the pie's title; -2 names the other slice. out is
       the plug-in's storage, reused for the next call and not cleared: fill
       every field. 0 fails createPiePlot. */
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
    /* keys[k] is entry k's key and stays in place: slot k's, with two more
       entries after the slots for each 3D slice drawn in parts
       (docs/host-guide.md section 5). indices hold 0 to count-1 on entry
       and must come back a rearrangement of them with their keys ascending;
       the plug-in draws from the last index (the largest key, furthest
       back) to the first. Anything but a permutation fails the pull. The
       first argument is the word at offset 16 of the plot object. */
    void (DORNA_CALL* sortByKey)(void* sortContext, const double* keys,
                                 int32_t* indices, int32_t count);
};

/* The plug-in's only export. *status (when not null) is 1 with a plot, or
   0 with null; after a failure the object createPlotObject made may hold a
   partial model: call the copied destroyPlot on it, then dispose of it. */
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
