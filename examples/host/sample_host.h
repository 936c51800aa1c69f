/* A complete host of the DORNA plug-in in plain C: its render services,
   its chart callbacks and the state they share. Copy it and replace the
   chart (sample_chart.h), the measuring and the printing with your own. */
#ifndef SAMPLE_HOST_H
#define SAMPLE_HOST_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "dorna.h"
#include "sample_chart.h"

/* A rich-text list the host made for a label; the plug-in only copies it,
   so the host keeps it until the plot is gone. */
typedef struct OwnedText {
    RecordList list;
    struct OwnedText* next;
} OwnedText;

/* Everything one plot needs. No global state: one host per plot, and a
   plot is used by one thread at a time. */
typedef struct SampleHost {
    ChartHost callbacks;     /* first member: a callback's self is the host */
    RenderServices services; /* every service finds the host from its self */
    ChartDesc chart;         /* must stay valid until destroyPlot */
    SeriesDesc series[SAMPLE_MAX_SERIES];
    const SampleChart* sample;
    PlotMethods methods; /* copied in createPlotObject: the plug-in's table lives only for that call */
    PiePlot* plot;       /* the object createPlotObject made */
    OwnedText* texts;    /* rich text handed out in LabelSpecs */
    long live;           /* blocks handed out and not yet released */
} SampleHost;

/* Fills the service and callback tables and the chart description.
   0 when the chart does not fit this host's arrays. */
int sampleHostInit(SampleHost* host, const SampleChart* sample);
/* Releases the host's own rich text (after the plot is disposed of). */
void sampleHostRelease(SampleHost* host);

void sampleInstallServices(RenderServices* services);
void sampleInstallCallbacks(ChartHost* callbacks);
SampleHost* sampleHostOfServices(RenderServices* services);

/* The host's memory: every block is counted in host->live. */
void* sampleAlloc(SampleHost* host, size_t bytes, int cleared);
void sampleFree(SampleHost* host, void* block);

/* Font blocks are the host's to define; this one keeps the weight in word
   0, then after the height the colour (4 bytes), an italic flag and, from
   byte 16, the family name. */
FontBlock sampleFont(int32_t height);

/* Builds a [REC_FONT] REC_TEXT list from the services, or null. */
RecordList sampleRichText(SampleHost* host, int32_t fontHeight, const char* text);

/* One line per record with every field the plug-in sets, in the reference
   host's format, so that the two streams can be compared. */
void samplePrintRecord(FILE* out, const DisplayRecord* record);

#endif
