// A chart from a table of data: the first column names the categories, each
// further column is one pie, its header its name. The rest of the chart is a
// style: a chart document without categories or series. The table becomes
// the JSON document the reader checks, so every check applies; a complaint
// about a cell names its line and column in the data.
#ifndef PIE_RENDER_CSV_CHART_H
#define PIE_RENDER_CSV_CHART_H

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "document/chart_document.h"
#include "document/json_reader.h"

namespace pie_render {

// How to read the table; what is left open is found from the text.
struct CsvReading {
    std::optional<char> separator;    // ',', ';' or '\t'
    std::optional<char> decimalMark;  // '.' or ','
    std::optional<bool> header;       // whether the first line names the pies
    std::vector<std::string> columns;  // the pies to draw, by header; none: every column
    std::vector<std::string> excluded; // categories left out, by name
    bool keepTotalRow = false;         // draw a last row that sums the others as a slice
    std::optional<int> decimals;       // the value and percent labels' decimals, over the style's
};

// A fault in the style rather than in the data; the message starts with the
// style's JSON path ("legend.position: ..."), as its place() says.
class StyleError : public DocumentError {
public:
    using DocumentError::DocumentError;
};

// The chart document the table makes with the style (a JSON object), not
// yet checked. Throws CsvError "LINE:COLUMN: ..." or StyleError. The
// labels' number formats default to the way the values were written (their
// decimal mark, grouping, decimals, a percent sign), under the style's.
// What the table says that a reader may not expect is told to `warnings`,
// each "LINE:COLUMN: ...": a last row that sums the others, left out; a
// column in percent that does not add up to 100; a decimal mark one cell
// decides against another's reading.
nlohmann::json csvChartDocument(const std::string& text, const CsvReading& reading,
                                const nlohmann::json& style, std::vector<std::string>* warnings = nullptr);

// The same, read and checked, its warnings first among the document's: a
// complaint about the categories or series is a CsvError at the cell it
// concerns, any other a StyleError.
ChartDocument readCsvChart(const std::string& text, const CsvReading& reading,
                           const nlohmann::json& style);

}  // namespace pie_render

#endif
