// Whether the plug-in's own places for a pie's outside labels can stay.
#ifndef PIE_RENDER_PLACED_LABELS_H
#define PIE_RENDER_PLACED_LABELS_H

#include <cstddef>
#include <vector>

#include "geometry/box_tree.h"
#include "geometry/plane.h"
#include "picture/pie_rooms.h"
#include "session/host_knowledge.h"

namespace pie_render::spread {

// Whether the plug-in's places serve as they are: no outside label of the
// pie overlaps another label or title, comes near any pie's shapes or
// leaves the plot. Only the labels and pies near each label are tried.
bool placedLabelsServe(std::size_t index, const std::vector<const KnownFrame*>& frames,
                       const std::vector<Rect>& everyLabel, const BoxTree& labelTree, const std::vector<PieFacts>& pies,
                       const PieRooms& rooms, const PlotRect& bounds);

}  // namespace pie_render::spread

#endif
