/*
 * Plays the host for the plug-in with little work per call: memory comes from an arena, records
 * hang in linked lists, and most chart queries copy from tables filled once by the State
 * constructor. The plug-in gets two function tables, and a callback that needs the State finds it
 * through the table pointer passed back to it. One plot can exist at a time: createPlotObject
 * stores it with its methods, and disposePlot destroys and frees it. Leaks show as arena blocks
 * beyond those the host took for itself during construction.
 */
#include "bench/minimal_host.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace bench {

namespace {

// Blocks of up to kClasses granules come from chunks, each preceded by a
// header naming its class, and go back to a free list per class; larger
// ones come from malloc.
class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    // Chunks take their blocks with them, whether or not those were given back, but a large block
    // is freed only by give.
    ~Arena() {
        for (char* chunk : chunks_) std::free(chunk);
    }

    // Rounds up to granules of 16 bytes and to at least one, so a request for 0 bytes still gets a
    // block and null means that memory ran out. 20 bytes need 2 granules, which with the header
    // use 48 bytes of the chunk. The contents are not cleared.
    void* take(size_t bytes) {
        const size_t granules = std::max<size_t>(1, (bytes + kGranule - 1) / kGranule);
        // Counted in advance; the failure paths here and in takeLarge take it back.
        ++live_;
        // 255 granules, or 4080 bytes, is the most a chunk block holds; 4081 bytes round up to 256
        // granules and go to malloc.
        if (granules >= kClasses) return takeLarge(bytes);
        const auto sizeClass = static_cast<uint32_t>(granules);
        // A reused block keeps the header from its first use, which already names this class.
        if (FreeBlock* block = free_[sizeClass]) {
            free_[sizeClass] = block->next;
            return block;
        }
        const size_t total = kGranule + granules * kGranule;
        // The first call finds both pointers null, so no room, and starts a chunk. Later the tail
        // that is too short is abandoned; it is under 4096 bytes, the size of the largest block
        // with its header, so a new chunk has room for any request that gets here.
        if (static_cast<size_t>(end_ - next_) < total && !newChunk()) {
            --live_;
            return nullptr;
        }
        auto* header = reinterpret_cast<Header*>(next_);
        header->sizeClass = sizeClass;
        next_ += total;
        return header + 1;
    }

    // Reads the class from the header in front of the block, so callers need not know the size.
    // The block must come from take and be given once; null is ignored and not counted. A small
    // block goes to the front of its class list and is the next one handed out for that class.
    void give(void* block) {
        if (block == nullptr) return;
        --live_;
        Header* header = static_cast<Header*>(block) - 1;
        if (header->sizeClass == kLarge) {
            std::free(header);
            return;
        }
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = free_[header->sizeClass];
        free_[header->sizeClass] = freed;
    }

    int64_t live() const { return live_; }

private:
    // One full granule, so that stepping over it keeps the block on the same 16-byte alignment as
    // the header.
    struct alignas(16) Header {
        uint32_t sizeClass;
    };
    // Lies over the first bytes of a free block, so the lists need no memory of their own; even
    // the smallest block, 16 bytes, has room for the pointer.
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr size_t kGranule = 16;
    static constexpr uint32_t kClasses = 256;
    // Cannot be mistaken for a chunk class, as those run from 1 to 255.
    static constexpr uint32_t kLarge = kClasses;
    static constexpr size_t kChunkBytes = size_t{1} << 20;
    static_assert(sizeof(Header) == kGranule, "a header is one granule");

    void* takeLarge(size_t bytes) {
        auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + bytes));
        if (header == nullptr) {
            --live_;
            return nullptr;
        }
        header->sizeClass = kLarge;
        return header + 1;
    }

    bool newChunk() {
        auto* chunk = static_cast<char*>(std::malloc(kChunkBytes));
        if (chunk == nullptr) return false;
        chunks_.push_back(chunk);
        next_ = chunk;
        end_ = chunk + kChunkBytes;
        return true;
    }

    FreeBlock* free_[kClasses] = {};
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::vector<char*> chunks_;
    // Blocks handed out and not yet given back, small and large alike.
    int64_t live_ = 0;
};

// A list's head; its nodes are the RecordEntry in front of each record.
struct ListHead {
    RecordEntry* first;
    RecordEntry* last;
    int64_t count;
};

