// A row that names a total: a spreadsheet or bank export often closes its
// table with the sum of the rows above, which is no category of its own.
#ifndef PIE_RENDER_TOTAL_ROW_H
#define PIE_RENDER_TOTAL_ROW_H

#include <string_view>

namespace pie_render {

// Whether the name reads as a total ("Total", "Grand total", "Sum",
// "Gesamt", "Totaal", "Totale", "Итого", ...), in any letter case of ASCII,
// spaces around it and a closing colon ignored.
bool namesATotal(std::string_view name);

}  // namespace pie_render

#endif
