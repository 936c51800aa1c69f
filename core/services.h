// Calls into the host's render services, spelled as member calls.
#ifndef DORNA_CORE_SERVICES_H
#define DORNA_CORE_SERVICES_H

#include "host/chart_host.h"

namespace dorna {

// Positions for appendRecord. appendRecordList below always passes kAtEnd, so whole lists can't be
// put in front through this class.
constexpr int32_t kAtEnd = -1;
constexpr int32_t kAtFront = 0;

// Holds nothing but a borrowed pointer to the host's table, so it can be made on the spot for a
// single call, as queueRecord does. Each call passes the table back to the host as its first
// argument.
class Services {
public:
    explicit Services(RenderServices* table) noexcept : s_(table) {}
    // Reads the table out of the plot, which must not be null.
    explicit Services(const PiePlot* plot) noexcept : s_(plot->services) {}

    // For code that takes the bare table, such as the guards in core/owned.h.
    RenderServices* table() const noexcept { return s_; }

    void* allocMemory(uint32_t bytes) const { return s_->allocMemory(s_, bytes); }
    void* allocArray(uint32_t count, uint32_t size) const {
        return s_->allocArray(s_, count, size);
    }
    void freeMemory(void* block) const { s_->freeMemory(s_, block); }
    DisplayRecord* newRecord(int32_t kind) const { return s_->newRecord(s_, kind); }
    void freeRecord(DisplayRecord* r) const { s_->freeRecord(s_, r); }
    bool appendRecord(RecordList* list, DisplayRecord* r, int32_t position) const {
        return s_->appendRecord(s_, list, r, position) != 0;
    }
    bool appendRecordList(RecordList* target, RecordList source) const {
        return s_->appendRecordList(s_, target, source, kAtEnd) != 0;
    }
    // Unwraps the list entry to its record; null when the host returns no entry for the index.
    DisplayRecord* recordAt(RecordList list, int32_t index) const {
        RecordEntry* entry = s_->recordAt(s_, list, index);
        return entry ? entry->record : nullptr;
    }
    DisplayRecord* popRecord(RecordList* list) const { return s_->popRecord(s_, list, 0); }
    RecordList copyRecordList(RecordList list) const { return s_->copyRecordList(s_, list); }
    void freeRecordList(RecordList* list) const { s_->freeRecordList(s_, list); }
    PointList* newPointList(int32_t count) const { return s_->newPointList(s_, count); }
    void freePointList(PointList* list) const { s_->freePointList(s_, list); }
    PointList* arcToPoints(const ArcSpec* arc) const { return s_->arcToPoints(s_, arc); }

private:
    RenderServices* s_;
};

// Appends a record at the end of the plot's pending queue.
inline bool queueRecord(PiePlot* plot, DisplayRecord* record) {
    // False means the host refused the record; nothing is freed here in that case.
    return Services(plot).appendRecord(&plot->pending, record, kAtEnd);
}

}  // namespace dorna

#endif
