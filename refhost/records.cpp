// Records: sized by kind, stamped with a serial and the slice being styled,
// released with what they own.
#include <cstdlib>
#include <cstring>

#include "refhost/host_state.h"

namespace refhost {

namespace {

// Creates, copies and destroys display records, each a fixed header followed by just the fields
// its kind uses. The ledger holds every live record's allocated size, owner and list membership,
// and the release and copy paths consult it before reading the record. The service functions at
// the end log the call and pass it to HostState, where makeRecord registers new records. Both
// release paths end in destroyRecord, which frees what a record owns before the record itself.
constexpr uint32_t kHeaderBytes = offsetof(DisplayRecord, as);

uint32_t fieldBytes(int32_t kind) {
    switch (kind) {
        case REC_POLYGON: return sizeof(PointList*);
        case REC_PIE: return sizeof(PieFields);
        case REC_FILL: return sizeof(SliceStyle);
        case REC_TEXT_BEGIN: return sizeof(TextBeginFields);
        case REC_FONT: return sizeof(FontBlock);
        case REC_TEXT: return sizeof(TextFields);
        default: return 0;  // REC_END, REC_BREAK, REC_TEXT_END and unknown kinds
    }
}

// Writes a header word by byte offset; memcpy avoids accessing the record through a pointer of
// another type.
void writeWord(DisplayRecord* record, size_t at, int32_t value) {
    std::memcpy(reinterpret_cast<unsigned char*>(record) + at, &value, sizeof value);
}

// Tells whether the allocation reaches a field's end. The kind alone does not prove it: a
// header-only record whose kind was later changed to REC_TEXT has no room for text fields.
bool covers(const ObjectInfo& info, size_t end) { return info.size >= end; }
// A negative count is rejected before the cast could make it huge, and the 64-bit product cannot
// wrap for a 32-bit count.
bool pointsFit(const ObjectInfo& info, int32_t count) {
    return count >= 0 && static_cast<uint64_t>(count) * sizeof(PlotPoint) + offsetof(PointList, points) <= info.size;
}
constexpr size_t kPolygonEnd = offsetof(DisplayRecord, as.polygon) + sizeof(PointList*);
constexpr size_t kTextEnd = offsetof(DisplayRecord, as.text) + sizeof(TextFields);

}  // namespace

// With a 16-byte header and 8-byte pointers, a polygon record takes 24 bytes and a REC_END record
// 16.
uint32_t recordBytes(int32_t kind) { return kHeaderBytes + fieldBytes(kind); }

DisplayRecord* HostState::makeRecord(int32_t kind, bool hostOwned) {
    const uint32_t size = recordBytes(kind);
    auto* record = static_cast<DisplayRecord*>(std::calloc(size, 1));
    if (record == nullptr) {
        noteMemoryShort();
        return nullptr;
    }
    record->kind = kind;
    writeWord(record, 4, static_cast<int32_t>(nextSerial++));
    writeWord(record, 8, stylingPie);
    writeWord(record, 12, stylingSlice);
    if (ledger.add(record, {ObjectType::record, size, hostOwned, false})) return record;
    noteMemoryShort();
    std::free(record);
    return nullptr;
}

// Releases a record and what it owns; the record is known to be live and
// in no list.
static void destroyRecord(HostState& state, DisplayRecord* record, const ObjectInfo& info,
                          const char* slot) {
    // The owned pointer must be read while the record's memory is still intact, so this comes
    // before retire.
    if (record->kind == REC_POLYGON && covers(info, kPolygonEnd))
        state.releasePointList(record->as.polygon, slot);
    if (record->kind == REC_TEXT && covers(info, kTextEnd))
        state.releaseBlock(record->as.text.text, slot);
    state.ledger.remove(record);
    state.retire(record, info.size);
}

// Null is ignored. A listed or host-owned record is reported as a violation and left untouched,
// since its list or the host still refers to it.
void HostState::releaseRecord(DisplayRecord* record, const char* slot) {
    if (record == nullptr) return;
    ObjectInfo* info = ledger.expect(record, ObjectType::record, slot);
    if (info == nullptr) return;
    if (info->inList) {
        ledger.violation(std::string(slot) + ": record is in a list");
        return;
    }
    if (info->hostOwned) {
        ledger.violation(std::string(slot) + ": record belongs to the host's rich text");
        return;
    }
    // Taken by value because destroyRecord removes the ledger entry and still needs the size
    // afterwards.
    const ObjectInfo copy = *info;
    destroyRecord(*this, record, copy, slot);
}

// Release path for records coming out of a list being freed: it skips the list and ownership
// checks of releaseRecord, which would refuse them. A pointer the ledger does not know is ignored.
void releaseListedRecord(HostState& state, DisplayRecord* record) {
    ObjectInfo* info = state.ledger.find(record);
    if (info == nullptr) return;
    const ObjectInfo copy = *info;
    destroyRecord(state, record, copy, "freeRecordList");
}

// Makes a deep copy that is in no list and not host-owned, even when the source is either. On
// failure it returns null and the source is unchanged.
DisplayRecord* HostState::copyRecord(const DisplayRecord* source) {
    const ObjectInfo* found = ledger.expect(source, ObjectType::record, "copyRecordList");
    if (found == nullptr) return nullptr;
    const ObjectInfo info = *found;  // the ledger's entries move as it grows
    const uint32_t size = info.size;
    auto* record = static_cast<DisplayRecord*>(std::malloc(size));
    if (record == nullptr) return nullptr;
    // Brings over the pie and slice words, and also the source's owned pointer, which the copy
    // must not keep.
    std::memcpy(record, source, size);
    record->kind = source->kind;
    writeWord(record, 4, static_cast<int32_t>(nextSerial++));
    // What the copy owns is its own.
    if (source->kind == REC_POLYGON && covers(info, kPolygonEnd) && source->as.polygon) {
        const PointList* points = source->as.polygon;
        const ObjectInfo* held = ledger.expect(points, ObjectType::pointList, "copyRecordList");
        // The count lives in memory the plug-in can write, so it is checked against the list's
        // recorded size before it sets the length of a copy.
        if (held == nullptr || !pointsFit(*held, points->count)) {
            if (held != nullptr) ledger.violation("copyRecordList: point count beyond the list's storage");
            // Plain free is enough here: the record is not yet in the ledger, and its pointer
            // still belongs to the source.
            std::free(record);
            return nullptr;
        }
        PointList* copy = makePointList(points->count);
        if (copy == nullptr) {
            std::free(record);
            return nullptr;
        }
        std::memcpy(copy->points, points->points, sizeof(PlotPoint) * static_cast<size_t>(points->count));
        record->as.polygon = copy;
    }
    if (source->kind == REC_TEXT && covers(info, kTextEnd) && source->as.text.text) {
        const ObjectInfo* text = ledger.expect(source->as.text.text, ObjectType::block, "copyRecordList");
        if (text == nullptr) {
            std::free(record);
            return nullptr;
        }
        // Read before makeBlock, which may grow the ledger and move the entry text points at. The
        // whole block is copied, whatever the text's length field says.
        const uint32_t bytes = text->size;
        void* copy = makeBlock(bytes, false);
        if (copy == nullptr) {
            std::free(record);
            return nullptr;
        }
        std::memcpy(copy, source->as.text.text, bytes);
        record->as.text.text = static_cast<char*>(copy);
    }
    // Registered last, so the ledger never holds a record that still shares its source's points or
    // text.
    if (ledger.add(record, {ObjectType::record, size, false, false})) return record;
    // What it owns goes with it.
    if (source->kind == REC_POLYGON && covers(info, kPolygonEnd) && source->as.polygon)
        releasePointList(record->as.polygon, "copyRecordList");
    if (source->kind == REC_TEXT && covers(info, kTextEnd) && source->as.text.text)
        releaseBlock(record->as.text.text, "copyRecordList");
    std::free(record);
    return nullptr;
}

std::string Host::recordProblem(const DisplayRecord* record) const {
    Ledger& ledger = impl_->ledger;
    // Only the ledger is asked until the record is known to be the host's.
    const ObjectInfo* info = ledger.find(record);
    if (info == nullptr || info->type != ObjectType::record)
        return record == nullptr ? "a null record" : "a record the host never made (or has freed)";
    const int32_t kind = record->kind;
    if (info->size < recordBytes(kind))
        return "a record of kind " + integerText(kind) + " in " + integerText(info->size) + " bytes, less than its " +
               integerText(recordBytes(kind));
    if (kind == REC_TEXT) {
        const TextFields& text = record->as.text;
        if (text.length < 0) return "a text of length " + integerText(text.length);
        if (text.length == 0) return {};
        const ObjectInfo* block = ledger.find(text.text);
        if (block == nullptr || block->type != ObjectType::block) return "a text whose bytes are no block of the host's";
        if (uint64_t(text.length) > block->size)
            return "a text of " + integerText(text.length) + " bytes in a block of " + integerText(block->size);
    }
    if (kind == REC_POLYGON && record->as.polygon != nullptr) {
        const ObjectInfo* points = ledger.find(record->as.polygon);
        if (points == nullptr || points->type != ObjectType::pointList)
            return "a polygon whose points are no point list of the host's";
        if (!pointsFit(*points, record->as.polygon->count))
            return "a polygon of " + integerText(record->as.polygon->count) + " points in a list of " +
                   integerText((int64_t(points->size) - int64_t(offsetof(PointList, points))) / int64_t(sizeof(PlotPoint)));
    }
    return {};
}

namespace {

DisplayRecord* DORNA_CALL newRecord(RenderServices* self, int32_t kind) {
    return guarded<DisplayRecord*>(nullptr, [&]() -> DisplayRecord* {
        HostState& state = HostState::ofServices(self);
        state.calls.logService([&] { return "newRecord(kind=" + integerText(kind) + ")"; });
        // Comes after logging, so an injected failure still shows in the log, and before
        // makeRecord, so it uses up no serial number.
        if (state.calls.shouldFail(Slot::newRecord)) return nullptr;
        return state.makeRecord(kind, false);
    });
}

void DORNA_CALL freeRecord(RenderServices* self, DisplayRecord* record) {
    guardedVoid([&] {
        HostState& state = HostState::ofServices(self);
        // The kind is read only once the ledger confirms a live record; a released or foreign
        // pointer is logged as "?" without being dereferenced.
        state.calls.logService([&] {
            const ObjectInfo* info = state.ledger.find(record);
            if (record == nullptr) return std::string("freeRecord(null)");
            if (info == nullptr || info->type != ObjectType::record) return std::string("freeRecord(?)");
            return "freeRecord(kind=" + integerText(record->kind) + ")";
        });
        state.releaseRecord(record, "freeRecord");
    });
}

}  // namespace

void installRecordServices(RenderServices& table) {
    table.newRecord = newRecord;
    table.freeRecord = freeRecord;
}

}  // namespace refhost
