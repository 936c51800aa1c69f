// A pie's labels drawn where they stand in its columns, each joined to its
// slice by a line that leaves the rim radially at the slice's middle angle,
// bends once and runs level into the label's near side.
#ifndef PIE_RENDER_LEADER_LINES_H
#define PIE_RENDER_LEADER_LINES_H

#include "picture/frame_edits.h"
#include "picture/spread_label.h"
#include "session/host_records.h"

namespace pie_render::spread {

// What emitting a pie's labels has drawn so far.
struct Emitted {
    double lowest = 1e300;  // the lowest label or leader point emitted
    bool penSet = false;    // the leaders' pen is set in `drawn`
};

// The label's frame moved (or replaced by its text laid out again) to its
// place in its column, recorded in `edits`; its leader line in `drawn`.
void emit(const PieLabels& labels, const Label& label, FrameEdits& edits, HostRecords& drawn, Emitted& emitted);

}  // namespace pie_render::spread

#endif
