// One pie's labels stood in its two columns (label_column.h stacks each):
// wrapped where too wide, crossed over or under the pie where one column is
// short of room at its end, then in smaller fonts, and at last the smallest
// slices' labels left out.
#ifndef PIE_RENDER_COLUMN_LAYOUT_H
#define PIE_RENDER_COLUMN_LAYOUT_H

#include <vector>

#include "picture/spread_label.h"

namespace pie_render::spread {

// Stands both sides' labels (wrapped where too wide) in their columns,
// each step only as far as needed: then (when allowed) in smaller fonts
// on both sides alike, then the smallest slices' labels left out.
// `all` holds every label of the pie by side; `sides` gets those that stand,
// each at its `middle`, and `labels.left` those left out.
void standBoth(PieLabels& labels, std::vector<Label> (&sides)[2], const std::vector<Label> (&all)[2]);

}  // namespace pie_render::spread

#endif
