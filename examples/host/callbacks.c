/* The chart callbacks: the plot object, slice fills, label pieces,
   explosions, number formatting and sorting, answered from the sample
   chart. The plug-in calls the label callbacks once per slice and title
   while it builds the plot, the others while it draws. */
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "sample_host.h"

/* Slice numbers the plug-in passes besides category indices. */
#define WHOLE_PIE (-1)   /* the pie's title, or the explosion the layout allows for */
#define OTHER_SLICE (-2) /* the slice gathering the categories beyond the grouping */

static SampleHost* hostOf(ChartHost* self) { return (SampleHost*)self; }

/* The object is the host's: it allocates it, zero from byte 52 on, with
   the word at 16 passed back as the first argument of sortByKey. */
static PiePlot* DORNA_CALL createPlotObject(ChartHost* self, const PlotMethods* methods,
                                            PlotRect* bounds, int32_t size) {
    SampleHost* host = hostOf(self);
    PiePlot* plot;
    (void)bounds; /* the chart description's own bounds */
    if (size < (int32_t)sizeof(PiePlot)) return NULL;
    plot = sampleAlloc(host, (size_t)size, 1);
    if (plot == NULL) return NULL;
    plot->sortContext = host;
    host->methods = *methods;
    host->plot = plot;
    return plot;
}

/* The grouping count the plug-in applies to a pie, or -1: the series' own
   when it is between 0 and the category count, else the chart's. */
static int32_t groupingOf(const SampleHost* host, int32_t pie) {
    const int32_t own = host->series[pie].otherAfter, chart = host->chart.otherAfter;
    const int32_t categories = host->chart.categoryCount;
    if (own > 0 && own < categories) return own;
    if (chart > 0 && chart < categories) return chart;
    return -1;
}

static void putColour(uint8_t* at, SampleColour colour) {
    at[0] = colour.r;
    at[1] = colour.g;
    at[2] = colour.b;
    at[3] = 255; /* the fourth byte is the host's: here, opacity */
}

/* The drawing pass asks for the other slice's fill under the category
   index that holds its place in the pie's order. */
static int32_t DORNA_CALL getSliceStyle(ChartHost* self, ChartDesc* chart, int32_t pie,
                                        int32_t slice, SliceStyle* out) {
    SampleHost* host = hostOf(self);
    const int32_t grouping = groupingOf(host, pie);
    const int isOther = grouping >= 0 && host->series[pie].order[grouping] == slice;
    (void)chart;
    memset(out, 0, sizeof *out);
    out->fillKind = host->sample->fillKind;
    putColour(out->colour1, isOther ? sampleOtherColour
                                    : samplePalette[(slice % SAMPLE_PALETTE_SIZE + SAMPLE_PALETTE_SIZE) %
                                                    SAMPLE_PALETTE_SIZE]);
    putColour(out->colour2, sampleSecondColour);
    return 1;
}

FontBlock sampleFont(int32_t height) {
    static const char family[] = "DejaVu Sans";
    FontBlock font;
    memset(&font, 0, sizeof font);
    font.hostWord0 = 400; /* weight */
    font.height = height; /* the only word the plug-in reads */
    font.host8[3] = 255;  /* black, opaque */
    memcpy(font.host8 + 8, family, sizeof family);
    return font;
}

/* A ready-made label piece: an optional REC_FONT, then one REC_TEXT whose
   bytes (no terminator) the record owns. No frame records: the plug-in
   frames the piece itself. */
