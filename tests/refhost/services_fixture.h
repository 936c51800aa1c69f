// Calls into a reference host's tables as the plug-in makes them.
#ifndef DORNA_TESTS_REFHOST_SERVICES_FIXTURE_H
#define DORNA_TESTS_REFHOST_SERVICES_FIXTURE_H

#include <cstring>
#include <string>
#include <vector>

#include "refhost/ref_host.h"

namespace refhosttest {

struct Calls {
    explicit Calls(refhost::Host& host) : s(host.services()) {}
    RenderServices* s;

    DisplayRecord* record(int32_t kind) const { return s->newRecord(s, kind); }
    bool append(RecordList* list, DisplayRecord* r, int32_t position = -1) const {
        return s->appendRecord(s, list, r, position) != 0;
    }
    bool splice(RecordList* target, RecordList source) const {
        return s->appendRecordList(s, target, source, -1) != 0;
    }
    DisplayRecord* at(RecordList list, int32_t index) const {
        RecordEntry* entry = s->recordAt(s, list, index);
        return entry ? entry->record : nullptr;
    }
    DisplayRecord* pop(RecordList* list) const { return s->popRecord(s, list, 0); }
    void free(RecordList* list) const { s->freeRecordList(s, list); }
    void free(DisplayRecord* r) const { s->freeRecord(s, r); }
    // A text record owning a copy of the bytes, as the plug-in makes one.
    DisplayRecord* text(const std::string& bytes) const {
        DisplayRecord* r = record(REC_TEXT);
        r->as.text.text = static_cast<char*>(s->allocMemory(s, static_cast<uint32_t>(bytes.size())));
        std::memcpy(r->as.text.text, bytes.data(), bytes.size());
        r->as.text.length = static_cast<int32_t>(bytes.size());
        return r;
    }
};

// The serial of a record (header bytes 4 to 7), which tells records apart.
inline int32_t serialOf(const DisplayRecord* r) {
    int32_t serial;
    std::memcpy(&serial, r->host4, sizeof serial);
    return serial;
}

// The kinds of a list's records, first to last.
inline std::vector<int32_t> kindsOf(const Calls& calls, RecordList list) {
    std::vector<int32_t> kinds;
    for (int32_t i = 0; DisplayRecord* r = calls.at(list, i); ++i) kinds.push_back(r->kind);
    return kinds;
}

}  // namespace refhosttest

#endif
