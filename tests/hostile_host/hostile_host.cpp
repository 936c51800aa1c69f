/*
 * Plays the host of a chart plug-in through two tables of plain functions, each of which finds the
 * shared State from the pointer it is called with. Objects the State makes are registered by
 * address with type, size and owner, and the services check the handles they are given against
 * that registry, noting misuse as text instead of stopping. Constructing the host fills the tables
 * and builds the chart. The plug-in then asks for its plot object, and disposePlot runs the
 * plug-in's destroy method before the host takes that object back. Hooks in Answers can adjust or
 * replace many of the results.
 */
#include "hostile_host.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "heap.h"

namespace hostile {

const char* chartKindName(ChartKind kind) {
    switch (kind) {
        case ChartKind::flat: return "flat";
        case ChartKind::solid: return "3D";
        case ChartKind::doughnut: return "doughnut";
        case ChartKind::solidDoughnut: return "3D doughnut";
    }
    return "";
}

namespace {

enum class Type { block, record, list, node, pointList, plot };

const char* typeName(Type type) {
    switch (type) {
        case Type::block: return "block";
        case Type::record: return "record";
        case Type::list: return "list";
        case Type::node: return "list node";
        case Type::pointList: return "point list";
        case Type::plot: return "plot object";
    }
    return "object";
}

// The registry's entry for one allocation. The size is the one asked for, which release needs for
// the heap; inList is set by link and cleared when the record is popped or its list destroyed.
struct Object {
    Type type;
    size_t bytes;
    bool hostOwned;     // the host's rich text: not the plug-in's to release
    bool inList = false;  // records only
};

// The real object behind the opaque RecordList handle: the handle is simply this head's address,
// cast both ways by the two functions below.
struct ListHead {
    RecordEntry* first;
    RecordEntry* last;
};

ListHead* headOf(RecordList list) { return reinterpret_cast<ListHead*>(list); }
RecordList handleOf(ListHead* head) { return reinterpret_cast<RecordList>(head); }
// The list is doubly linked through the entry's two host words: hostWord0 holds the next node and
// hostWord1 the previous one, null at the ends.
RecordEntry* nextOf(const RecordEntry* node) { return static_cast<RecordEntry*>(node->hostWord0); }
RecordEntry* prevOf(const RecordEntry* node) { return static_cast<RecordEntry*>(node->hostWord1); }

constexpr size_t kHeaderBytes = offsetof(DisplayRecord, as);

// A record is allocated only as long as the fields of its kind need, not at the full size of the
// union, so touching the fields of a larger kind runs past the block. Kinds not named here, such
// as REC_BREAK, get the bare header.
size_t recordBytes(int32_t kind) {
    switch (kind) {
        case REC_POLYGON: return kHeaderBytes + sizeof(PointList*);
        case REC_PIE: return kHeaderBytes + sizeof(PieFields);
        case REC_FILL: return kHeaderBytes + sizeof(SliceStyle);
        case REC_TEXT_BEGIN: return kHeaderBytes + sizeof(TextBeginFields);
        case REC_FONT: return kHeaderBytes + sizeof(FontBlock);
        case REC_TEXT: return kHeaderBytes + sizeof(TextFields);
        default: return kHeaderBytes;
    }
}

constexpr int32_t kCategories = 4;
const char* const kCategoryNames[kCategories] = {"alpha", "beta", "gamma", "delta"};
// Pie i uses row i % 2, so a third pie repeats the first. The totals are 10 and 9.
const double kSeriesValues[2][kCategories] = {{4, 3, 2, 1}, {1, 1, 5, 2}};
// The widest step saneArc takes between two points: a 90 degree arc has 6 steps and 7 points.
constexpr double kArcStepDegrees = 15.0;
constexpr int32_t kCharacterWidth = 6;
constexpr int32_t kLineHeight = 12;
constexpr int32_t kExplosion = 10;
constexpr unsigned char kHostByte = 0xEE;  // the host's own bytes of shared records

}  // namespace

struct HostileHost::State {
    // The table has to stay the first member. The plug-in only knows the table's address, and
    // State::of casts that address back to this wrapper to reach the state behind it.
    // CallbackTable works the same way.
    struct ServicesTable {
        RenderServices table;
        State* state;
    };
    struct CallbackTable {
        ChartHost table;
        State* state;
    };
    struct MeasureContext {
        State* state;
    };

    State(const ChartShape& shape, Memory memory, Answers hooks);
    ~State();

    static State& of(RenderServices* s) { return *reinterpret_cast<ServicesTable*>(s)->state; }
    static State& of(ChartHost* h) { return *reinterpret_cast<CallbackTable*>(h)->state; }

    void violation(std::string text) { violations.push_back(std::move(text)); }

