// Inside labels in a colour that reads on their slice: each piece drawn
// inside a slice whose colour the document leaves open is answered in dark
// or light text, chosen for contrast with the slice's fill.
#ifndef PIE_RENDER_INSIDE_LABEL_COLOURS_H
#define PIE_RENDER_INSIDE_LABEL_COLOURS_H

#include <nlohmann/json.hpp>

#include "refhost/ref_host.h"

namespace pie_render {

// `root` is the document the model was read from: a "colour" in a labels
// font, or in the piece's own font, at any level that applies to a slice
// (chart, series, the slice's sliceLabels) fixes that piece's colour.
void chooseInsideLabelColours(const nlohmann::json& root, refhost::ChartModel& model);

// The fill the host answers for the pie's slot (as the reference host does).
refhost::Fill answeredFill(const refhost::ChartModel& model, int32_t pie, int32_t slot);
// The slot of the pie's other slice, or -1 when no grouping applies.
int32_t otherSlotOf(const refhost::ChartModel& model, int32_t pie);

}  // namespace pie_render

#endif
