// Sorting and grouping by value: the order in which pie-render hands the
// plug-in its categories.
//
// The plug-in keeps a pie's slices by category index and gathers into the
// other slice what follows the first N entries of `order`, so only the
// categories 0 .. N can be a grouped pie's slices. To show the largest
// categories and gather the smallest, the document's categories are
// renumbered by value (largest first) before the description is built:
// names, values, per-index settings and a category's own fill move with it.
// The palette is taken by the new numbers, so neighbouring slices still run
// through it in turn.
#ifndef PIE_RENDER_CATEGORY_ORDER_H
#define PIE_RENDER_CATEGORY_ORDER_H

#include <nlohmann/json.hpp>

namespace pie_render {

// Whether the document asks for sorting ("sort": "value"), for grouping by
// share ("otherBelow") or for slices drawn clockwise ("direction").
bool ordersCategories(const nlohmann::json& root);

// The same document with its categories renumbered by value and every
// series given the order and grouping count that show what was asked:
// - "sort": "value": each pie's slices largest first, counter-clockwise from
//   the first slice angle, or clockwise with "direction": "clockwise"; with
//   grouping the largest N are shown and the rest gathered;
// - "otherBelow": P: each pie gathers the categories whose share of its
//   total is below P percent (a single such category is shown as itself);
// - "direction": "clockwise" alone: the categories keep their numbers and
//   each pie its order (the series' "order", else the categories'), read
//   clockwise from the first slice angle.
// The document must already read as written (readChartDocument checks it);
// with "sort" or "otherBelow" it states no series "order", which they
// replace.
nlohmann::json withCategoriesByValue(const nlohmann::json& root);

}  // namespace pie_render

#endif