// A RecordList is the address of its ListHead, and null stands for the empty list. A list that
// callers can see has at least one record, so the functions below use first and last without
// testing them; whoever removes records must keep this up.
ListHead* headOf(RecordList list) { return reinterpret_cast<ListHead*>(list); }
// The two host words of a node are its links: hostWord0 points to the next node and hostWord1 to
// the previous one, with null at the ends.
RecordEntry* nextOf(const RecordEntry* node) { return static_cast<RecordEntry*>(node->hostWord0); }
RecordEntry* prevOf(const RecordEntry* node) { return static_cast<RecordEntry*>(node->hostWord1); }
// Node and record share one arena block, node first, so stepping back one RecordEntry finds the
// node without a search. This holds only for records from makeRecord.
RecordEntry* nodeOf(DisplayRecord* record) { return reinterpret_cast<RecordEntry*>(record) - 1; }

constexpr size_t kRecordHeader = offsetof(DisplayRecord, as);

// A record gets just the header and the fields of its own kind, so kinds without a case are header
// only. Reading another kind's fields, or copying a whole DisplayRecord, would run past the block.
// A new kind with a payload needs a case here.
size_t recordBytes(int32_t kind) {
    switch (kind) {
        case REC_POLYGON: return kRecordHeader + sizeof(PointList*);
        case REC_PIE: return kRecordHeader + sizeof(PieFields);
        case REC_FILL: return kRecordHeader + sizeof(SliceStyle);
        case REC_TEXT_BEGIN: return kRecordHeader + sizeof(TextBeginFields);
        case REC_FONT: return kRecordHeader + sizeof(FontBlock);
        case REC_TEXT: return kRecordHeader + sizeof(TextFields);
        default: return kRecordHeader;
    }
}

constexpr int32_t kHeightWithoutFont = 10;
constexpr int32_t kPaletteSize = 8;

}  // namespace

// Must stay at one address: both tables, the chart's measureContext and the plot's sortContext
// point to it, and the chart points into its vectors. The unique_ptr in MinimalHost keeps it in
// place.
struct MinimalHost::State {
    // The table has to stay the first member. Its address is then also that of the whole struct,
    // which is how `of` gets from the pointer the plug-in holds to the State.
    struct ServicesTable {
        RenderServices table;
        State* state;
    };
    struct CallbackTable {
        ChartHost table;
        State* state;
    };

    explicit State(const ChartSpec& chartSpec);

    static State& of(RenderServices* services) {
        return *reinterpret_cast<ServicesTable*>(services)->state;
    }
    static State& of(ChartHost* host) { return *reinterpret_cast<CallbackTable*>(host)->state; }

    // Clears the record but not the node in front, which is filled in when the record is pushed
    // onto a list. With the payload zeroed, a new record can be destroyed at once, because its
    // polygon or text pointer is null.
    DisplayRecord* makeRecord(int32_t kind) {
        const size_t bytes = recordBytes(kind);
        auto* node = static_cast<RecordEntry*>(arena.take(sizeof(RecordEntry) + bytes));
        if (node == nullptr) return nullptr;
        auto* record = reinterpret_cast<DisplayRecord*>(node + 1);
        std::memset(record, 0, bytes);
        record->kind = kind;
        return record;
    }
    // Frees the polygon or text the record owns and then the block it shares with its node. Links
    // of neighbours are not mended, so the record must be off its list, unless the whole list is
    // being released.
    void destroyRecord(DisplayRecord* record) {
        if (record->kind == REC_POLYGON) arena.give(record->as.polygon);
        if (record->kind == REC_TEXT) arena.give(record->as.text.text);
        arena.give(nodeOf(record));
    }
    // The points are left unset for the caller to fill; a count of 0 is allowed and a negative one
    // gives null.
    PointList* makePointList(int32_t count) {
        if (count < 0) return nullptr;
        // Worked out in 64 bits, so a large count is refused by the limit below instead of
        // wrapping to a small size.
        const uint64_t bytes =
            offsetof(PointList, points) + static_cast<uint64_t>(count) * sizeof(PlotPoint);
        if (bytes > static_cast<uint64_t>(INT32_MAX)) return nullptr;
        auto* list = static_cast<PointList*>(arena.take(static_cast<size_t>(bytes)));
        if (list != nullptr) list->count = count;
        return list;
    }
    ListHead* makeList() {
        auto* head = static_cast<ListHead*>(arena.take(sizeof(ListHead)));
        if (head != nullptr) *head = ListHead{nullptr, nullptr, 0};
        return head;
    }
    // Overwrites the whole node, so links left from an earlier list do no harm, but the record
    // must have left that list.
    void pushBack(ListHead* head, DisplayRecord* record) {
        RecordEntry* node = nodeOf(record);
        *node = RecordEntry{nullptr, head->last, record};
        if (head->last) head->last->hostWord0 = node;
        else head->first = node;
        head->last = node;
        ++head->count;
    }
    void pushFront(ListHead* head, DisplayRecord* record) {
        RecordEntry* node = nodeOf(record);
        *node = RecordEntry{head->first, nullptr, record};
        if (head->first) head->first->hostWord1 = node;
        else head->last = node;
        head->first = node;
        ++head->count;
    }
    void releaseList(ListHead* head) {
        for (RecordEntry* node = head->first; node;) {
            // Fetched first, because destroying the record frees the node as well.
            RecordEntry* next = nextOf(node);
            destroyRecord(node->record);
            node = next;
        }
        arena.give(head);
    }
    // Compares the address of the handle, not the list, so only appends made directly to the
    // plot's own pending field count. Popping cannot raise the length and does not call this.
    void notePending(const RecordList* handle, const ListHead* head) {
        if (plot != nullptr && handle == &plot->pending && head->count > peak) peak = head->count;
    }
    DisplayRecord* copyRecord(const DisplayRecord* source);
    RecordList hostOwnedList(const FontBlock* font, const std::string& text);