    // The one place where objects enter the registry. A failed allocation is not registered, and
    // the new block holds garbage until the caller fills it.
    void* make(Type type, size_t bytes, bool hostOwned) {
        void* object = heap.take(bytes);
        if (object != nullptr) live[object] = Object{type, bytes, hostOwned};
        return object;
    }
    // The live object of that type, or null after recording the misuse.
    Object* expect(const void* object, Type type, const char* slot) {
        // The address serves only as a key and is not read through, so a dangling pointer can be
        // tested here. If the heap has already reused the address for an object of the same type,
        // the pointer counts as that new object.
        auto found = live.find(object);
        if (found != live.end() && found->second.type == type) return &found->second;
        violation(std::string(slot) + ": " +
                  (found == live.end() ? std::string("not a live object")
                                       : std::string("a ") + typeName(found->second.type)) +
                  " given as a " + typeName(type));
        return nullptr;
    }
    void release(void* object) {
        // The object must be live, since the lookup is not checked. Whatever the object points to
        // is left alone; destroyRecord and destroyList take care of that first.
        auto found = live.find(object);
        const size_t bytes = found->second.bytes;
        live.erase(found);
        heap.give(object, bytes);
    }

    DisplayRecord* makeRecord(int32_t kind, bool hostOwned) {
        const size_t bytes = recordBytes(kind);
        auto* record = static_cast<DisplayRecord*>(make(Type::record, bytes, hostOwned));
        if (record == nullptr) return nullptr;
        // Zeroing makes the owned pointers start as null, so destroyRecord can be called on a
        // record whose points or text were not yet attached.
        std::memset(record, 0, bytes);
        record->kind = kind;
        return record;
    }
    PointList* makePointList(int32_t count, bool hostOwned) {
        // Refusing a count is an ordinary failure, not a violation. The size is worked out in 64
        // bits so a large count cannot wrap, and more than 1 GiB is refused. The points themselves
        // are left as garbage; only count is set.
        if (count < 0) return nullptr;
        const uint64_t bytes =
            offsetof(PointList, points) + static_cast<uint64_t>(count) * sizeof(PlotPoint);
        if (bytes > (uint64_t{1} << 30)) return nullptr;
        auto* list = static_cast<PointList*>(make(Type::pointList, static_cast<size_t>(bytes), hostOwned));
        if (list != nullptr) list->count = count;
        return list;
    }
    // Whether the record's block holds the fields of the kind it now names.
    bool holdsFields(const DisplayRecord* record) {
        // The kind is a plain field the plug-in can change after the record was made, while the
        // block keeps its first size. A record made as REC_BREAK and renamed REC_TEXT fails this
        // test. The record must be live, because indexing the map would otherwise add an entry.
        return live[record].bytes >= recordBytes(record->kind);
    }
    // What a record owns, then the record; it is live and in no list.
    void destroyRecord(DisplayRecord* record, const char* slot) {
        // Tested before the owned pointers are read, because in a block that is too small they
        // would lie past its end. The record itself is still released.
        if (!holdsFields(record)) {
            violation(std::string(slot) + ": a record of kind " + std::to_string(record->kind) +
                      " too small for its fields");
            release(record);
            return;
        }
        // A pointer that is not a live point list is recorded as a violation and left alone, and
        // the record goes all the same. The text below follows the same pattern.
        if (record->kind == REC_POLYGON && record->as.polygon != nullptr &&
            expect(record->as.polygon, Type::pointList, slot)) {
            release(record->as.polygon);
        }
        if (record->kind == REC_TEXT && record->as.text.text != nullptr &&
            expect(record->as.text.text, Type::block, slot)) {
            release(record->as.text.text);
        }
        release(record);
    }
    // A live record of the plug-in's, in no list, or null after a violation.
    Object* freeStanding(DisplayRecord* record, const char* slot) {
        Object* info = expect(record, Type::record, slot);
        if (info == nullptr) return nullptr;
        // A record in a list belongs to that list. Freeing it or appending it again would leave a
        // node pointing at a dead record, or two nodes sharing one.
        if (info->inList) {
            violation(std::string(slot) + ": record is in a list");
            return nullptr;
        }
        if (info->hostOwned) {
            violation(std::string(slot) + ": record of the host's rich text");
            return nullptr;
        }
        return info;
    }
    // A live list of the plug-in's, or null after a violation.
    ListHead* pluginList(RecordList list, const char* slot) {
        Object* info = expect(list, Type::list, slot);
        if (info == nullptr) return nullptr;
        // Lists that hosts own may be read and copied, but the services that change or free a list
        // come through here and refuse them.
        if (info->hostOwned) {
            violation(std::string(slot) + ": list of the host's rich text");
            return nullptr;
        }
        return headOf(list);
    }
    ListHead* makeList(bool hostOwned) {
        auto* head = static_cast<ListHead*>(make(Type::list, sizeof(ListHead), hostOwned));
        if (head != nullptr) *head = ListHead{nullptr, nullptr};
        return head;
    }
    bool link(ListHead* head, DisplayRecord* record, bool atFront, bool hostOwned) {
        auto* node = static_cast<RecordEntry*>(make(Type::node, sizeof(RecordEntry), hostOwned));
        // The node is made before anything is changed, so on failure the list and the record are
        // as they were and the caller still has to deal with the record.
        if (node == nullptr) return false;
        if (atFront) {
            *node = RecordEntry{head->first, nullptr, record};
            // In an empty list the new node becomes both ends; otherwise the old first node has to
            // learn its new predecessor. The other branch mirrors this at the back.
            if (head->first) head->first->hostWord1 = node;
            else head->last = node;
            head->first = node;
        } else {
            *node = RecordEntry{nullptr, head->last, record};
            if (head->last) head->last->hostWord0 = node;
            else head->first = node;
            head->last = node;
        }
        live[record].inList = true;
        return true;
    }
    void destroyList(ListHead* head, const char* slot) {
        for (RecordEntry* node = head->first; node;) {
            // The next pointer is read first, because releasing the node overwrites or frees it.
            RecordEntry* next = nextOf(node);
            live[node->record].inList = false;
            destroyRecord(node->record, slot);
            release(node);
            node = next;
        }
        release(head);
    }
    DisplayRecord* copyRecord(const DisplayRecord* source);
    RecordList buildRichText(const std::vector<RichRecord>& records);
    void buildChart(const ChartShape& shape);

