// The note under a pie whose columns could not hold every label: how many
// slices went unlabelled and their share, in the labels' font at 80 %.
#ifndef PIE_RENDER_LABEL_NOTE_H
#define PIE_RENDER_LABEL_NOTE_H

#include <vector>

#include "picture/spread_label.h"
#include "session/host_records.h"

namespace pie_render::spread {

struct NoteSize {
    double width = 0, height = 0;
};

// The note for `labels.left` beside the labels that stand in `sides`,
// wrapped at spaces to the room's width; its size measured into `size`.
refhost::RichText noteText(const PieLabels& labels, const std::vector<Label> (&sides)[2], NoteSize& size);

// Draws the note directly under the pie and what its labels draw there
// (down to `lowestDrawn`), inside its room; where the room has no space
// left under them, over the pie, and failing that at the room's foot.
// Returns whether it is cramped so (a smaller pie would give it room).
bool drawNote(const PieLabels& labels, const refhost::RichText& note, const NoteSize& size, double lowestDrawn,
              HostRecords& drawn);

}  // namespace pie_render::spread

#endif
