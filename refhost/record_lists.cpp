// Record lists: doubly linked nodes that are the RecordEntry themselves,
// under a head with first, last and count. O(1) at both ends and to splice.
#include <cstdint>
#include <new>

#include "refhost/host_state.h"

namespace refhost {

// Keeps display records in linked lists, both for the host through HostState and for callers of
// the service table. A service looks a handle up in the ledger before it follows it, and refuses
// to change lists that belong to the host. A list owns its nodes and records, and the inList flag
// in the ledger keeps a record from being linked twice. To the services an empty list is a null
// handle: the first append makes the head, and the pop that takes the last record deletes it.
ListHead* HostState::makeList(bool hostOwned) {
    auto head = std::make_unique<ListHead>();
    // The unique_ptr still owns the head here, so it is freed if the ledger refuses it.
    if (!ledger.add(head.get(), {ObjectType::list, sizeof(ListHead), hostOwned, false})) throw std::bad_alloc();
    return head.release();
}

// Keeps the ledger's flag in step with the links; a record the ledger does not know is passed
// over.
static void markListed(HostState& state, DisplayRecord* record, bool listed) {
    if (ObjectInfo* info = state.ledger.find(record)) info->inList = listed;
}

// hostWord0 links to the next node and hostWord1 to the previous one. The node is allocated before
// any link changes, so if new throws, the list and the record are as they were.
void HostState::pushBack(ListHead* head, DisplayRecord* record) {
    auto* node = new RecordEntry{nullptr, head->last, record};
    if (head->last) head->last->hostWord0 = node;
    else head->first = node;
    head->last = node;
    ++head->count;
    markListed(*this, record, true);
}

// Mirror of pushBack: the old first node, if there is one, gets the new node as its previous link;
// otherwise the new node is also the last.
void HostState::pushFront(ListHead* head, DisplayRecord* record) {
    auto* node = new RecordEntry{head->first, nullptr, record};
    if (head->first) head->first->hostWord1 = node;
    else head->last = node;
    head->first = node;
    ++head->count;
    markListed(*this, record, true);
}

// Frees the records along with the nodes and the head. An empty head is accepted too, which
// appendRecord needs when its first push fails.
void HostState::releaseList(ListHead* head) {
    RecordEntry* node = head->first;
    while (node) {
        // Fetched before the node is deleted, since the link lives in the node.
        RecordEntry* next = nextOf(node);
        markListed(*this, node->record, false);
        releaseListedRecord(*this, node->record);
        delete node;
        node = next;
    }
    ledger.remove(head);
    delete head;
}

// Tracks the longest pending queue seen; peakQueue is only raised here.
void HostState::notePendingLength(const RecordList* handle, const ListHead* head) {
    // The handle is a plot's pending queue when it sits at that field of a live plot.
    const uintptr_t at = reinterpret_cast<uintptr_t>(handle) - offsetof(PiePlot, pending);
    // The computed address is just a key to look up in plots and is not followed, so a handle
    // stored anywhere else simply finds no match.
    if (plots.count(reinterpret_cast<PiePlot*>(at)) && head->count > peakQueue) peakQueue = head->count;
}

namespace {

// The live list behind a non-null handle, or null after a violation.
ListHead* liveList(HostState& state, RecordList list, const char* slot) {
    return state.ledger.expect(list, ObjectType::list, slot) ? headOf(list) : nullptr;
}

bool isHostOwned(HostState& state, const void* object) {
    const ObjectInfo* info = state.ledger.find(object);
    return info && info->hostOwned;
}

// Used for log text before the arguments are checked, so the record is read only if the ledger
// knows it as a record.
std::string kindText(HostState& state, const DisplayRecord* record) {
    const ObjectInfo* info = state.ledger.find(record);
    if (info == nullptr || info->type != ObjectType::record) return "?";
    return integerText(record->kind);
}

std::string countText(HostState& state, RecordList list) {
    // A null handle is an empty list, hence 0 and not a question mark.
    if (list == nullptr) return "0";
    const ObjectInfo* info = state.ledger.find(list);
    if (info == nullptr || info->type != ObjectType::list) return "?";
    return integerText(headOf(list)->count);
}

int32_t DORNA_CALL appendRecord(RenderServices* self, RecordList* list, DisplayRecord* record,
                                int32_t position) {
    return guarded<int32_t>(0, [&]() -> int32_t {
        HostState& state = HostState::ofServices(self);
        state.calls.logService([&] {
            return "appendRecord(kind=" + kindText(state, record) + ", position=" +
                   integerText(position) + ")";
        });
        if (state.calls.shouldFail(Slot::appendRecord)) return 0;
        if (list == nullptr) {
            state.ledger.violation("appendRecord: no handle");
            return 0;
        }
        ObjectInfo* info = state.ledger.expect(record, ObjectType::record, "appendRecord");
        if (info == nullptr) return 0;
        if (info->inList) {
            state.ledger.violation("appendRecord: record already in a list");
            return 0;
        }
        if (info->hostOwned) {
            state.ledger.violation("appendRecord: record belongs to the host's rich text");
            return 0;
        }
        if (position != -1 && position != 0) {
            state.ledger.violation("appendRecord: position " + integerText(position));
            return 0;
        }
        ListHead* head = nullptr;
        if (*list != nullptr) {
            head = liveList(state, *list, "appendRecord");
            if (head == nullptr) return 0;
            if (isHostOwned(state, head)) {
                state.ledger.violation("appendRecord: list belongs to the host's rich text");
                return 0;
            }
        }
        const bool made = head == nullptr;
        if (made) head = state.makeList(false);
        try {
            if (position == 0) state.pushFront(head, record);
            else state.pushBack(head, record);
        } catch (...) {
            noteMemoryShort();
            if (made) state.releaseList(head);  // no empty list behind a handle
            return 0;
        }
        if (made) *list = handleOf(head);
        state.notePendingLength(list, head);
        return 1;
    });
}

// Moves all records of source to the end of target without copying them. After a successful call
// the source handle must not be used again: its head has been deleted or now belongs to target.
// The handle comes by value, so the caller's own variable is not cleared.
int32_t DORNA_CALL appendRecordList(RenderServices* self, RecordList* target, RecordList source,
                                    int32_t position) {
    return guarded<int32_t>(0, [&]() -> int32_t {
        HostState& state = HostState::ofServices(self);
        state.calls.logService([&] {
            return "appendRecordList(count=" + countText(state, source) + ", position=" +
                   integerText(position) + ")";
        });
        if (state.calls.shouldFail(Slot::appendRecordList)) return 0;
        if (target == nullptr) {
            state.ledger.violation("appendRecordList: no target handle");
            return 0;
        }
        if (position != -1) {
            state.ledger.violation("appendRecordList: position " + integerText(position));
            return 0;
        }
        // Succeeds before the target is looked at, so a null target handle stays null.
        if (source == nullptr) return 1;  // an empty list: nothing to move
        ListHead* from = liveList(state, source, "appendRecordList");
        if (from == nullptr) return 0;
        if (isHostOwned(state, from)) {
            state.ledger.violation("appendRecordList: source belongs to the host's rich text");
            return 0;
        }
        if (*target == nullptr) {
            *target = source;  // the source's head becomes the target's
            state.notePendingLength(target, from);
            return 1;
        }
        ListHead* to = liveList(state, *target, "appendRecordList");
        if (to == nullptr) return 0;
        if (isHostOwned(state, to)) {
            state.ledger.violation("appendRecordList: target belongs to the host's rich text");
            return 0;
        }
        // Joining a list to itself would close its links into a ring and then delete the head
        // still in use.
        if (to == from) {
            state.ledger.violation("appendRecordList: a list appended to itself");
            return 0;
        }
        // Both links are joined before to->last moves on, because the second one needs the old
        // last node. Lists of 3 and 2 records become one of 5 at constant cost. Both lists must
        // have a record, as their ends are followed untested.
        to->last->hostWord0 = from->first;
        from->first->hostWord1 = to->last;
        to->last = from->last;
        to->count += from->count;
        // Only the head goes; its nodes and records now hang under the target, and their inList
        // flags stay true.
        state.ledger.remove(from);
        delete from;
        state.notePendingLength(target, to);
        return 1;
    });
}

// Returns the list's own node, not a copy, so it is valid only while the record stays listed.
// Negative indices count from the end: in a list of 3, -1 is the last node, -3 the first, and -4
// gives null, as 3 does.
RecordEntry* DORNA_CALL recordAt(RenderServices* self, RecordList list, int32_t index) {
    return guarded<RecordEntry*>(nullptr, [&]() -> RecordEntry* {
        HostState& state = HostState::ofServices(self);
        state.calls.logService([&] { return "recordAt(index=" + integerText(index) + ")"; });
        if (state.calls.shouldFail(Slot::recordAt)) return nullptr;
        if (list == nullptr) return nullptr;
        ListHead* head = liveList(state, list, "recordAt");
        if (head == nullptr) return nullptr;
        // 0, 1 and -1 take a step or two; other indices walk the list.
        if (index >= 0) {
            RecordEntry* node = head->first;
            for (int32_t i = 0; node && i < index; ++i) node = nextOf(node);
            return node;
        }
        RecordEntry* node = head->last;
        for (int64_t i = -1; node && i > index; --i) node = prevOf(node);
        return node;
    });
}

// Unlinks the first record and hands it to the caller, who then owns it; only the node is freed. A
// null list behind the handle gives null without a violation, so a caller can pop until null comes
// back.
DisplayRecord* DORNA_CALL popRecord(RenderServices* self, RecordList* list, int32_t reserved) {
    return guarded<DisplayRecord*>(nullptr, [&]() -> DisplayRecord* {
        HostState& state = HostState::ofServices(self);
        (void)reserved;
        state.calls.logService([] { return std::string("popRecord()"); });
        if (state.calls.shouldFail(Slot::popRecord)) return nullptr;
        if (list == nullptr) {
            state.ledger.violation("popRecord: no handle");
            return nullptr;
        }
        if (*list == nullptr) return nullptr;
        ListHead* head = liveList(state, *list, "popRecord");
        if (head == nullptr) return nullptr;
        if (isHostOwned(state, head)) {
            state.ledger.violation("popRecord: list belongs to the host's rich text");
            return nullptr;
        }
        RecordEntry* node = head->first;
        DisplayRecord* record = node->record;
        // Must come before the node is deleted, as nextOf reads it.
        head->first = nextOf(node);
        if (head->first) head->first->hostWord1 = nullptr;
        else head->last = nullptr;
        --head->count;
        delete node;
        // With the flag cleared, appendRecord will accept the record again.
        markListed(state, record, false);
        if (head->count == 0) {
            state.ledger.remove(head);
            delete head;
            *list = nullptr;  // an empty list has a null handle
        }
        return record;
    });
}

RecordList DORNA_CALL copyRecordList(RenderServices* self, RecordList list) {
    return guarded<RecordList>(nullptr, [&]() -> RecordList {
        HostState& state = HostState::ofServices(self);
        state.calls.logService([&] { return "copyRecordList(count=" + countText(state, list) + ")"; });
        if (state.calls.shouldFail(Slot::copyRecordList)) return nullptr;
        if (list == nullptr) return nullptr;
        ListHead* source = liveList(state, list, "copyRecordList");
        if (source == nullptr) return nullptr;
        ListHead* copy = state.makeList(false);
        for (RecordEntry* node = source->first; node; node = nextOf(node)) {
            DisplayRecord* record = state.copyRecord(node->record);
            if (record == nullptr) {
                state.releaseList(copy);
                return nullptr;
            }
            try {
                state.pushBack(copy, record);
            } catch (...) {
                noteMemoryShort();
                releaseListedRecord(state, record);
                state.releaseList(copy);
                return nullptr;
            }
        }
        return handleOf(copy);
    });
}

// Releases the list with its records, then sets the caller's handle to null, so a second call
// through the same handle does nothing. Other copies of the handle are not cleared.
void DORNA_CALL freeRecordList(RenderServices* self, RecordList* list) {
    guardedVoid([&] {
        HostState& state = HostState::ofServices(self);
        state.calls.logService([&] {
            return "freeRecordList(count=" + countText(state, list ? *list : nullptr) + ")";
        });
        if (list == nullptr) {
            state.ledger.violation("freeRecordList: no handle");
            return;
        }
        if (*list == nullptr) return;
        ListHead* head = liveList(state, *list, "freeRecordList");
        if (head == nullptr) return;
        if (isHostOwned(state, head)) {
            state.ledger.violation("freeRecordList: list belongs to the host's rich text");
            return;
        }
        state.releaseList(head);
        *list = nullptr;
    });
}

}  // namespace

void installListServices(RenderServices& table) {
    table.appendRecord = appendRecord;
    table.appendRecordList = appendRecordList;
    table.recordAt = recordAt;
    table.popRecord = popRecord;
    table.copyRecordList = copyRecordList;
    table.freeRecordList = freeRecordList;
}

}  // namespace refhost
