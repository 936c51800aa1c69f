#include "picture/frame_edits.h"

#include <cstddef>
#include <cstring>

namespace pie_render {

void FrameEdits::replace(std::size_t begin, std::size_t end, std::vector<const DisplayRecord*> frame) {
    replaced_[begin] = {end, std::move(frame)};
}

const DisplayRecord& FrameEdits::keepFor(const DisplayRecord& record, const DisplayRecord* original) {
    const DisplayRecord& copy = copies_.emplace_back(record);
    originals_[&copy] = original;
    return copy;
}

const DisplayRecord* FrameEdits::original(const DisplayRecord* record) const {
    const auto found = originals_.find(record);
    return found == originals_.end() ? record : found->second;
}

std::vector<const DisplayRecord*> FrameEdits::applied(const std::vector<const DisplayRecord*>& records) const {
    std::vector<const DisplayRecord*> out;
    out.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto found = replaced_.find(i);
        if (found == replaced_.end()) {
            out.push_back(records[i]);
            continue;
        }
        out.insert(out.end(), found->second.second.begin(), found->second.second.end());
        i = found->second.first;
    }
    return out;
}

std::vector<const DisplayRecord*> frameRecords(const std::vector<const DisplayRecord*>& records,
                                               const KnownFrame& frame) {
    return {records.begin() + std::ptrdiff_t(frame.begin), records.begin() + std::ptrdiff_t(frame.end) + 1};
}

void moveFrame(const std::vector<const DisplayRecord*>& records, const KnownFrame& known, const TextBeginFields& box,
               FrameEdits& edits) {
    // A host may size a record by its kind: copy the frame's fields only.
    DisplayRecord begin{};
    std::memcpy(&begin, records[known.begin], offsetof(DisplayRecord, as) + sizeof(TextBeginFields));
    begin.as.frame.left = box.left;
    begin.as.frame.right = box.right;
    begin.as.frame.top = box.top;
    begin.as.frame.bottom = box.bottom;
    begin.as.frame.frameMode = box.frameMode;
    std::vector<const DisplayRecord*> frame = frameRecords(records, known);
    frame.front() = &edits.keepFor(begin, records[known.begin]);
    edits.replace(known.begin, known.end, frame);
}

}  // namespace pie_render
