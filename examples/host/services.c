/* The render services: memory, records, record lists, point lists, arc
   sampling and measuring. The plug-in allocates nothing itself, so every
   block it uses comes from here and comes back here. */
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "sample_host.h"

/* ---- Memory ------------------------------------------------------------ */

void* sampleAlloc(SampleHost* host, size_t bytes, int cleared) {
    /* A request for 0 bytes still gets a block: the plug-in treats null as
       failure, even for an empty array. */
    void* block = cleared ? calloc(bytes ? bytes : 1, 1) : malloc(bytes ? bytes : 1);
    if (block != NULL) ++host->live;
    return block;
}

void sampleFree(SampleHost* host, void* block) {
    if (block == NULL) return;
    free(block);
    --host->live;
}

SampleHost* sampleHostOfServices(RenderServices* services) {
    return (SampleHost*)((char*)services - offsetof(SampleHost, services));
}

static void* DORNA_CALL allocMemory(RenderServices* self, uint32_t byteCount) {
    return sampleAlloc(sampleHostOfServices(self), byteCount, 0);
}

static void* DORNA_CALL allocArray(RenderServices* self, uint32_t count, uint32_t elementSize) {
    /* A product that does not fit 32 bits is refused, not wrapped. */
    if (elementSize != 0 && count > UINT32_MAX / elementSize) return NULL;
    return sampleAlloc(sampleHostOfServices(self), (size_t)count * elementSize, 1);
}

static void DORNA_CALL freeMemory(RenderServices* self, void* block) {
    sampleFree(sampleHostOfServices(self), block);
}

/* ---- Records ----------------------------------------------------------- */

/* Each record carries its own list entry, so a list needs no allocation of
   its own per record. The entry's third word must point at the record. */
typedef struct RecordNode {
    RecordEntry entry; /* hostWord0: next node, hostWord1: previous node */
    DisplayRecord record;
} RecordNode;

/* What a RecordList handle points at; null when the list is empty. */
typedef struct ListHead {
    RecordNode* first;
    RecordNode* last;
    int32_t count;
} ListHead;

static RecordNode* nodeOf(DisplayRecord* record) {
    return (RecordNode*)((char*)record - offsetof(RecordNode, record));
}
static RecordNode* nextOf(const RecordNode* node) { return (RecordNode*)node->entry.hostWord0; }
static ListHead* headOf(RecordList list) { return (ListHead*)list; }

static DisplayRecord* DORNA_CALL newRecord(RenderServices* self, int32_t kind) {
    /* Every record is as large as the largest kind and zero-filled: the
       fields the plug-in does not write keep this host's defaults, 0. */
    RecordNode* node = sampleAlloc(sampleHostOfServices(self), sizeof(RecordNode), 1);
    if (node == NULL) return NULL;
    node->entry.record = &node->record;
    node->record.kind = kind;
    return &node->record;
}

/* A record owns its polygon's point list and its text's bytes. */
static void releaseRecord(SampleHost* host, DisplayRecord* record) {
    if (record->kind == REC_POLYGON) sampleFree(host, record->as.polygon);
    if (record->kind == REC_TEXT) sampleFree(host, record->as.text.text);
    sampleFree(host, nodeOf(record));
}

static void DORNA_CALL freeRecord(RenderServices* self, DisplayRecord* record) {
    if (record != NULL) releaseRecord(sampleHostOfServices(self), record);
}

/* ---- Record lists ------------------------------------------------------ */

static int32_t DORNA_CALL appendRecord(RenderServices* self, RecordList* list,
                                       DisplayRecord* record, int32_t position) {
    SampleHost* host = sampleHostOfServices(self);
    ListHead* head = headOf(*list);
    RecordNode* node = nodeOf(record);
    if (head == NULL) {
        /* Appending to an empty list makes the list. */
        head = sampleAlloc(host, sizeof *head, 1);
        if (head == NULL) return 0;
        *list = (RecordList)head;
    }
    node->entry.hostWord0 = node->entry.hostWord1 = NULL;
    if (head->count == 0) {
        head->first = head->last = node;
    } else if (position == 0) { /* front */
        node->entry.hostWord0 = head->first;
        head->first->entry.hostWord1 = node;
        head->first = node;
    } else { /* -1: end */
        node->entry.hostWord1 = head->last;
        head->last->entry.hostWord0 = node;
        head->last = node;
    }
    ++head->count;
    return 1;
}

static int32_t DORNA_CALL appendRecordList(RenderServices* self, RecordList* target,
                                           RecordList source, int32_t position) {
    ListHead* from = headOf(source);
    ListHead* to = headOf(*target);
    (void)position; /* always -1: the end */
    if (from == NULL) return 1;
    if (to == NULL) { /* the source's head becomes the target */
        *target = source;
        return 1;
    }
    to->last->entry.hostWord0 = from->first;
    from->first->entry.hostWord1 = to->last;
    to->last = from->last;
    to->count += from->count;
    sampleFree(sampleHostOfServices(self), from); /* the source is used up */
    return 1;
}

