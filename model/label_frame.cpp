#include "model/label_frame.h"

#include "core/numeric.h"
#include "core/owned.h"

namespace dorna {

namespace {

// Makes a record of the kind and puts it into the list at the position; a
// record the list refuses is freed again. The record, or null on failure.
DisplayRecord* addFrameRecord(const Services& services, RecordList* list, int32_t kind,
                              int32_t position) {
    OwnedRecord record(services.table(), services.newRecord(kind));
    if (!record) return nullptr;
    if (!services.appendRecord(list, record.get(), position)) return nullptr;
    return record.release();
}

// The list's leading REC_TEXT_BEGIN, put in front when it has none.
DisplayRecord* openFrame(const Services& services, RecordList* list) {
    DisplayRecord* first = services.recordAt(*list, 0);
    if (first == nullptr) return nullptr;
    if (first->kind == REC_TEXT_BEGIN) return first;
    return addFrameRecord(services, list, REC_TEXT_BEGIN, kAtFront);
}

bool closeFrame(const Services& services, RecordList* list) {
    DisplayRecord* last = services.recordAt(*list, -1);
    if (last == nullptr) return false;
    if (last->kind == REC_TEXT_END) return true;
    return addFrameRecord(services, list, REC_TEXT_END, kAtEnd) != nullptr;
}

}  // namespace

int32_t frameLabel(PiePlot* plot, RecordList* list, int32_t* width, int32_t* height) {
    const Services services(plot);
    DisplayRecord* begin = openFrame(services, list);
    if (begin == nullptr) return 0;
    begin->as.frame.frameFlag = 1;
    if (!closeFrame(services, list)) return 0;

    if (plot->services->measureRecordList(plot->chart->measureContext, *list, 0) == 0) return 0;
    // Saturating: the box is the host's and may be anything.
    *width = subInt32(begin->as.frame.right, begin->as.frame.left);
    *height = subInt32(begin->as.frame.top, begin->as.frame.bottom);

    // Only a font right at the start of the label pads the frame.
    const DisplayRecord* second = services.recordAt(*list, 1);
    if (second == nullptr) return 0;
    if (second->kind == REC_FONT) {
        const int32_t pad = second->as.font.height / 3;
        *width = addInt32(*width, pad);
        *height = addInt32(*height, pad);
    }
    return 1;
}

}  // namespace dorna