RecordList sampleRichText(SampleHost* host, int32_t fontHeight, const char* text) {
    RenderServices* services = &host->services;
    RecordList list = NULL;
    DisplayRecord* record;
    const size_t length = strlen(text);
    if (fontHeight > 0) {
        record = services->newRecord(services, REC_FONT);
        if (record == NULL) return NULL;
        record->as.font = sampleFont(fontHeight);
        if (!services->appendRecord(services, &list, record, -1)) {
            services->freeRecord(services, record);
            return NULL;
        }
    }
    record = services->newRecord(services, REC_TEXT);
    if (record != NULL) record->as.text.text = sampleAlloc(host, length, 0);
    if (record == NULL || record->as.text.text == NULL ||
        !services->appendRecord(services, &list, record, -1)) {
        if (record != NULL) services->freeRecord(services, record);
        services->freeRecordList(services, &list);
        return NULL;
    }
    memcpy(record->as.text.text, text, length);
    record->as.text.length = (int32_t)length;
    return list;
}

/* Hands out a rich-text list and remembers it: the plug-in copies it and
   the host releases it once the plot is gone. */
static RecordList ownedRichText(SampleHost* host, int32_t fontHeight, const char* text) {
    OwnedText* owned = malloc(sizeof *owned);
    if (owned == NULL) return NULL;
    owned->list = sampleRichText(host, fontHeight, text);
    if (owned->list == NULL) {
        free(owned);
        return NULL;
    }
    owned->next = host->texts;
    host->texts = owned;
    return owned->list;
}

void sampleHostRelease(SampleHost* host) {
    while (host->texts != NULL) {
        OwnedText* next = host->texts->next;
        host->services.freeRecordList(&host->services, &host->texts->list);
        free(host->texts);
        host->texts = next;
    }
}

enum PieceKind { NAME_PIECE, VALUE_PIECE, PERCENT_PIECE };

/* One label piece. A placement of 0 (or shown 0) hides the piece; 4 puts
   it outside the pie, anything else inside. */
static int32_t answerPiece(ChartHost* self, enum PieceKind kind, int32_t pie, int32_t slice,
                           LabelSpec* out) {
    SampleHost* host = hostOf(self);
    const SampleChart* sample = host->sample;
    const SamplePiece* piece = kind == NAME_PIECE    ? &sample->name
                               : kind == VALUE_PIECE ? &sample->value
                                                     : &sample->percent;
    memset(out, 0, sizeof *out);
    if (kind == NAME_PIECE && slice == WHOLE_PIE) {
        /* The pie's title: only the rich text counts. */
        out->richText = ownedRichText(host, sample->titleFontHeight, sample->series[pie].name);
        out->hasRichText = 1;
        out->shown = 1;
        out->font = sampleFont(sample->titleFontHeight);
        out->hasFont = 1;
        return out->richText != NULL; /* 0 fails the plot's creation */
    }
    out->placement = piece->placement;
    out->shown = piece->placement != 0;
    if (piece->fontHeight > 0) {
        out->font = sampleFont(piece->fontHeight);
        out->hasFont = 1;
    }
    out->numberFormat.host[0] = ','; /* this host's format: the thousands separator */
    out->useHostFormat = kind == VALUE_PIECE;
    if (kind == NAME_PIECE) {
        const char* name = slice == OTHER_SLICE ? "Other" : sample->categories[slice];
        out->richText = ownedRichText(host, piece->fontHeight, name);
        out->hasRichText = 1;
        return out->richText != NULL;
    }
    return 1;
}

static int32_t DORNA_CALL getNameLabel(ChartHost* self, ChartDesc* chart, int32_t pie,
                                       int32_t slice, LabelSpec* out) {
    (void)chart;
    return answerPiece(self, NAME_PIECE, pie, slice, out);
}
static int32_t DORNA_CALL getValueLabel(ChartHost* self, ChartDesc* chart, int32_t pie,
                                        int32_t slice, LabelSpec* out) {
    (void)chart;
    return answerPiece(self, VALUE_PIECE, pie, slice, out);
}
static int32_t DORNA_CALL getPercentLabel(ChartHost* self, ChartDesc* chart, int32_t pie,
                                          int32_t slice, LabelSpec* out) {
    (void)chart;
    return answerPiece(self, PERCENT_PIECE, pie, slice, out);
}

/* Percent of the radius. For slice -1 the layout asks how much room to
   leave around the pie: here, its largest explosion. */
