// Outside labels that never collide: where the plug-in's placement makes
// outside label frames of a pie share room, they are moved apart along the
// pie's side, each staying on its side (left or right of the centre) and in
// slice order, and a thin leader line joins each moved label to its slice's
// rim at the mid angle. Labels that collide with nothing stay where the
// plug-in put them. A label that cannot lie inside the plot rectangle is
// shortened with an ellipsis. Everything is learnt from the host's knowledge
// of the chart (host_knowledge.h); the plug-in's records are never changed,
// only replaced in what is drawn and checked.
#ifndef PIE_RENDER_LABEL_SPREAD_H
#define PIE_RENDER_LABEL_SPREAD_H

#include <cstddef>
#include <deque>
#include <map>
#include <vector>

#include "session/host_knowledge.h"
#include "session/host_records.h"
#include "document/label_layout_spec.h"
#include "text/text_layout.h"

namespace pie_render {


// Frames of the plug-in's stream replaced by others in what is drawn and
// checked; the replacements live here.
class FrameEdits {
public:
    // The frame of records[begin .. end] becomes `frame`.
    void replace(std::size_t begin, std::size_t end, std::vector<const DisplayRecord*> frame);
    const DisplayRecord& keep(const DisplayRecord& record);  // a copy that lives here
    HostRecords& newRecords() { return made_.emplace_back(); }
    // The records with every replacement made, in stream order.
    std::vector<const DisplayRecord*> applied(const std::vector<const DisplayRecord*>& records) const;
    bool empty() const { return replaced_.empty(); }

private:
    std::deque<DisplayRecord> copies_;
    std::deque<HostRecords> made_;
    std::map<std::size_t, std::pair<std::size_t, std::vector<const DisplayRecord*>>> replaced_;
};

// Spreads every pie's outside labels inside `bounds` (the plot rectangle),
// recording the moved frames in `edits` and their leader lines in `leaders`.
void spreadLabels(const LabelLayoutSpec& spec, const std::vector<PieFacts>& pies,
                  const std::vector<const DisplayRecord*>& records, const PlotRect& bounds,
                  const TextEngine& text, FrameEdits& edits, HostRecords& leaders);

}  // namespace pie_render

#endif
