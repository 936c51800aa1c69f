/* The chart description, filled from the sample chart, and the tables. */
#include <string.h>

#include "sample_host.h"

int sampleHostInit(SampleHost* host, const SampleChart* sample) {
    ChartDesc* chart = &host->chart;
    int32_t pie, k;
    if (sample->seriesCount < 0 || sample->seriesCount > SAMPLE_MAX_SERIES ||
        sample->categoryCount < 0 || sample->categoryCount > SAMPLE_MAX_CATEGORIES)
        return 0;
    memset(host, 0, sizeof *host);
    host->sample = sample;
    sampleInstallServices(&host->services);
    sampleInstallCallbacks(&host->callbacks);
    host->callbacks.services = &host->services;

    /* Bytes the plug-in does not read are the host's; here they stay 0. */
    chart->measureContext = host; /* handed back to measureRecordList */
    chart->chartKind = sample->chartKind;
    chart->elevation = sample->elevation;
    chart->depthPercent = sample->depthPercent;
    chart->holePercent = sample->holePercent;
    chart->firstSliceAngle = sample->firstSliceAngle;
    chart->titleMode = sample->titleMode;
    chart->otherAfter = sample->otherAfter;
    chart->sizeMode = SIZE_MODE_NONE;
    chart->bounds.width = sample->width;
    chart->bounds.height = sample->height;
    chart->categoryCount = sample->categoryCount;
    chart->seriesCount = sample->seriesCount;
    chart->series = host->series;
    for (pie = 0; pie < sample->seriesCount; ++pie) {
        const SampleSeries* from = &sample->series[pie];
        SeriesDesc* to = &host->series[pie];
        /* order must name every category once: the plug-in indexes its
           per-slice arrays with it. */
        to->values = from->values;
        to->order = from->order;
        to->otherAfter = from->otherAfter;
        to->total = 0.0; /* the plug-in never recomputes it */
        for (k = 0; k < sample->categoryCount; ++k) to->total += from->values[k];
    }
    return 1;
}
