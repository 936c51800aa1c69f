// The text frames of a record stream, gathered so that a painter can draw
// them after every shape: a frame is its REC_TEXT_BEGIN and the records up
// to its REC_TEXT_END (or the stream's end).
#ifndef PIE_RENDER_TEXT_FRAMES_H
#define PIE_RENDER_TEXT_FRAMES_H

#include <vector>

#include "host/display_records.h"

namespace pie_render {

class TextFrames {
public:
    using Frame = std::vector<const DisplayRecord*>;

    // Keeps the record when it begins a frame or belongs to an open one;
    // false leaves it to the caller.
    bool take(const DisplayRecord& record);
    // Every frame in stream order.
    const std::vector<Frame>& all() const { return frames_; }
    void clear();

private:
    std::vector<Frame> frames_;
    bool open_ = false;
};

// The two frames hold the same text in the same fonts (their boxes may
// differ): one layout draws both.
bool sameFrameText(const TextFrames::Frame& a, const TextFrames::Frame& b);

}  // namespace pie_render

#endif