static int32_t DORNA_CALL getExplosion(ChartHost* self, ChartDesc* chart, int32_t pie,
                                       int32_t slice) {
    SampleHost* host = hostOf(self);
    const int32_t* explosions = host->sample->series[pie].explosions;
    int32_t largest = 0, k;
    (void)chart;
    if (explosions == NULL) return 0;
    if (slice != WHOLE_PIE) return slice >= 0 && slice < host->chart.categoryCount ? explosions[slice] : 0;
    for (k = 0; k < host->chart.categoryCount; ++k)
        if (explosions[k] > largest) largest = explosions[k];
    return largest;
}

/* Whole numbers with a thousands separator, written without the C library
   so that the process locale cannot change them. Up to capacity bytes, no
   terminator; 0 (failure) for numbers this host does not write. */
static int32_t DORNA_CALL formatNumber(ChartHost* self, const NumberFormat* format,
                                       double number, char* buffer, int32_t capacity) {
    char digits[32];
    int32_t count = 0, length = 0, i;
    long long whole;
    (void)self;
    if (!(fabs(number) < 1e15)) return 0;
    whole = llround(number);
    do {
        digits[count++] = (char)('0' + (whole < 0 ? -(whole % 10) : whole % 10));
        whole /= 10;
    } while (whole != 0);
    if (number <= -0.5 && length < capacity) buffer[length++] = '-';
    for (i = count - 1; i >= 0; --i) {
        if (length >= capacity) return 0;
        buffer[length++] = digits[i];
        if (i > 0 && i % 3 == 0) {
            if (length >= capacity) return 0;
            buffer[length++] = (char)format->host[0];
        }
    }
    return length;
}

/* Keys are indexed by slot; the indices (0 to count-1 on entry) are put in
   ascending order of their keys. Stable, NaN keys last: a merge sort,
   with an insertion sort when no scratch memory is to be had. */
static int keyBefore(const double* keys, int32_t a, int32_t b) {
    /* k != k only for NaN (some C libraries' isnan warns under -Wconversion). */
    return keys[a] == keys[a] && (keys[b] != keys[b] || keys[a] < keys[b]);
}

static void DORNA_CALL sortByKey(void* sortContext, const double* keys, int32_t* indices,
                                 int32_t count) {
    int32_t* scratch;
    int32_t width, i;
    (void)sortContext;
    if (count < 2) return;
    scratch = malloc((size_t)count * sizeof *scratch);
    if (scratch == NULL) {
        for (i = 1; i < count; ++i) {
            const int32_t moving = indices[i];
            int32_t j = i;
            for (; j > 0 && keyBefore(keys, moving, indices[j - 1]); --j) indices[j] = indices[j - 1];
            indices[j] = moving;
        }
        return;
    }
    for (width = 1; width < count; width *= 2) {
        for (i = 0; i < count; i += 2 * width) {
            const int32_t mid = i + width < count ? i + width : count;
            const int32_t end = i + 2 * width < count ? i + 2 * width : count;
            int32_t left = i, right = mid, to = i;
            while (left < mid || right < end)
                scratch[to++] = right >= end || (left < mid && !keyBefore(keys, indices[right], indices[left]))
                                    ? indices[left++]
                                    : indices[right++];
        }
        memcpy(indices, scratch, (size_t)count * sizeof *scratch);
    }
    free(scratch);
}

void sampleInstallCallbacks(ChartHost* callbacks) {
    memset(callbacks, 0, sizeof *callbacks);
    callbacks->createPlotObject = createPlotObject;
    callbacks->getSliceStyle = getSliceStyle;
    callbacks->getNameLabel = getNameLabel;
    callbacks->getPercentLabel = getPercentLabel;
    callbacks->getValueLabel = getValueLabel;
    callbacks->getExplosion = getExplosion;
    callbacks->formatNumber = formatNumber;
    callbacks->sortByKey = sortByKey;
}
