// One column of labels beside a pie: labels in slice order from the top,
// each as near its wished height as the column allows, none sharing height
// with the next, each inside the band its leader line can reach.
#ifndef PIE_RENDER_LABEL_COLUMN_H
#define PIE_RENDER_LABEL_COLUMN_H

#include <cstddef>
#include <vector>

namespace pie_render {

struct ColumnEntry {
    double height = 0;
    double wish = 0;       // the height of its middle it would stand at
    double lowest = 0;     // the band its middle must stay in
    double highest = 0;
    double middle = 0;     // where it stands: stackColumn's answer
};

// Stacks the entries (top first) between `bottom` and `top`, `gap` apart:
// runs that would overlap move together, centred on their wishes (least
// squares), then each is held in its band. Linear in the entries. Returns
// the indices of the entries whose band the stack cannot keep (the column
// is short of room there), empty when every entry stands in its band.
std::vector<std::size_t> stackColumn(std::vector<ColumnEntry>& entries, double bottom, double top, double gap);

}  // namespace pie_render

#endif
