/*
 * Collects the records from each text begin through its end into one frame, keeping pointers, so
 * the records must outlive them.
 */
#include "paint/text_frames.h"

namespace pie_render {

bool TextFrames::take(const DisplayRecord& record) {
    if (!open_) {
        if (record.kind != REC_TEXT_BEGIN) return false;
        frames_.emplace_back();
        open_ = true;
    }
    frames_.back().push_back(&record);
    if (record.kind == REC_TEXT_END) open_ = false;
    return true;
}

void TextFrames::clear() {
    frames_.clear();
    open_ = false;
}

}  // namespace pie_render