    ServicesTable services{};
    CallbackTable callbacks{};
    Arena arena;
    ChartSpec spec;
    std::unique_ptr<ChartDesc> chart{new ChartDesc{}};
    std::vector<SeriesDesc> series;
    // Shared by all series, as is order.
    std::vector<double> values;
    std::vector<int32_t> order;
    SliceStyle styles[kPaletteSize]{};
    // Lent to the plug-in through getNameLabel and counted in ownObjects, as are the titles.
    std::vector<RecordList> names;   // host-owned, per category
    std::vector<RecordList> titles;  // host-owned, per pie
    // Templates that the label callbacks copy out; `hidden` stays all zero and answers for charts
    // without labels.
    LabelSpec hidden{}, nameSpec{}, valueSpec{}, percentSpec{}, titleSpec{};
    PiePlot* plot = nullptr;
    // The plug-in's methods for the current plot; meaningful only while plot is set.
    PlotMethods methods{};
    int64_t peak = 0;
    int64_t ownObjects = 0;
};

DisplayRecord* MinimalHost::State::copyRecord(const DisplayRecord* source) {
    DisplayRecord* copy = makeRecord(source->kind);
    if (copy == nullptr) return nullptr;
    // This also copies the source's polygon or text pointer. The blocks below must replace it, or
    // two records would own the same memory.
    std::memcpy(copy, source, recordBytes(source->kind));
    if (source->kind == REC_POLYGON && source->as.polygon != nullptr) {
        const PointList* points = source->as.polygon;
        copy->as.polygon = makePointList(points->count);
        if (copy->as.polygon == nullptr) {
            // Frees the record's own block alone; the polygon pointer is null at this point.
            arena.give(nodeOf(copy));
            return nullptr;
        }
        std::memcpy(copy->as.polygon->points, points->points,
                    sizeof(PlotPoint) * static_cast<size_t>(points->count));
    }
    if (source->kind == REC_TEXT && source->as.text.text != nullptr) {
        // A negative length counts as 0. Even then take returns a block, so null below means out
        // of memory and not empty text.
        const size_t length = static_cast<size_t>(std::max(source->as.text.length, 0));
        copy->as.text.text = static_cast<char*>(arena.take(length));
        if (copy->as.text.text == nullptr) {
            arena.give(nodeOf(copy));
            return nullptr;
        }
        std::memcpy(copy->as.text.text, source->as.text.text, length);
    }
    return copy;
}

// A font record (when given) and a text record, as the host's rich text.
RecordList MinimalHost::State::hostOwnedList(const FontBlock* font, const std::string& text) {
    // Takes three arena blocks, for the head, the text record and its characters, and a fourth
    // when there is a font record. The font goes first, since a font applies to the text after it.
    ListHead* head = makeList();
    if (font != nullptr) {
        DisplayRecord* record = makeRecord(REC_FONT);
        record->as.font = *font;
        pushBack(head, record);
    }
    DisplayRecord* record = makeRecord(REC_TEXT);
    record->as.text.text = static_cast<char*>(arena.take(text.size()));
    std::memcpy(record->as.text.text, text.data(), text.size());
    // The characters have no terminator, so this length is the only mark of their end.
    record->as.text.length = static_cast<int32_t>(text.size());
    pushBack(head, record);
    return reinterpret_cast<RecordList>(head);
}

