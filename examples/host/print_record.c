/* Prints a display record as one line with every field the plug-in sets.
   Only integers are printed, so the process locale plays no part. */
#include <string.h>

#include "sample_host.h"

static void printColour(FILE* out, const uint8_t* c) {
    fprintf(out, "%d,%d,%d,%d", c[0], c[1], c[2], c[3]);
}

/* Printable ASCII as it is; other bytes, the quote and the backslash as
   \xNN, so that the text reads back unambiguously. */
static void printQuoted(FILE* out, const char* bytes, size_t length) {
    size_t i;
    fputc('"', out);
    for (i = 0; i < length; ++i) {
        const unsigned char b = (unsigned char)bytes[i];
        if (b >= 0x20 && b <= 0x7e && b != '"' && b != '\\') fputc(b, out);
        else fprintf(out, "\\x%02x", b);
    }
    fputc('"', out);
}

static void printFill(FILE* out, const SliceStyle* fill) {
    fprintf(out, "FILL kind=%d c1=", (int)fill->fillKind);
    printColour(out, fill->colour1);
    fputs(" c2=", out);
    printColour(out, fill->colour2);
    if (fill->fillKind == FILL_STOPS) {
        int32_t i, shown = fill->stopCount;
        if (shown < 0) shown = 0;
        if (shown > SLICE_STYLE_MAX_STOPS) shown = SLICE_STYLE_MAX_STOPS;
        fprintf(out, " stops=%d", (int)fill->stopCount);
        for (i = 0; i < shown; ++i) {
            fputc(' ', out);
            printColour(out, fill->stops[i]);
        }
    }
}

static void printPolygon(FILE* out, const PointList* points) {
    int32_t i;
    if (points == NULL) {
        fputs("POLYGON null", out);
        return;
    }
    fprintf(out, "POLYGON n=%d", (int)points->count);
    for (i = 0; i < points->count; ++i)
        fprintf(out, " (%d,%d)", (int)points->points[i].x, (int)points->points[i].y);
}

static void printFont(FILE* out, const FontBlock* font) {
    /* This host's font block: the family from byte 16, NUL-terminated. */
    const char* family = (const char*)font->host8 + 8;
    const char* end = memchr(family, '\0', sizeof font->host8 - 8);
    fprintf(out, "FONT h=%d ", (int)font->height);
    printQuoted(out, family, end != NULL ? (size_t)(end - family) : sizeof font->host8 - 8);
    fprintf(out, " w=%d", (int)(int32_t)font->hostWord0);
}

void samplePrintRecord(FILE* out, const DisplayRecord* r) {
    switch (r->kind) {
        case REC_END: fputs("END", out); break;
        case REC_FILL: printFill(out, &r->as.fill); break;
        case REC_PIE:
            /* The wedge runs counter-clockwise from the start point to the
               end point; both are offsets from the centre. */
            fprintf(out, "PIE centre=(%d,%d) start=(%d,%d) end=(%d,%d) r=%d mode=%d flags=%d",
                    (int)r->as.pie.centreX, (int)r->as.pie.centreY, (int)r->as.pie.startX,
                    (int)r->as.pie.startY, (int)r->as.pie.endX, (int)r->as.pie.endY,
                    (int)r->as.pie.radius, (int)r->as.pie.pieMode, (int)r->as.pie.pieFlags);
            break;
        case REC_POLYGON: printPolygon(out, r->as.polygon); break;
        case REC_TEXT_BEGIN:
            fprintf(out, "TEXT_BEGIN box=(%d,%d,%d,%d) mode=%d flag=%d", (int)r->as.frame.left,
                    (int)r->as.frame.top, (int)r->as.frame.right, (int)r->as.frame.bottom,
                    (int)r->as.frame.frameMode, (int)r->as.frame.frameFlag);
            break;
        case REC_FONT: printFont(out, &r->as.font); break;
        case REC_TEXT:
            fputs("TEXT ", out);
            if (r->as.text.text == NULL) fputs("null", out);
            else printQuoted(out, r->as.text.text, r->as.text.length > 0 ? (size_t)r->as.text.length : 0);
            fprintf(out, " len=%d", (int)r->as.text.length);
            break;
        case REC_BREAK: fputs("BREAK", out); break;
        case REC_TEXT_END: fputs("TEXT_END", out); break;
        default: fprintf(out, "KIND %d", (int)r->kind); break;
    }
    fputc('\n', out);
}
