// A chart from a table of data: the first column names the categories, each
// further column is one pie, its header its name. The rest of the chart is a
// style: a chart document without categories or series. The table becomes
// the JSON document the reader checks, so every check applies; a complaint
// about a cell names its line and column in the data.
#ifndef PIE_RENDER_CSV_CHART_H
#define PIE_RENDER_CSV_CHART_H

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "document/chart_document.h"
#include "document/json_reader.h"

namespace pie_render {

// How to read the table; what is left open is found from the text.
struct CsvReading {
    std::optional<char> separator;    // ',', ';' or '\t'
    std::optional<char> decimalMark;  // '.' or ','
    std::optional<bool> header;       // whether the first line names the pies
};

// A fault in the style rather than in the data; the message starts with the
// style's JSON path ("legend.position: ..."), as its place() says.
class StyleError : public DocumentError {
public:
    using DocumentError::DocumentError;
};

// The chart document the table makes with the style (a JSON object), not
// yet checked. Throws CsvError "LINE:COLUMN: ..." or StyleError.
nlohmann::json csvChartDocument(const std::string& text, const CsvReading& reading,
                                const nlohmann::json& style);

// The same, read and checked: a complaint about the categories or series is
// a CsvError at the cell it concerns, any other a StyleError.
ChartDocument readCsvChart(const std::string& text, const CsvReading& reading,
                           const nlohmann::json& style);

}  // namespace pie_render

#endif
