// Outside labels in columns: where the plug-in's places for a pie's outside
// labels would overlap, reach a pie's shapes or leave the plot, the pie's
// labels stand in one column on each side of it, in slice order, each as
// near its slice's level as the column allows, flush toward the pie, joined
// to its slice by a line that leaves the rim radially at the slice's middle
// angle, bends once and runs level into the label's near side. A label's
// band in its column (label_column.h) is where such a line can reach it, so
// no two lines cross and no line crosses a label. Everything is learnt from
// the host's knowledge of the chart (host_knowledge.h); the plug-in's
// records are never changed, only replaced in what is drawn and checked.
#ifndef PIE_RENDER_LABEL_SPREAD_H
#define PIE_RENDER_LABEL_SPREAD_H

#include <cstddef>
#include <vector>

#include "picture/frame_edits.h"
#include "session/host_knowledge.h"
#include "session/host_records.h"
#include "document/label_layout_spec.h"
#include "text/text_layout.h"

namespace pie_render {


// Lays every pie's outside labels out in two columns beside it, inside
// `bounds` (the plot rectangle of the picture), recording the moved frames
// in `edits` and the leader lines and notes in `drawn`. Where a column is
// short of room, names wrap, then a label's pieces go on one line, then the
// fonts shrink to a floor, then the smallest slices' labels are left out
// and a note under the pie says how many. With best fit, an inside label
// that does not lie on its slice's face joins its slice's outside label,
// its pieces after the outside ones and in their colour.
struct LabelGround {
    double hole = 0;  // a doughnut's hole, a fraction of the radius: no face there
    refhost::Rgba background{255, 255, 255, 255};  // what moved pieces are read on
};
struct LabelShortfall {
    std::size_t leftOut = 0;    // labels not drawn
    std::size_t leftOutAbove = 0;  // of them, labels of slices in the pie's upper half
    std::size_t shortened = 0;  // labels with a line ending in "…"
    std::size_t notesCramped = 0;  // notes with no room under their pie
    bool none() const { return leftOut == 0 && shortened == 0; }
};
LabelShortfall spreadLabels(const LabelLayoutSpec& spec, const std::vector<PieFacts>& pies,
                            const std::vector<const DisplayRecord*>& records, const PlotRect& bounds,
                            const TextEngine& text, FrameEdits& edits, HostRecords& drawn,
                            const LabelGround& ground = {});

}  // namespace pie_render

#endif
