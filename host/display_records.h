/* The display records a plot hands to its host, the fill description and
   the record-list handle. */
#ifndef DORNA_HOST_DISPLAY_RECORDS_H
#define DORNA_HOST_DISPLAY_RECORDS_H

#include "boundary.h"
#include "geometry.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Record kinds (the int32 at offset 0 of every record). */
enum {
    REC_END = 1,
    REC_POLYGON = 8,
    REC_PIE = 14,
    REC_FILL = 28,
    REC_TEXT_BEGIN = 37,
    REC_FONT = 39,
    REC_TEXT = 40,
    REC_BREAK = 46,
    REC_TEXT_END = 47
};

/* Fill kinds the plug-in distinguishes when it shades side faces. */
enum {
    FILL_SOLID = 1,         /* colour 1 */
    FILL_TWO_COLOUR = 3,    /* colours 1 and 2; so are kinds 6 to 28 */
    FILL_STOPS = 5,         /* the stop colours */
    FILL_TWO_COLOUR_FIRST = 6,
    FILL_TWO_COLOUR_LAST = 28
};

#define SLICE_STYLE_MAX_STOPS 70

/* A slice's fill, filled by the host and copied whole into REC_FILL records.
   Bytes named host* belong to the host and are copied unchanged. */
typedef struct SliceStyle {
    uint8_t host0[16];
    int32_t fillKind;
    uint8_t colour1[4]; /* three channel bytes, then a fourth byte */
    uint8_t colour2[4];
    uint8_t host28[24];
    int32_t stopCount;
    uint8_t stops[SLICE_STYLE_MAX_STOPS][4];
} SliceStyle;

/* The host's font block; only the second word, the height, is read. */
typedef struct FontBlock {
    uint32_t hostWord0;
    int32_t height;
    uint8_t host8[96];
} FontBlock;

/* A list of display records. The handle is the host's and is null exactly
   when the list is empty. */
typedef struct RecordListHandle* RecordList;

/* A wedge runs counter-clockwise (y up) from the start point to the end
   point, both offsets from the centre; equal offsets are the whole circle. */
typedef struct PieFields {
    int32_t pieMode;  /* set to 1 */
    int32_t pieFlags; /* set to 0 */
    int32_t centreX;
    int32_t centreY;
    int32_t startX; /* offsets from the centre */
    int32_t startY;
    int32_t endX;
    int32_t endY;
    int32_t radius;
} PieFields;

typedef struct TextBeginFields {
    int32_t left;
    int32_t top; /* above bottom: the y axis points up */
    int32_t right;
    int32_t bottom;
    int32_t host32;
    int32_t frameMode; /* 4 once the frame is placed */
    int32_t host40;
    int32_t frameFlag; /* 1 once the frame is made */
} TextBeginFields;

typedef struct TextFields {
    int32_t host16;
    char* text;     /* owned by the record, no terminator */
    int32_t length; /* bytes of text */
} TextFields;

typedef struct DisplayRecord {
    int32_t kind;
    uint8_t host4[12];
    union {
        PointList* polygon;    /* REC_POLYGON: vertices, owned by the record */
        PieFields pie;         /* REC_PIE */
        SliceStyle fill;       /* REC_FILL */
        TextBeginFields frame; /* REC_TEXT_BEGIN */
        FontBlock font;        /* REC_FONT */
        TextFields text;       /* REC_TEXT */
    } as;
} DisplayRecord;

/* An entry of a record list as recordAt returns it; only the third word,
   the record, is the plug-in's to read. */
typedef struct RecordEntry {
    void* hostWord0;
    void* hostWord1;
    DisplayRecord* record;
} RecordEntry;

DORNA_ASSERT_SIZE(SliceStyle, 336);
DORNA_ASSERT_OFFSET(SliceStyle, fillKind, 16);
DORNA_ASSERT_OFFSET(SliceStyle, colour1, 20);
DORNA_ASSERT_OFFSET(SliceStyle, colour2, 24);
DORNA_ASSERT_OFFSET(SliceStyle, host28, 28);
DORNA_ASSERT_OFFSET(SliceStyle, stopCount, 52);
DORNA_ASSERT_OFFSET(SliceStyle, stops, 56);
DORNA_ASSERT_SIZE(FontBlock, 104);
DORNA_ASSERT_OFFSET(FontBlock, height, 4);
DORNA_ASSERT_SIZE(RecordList, 4);
DORNA_ASSERT_OFFSET(DisplayRecord, kind, 0);
DORNA_ASSERT_OFFSET(DisplayRecord, host4, 4);
DORNA_ASSERT_OFFSET(DisplayRecord, as, 16);
DORNA_ASSERT_OFFSET(DisplayRecord, as.polygon, 16);
DORNA_ASSERT_OFFSET(DisplayRecord, as.pie.pieMode, 16);
DORNA_ASSERT_OFFSET(DisplayRecord, as.pie.pieFlags, 20);
DORNA_ASSERT_OFFSET(DisplayRecord, as.pie.centreX, 24);
DORNA_ASSERT_OFFSET(DisplayRecord, as.pie.centreY, 28);
DORNA_ASSERT_OFFSET(DisplayRecord, as.pie.startX, 32);
DORNA_ASSERT_OFFSET(DisplayRecord, as.pie.startY, 36);
DORNA_ASSERT_OFFSET(DisplayRecord, as.pie.endX, 40);
DORNA_ASSERT_OFFSET(DisplayRecord, as.pie.endY, 44);
DORNA_ASSERT_OFFSET(DisplayRecord, as.pie.radius, 48);
DORNA_ASSERT_OFFSET(DisplayRecord, as.fill, 16);
DORNA_ASSERT_OFFSET(DisplayRecord, as.fill.fillKind, 32);
DORNA_ASSERT_OFFSET(DisplayRecord, as.fill.stops, 72);
DORNA_ASSERT_OFFSET(DisplayRecord, as.frame.left, 16);
DORNA_ASSERT_OFFSET(DisplayRecord, as.frame.top, 20);
DORNA_ASSERT_OFFSET(DisplayRecord, as.frame.right, 24);
DORNA_ASSERT_OFFSET(DisplayRecord, as.frame.bottom, 28);
DORNA_ASSERT_OFFSET(DisplayRecord, as.frame.frameMode, 36);
DORNA_ASSERT_OFFSET(DisplayRecord, as.frame.frameFlag, 44);
DORNA_ASSERT_OFFSET(DisplayRecord, as.font, 16);
DORNA_ASSERT_OFFSET(DisplayRecord, as.font.height, 20);
DORNA_ASSERT_OFFSET(DisplayRecord, as.text.text, 20);
DORNA_ASSERT_OFFSET(DisplayRecord, as.text.length, 24);
DORNA_ASSERT_SIZE(DisplayRecord, 352);
DORNA_ASSERT_OFFSET(RecordEntry, record, 8);

#ifdef __cplusplus
}
#endif

#endif