static RecordEntry* DORNA_CALL recordAt(RenderServices* self, RecordList list, int32_t index) {
    ListHead* head = headOf(list);
    RecordNode* node;
    (void)self;
    if (head == NULL) return NULL;
    if (index == -1) return &head->last->entry;
    for (node = head->first; node != NULL && index > 0; --index) node = nextOf(node);
    return node != NULL && index == 0 ? &node->entry : NULL;
}

static DisplayRecord* DORNA_CALL popRecord(RenderServices* self, RecordList* list,
                                           int32_t reserved) {
    ListHead* head = headOf(*list);
    RecordNode* node;
    (void)reserved;
    if (head == NULL) return NULL;
    node = head->first;
    head->first = nextOf(node);
    if (head->first != NULL) head->first->entry.hostWord1 = NULL;
    node->entry.hostWord0 = NULL;
    if (--head->count == 0) {
        /* Removing the last record empties the list: its handle is null. */
        sampleFree(sampleHostOfServices(self), head);
        *list = NULL;
    }
    return &node->record;
}

static void DORNA_CALL freeRecordList(RenderServices* self, RecordList* list) {
    SampleHost* host = sampleHostOfServices(self);
    ListHead* head = headOf(*list);
    RecordNode* node;
    if (head == NULL) return;
    for (node = head->first; node != NULL;) {
        RecordNode* next = nextOf(node);
        releaseRecord(host, &node->record);
        node = next;
    }
    sampleFree(host, head);
    *list = NULL;
}

/* A copy owns copies of what the original owns. */
static DisplayRecord* copyRecord(SampleHost* host, const DisplayRecord* original) {
    DisplayRecord* copy = newRecord(&host->services, original->kind);
    int copied = 1;
    if (copy == NULL) return NULL;
    *copy = *original;
    if (original->kind == REC_POLYGON && original->as.polygon != NULL) {
        const size_t bytes =
            sizeof(PointList) + (size_t)original->as.polygon->count * sizeof(PlotPoint);
        copy->as.polygon = sampleAlloc(host, bytes, 0);
        copied = copy->as.polygon != NULL;
        if (copied) memcpy(copy->as.polygon, original->as.polygon, bytes);
    } else if (original->kind == REC_TEXT && original->as.text.text != NULL) {
        const size_t bytes = (size_t)original->as.text.length;
        copy->as.text.text = sampleAlloc(host, bytes, 0);
        copied = copy->as.text.text != NULL;
        if (copied) memcpy(copy->as.text.text, original->as.text.text, bytes);
    }
    if (!copied) {
        sampleFree(host, nodeOf(copy));
        return NULL;
    }
    return copy;
}

static RecordList DORNA_CALL copyRecordList(RenderServices* self, RecordList list) {
    SampleHost* host = sampleHostOfServices(self);
    RecordList copy = NULL;
    const RecordNode* node;
    for (node = headOf(list) ? headOf(list)->first : NULL; node != NULL; node = nextOf(node)) {
        DisplayRecord* record = copyRecord(host, &node->record);
        if (record == NULL || !appendRecord(self, &copy, record, -1)) {
            if (record != NULL) releaseRecord(host, record);
            freeRecordList(self, &copy); /* nothing half made is handed out */
            return NULL;
        }
    }
    return copy;
}

/* ---- Point lists and arcs ---------------------------------------------- */

static PointList* DORNA_CALL newPointList(RenderServices* self, int32_t count) {
    PointList* points;
    if (count < 0 || (size_t)count > (SIZE_MAX - sizeof(PointList)) / sizeof(PlotPoint)) return NULL;
    points = sampleAlloc(sampleHostOfServices(self), sizeof(PointList) + (size_t)count * sizeof(PlotPoint), 0);
    if (points != NULL) points->count = count;
    return points;
}

static void DORNA_CALL freePointList(RenderServices* self, PointList* points) {
    sampleFree(sampleHostOfServices(self), points);
}

/* At most this many degrees between two points of an arc. */
#define ARC_STEP_DEGREES 2.0

static int32_t roundedCoordinate(double centre, double offset) {
    /* Half away from zero, saturated at the int32 range. */
    const double value = centre + round(offset);
    if (!(value >= -2147483648.0)) return INT32_MIN;
    if (value > 2147483647.0) return INT32_MAX;
    return (int32_t)value;
}

/* Points counter-clockwise from the start angle to the end angle in equal
   steps, both ends included. An end below the start passes through 0
   degrees; no arc is longer than a full turn. */
