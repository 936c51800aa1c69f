/* The host's table of memory, record-list and geometry services. Every slot
   takes the table itself first, except measureRecordList. Null or 0 is
   failure, passed straight up: createPiePlot fails or the pull returns
   null. Slots named unused* are the host's and are never called. */
#ifndef DORNA_HOST_RENDER_SERVICES_H
#define DORNA_HOST_RENDER_SERVICES_H

#include "boundary.h"
#include "display_records.h"
#include "geometry.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RenderServices RenderServices;

struct RenderServices {
    void* unused0[4];
    /* An uncleared block, or null. */
    void* (DORNA_CALL* allocMemory)(RenderServices* self, uint32_t byteCount);
    /* A block of count * elementSize bytes cleared to zero, or null (also
       for a product that does not fit in 32 bits). */
    void* (DORNA_CALL* allocArray)(RenderServices* self, uint32_t count,
                                   uint32_t elementSize);
    void* unused24;
    void (DORNA_CALL* freeMemory)(RenderServices* self, void* block);
    void* unused32;
    /* A new record of the kind, its other fields at the host's defaults. */
    DisplayRecord* (DORNA_CALL* newRecord)(RenderServices* self, int32_t kind);
    /* Releases a record that is in no list, with what it owns. */
    void (DORNA_CALL* freeRecord)(RenderServices* self, DisplayRecord* record);
    /* The list (made when *list is null) takes the record: position -1 at
       the end, 0 at the front. Nonzero on success. */
    int32_t (DORNA_CALL* appendRecord)(RenderServices* self, RecordList* list,
                                       DisplayRecord* record, int32_t position);
    /* Moves every record of source to the end of *target (position -1);
       the source is used up. On failure the source is intact. */
    int32_t (DORNA_CALL* appendRecordList)(RenderServices* self,
                                           RecordList* target,
                                           RecordList source, int32_t position);
    /* Entry 0 (first), 1 (second) or -1 (last), or null. */
    RecordEntry* (DORNA_CALL* recordAt)(RenderServices* self, RecordList list,
                                        int32_t index);
    /* Removes and returns the first record, or null when empty; removing the
       last record sets *list to null. */
    DisplayRecord* (DORNA_CALL* popRecord)(RenderServices* self,
                                           RecordList* list, int32_t reserved);
    RecordList (DORNA_CALL* copyRecordList)(RenderServices* self,
                                            RecordList list);
    /* Releases the list and its records; a null handle is accepted. */
    void (DORNA_CALL* freeRecordList)(RenderServices* self, RecordList* list);
    void* unused68[7];
    /* A point list with its count set, points to be written, or null. */
    PointList* (DORNA_CALL* newPointList)(RenderServices* self, int32_t count);
    void* unused100;
    void (DORNA_CALL* freePointList)(RenderServices* self, PointList* list);
    void* unused108[46];
    /* Absolute points on the arc, counter-clockwise from start to end. */
    PointList* (DORNA_CALL* arcToPoints)(RenderServices* self,
                                         const ArcSpec* arc);
    void* unused296[18];
    /* Sets the box of the list's leading REC_TEXT_BEGIN to the extent of its
       text; the list is a whole frame. Only right - left (the width) and
       top - bottom (the height; y points up) are read, so left 0, bottom 0,
       right width, top height will do. The first argument is the chart's
       measureContext. */
    int32_t (DORNA_CALL* measureRecordList)(void* measureContext,
                                            RecordList list, int32_t reserved);
};

DORNA_ASSERT_OFFSET(RenderServices, allocMemory, 16);
DORNA_ASSERT_OFFSET(RenderServices, allocArray, 20);
DORNA_ASSERT_OFFSET(RenderServices, freeMemory, 28);
DORNA_ASSERT_OFFSET(RenderServices, newRecord, 36);
DORNA_ASSERT_OFFSET(RenderServices, freeRecord, 40);
DORNA_ASSERT_OFFSET(RenderServices, appendRecord, 44);
DORNA_ASSERT_OFFSET(RenderServices, appendRecordList, 48);
DORNA_ASSERT_OFFSET(RenderServices, recordAt, 52);
DORNA_ASSERT_OFFSET(RenderServices, popRecord, 56);
DORNA_ASSERT_OFFSET(RenderServices, copyRecordList, 60);
DORNA_ASSERT_OFFSET(RenderServices, freeRecordList, 64);
DORNA_ASSERT_OFFSET(RenderServices, newPointList, 96);
DORNA_ASSERT_OFFSET(RenderServices, freePointList, 104);
DORNA_ASSERT_OFFSET(RenderServices, arcToPoints, 292);
DORNA_ASSERT_OFFSET(RenderServices, measureRecordList, 368);
DORNA_ASSERT_SIZE(RenderServices, 372);

#ifdef __cplusplus
}
#endif

#endif