    Heap heap;
    Answers answers;
    // Holds the host's own objects as well as the plug-in's. Only make adds entries and release
    // removes them.
    std::unordered_map<const void*, Object> live;
    std::vector<std::string> violations;
    ServicesTable services{};
    CallbackTable callbacks{};
    MeasureContext measureContext{};
    std::unique_ptr<ChartDesc> chart{new ChartDesc{}};
    // The chart description points into this vector and, through it, into values and order. None
    // of the three may be resized once buildChart has run.
    std::vector<SeriesDesc> series;
    std::vector<std::vector<double>> values;
    std::vector<int32_t> order;
    std::vector<RecordList> names;   // per category, then the other slice
    std::vector<RecordList> titles;  // per pie
    // Null before the plug-in asks for its plot object and again after disposePlot. The copied
    // methods below mean something only while it is set.
    PiePlot* plot = nullptr;
    PlotMethods methods{};
};

// Makes a deep copy that belongs to the plug-in, even when the source is the host's rich text. On
// failure it returns null and has released what it had made so far.
DisplayRecord* HostileHost::State::copyRecord(const DisplayRecord* source) {
    const Object* info = expect(source, Type::record, "copyRecordList");
    if (info == nullptr) return nullptr;
    DisplayRecord* copy = makeRecord(source->kind, false);
    if (copy == nullptr) return nullptr;
    // The source's block may be longer or shorter than its present kind needs, so only what both
    // blocks hold is copied. The rest of the copy stays zero.
    std::memcpy(copy, source, std::min(info->bytes, recordBytes(source->kind)));
    // The byte copy also brought over the source's pointers. They are cleared before anything can
    // fail, or destroying a half-made copy would release the source's points or text.
    if (copy->kind == REC_POLYGON) copy->as.polygon = nullptr;
    if (copy->kind == REC_TEXT) copy->as.text.text = nullptr;
    if (source->kind == REC_POLYGON && source->as.polygon != nullptr) {
        const PointList* points = source->as.polygon;
        if (expect(points, Type::pointList, "copyRecordList") == nullptr ||
            (copy->as.polygon = makePointList(points->count, false)) == nullptr) {
            release(copy);
            return nullptr;
        }
        std::memcpy(copy->as.polygon->points, points->points,
                    sizeof(PlotPoint) * static_cast<size_t>(points->count));
    }
    if (source->kind == REC_TEXT && source->as.text.text != nullptr) {
        const Object* text = expect(source->as.text.text, Type::block, "copyRecordList");
        const int32_t length = source->as.text.length;
        // The length is a plain field, so it is held against the size of the real block before
        // that many bytes are read. A length of 0 passes and still gives the copy a block of its
        // own.
        if (text == nullptr || length < 0 || static_cast<size_t>(length) > text->bytes ||
            (copy->as.text.text = static_cast<char*>(
                 make(Type::block, static_cast<size_t>(length), false))) == nullptr) {
            destroyRecord(copy, "copyRecordList");
            return nullptr;
        }
        std::memcpy(copy->as.text.text, source->as.text.text, static_cast<size_t>(length));
    }
    return copy;
}

RecordList HostileHost::State::buildRichText(const std::vector<RichRecord>& records) {
    // Everything made here is marked as the host's. The plug-in can walk, measure and copy such a
    // list, but freeing it, popping from it or appending to it is a violation.
    ListHead* head = makeList(true);
    for (const RichRecord& r : records) {
        DisplayRecord* record = makeRecord(r.kind, true);
        if (r.kind == REC_TEXT) {
            record->as.text.text = static_cast<char*>(make(Type::block, r.text.size(), true));
            std::memcpy(record->as.text.text, r.text.data(), r.text.size());
            record->as.text.length = static_cast<int32_t>(r.text.size());
        } else if (r.kind == REC_FONT) {
            record->as.font.height = r.fontHeight;
        } else if (r.kind == REC_POLYGON) {
            record->as.polygon = makePointList(r.points, true);
            // The points are easy to recognise in a copy: (0,0), (1,-1), (2,-2) and so on.
            for (int32_t i = 0; i < r.points; ++i) record->as.polygon->points[i] = PlotPoint{i, -i};
        }
        link(head, record, false, true);
    }
    // No records means no rich text at all, not an empty list. getNameLabel then reports
    // hasRichText as 0.
    if (head->first == nullptr) {
        release(head);
        return nullptr;
    }
    return handleOf(head);
}

namespace services {

using State = HostileHost::State;

void* DORNA_CALL allocMemory(RenderServices* self, uint32_t byteCount) {
    // The block comes with garbage in it, unlike allocArray's, which is zeroed.
    return State::of(self).make(Type::block, byteCount, false);
}

void* DORNA_CALL allocArray(RenderServices* self, uint32_t count, uint32_t elementSize) {
    // The product needs 64 bits: 65536 elements of 65536 bytes would wrap to 0 in 32 bits and
    // yield a tiny block. Here it is over the limit and gives null.
    const uint64_t bytes = static_cast<uint64_t>(count) * elementSize;
    if (bytes > UINT32_MAX) return nullptr;
    void* block = State::of(self).make(Type::block, static_cast<size_t>(bytes), false);
    if (block != nullptr) std::memset(block, 0, static_cast<size_t>(bytes));
    return block;
}

void DORNA_CALL freeMemory(RenderServices* self, void* block) {
    State& state = State::of(self);
    if (block == nullptr) return;
    const Object* info = state.expect(block, Type::block, "freeMemory");
    if (info == nullptr) return;
    if (info->hostOwned) {
        state.violation("freeMemory: a block of the host's rich text");
        return;
    }
    state.release(block);
}

DisplayRecord* DORNA_CALL newRecord(RenderServices* self, int32_t kind) {
    return State::of(self).makeRecord(kind, false);
}

void DORNA_CALL freeRecord(RenderServices* self, DisplayRecord* record) {
    State& state = State::of(self);
    if (record == nullptr) return;
    // Freeing a record also frees the points or text it owns, so the plug-in must not free those
    // itself afterwards.
    if (state.freeStanding(record, "freeRecord") != nullptr) state.destroyRecord(record, "freeRecord");
}

int32_t DORNA_CALL appendRecord(RenderServices* self, RecordList* list, DisplayRecord* record,
                                int32_t position) {
    State& state = State::of(self);
    if (list == nullptr || record == nullptr) {
        state.violation("appendRecord: no handle or no record");
        return 0;
    }
    // Only 0, the front, and -1, the back, are accepted.
    if (position != 0 && position != -1) {
        state.violation("appendRecord: position " + std::to_string(position));
        return 0;
    }
    // Ownership passes to the list only when the result is 1. After each failure below, the record
    // is still the caller's to free.
    if (state.freeStanding(record, "appendRecord") == nullptr) return 0;
    ListHead* head = nullptr;
    if (*list == nullptr) {
        head = state.makeList(false);
        if (head == nullptr) return 0;
    } else {
        head = state.pluginList(*list, "appendRecord");
        if (head == nullptr) return 0;
    }
    if (!state.link(head, record, position == 0, false)) {
        // A head made for this call is released again, and the caller's handle stays null because
        // it is only written on success.
        if (*list == nullptr) state.release(head);
        return 0;
    }
    *list = handleOf(head);
    return 1;
}

int32_t DORNA_CALL appendRecordList(RenderServices* self, RecordList* target, RecordList source,
                                    int32_t) {
    State& state = State::of(self);
    if (target == nullptr) {
        state.violation("appendRecordList: no handle");
        return 0;
    }
    if (source == nullptr) return 1;
    if (source == *target) {
        state.violation("appendRecordList: a list onto itself");
        return 0;
    }
    ListHead* from = state.pluginList(source, "appendRecordList");
    if (from == nullptr) return 0;
    // With no target list the source handle is simply moved over, so source and target then name
    // the same list and only one of them may be used to free it.
    if (*target == nullptr) {
        *target = source;
        return 1;
    }
    ListHead* to = state.pluginList(*target, "appendRecordList");
    if (to == nullptr) return 0;
    // The nodes are spliced over without copying. The target's last node is used unchecked because
    // a plug-in list is not left empty: appendRecord fills the one it makes, popRecord drops one
    // it has emptied, and copyRecordList returns null instead of an empty one.
    if (from->first != nullptr) {
        to->last->hostWord0 = from->first;
        from->first->hostWord1 = to->last;
        to->last = from->last;
    }
    // Only the head of the source goes, as its nodes now belong to the target. The source handle
    // is dead from here on.
    state.release(from);
    return 1;
}

RecordEntry* DORNA_CALL recordAt(RenderServices* self, RecordList list, int32_t index) {
    State& state = State::of(self);
    if (list == nullptr) return nullptr;
    if (state.expect(list, Type::list, "recordAt") == nullptr) return nullptr;
    const ListHead* head = headOf(list);
    // Index 0 is the first record and -1 the last. For -2 the walk starts at the last node and
    // takes -1 - (-2) = 1 step back. Running off either end gives null.
    RecordEntry* node = index >= 0 ? head->first : head->last;
    for (int64_t i = index >= 0 ? index : -1 - static_cast<int64_t>(index); node && i > 0; --i)
        node = index >= 0 ? nextOf(node) : prevOf(node);
    return node;
}

DisplayRecord* DORNA_CALL popRecord(RenderServices* self, RecordList* list, int32_t) {
    State& state = State::of(self);
    if (list == nullptr || *list == nullptr) return nullptr;
    ListHead* head = state.pluginList(*list, "popRecord");
    if (head == nullptr) return nullptr;
    RecordEntry* node = head->first;
    if (node == nullptr) return nullptr;
    DisplayRecord* record = node->record;
    head->first = nextOf(node);
    if (head->first) head->first->hostWord1 = nullptr;
    else head->last = nullptr;
    state.release(node);
    // The record now belongs to the caller, and with the flag cleared it can be freed or appended
    // again.
    state.live[record].inList = false;
    // Taking the last record releases the list and clears the handle, so a loop that pops until
    // null leaves nothing to free.
    if (head->first == nullptr) {
        state.release(head);
        *list = nullptr;
    }
    return record;
}

RecordList DORNA_CALL copyRecordList(RenderServices* self, RecordList list) {
    State& state = State::of(self);
    // Checks only that the list is live, not whose it is, since copying is how the plug-in gets
    // host rich text it may change.
    if (list == nullptr || state.expect(list, Type::list, "copyRecordList") == nullptr)
        return nullptr;
    ListHead* copy = state.makeList(false);
    if (copy == nullptr) return nullptr;
    for (const RecordEntry* node = headOf(list)->first; node; node = nextOf(node)) {
        DisplayRecord* record = state.copyRecord(node->record);
        if (record == nullptr || !state.link(copy, record, false, false)) {
            // When linking failed, the new record is in no list yet, so destroying the partial
            // copy would miss it.
            if (record != nullptr) state.destroyRecord(record, "copyRecordList");
            state.destroyList(copy, "copyRecordList");
            return nullptr;
        }
    }
    if (copy->first == nullptr) {
        state.release(copy);
        return nullptr;
    }
    return handleOf(copy);
}

void DORNA_CALL freeRecordList(RenderServices* self, RecordList* list) {
    State& state = State::of(self);
    if (list == nullptr) {
        state.violation("freeRecordList: no handle");
        return;
    }
    if (*list == nullptr) return;
    ListHead* head = state.pluginList(*list, "freeRecordList");
    // After a refused handle nothing is freed and the handle keeps its value; it is cleared only
    // once the list is gone.
    if (head == nullptr) return;
    state.destroyList(head, "freeRecordList");
    *list = nullptr;
}

PointList* DORNA_CALL newPointList(RenderServices* self, int32_t count) {
    return State::of(self).makePointList(count, false);
}

void DORNA_CALL freePointList(RenderServices* self, PointList* list) {
    State& state = State::of(self);
    if (list == nullptr) return;
    const Object* info = state.expect(list, Type::pointList, "freePointList");
    if (info == nullptr) return;
    if (info->hostOwned) {
        state.violation("freePointList: a point list of the host's rich text");
        return;
    }
    state.release(list);
}

int32_t saturated(double value) {
    // Written as a negation so that NaN, which fails every comparison, also ends here instead of
    // reaching the cast, where it would be undefined.
    if (!(value >= -2147483648.0)) return std::numeric_limits<int32_t>::min();
    if (value > 2147483647.0) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

PlotPoint arcPoint(const ArcSpec& arc, double degrees) {
    // The offset from the centre is rounded before the centre is added. At radius 150 and 0.5
    // degrees around (0,0), 149.99 and 1.31 give the point (150,1).
    const double radians = degrees * (3.14159265358979323846 / 180.0);
    return PlotPoint{saturated(arc.centreX + std::round(arc.radiusX * std::cos(radians))),
                     saturated(arc.centreY + std::round(arc.radiusY * std::sin(radians)))};
}

// Equal steps, both ends; an end below the start passes 0; at most one turn.
PointList* saneArc(State& state, const ArcSpec& arc) {
    const double start = arc.startDegrees;
    double sweep = arc.endDegrees - start;
    if (!std::isfinite(start) || !std::isfinite(sweep)) return nullptr;
    // From 350 to 10 the difference is -340, which becomes 20, so the arc runs through 360 to 370.
    if (sweep < 0.0) sweep = std::fmod(sweep, 360.0) + 360.0;
    sweep = std::min(sweep, 360.0);
    // That sweep of 20 takes ceil(20 / 15) = 2 steps and 3 points, at 350, 360 and 370. A sweep of
    // 0 still takes one step and gives two equal points; a full turn gives 25.
    const auto steps = std::max<int32_t>(1, static_cast<int32_t>(std::ceil(sweep / kArcStepDegrees)));
    PointList* list = state.makePointList(steps + 1, false);
    if (list == nullptr) return nullptr;
    for (int32_t i = 0; i <= steps; ++i) list->points[i] = arcPoint(arc, start + sweep * i / steps);
    return list;
}

PointList* DORNA_CALL arcToPoints(RenderServices* self, const ArcSpec* arc) {
    State& state = State::of(self);
    if (arc == nullptr) return nullptr;
    // The hook replaces the arc completely, and its result is passed on unchecked, null included.
    if (state.answers.arc) return state.answers.arc(self, *arc);
    return saneArc(state, *arc);
}

// A character (a UTF-8 sequence) is kCharacterWidth wide, a line
// kLineHeight high; a break starts a line.
int32_t DORNA_CALL measureRecordList(void* context, RecordList list, int32_t) {
    if (context == nullptr) return 0;
    State& state = *static_cast<State::MeasureContext*>(context)->state;
    if (list == nullptr || state.expect(list, Type::list, "measureRecordList") == nullptr) return 0;
    const ListHead* head = headOf(list);
    if (head->first == nullptr) return 0;
    DisplayRecord* begin = head->first->record;
    // The measured frame is written into the first record, so that record must be a text begin and
    // large enough to hold it. Otherwise the result is 0 and nothing is written.
    if (begin->kind != REC_TEXT_BEGIN || !state.holdsFields(begin)) return 0;
    int64_t widest = 0, line = 0, lines = 1;
    for (const RecordEntry* node = head->first; node; node = nextOf(node)) {
        const DisplayRecord* record = node->record;
        if (record->kind == REC_BREAK) {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
        } else if (record->kind == REC_TEXT && state.holdsFields(record) &&
                   record->as.text.text != nullptr) {
            // Bytes of the form 10xxxxxx continue a UTF-8 character and add no width, so a
            // two-byte letter counts once. "alpha", a break and "beta" measure 30 wide and 24
            // high.
            for (int32_t i = 0; i < record->as.text.length; ++i)
                if ((static_cast<unsigned char>(record->as.text.text[i]) & 0xC0) != 0x80) line += kCharacterWidth;
        }
    }
    // The last line has no break after it, so its width is taken into account here.
    widest = std::max(widest, line);
    begin->as.frame.left = 0;
    begin->as.frame.bottom = 0;
    begin->as.frame.right = static_cast<int32_t>(std::min<int64_t>(widest, INT32_MAX));
    begin->as.frame.top = static_cast<int32_t>(std::min<int64_t>(lines * kLineHeight, INT32_MAX));
    if (state.answers.measure) state.answers.measure(begin->as.frame);
    return 1;
}

}  // namespace services

namespace callbacks {

using State = HostileHost::State;

PiePlot* DORNA_CALL createPlotObject(ChartHost* self, const PlotMethods* methods, PlotRect*,
                                     int32_t size) {
    State& state = State::of(self);
    // The host keeps one plot object at a time, and the size asked for must cover at least a
    // PiePlot. It may be larger if the plug-in keeps data of its own behind it.
    if (methods == nullptr || size < static_cast<int32_t>(sizeof(PiePlot)) || state.plot != nullptr)
        return nullptr;
    // Marked as the host's, so it does not count in liveObjects and only disposePlot releases it.
    auto* plot = static_cast<PiePlot*>(state.make(Type::plot, static_cast<size_t>(size), true));
    if (plot == nullptr) return nullptr;
    // The header is the host's: anything but the sort context.
    std::memset(plot, kHostByte, offsetof(PiePlot, services));
    // From services to the end of the requested size everything starts as zero, including bytes
    // beyond PiePlot.
    std::memset(&plot->services, 0, static_cast<size_t>(size) - offsetof(PiePlot, services));
    // Has to follow the fills above, which would overwrite it. sortByKey casts this pointer back
    // to the State.
    plot->sortContext = &state;
    // The table is copied, so disposePlot does not depend on the plug-in's own copy staying in
    // place.
    state.methods = *methods;
    state.plot = plot;
    return plot;
}

int32_t DORNA_CALL getSliceStyle(ChartHost* self, ChartDesc*, int32_t, int32_t slice,
                                 SliceStyle* out) {
    State& state = State::of(self);
    // Fields not set below keep the 0xEE bytes, so a style compared or copied as bytes has no
    // zeros to hide behind.
    std::memset(out, kHostByte, sizeof(SliceStyle));
    // The unsigned conversion keeps the remainder between 0 and 2 for negative slices too: slice
    // -1 becomes 4294967295, which gives 0 and a solid fill, while -2 gives 2.
    const int32_t shade = static_cast<int32_t>(static_cast<uint32_t>(slice) % 3u);
    out->fillKind = shade == 0 ? FILL_SOLID : shade == 1 ? FILL_TWO_COLOUR : FILL_STOPS;
    out->stopCount = 3;
    // Fills every stop the style has room for, although stopCount says 3.
    for (int32_t i = 0; i < SLICE_STYLE_MAX_STOPS; ++i) {
        out->stops[i][0] = static_cast<uint8_t>(40 * i);
        out->stops[i][3] = 255;
    }
    if (state.answers.style) state.answers.style(*out, slice);
    return 1;
}

int32_t DORNA_CALL getNameLabel(ChartHost* self, ChartDesc*, int32_t pie, int32_t slice,
                                LabelSpec* out) {
    State& state = State::of(self);
    std::memset(out, 0, sizeof(LabelSpec));
    out->shown = 1;
    out->placement = LABEL_PLACEMENT_OUTSIDE;
    // Slice -1 asks for the title of the pie and -2 for the name of the other slice, which is
    // stored after the four categories at index 4. The list handed out stays the host's, so the
    // plug-in has to copy it before changing it.
    if (slice == -1) {
        if (pie < 0 || static_cast<size_t>(pie) >= state.titles.size()) return 0;
        out->richText = state.titles[static_cast<size_t>(pie)];
    } else {
        const size_t entry = slice == -2 ? kCategories : static_cast<size_t>(slice);
        if (slice < -2 || slice == -1 || entry >= state.names.size()) return 0;
        out->richText = state.names[entry];
    }
    out->hasRichText = out->richText != nullptr;
    // The hook runs last here and in the two label functions below, so it sees the finished answer
    // and can change any field of it.
    if (state.answers.label) state.answers.label(*out);
    return 1;
}

int32_t DORNA_CALL getPercentLabel(ChartHost* self, ChartDesc*, int32_t, int32_t, LabelSpec* out) {
    std::memset(out, 0, sizeof(LabelSpec));
    out->shown = 1;
    out->placement = 1;  // inside
    out->hasFont = 1;
    out->font.height = 10;
    State& state = State::of(self);
    if (state.answers.label) state.answers.label(*out);
    return 1;
}

int32_t DORNA_CALL getValueLabel(ChartHost* self, ChartDesc*, int32_t, int32_t, LabelSpec* out) {
    std::memset(out, 0, sizeof(LabelSpec));
    out->shown = 1;
    out->placement = LABEL_PLACEMENT_OUTSIDE;
    out->useHostFormat = 1;
    // With useHostFormat set, the format in the label is filled with 0xEE bytes instead of a
    // usable one. formatNumber ignores the format it is given.
    std::memset(&out->numberFormat, kHostByte, sizeof(NumberFormat));
    State& state = State::of(self);
    if (state.answers.label) state.answers.label(*out);
    return 1;
}

int32_t DORNA_CALL getExplosion(ChartHost* self, ChartDesc*, int32_t pie, int32_t slice) {
    State& state = State::of(self);
    if (state.answers.explosion) return state.answers.explosion(slice);
    // By default slice -1 answers 10 for every pie, and otherwise only slice 1 of the first pie is
    // moved out. A hook is told the slice but not the pie.
    return slice == -1 || (pie == 0 && slice == 1) ? kExplosion : 0;
}

int32_t DORNA_CALL formatNumber(ChartHost* self, const NumberFormat*, double number, char* buffer,
                                int32_t capacity) {
    State& state = State::of(self);
    if (buffer == nullptr || capacity < 1) {
        state.violation("formatNumber: no buffer or no capacity");
        return 0;
    }
    // Writes up to six significant digits and no terminating zero, so the caller must go by the
    // count. 12.3456789 becomes "12.3457", count 7; with a capacity of 5 it does not fit and the
    // count is 0.
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + capacity, number, std::chars_format::general, 6);
    const int32_t count = written.ec == std::errc() ? static_cast<int32_t>(written.ptr - buffer) : 0;
    // The hook gets the buffer after the number was written, and its return value replaces the
    // count without a check against the capacity.
    if (state.answers.format) return state.answers.format(capacity, buffer);
    return count;
}

// Ascending keys, NaN last, equal keys in index order; then the hook.
void DORNA_CALL sortByKey(void* context, const double* keys, int32_t* indices, int32_t count) {
    State& state = *static_cast<State*>(context);
    if (keys == nullptr || indices == nullptr || count < 0) {
        state.violation("sortByKey: no keys, no indices or a negative count");
        return;
    }
    // Only the indices move; the keys stay in place and each index must be valid for them. Keys 4,
    // 3, 2, 1 with indices 0 to 3 give 3, 2, 1, 0.
    std::stable_sort(indices, indices + count, [&](int32_t a, int32_t b) {
        const double ka = keys[a];
        const double kb = keys[b];
        // NaN needs a rule of its own, because with a plain < it would seem equal to every number
        // and the sort would have no consistent order to work with.
        if (std::isnan(ka) || std::isnan(kb)) return !std::isnan(ka) && std::isnan(kb);
        return ka < kb;
    });
    if (state.answers.sort) state.answers.sort(keys, indices, count);
}

}  // namespace callbacks

void HostileHost::State::buildChart(const ChartShape& shape) {
    ChartDesc& desc = *chart;
    desc.measureContext = &measureContext;
    const bool solid = shape.kind == ChartKind::solid || shape.kind == ChartKind::solidDoughnut;
    // A ring chart gets a hole of 40 percent and a 3D chart the 3D kind flag; the 3D doughnut has
    // both.
    const bool ring = shape.kind == ChartKind::doughnut || shape.kind == ChartKind::solidDoughnut;
    desc.chartKind = solid ? CHART_KIND_3D : 0;
    desc.holePercent = ring ? 40 : 0;
    desc.bounds = PlotRect{0, 0, 0, 0, 400, 300};
    desc.elevation = 30;
    desc.depthPercent = 20;
    desc.firstSliceAngle = 30;
    desc.titleMode = 1;
    desc.otherAfter = shape.otherAfter;
    desc.categoryCount = kCategories;
    order = {0, 1, 2, 3};
    series.assign(static_cast<size_t>(shape.pies), SeriesDesc{});
    // Both outer vectors reach their final size before any pointers into them are taken.
    values.resize(series.size());
    for (size_t i = 0; i < series.size(); ++i) {
        values[i].assign(kSeriesValues[i % 2], kSeriesValues[i % 2] + kCategories);
        series[i].values = values[i].data();
        // The pies share one category order, so a change to it shows in all of them.
        series[i].order = order.data();
        for (double v : values[i]) series[i].total += v;
    }
    desc.seriesCount = shape.pies;
    desc.series = series.data();

    // Runs one past the categories: the fifth entry is "other", the one getNameLabel returns for
    // slice -2.
    for (int32_t k = 0; k <= kCategories; ++k) {
        const std::string name = k < kCategories ? kCategoryNames[k] : "other";
        names.push_back(buildRichText(answers.richText ? answers.richText(name)
                                                       : std::vector<RichRecord>{{REC_TEXT, name}}));
    }
    for (int32_t i = 0; i < shape.pies; ++i) {
        // Each title is a font record of height 16 followed by its text, "pie 0" for the first, so
        // titles exercise a list of more than one record.
        const RichRecord font{REC_FONT, "", 16};
        titles.push_back(buildRichText({font, {REC_TEXT, "pie " + std::to_string(i)}}));
    }
}

HostileHost::State::State(const ChartShape& shape, Memory memory, Answers hooks)
    : heap(memory), answers(std::move(hooks)) {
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
    // This and the two assignments like it below store the State's own address, so it must not
    // move while the tables are in use. HostileHost holds it through a pointer.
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
    measureContext.state = this;
    buildChart(shape);
}

HostileHost::State::~State() {
    // Whatever is left (the host's rich text, leaks) goes back unchecked.
    for (auto& entry : live) heap.give(const_cast<void*>(entry.first), entry.second.bytes);
}

HostileHost::HostileHost(const ChartShape& shape, Memory memory, Answers answers)
    : state_(std::make_unique<State>(shape, memory, std::move(answers))) {}

// The plot goes first, while the State still exists, because the plug-in's destroy method may call
// back into the services.
HostileHost::~HostileHost() { disposePlot(); }

ChartHost* HostileHost::chartHost() { return &state_->callbacks.table; }
ChartDesc* HostileHost::chart() { return state_->chart.get(); }
RenderServices* HostileHost::services() { return &state_->services.table; }

const PlotMethods* HostileHost::methods() const {
    return state_->plot != nullptr ? &state_->methods : nullptr;
}

PiePlot* HostileHost::plotObject() const { return state_->plot; }

void HostileHost::disposePlot() {
    State& state = *state_;
    if (state.plot == nullptr) return;
    // The plug-in tidies up while its object is still intact, and only then is the object
    // released. Clearing the pointer makes a second call do nothing and lets a new plot object be
    // created.
    if (state.methods.destroyPlot != nullptr) state.methods.destroyPlot(state.plot);
    state.release(state.plot);
    state.plot = nullptr;
}

bool HostileHost::takeRecord(DisplayRecord* record) {
    State& state = *state_;
    // A record that is dead, still in a list or the host's own is reported as a violation and not
    // freed. Otherwise it goes together with the points or text it owns.
    if (state.freeStanding(record, "a pulled record") == nullptr) return false;
    state.destroyRecord(record, "a pulled record");
    return true;
}

int64_t HostileHost::liveObjects() const {
    int64_t count = 0;
    // Counts what the plug-in has yet to release; the rich text and the plot object are the host's
    // and are left out.
    for (const auto& entry : state_->live) count += entry.second.hostOwned ? 0 : 1;
    return count;
}

const std::vector<std::string>& HostileHost::violations() const { return state_->violations; }

std::string HostileHost::liveText() const {
    // The map keeps the types in alphabetical order, so the text does not depend on the order of
    // the registry. A list of two plain records reads "list 1, list node 2, record 2".
    std::map<std::string, int64_t> byType;
    for (const auto& entry : state_->live)
        if (!entry.second.hostOwned) ++byType[typeName(entry.second.type)];
    std::string text;
    for (const auto& entry : byType)
        text += (text.empty() ? "" : ", ") + entry.first + " " + std::to_string(entry.second);
    return text.empty() ? "nothing live" : text;
}

}  // namespace hostile
