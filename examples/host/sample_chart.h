/* The charts this sample host draws, as plain C data. The host turns one of
   them into the plug-in's ChartDesc and answers every callback from it. */
#ifndef SAMPLE_CHART_H
#define SAMPLE_CHART_H

#include <stdint.h>

#define SAMPLE_MAX_SERIES 4
#define SAMPLE_MAX_CATEGORIES 16

typedef struct SampleColour {
    uint8_t r, g, b;
} SampleColour;

typedef struct SampleSeries {
    const char* name;          /* also the pie's title */
    const double* values;      /* one per category */
    const int32_t* order;      /* categories counter-clockwise from the first-slice angle */
    int32_t otherAfter;        /* this pie's grouping count; 0: the chart's */
    const int32_t* explosions; /* percent of the radius per category, or null */
} SampleSeries;

/* One label piece, alike for every slice: where it goes (0 hidden,
   4 outside, 1 inside) and its font height (0: no font record). */
typedef struct SamplePiece {
    int32_t placement;
    int32_t fontHeight;
} SamplePiece;

typedef struct SampleChart {
    int32_t chartKind; /* 5: 3D */
    int32_t elevation, depthPercent, holePercent, firstSliceAngle;
    int32_t titleMode, otherAfter;
    int32_t width, height; /* the plot's bounds, from (0, 0), in logical units */
    int32_t categoryCount;
    const char* const* categories;
    int32_t seriesCount;
    const SampleSeries* series;
    /* The name piece is the category's name as host rich text; the value
       piece is written by the host's formatNumber; the percent piece by the
       plug-in itself. */
    SamplePiece name, value, percent;
    int32_t titleFontHeight;
    int32_t fillKind; /* 1 solid; 3 a two-colour gradient, palette colour to white */
} SampleChart;

/* Slices take the palette by category index; the other slice is grey. */
#define SAMPLE_PALETTE_SIZE 6
extern const SampleColour samplePalette[SAMPLE_PALETTE_SIZE];
extern const SampleColour sampleOtherColour;
extern const SampleColour sampleSecondColour; /* colour 2 of every fill */

extern const SampleChart sampleCharts[];
extern const int32_t sampleChartCount;

#endif
