// A gap between the pies of a grid. The grid itself is the plug-in's: it
// sizes every cell to the pies' widths and bands and shares the leftover
// out, so pies without outside labels stand tangent and read as one shape.
// What the host controls is the explosion room it answers for each pie
// (getExplosion with slice -1): the plug-in shrinks every radius by
// 100 / (100 + the largest room) inside its unchanged cell, so a larger
// room opens a gap without moving any pie.
#ifndef PIE_RENDER_PIE_GAP_H
#define PIE_RENDER_PIE_GAP_H

#include <cstdint>
#include <optional>
#include <vector>

#include "session/chart_session.h"
#include "session/host_knowledge.h"

namespace pie_render {

// Gaps are looked for between every two pies of a chart of at most this
// many; a larger grid is drawn as the plug-in lays it out.
constexpr std::size_t kMostPiesSpaced = 500;

// The explosion room, in percent (at most 100), that leaves at least `gap`
// logical units between the boxes of any two pies' shapes, given the pies
// as the session drew them; nothing when they keep that gap already (or
// the chart has fewer than two pies with room).
std::optional<int32_t> explosionRoomForGap(const std::vector<PieFacts>& pies, const ChartSession& session,
                                           int32_t gap);

}  // namespace pie_render

#endif