static PointList* DORNA_CALL arcToPoints(RenderServices* self, const ArcSpec* arc) {
    double sweep = arc->endDegrees - arc->startDegrees;
    double last = arc->endDegrees;
    int32_t steps, i;
    PointList* points;
    /* x - x is 0 exactly for finite x (written out: some C libraries'
       isfinite warns under -Wconversion). */
    if (arc->startDegrees - arc->startDegrees != 0.0 || arc->endDegrees - arc->endDegrees != 0.0 ||
        sweep - sweep != 0.0)
        return NULL;
    if (sweep < 0.0) {
        sweep = fmod(sweep, 360.0);
        if (sweep < 0.0) sweep += 360.0;
    }
    if (sweep > 360.0) {
        sweep = 360.0;
        last = arc->startDegrees + 360.0;
    }
    steps = sweep == 0.0 ? 0 : (int32_t)ceil(sweep / ARC_STEP_DEGREES);
    points = newPointList(self, steps + 1);
    if (points == NULL) return NULL;
    for (i = 0; i <= steps; ++i) {
        const double degrees = i == steps ? (steps == 0 ? arc->startDegrees : last)
                                          : arc->startDegrees + sweep * i / steps;
        const double radians = degrees * (3.14159265358979323846 / 180.0);
        points->points[i].x = roundedCoordinate(arc->centreX, arc->radiusX * cos(radians));
        points->points[i].y = roundedCoordinate(arc->centreY, arc->radiusY * sin(radians));
    }
    return points;
}

/* ---- Measuring --------------------------------------------------------- */

/* A fixed-advance font: each character (a UTF-8 sequence) is 6/10 of the
   font height wide, at least 1; a line is as high as its tallest font, 10
   before any font. A font carries over a REC_BREAK, which starts a line. */
#define HEIGHT_WITHOUT_FONT 10

static int32_t characters(const TextFields* text) {
    int32_t count = 0, i;
    for (i = 0; text->text != NULL && i < text->length; ++i)
        if (((unsigned char)text->text[i] & 0xC0) != 0x80) ++count;
    return count;
}

typedef struct Extent {
    int64_t font;       /* current font height */
    int64_t lineWidth;  /* of the line being measured */
    int64_t lineHeight; /* tallest font of that line, -1 before any */
    int64_t widest, total;
} Extent;

static void endLine(Extent* e) {
    if (e->lineWidth > e->widest) e->widest = e->lineWidth;
    e->total += e->lineHeight >= 0 ? e->lineHeight : e->font;
    e->lineWidth = 0;
    e->lineHeight = -1;
}

/* The list is a whole text frame. Its leading REC_TEXT_BEGIN gets the box
   left 0, bottom 0, right the width, top the height: y points up. */
static int32_t DORNA_CALL measureRecordList(void* measureContext, RecordList list,
                                            int32_t reserved) {
    ListHead* head = headOf(list);
    const RecordNode* node;
    Extent e = {HEIGHT_WITHOUT_FONT, 0, -1, 0, 0};
    (void)measureContext; /* this host measures every chart alike */
    (void)reserved;
    if (head == NULL || head->first->record.kind != REC_TEXT_BEGIN) return 0;
    for (node = head->first; node != NULL; node = nextOf(node)) {
        const DisplayRecord* record = &node->record;
        if (record->kind == REC_FONT) {
            e.font = record->as.font.height > 0 ? record->as.font.height : 0;
            if (e.font > e.lineHeight) e.lineHeight = e.font;
        } else if (record->kind == REC_TEXT) {
            const int64_t advance = e.font * 6 / 10 > 0 ? e.font * 6 / 10 : 1;
            if (e.font > e.lineHeight) e.lineHeight = e.font;
            e.lineWidth += characters(&record->as.text) * advance;
        } else if (record->kind == REC_BREAK) {
            endLine(&e);
        }
    }
    endLine(&e);
    if (e.widest > INT32_MAX || e.total > INT32_MAX) return 0;
    head->first->record.as.frame.left = 0;
    head->first->record.as.frame.bottom = 0;
    head->first->record.as.frame.right = (int32_t)e.widest;
    head->first->record.as.frame.top = (int32_t)e.total;
    return 1;
}

/* The table: slot offsets are fixed, and slots this host leaves null are
   never called. */
void sampleInstallServices(RenderServices* services) {
    memset(services, 0, sizeof *services);
    services->allocMemory = allocMemory;
    services->allocArray = allocArray;
    services->freeMemory = freeMemory;
    services->newRecord = newRecord;
    services->freeRecord = freeRecord;
    services->appendRecord = appendRecord;
    services->appendRecordList = appendRecordList;
    services->recordAt = recordAt;
    services->popRecord = popRecord;
    services->copyRecordList = copyRecordList;
    services->freeRecordList = freeRecordList;
    services->newPointList = newPointList;
    services->freePointList = freePointList;
    services->arcToPoints = arcToPoints;
    services->measureRecordList = measureRecordList;
}