namespace services {

void* DORNA_CALL allocMemory(RenderServices* self, uint32_t byteCount) {
    return MinimalHost::State::of(self).arena.take(byteCount);
}

void* DORNA_CALL allocArray(RenderServices* self, uint32_t count, uint32_t elementSize) {
    // 65536 elements of 65536 bytes make 4294967296, one more than UINT32_MAX; in 32 bits the
    // product would wrap to 0 and pass the test.
    const uint64_t bytes = static_cast<uint64_t>(count) * elementSize;
    if (bytes > UINT32_MAX) return nullptr;
    void* block = MinimalHost::State::of(self).arena.take(static_cast<size_t>(bytes));
    // Arrays arrive zeroed, whereas allocMemory leaves old contents in place.
    if (block != nullptr) std::memset(block, 0, static_cast<size_t>(bytes));
    return block;
}

void DORNA_CALL freeMemory(RenderServices* self, void* block) {
    MinimalHost::State::of(self).arena.give(block);
}

DisplayRecord* DORNA_CALL newRecord(RenderServices* self, int32_t kind) {
    return MinimalHost::State::of(self).makeRecord(kind);
}

void DORNA_CALL freeRecord(RenderServices* self, DisplayRecord* record) {
    if (record != nullptr) MinimalHost::State::of(self).destroyRecord(record);
}

int32_t DORNA_CALL appendRecord(RenderServices* self, RecordList* list, DisplayRecord* record,
                                int32_t position) {
    // Position 0 puts the record in front and any other value puts it at the end. On success the
    // list owns the record; on a return of 0 the list is unchanged and the record still belongs to
    // the caller.
    MinimalHost::State& state = MinimalHost::State::of(self);
    if (list == nullptr || record == nullptr) return 0;
    ListHead* head = headOf(*list);
    if (head == nullptr) {
        // The first append to a null handle makes the list.
        head = state.makeList();
        if (head == nullptr) return 0;
        *list = reinterpret_cast<RecordList>(head);
    }
    if (position == 0) state.pushFront(head, record);
    else state.pushBack(head, record);
    state.notePending(list, head);
    return 1;
}

int32_t DORNA_CALL appendRecordList(RenderServices* self, RecordList* target, RecordList source,
                                    int32_t) {
    // Moves the records by relinking, at the same cost for any length, and ignores the position.
    // The source is used up: its head either becomes the target's or is freed, so the caller must
    // drop that handle. A null source counts as empty and succeeds.
    MinimalHost::State& state = MinimalHost::State::of(self);
    if (target == nullptr) return 0;
    if (source == nullptr) return 1;
    ListHead* from = headOf(source);
    if (*target == nullptr) {
        *target = source;
        state.notePending(target, from);
        return 1;
    }
    ListHead* to = headOf(*target);
    to->last->hostWord0 = from->first;
    from->first->hostWord1 = to->last;
    to->last = from->last;
    to->count += from->count;
    // Only the head is freed, as the nodes now belong to the target.
    state.arena.give(from);
    state.notePending(target, to);
    return 1;
}

RecordEntry* DORNA_CALL recordAt(RenderServices*, RecordList list, int32_t index) {
    // Counts from 0 at the front or from -1 at the back, walking node by node. In a list of three,
    // -3 is the first record, while 3 and -4 run off the ends and give null.
    if (list == nullptr) return nullptr;
    const ListHead* head = headOf(list);
    if (index >= 0) {
        RecordEntry* node = head->first;
        for (int32_t i = 0; node && i < index; ++i) node = nextOf(node);
        return node;
    }
    RecordEntry* node = head->last;
    for (int32_t i = -1; node && i > index; --i) node = prevOf(node);
    return node;
}

DisplayRecord* DORNA_CALL popRecord(RenderServices* self, RecordList* list, int32_t) {
    // Takes from the front whatever position is asked for, and the caller then owns the record.
    if (list == nullptr || *list == nullptr) return nullptr;
    ListHead* head = headOf(*list);
    RecordEntry* node = head->first;
    head->first = nextOf(node);
    if (head->first) head->first->hostWord1 = nullptr;
    else head->last = nullptr;
    // Freeing the head with its last record and clearing the handle keeps the rule that a list in
    // use is not empty.
    if (--head->count == 0) {
        MinimalHost::State::of(self).arena.give(head);
        *list = nullptr;
    }
    // Still valid, since the record lies in its node's block and not in the head.
    return node->record;
}

RecordList DORNA_CALL copyRecordList(RenderServices* self, RecordList list) {
    MinimalHost::State& state = MinimalHost::State::of(self);
    if (list == nullptr) return nullptr;
    ListHead* copy = state.makeList();
    if (copy == nullptr) return nullptr;
    for (const RecordEntry* node = headOf(list)->first; node; node = nextOf(node)) {
        DisplayRecord* record = state.copyRecord(node->record);
        if (record == nullptr) {
            // Frees the records copied so far, so the caller gets a whole copy or nothing.
            state.releaseList(copy);
            return nullptr;
        }
        state.pushBack(copy, record);
    }
    return reinterpret_cast<RecordList>(copy);
}

void DORNA_CALL freeRecordList(RenderServices* self, RecordList* list) {
    if (list == nullptr || *list == nullptr) return;
    MinimalHost::State::of(self).releaseList(headOf(*list));
    *list = nullptr;
}

PointList* DORNA_CALL newPointList(RenderServices* self, int32_t count) {
    return MinimalHost::State::of(self).makePointList(count);
}

void DORNA_CALL freePointList(RenderServices* self, PointList* list) {
    MinimalHost::State::of(self).arena.give(list);
}

int32_t saturated(double value) {
    // Written as a negation so that NaN lands here too; converting NaN or an out-of-range double
    // to int32_t is undefined.
    if (!(value >= -2147483648.0)) return std::numeric_limits<int32_t>::min();
    if (value > 2147483647.0) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

PlotPoint arcPoint(const ArcSpec& arc, double degrees) {
    // Only the offset from the centre is rounded. With centre (100, 100), both radii 50 and 60
    // degrees, the offsets are 25 and 43.3, giving the point (125, 143).
    const double radians = degrees * (3.14159265358979323846 / 180.0);
    return PlotPoint{saturated(arc.centreX + std::round(arc.radiusX * std::cos(radians))),
                     saturated(arc.centreY + std::round(arc.radiusY * std::sin(radians)))};
}

// Equal steps of at most kArcStepDegrees, both ends included; an end below
// the start passes through 0, a sweep is at most one turn, a zero sweep is
// one point.
PointList* DORNA_CALL arcToPoints(RenderServices* self, const ArcSpec* arc) {
    if (arc == nullptr) return nullptr;
    const double start = arc->startDegrees;
    double sweep = arc->endDegrees - start;
    // Keeps NaN and infinity away from fmod and from the conversion of the step count.
    if (!std::isfinite(start) || !std::isfinite(sweep)) return nullptr;
    // The last point is computed from the given end angle and not from start plus sweep, so an arc
    // that starts at this angle on the same ellipse begins on exactly the same point.
    double last = arc->endDegrees;
    if (sweep < 0.0) {
        // From 350 to 20 degrees the sweep is -330, which becomes 30. A sweep of exactly -360
        // becomes zero and ends up as a single point, unlike +360, which is a full turn.
        sweep = std::fmod(sweep, 360.0);
        if (sweep < 0.0) sweep += 360.0;
    }
    if (sweep > 360.0) {
        sweep = 360.0;
        last = start + 360.0;
    }
    MinimalHost::State& state = MinimalHost::State::of(self);
    if (sweep == 0.0) {
        PointList* single = state.makePointList(1);
        if (single != nullptr) single->points[0] = arcPoint(*arc, start);
        return single;
    }
    // A sweep of 25 degrees takes 3 steps of 8.33 and so 4 points. The cap of one turn limits an
    // arc to 36 steps and 37 points.
    const auto steps = static_cast<int32_t>(std::ceil(sweep / kArcStepDegrees));
    PointList* list = state.makePointList(steps + 1);
    if (list == nullptr) return nullptr;
    for (int32_t i = 0; i < steps; ++i) list->points[i] = arcPoint(*arc, start + sweep * i / steps);
    list->points[steps] = arcPoint(*arc, last);
    return list;
}

int32_t characterCount(const TextFields& text) {
    if (text.text == nullptr) return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < text.length; ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so a character of
        // two bytes counts once.
        if ((static_cast<unsigned char>(text.text[i]) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// A character is 6/10 of the font height wide (at least 1), a line as high
// as its tallest font (10 without one); a break starts a new line.
int32_t DORNA_CALL measureRecordList(void* measureContext, RecordList list, int32_t) {
    // The context is only tested for null, never read. The list must open with a REC_TEXT_BEGIN
    // record, because the result is written into that record's frame.
    if (measureContext == nullptr || list == nullptr) return 0;
    const ListHead* head = headOf(list);
    DisplayRecord* begin = head->first->record;
    if (begin->kind != REC_TEXT_BEGIN) return 0;
    // In font and lineTallest, -1 means none so far: no font in the whole list, or neither font
    // nor text on this line.
    int64_t font = -1, widest = 0, total = 0, lineWidth = 0, lineTallest = -1;
    auto heightOf = [](int64_t h) { return h < 0 ? int64_t{kHeightWithoutFont} : h; };
    auto endLine = [&] {
        widest = std::max(widest, lineWidth);
        // A line without font or text records still takes the height of the font in force, so two
        // breaks in a row leave a blank line.
        total += lineTallest >= 0 ? lineTallest : heightOf(font);
        lineWidth = 0;
        lineTallest = -1;
    };
    for (const RecordEntry* node = head->first; node; node = nextOf(node)) {
        const DisplayRecord* record = node->record;
        if (record->kind == REC_FONT) {
            // The font stays in force across breaks until the next font record, and it raises the
            // line even when no text follows it there.
            font = std::max<int64_t>(record->as.font.height, 0);
            lineTallest = std::max(lineTallest, font);
        } else if (record->kind == REC_TEXT) {
            lineTallest = std::max(lineTallest, heightOf(font));
            // Integer arithmetic: height 12 gives 72 / 10 = 7 per character, so five characters
            // are 35 wide. Height 1 would give 0 and is raised to 1.
            lineWidth += characterCount(record->as.text) *
                         std::max<int64_t>(heightOf(font) * 6 / 10, 1);
        } else if (record->kind == REC_BREAK) {
            endLine();
        }
    }
    // The last line has no break after it and is closed here, so a list with neither text nor
    // fonts measures 0 by 10.
    endLine();
    // The sums run in 64 bits and are capped to what the frame's 32-bit fields can hold.
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    begin->as.frame.left = 0;
    begin->as.frame.bottom = 0;
    begin->as.frame.right = static_cast<int32_t>(std::min(widest, kMax));
    begin->as.frame.top = static_cast<int32_t>(std::min(total, kMax));
    return 1;
}

}  // namespace services

namespace callbacks {

PiePlot* DORNA_CALL createPlotObject(ChartHost* self, const PlotMethods* methods, PlotRect*,
                                     int32_t size) {
    MinimalHost::State& state = MinimalHost::State::of(self);
    // There is room for one plot and one method table, so a second create is refused until the
    // first plot is disposed of. The size may exceed PiePlot but not fall short of it.
    if (methods == nullptr || size < static_cast<int32_t>(sizeof(PiePlot)) ||
        state.plot != nullptr) {
        return nullptr;
    }
    // Comes from calloc and not the arena, so the plot does not count as a live object, and
    // disposePlot must use std::free. The zeroing makes the pending list start out empty.
    auto* plot = static_cast<PiePlot*>(std::calloc(static_cast<size_t>(size), 1));
    if (plot == nullptr) return nullptr;
    plot->sortContext = &state;
    // Copied, so the caller's table need not outlast this call.
    state.methods = *methods;
    state.plot = plot;
    return plot;
}

int32_t DORNA_CALL getSliceStyle(ChartHost* self, ChartDesc*, int32_t, int32_t slice,
                                 SliceStyle* out) {
    // The second modulus brings negative indices into range: slice 9 takes entry 1 and slice -1
    // takes entry 7.
    const int32_t entry = ((slice % kPaletteSize) + kPaletteSize) % kPaletteSize;
    std::memcpy(out, &MinimalHost::State::of(self).styles[entry], sizeof(SliceStyle));
    return 1;
}

int32_t DORNA_CALL getNameLabel(ChartHost* self, ChartDesc*, int32_t pie, int32_t slice,
                                LabelSpec* out) {
    const MinimalHost::State& state = MinimalHost::State::of(self);
    // Slice -1 asks for the title of the pie. It is answered with or without labels; without them
    // the chart's titleMode is 0.
    if (slice == -1) {
        *out = state.titleSpec;
        if (pie >= 0 && static_cast<size_t>(pie) < state.titles.size()) {
            out->richText = state.titles[static_cast<size_t>(pie)];
            out->hasRichText = 1;
            out->shown = 1;
        }
        return 1;
    }
    *out = state.spec.labels ? state.nameSpec : state.hidden;
    if (state.spec.labels && slice >= 0 && static_cast<size_t>(slice) < state.names.size()) {
        // The list remains the host's. If a borrower freed it, liveObjects would drop below zero
        // and clean would fail.
        out->richText = state.names[static_cast<size_t>(slice)];
        out->hasRichText = 1;
    }
    return 1;
}

int32_t DORNA_CALL getValueLabel(ChartHost* self, ChartDesc*, int32_t, int32_t, LabelSpec* out) {
    const MinimalHost::State& state = MinimalHost::State::of(self);
    *out = state.spec.labels ? state.valueSpec : state.hidden;
    return 1;
}

int32_t DORNA_CALL getPercentLabel(ChartHost* self, ChartDesc*, int32_t, int32_t,
                                   LabelSpec* out) {
    const MinimalHost::State& state = MinimalHost::State::of(self);
    *out = state.spec.labels ? state.percentSpec : state.hidden;
    return 1;
}

int32_t DORNA_CALL getExplosion(ChartHost*, ChartDesc*, int32_t, int32_t slice) {
    // Slice -1 asks for the allowance of the whole series, and the answers are the same for every
    // pie.
    return slice == -1 ? kExplosionAllowance : sliceExplosion(slice);
}

int32_t DORNA_CALL formatNumber(ChartHost*, const NumberFormat*, double number, char* buffer,
                                int32_t capacity) {
    if (buffer == nullptr || capacity < 1) return 0;
    // Six significant digits at most, with no terminator, so the caller must go by the returned
    // length: 2.5 gives 3. A result of 0 means the number did not fit.
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + capacity, number, std::chars_format::general, 6);
    if (written.ec != std::errc()) return 0;
    return static_cast<int32_t>(written.ptr - buffer);
}

// By key, NaN keys and indices outside the keys last; equal keys by index,
// so indices given in ascending order keep it.
void DORNA_CALL sortByKey(void*, const double* keys, int32_t* indices, int32_t count) {
    if (count <= 0 || keys == nullptr || indices == nullptr) return;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An index outside the keys is treated like a missing key, which also avoids a read past the
    // array.
    auto keyOf = [&](int32_t i) { return i >= 0 && i < count ? keys[i] : nan; };
    std::sort(indices, indices + count, [&](int32_t a, int32_t b) {
        const double ka = keyOf(a);
        const double kb = keyOf(b);
        const bool aMissing = std::isnan(ka);
        const bool bMissing = std::isnan(kb);
        // Missing keys are settled before any comparison by value, because NaN compares false with
        // everything and would break the strict ordering that std::sort requires. Keys 2, NaN, 1,
        // 2 with indices 0 to 3 sort to 2, 0, 3, 1.
        if (aMissing != bMissing) return bMissing;
        if (!aMissing && ka != kb) return ka < kb;
        // std::sort does not keep the order of equal elements, so the index has to decide.
        return a < b;
    });
}

}  // namespace callbacks

MinimalHost::State::State(const ChartSpec& chartSpec) : spec(chartSpec) {
    RenderServices& s = services.table;
    s.allocMemory = services::allocMemory;
    s.allocArray = services::allocArray;
    s.freeMemory = services::freeMemory;
    s.newRecord = services::newRecord;
    s.freeRecord = services::freeRecord;
    s.appendRecord = services::appendRecord;
    s.appendRecordList = services::appendRecordList;
    s.recordAt = services::recordAt;
    s.popRecord = services::popRecord;
    s.copyRecordList = services::copyRecordList;
    s.freeRecordList = services::freeRecordList;
    s.newPointList = services::newPointList;
    s.freePointList = services::freePointList;
    s.arcToPoints = services::arcToPoints;
    s.measureRecordList = services::measureRecordList;
    services.state = this;
    ChartHost& c = callbacks.table;
    c.services = &services.table;
    c.createPlotObject = callbacks::createPlotObject;
    c.getSliceStyle = callbacks::getSliceStyle;
    c.getNameLabel = callbacks::getNameLabel;
    c.getPercentLabel = callbacks::getPercentLabel;
    c.getValueLabel = callbacks::getValueLabel;
    c.getExplosion = callbacks::getExplosion;
    c.formatNumber = callbacks::formatNumber;
    c.sortByKey = callbacks::sortByKey;
    callbacks.state = this;

    ChartDesc& desc = *chart;
    // measureRecordList needs only a context that is not null.
    desc.measureContext = this;
    desc.chartKind = chartKindOf(spec.shape);
    desc.bounds = PlotRect{0, 0, 0, 0, 400, 300};
    desc.elevation = kElevation;
    desc.categoryCount = spec.slices;
    desc.firstSliceAngle = kFirstSliceAngle;
    desc.depthPercent = kDepthPercent;
    desc.holePercent = holePercentOf(spec.shape);
    desc.titleMode = seriesTitleMode(spec);
    double total = 0.0;
    for (int32_t k = 0; k < spec.slices; ++k) {
        values.push_back(sliceValue(k));
        order.push_back(k);
        total += values.back();
    }
    series.assign(static_cast<size_t>(spec.pies), SeriesDesc{});
    for (SeriesDesc& one : series) {
        // Every series points at the same two arrays. They must be complete by now, since a later
        // push_back could move them and leave these pointers dangling.
        one.values = values.data();
        one.order = order.data();
        one.total = spec.overrun ? 0.0 : total;
    }
    desc.seriesCount = spec.pies;
    desc.series = series.empty() ? nullptr : series.data();

    const std::vector<refhost::Fill> fills = palette();
    // Encoded once here, so that a style query costs only a copy.
    for (int32_t i = 0; i < kPaletteSize; ++i) styles[i] = refhost::encodeFill(fills[static_cast<size_t>(i)]);
    const FontBlock label = refhost::encodeFont(labelFont());
    const FontBlock title = refhost::encodeFont(titleFont());
    nameSpec.placement = LABEL_PLACEMENT_OUTSIDE;
    nameSpec.shown = 1;
    percentSpec.placement = LABEL_PLACEMENT_OUTSIDE;
    percentSpec.shown = 1;
    percentSpec.font = label;
    percentSpec.hasFont = 1;
    valueSpec.placement = 1;  // inside
    valueSpec.shown = 1;
    valueSpec.font = label;
    valueSpec.hasFont = 1;
    valueSpec.useHostFormat = 1;
    titleSpec.font = title;
    titleSpec.hasFont = 1;
    if (spec.labels) {
        // No font record goes in, whereas the titles below carry their own.
        for (int32_t k = 0; k < spec.slices; ++k) names.push_back(hostOwnedList(nullptr, categoryName(k)));
    }
    for (int32_t i = 0; i < spec.pies; ++i) titles.push_back(hostOwnedList(&title, pieName(i)));
    // Must come after the last list is built, as it is the baseline for liveObjects. With labels,
    // 10 slices and one pie it is 10 * 3 + 4 = 34 blocks.
    ownObjects = arena.live();
}

MinimalHost::MinimalHost(const ChartSpec& spec) : state_(std::make_unique<State>(spec)) {}

MinimalHost::~MinimalHost() {
    // Done while the State still exists, because destroyPlot may call back into the services.
    if (state_->plot != nullptr) disposePlot(state_->plot);
}

ChartHost* MinimalHost::chartHost() { return &state_->callbacks.table; }
ChartDesc* MinimalHost::chart() { return state_->chart.get(); }

const PlotMethods* MinimalHost::methods() const {
    // Null before a plot is created and after it is disposed of, so a caller has to fetch the
    // table in between.
    return state_->plot != nullptr ? &state_->methods : nullptr;
}

void MinimalHost::releaseRecord(DisplayRecord* record) {
    // For records already pulled from the plot; one still linked in a list would leave its
    // neighbours pointing at freed memory.
    if (record != nullptr) state_->destroyRecord(record);
}

void MinimalHost::disposePlot(PiePlot* plot) {
    // Anything but the current plot is ignored, so disposing of the same plot twice in a row has
    // no further effect.
    if (plot == nullptr || plot != state_->plot) return;
    // Has to run before the free, while the plug-in can still read the object and release what it
    // holds.
    if (state_->methods.destroyPlot != nullptr) state_->methods.destroyPlot(plot);
    std::free(plot);
    state_->plot = nullptr;
}

int64_t MinimalHost::liveObjects() const { return state_->arena.live() - state_->ownObjects; }

// Holds only after the plot is disposed of and every pulled record released.
bool MinimalHost::clean() const { return liveObjects() == 0 && state_->plot == nullptr; }

// The highest length over all plots this host has had, as nothing resets it between charts.
int64_t MinimalHost::peakQueueLength() const { return state_->peak; }

}  // namespace bench
