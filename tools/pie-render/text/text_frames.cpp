/*
 * Splits a stream of display records into text frames that hold pointers to the caller's records,
 * and compares two frames by content.
 */
#include "text/text_frames.h"

#include <cstring>

namespace pie_render {

// The record is kept by address, so it must outlive the frames.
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

bool sameFrameText(const TextFrames::Frame& a, const TextFrames::Frame& b) {
    if (a.size() != b.size()) return false;
    // Starts at 1 to pass over the opening record, which holds the box.
    for (std::size_t i = 1; i < a.size(); ++i) {
        const DisplayRecord& x = *a[i];
        const DisplayRecord& y = *b[i];
        if (x.kind != y.kind) return false;
        // Compared byte for byte, before any decoding.
        if (x.kind == REC_FONT && std::memcmp(&x.as.font, &y.as.font, sizeof x.as.font) != 0)
            return false;
        if (x.kind == REC_TEXT &&
            (x.as.text.length != y.as.text.length ||
             (x.as.text.length > 0 &&
              std::memcmp(x.as.text.text, y.as.text.text, std::size_t(x.as.text.length)) != 0)))
            return false;
    }
    return true;
}

}  // namespace pie_render
