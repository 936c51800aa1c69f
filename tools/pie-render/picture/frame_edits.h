// The plug-in's frames pie-render moves or replaces: its records are never
// changed, only stood for in what is drawn and checked.
#ifndef PIE_RENDER_FRAME_EDITS_H
#define PIE_RENDER_FRAME_EDITS_H

#include <cstddef>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "session/host_knowledge.h"
#include "session/host_records.h"

namespace pie_render {

// Frames of the plug-in's stream replaced by others in what is drawn and
// checked; the replacements live here.
class FrameEdits {
public:
    // The frame of records[begin .. end] becomes `frame`.
    void replace(std::size_t begin, std::size_t end, std::vector<const DisplayRecord*> frame);
    // A copy of the plug-in's `original` that lives here and stands for it.
    const DisplayRecord& keepFor(const DisplayRecord& record, const DisplayRecord* original);
    // The plug-in's record a copy stands for, else the record itself.
    const DisplayRecord* original(const DisplayRecord* record) const;
    HostRecords& newRecords() { return made_.emplace_back(); }
    // The records with every replacement made, in stream order.
    std::vector<const DisplayRecord*> applied(const std::vector<const DisplayRecord*>& records) const;
    bool empty() const { return replaced_.empty(); }

private:
    std::deque<DisplayRecord> copies_;
    std::map<const DisplayRecord*, const DisplayRecord*> originals_;
    std::deque<HostRecords> made_;
    std::map<std::size_t, std::pair<std::size_t, std::vector<const DisplayRecord*>>> replaced_;
};

// The plug-in's records of the frame, its begin to its end.
std::vector<const DisplayRecord*> frameRecords(const std::vector<const DisplayRecord*>& records,
                                               const KnownFrame& frame);

// The frame drawn with the box (and frame mode) of `box`, its records kept.
void moveFrame(const std::vector<const DisplayRecord*>& records, const KnownFrame& known, const TextBeginFields& box,
               FrameEdits& edits);

}  // namespace pie_render

#endif
