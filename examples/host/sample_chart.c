/* Two charts: a flat pie with an exploded slice, and two 3D doughnuts whose
   smallest categories are gathered into an other slice. */
#include "sample_chart.h"

#include <stddef.h>

const SampleColour samplePalette[SAMPLE_PALETTE_SIZE] = {
    {79, 129, 189}, {192, 80, 77}, {155, 187, 89},
    {128, 100, 162}, {75, 172, 198}, {247, 150, 70},
};
const SampleColour sampleOtherColour = {160, 160, 160};
const SampleColour sampleSecondColour = {255, 255, 255};

static const char* const fruit[] = {"Apples", "Pears", "Plums", "Cherries", "Figs"};
/* The values add up to 10000, so each one divided by 100 is its percentage: Apples come to 42,
   Figs to 5. */
static const double harvest[] = {4200, 2600, 1900, 800, 500};
static const int32_t harvestOrder[] = {0, 1, 2, 3, 4};
/* Indexed by category, not by drawing position: only Cherries, index 3, move out, by 15 percent of
   the radius. */
static const int32_t harvestExplosions[] = {0, 0, 0, 15, 0};
static const SampleSeries orchard[] = {
    {"Harvest", harvest, harvestOrder, 0, harvestExplosions},
};

static const char* const regions[] = {"North", "South", "East", "West", "Islands", "Abroad"};
static const double sales2025[] = {12500, 9800, 7600, 5100, 900, 400};
static const double sales2026[] = {13900, 8700, 8800, 4300, 1200, 700};
static const int32_t salesOrder[] = {0, 1, 2, 3, 4, 5};
/* Only the first four regions are reversed; Islands and Abroad, the smallest in both years, stay
   last. */
static const int32_t reversedOrder[] = {3, 2, 1, 0, 4, 5};
static const SampleSeries sales[] = {
    {"2025", sales2025, salesOrder, 0, NULL},
    {"2026", sales2026, reversedOrder, 0, NULL},
};

/* Initialisers follow the field order of SampleChart. The category counts, 5 and 6, must not
   exceed the lengths of the arrays, because sampleHostInit sums that many values per series. */
const SampleChart sampleCharts[] = {
    {0, 0, 0, 0, 90, 1, 0, 4000, 3000, 5, fruit, 1, orchard,
     {4, 120}, {0, 0}, {1, 100}, 160, 1},
    {5, 40, 15, 40, 0, 2, 4, 6000, 3000, 6, regions, 2, sales,
     {4, 110}, {4, 90}, {1, 0}, 140, 3},
};
const int32_t sampleChartCount = (int32_t)(sizeof sampleCharts / sizeof sampleCharts[0]);
