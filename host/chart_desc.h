/* The chart description the host fills and owns: chart, series and the
   description of a label piece. Bytes named host* are the host's and are
   never read. */
#ifndef DORNA_HOST_CHART_DESC_H
#define DORNA_HOST_CHART_DESC_H

#include "boundary.h"
#include "display_records.h"
#include "geometry.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { CHART_KIND_3D = 5 };

enum {
    SIZE_MODE_NONE = 0,
    SIZE_MODE_AREA = 2,
    SIZE_MODE_DEPTH = 3 /* any other nonzero value sizes the radius */
};

enum {
    LABEL_PLACEMENT_NONE = 0,   /* the piece is not shown (not "inside") */
    LABEL_PLACEMENT_OUTSIDE = 4 /* any other value: inside */
};

typedef struct SeriesDesc {
    uint8_t host0[1128];
    int32_t otherAfter; /* the series' own grouping count */
    uint8_t host1132[52];
    const double* values; /* one per category, by category index */
    uint8_t host1188[12];
    double total; /* as the host computed it */
    const int32_t* order; /* category indices, counter-clockwise */
    uint8_t host1212[4];
} SeriesDesc;

typedef struct ChartDesc {
    void* measureContext; /* first argument of measureRecordList */
    int32_t chartKind;    /* CHART_KIND_3D or flat */
    uint8_t host8[1104];
    PlotRect bounds;
    uint8_t host1136[708];
    int32_t elevation; /* degrees, 3D only */
    uint8_t host1848[4600];
    int32_t seriesCount;
    uint8_t host6452[4];
    const SeriesDesc* series;
    int32_t categoryCount;
    uint8_t host6464[2464];
    int32_t firstSliceAngle; /* degrees counter-clockwise from +x */
    uint8_t host8932[4];
    int32_t sizeMode;
    int32_t depthPercent;
    int32_t holePercent;
    int32_t titleMode; /* 0 none; 1, 3, 4, 5 above; others below */
    int32_t otherAfter; /* chart-wide grouping count */
} ChartDesc;

/* The host's number format; only its address is passed on. */
typedef struct NumberFormat {
    uint8_t host[8];
} NumberFormat;

/* One label piece as the host describes it, in the plug-in's storage. A
   title (slice -1) uses only richText and hasRichText. */
typedef struct LabelSpec {
    int32_t placement; /* LABEL_PLACEMENT_* */
    int32_t shown;
    FontBlock font;
    int32_t hasFont;
    NumberFormat numberFormat;
    int32_t useHostFormat;
    /* The host's list of [REC_FONT] REC_TEXT runs, no frame records and no
       REC_BREAK; copied before createPiePlot returns, never touched again. */
    RecordList richText;
    int32_t hasRichText;
} LabelSpec;

DORNA_ASSERT_SIZE(SeriesDesc, 1216);
DORNA_ASSERT_OFFSET(SeriesDesc, otherAfter, 1128);
DORNA_ASSERT_OFFSET(SeriesDesc, values, 1184);
DORNA_ASSERT_OFFSET(SeriesDesc, total, 1200);
DORNA_ASSERT_OFFSET(SeriesDesc, order, 1208);

DORNA_ASSERT_SIZE(ChartDesc, 8956);
DORNA_ASSERT_OFFSET(ChartDesc, measureContext, 0);
DORNA_ASSERT_OFFSET(ChartDesc, chartKind, 4);
DORNA_ASSERT_OFFSET(ChartDesc, bounds, 1112);
DORNA_ASSERT_OFFSET(ChartDesc, elevation, 1844);
DORNA_ASSERT_OFFSET(ChartDesc, seriesCount, 6448);
DORNA_ASSERT_OFFSET(ChartDesc, series, 6456);
DORNA_ASSERT_OFFSET(ChartDesc, categoryCount, 6460);
DORNA_ASSERT_OFFSET(ChartDesc, firstSliceAngle, 8928);
DORNA_ASSERT_OFFSET(ChartDesc, sizeMode, 8936);
DORNA_ASSERT_OFFSET(ChartDesc, depthPercent, 8940);
DORNA_ASSERT_OFFSET(ChartDesc, holePercent, 8944);
DORNA_ASSERT_OFFSET(ChartDesc, titleMode, 8948);
DORNA_ASSERT_OFFSET(ChartDesc, otherAfter, 8952);

DORNA_ASSERT_SIZE(NumberFormat, 8);
DORNA_ASSERT_SIZE(LabelSpec, 136);
DORNA_ASSERT_OFFSET(LabelSpec, shown, 4);
DORNA_ASSERT_OFFSET(LabelSpec, font, 8);
DORNA_ASSERT_OFFSET(LabelSpec, hasFont, 112);
DORNA_ASSERT_OFFSET(LabelSpec, numberFormat, 116);
DORNA_ASSERT_OFFSET(LabelSpec, useHostFormat, 124);
DORNA_ASSERT_OFFSET(LabelSpec, richText, 128);
DORNA_ASSERT_OFFSET(LabelSpec, hasRichText, 132);

#ifdef __cplusplus
}
#endif

#endif
