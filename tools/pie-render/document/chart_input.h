// What pie-render draws from: a chart document (JSON), or a data file (CSV
// or TSV) with a style and fields laid over it.
#ifndef PIE_RENDER_CHART_INPUT_H
#define PIE_RENDER_CHART_INPUT_H

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "document/chart_document.h"
#include "document/csv_chart.h"

namespace pie_render {

// How data files become charts.
struct DataFileOptions {
    CsvReading reading;
    std::optional<std::string> styleFile;  // a chart document without categories or series
    std::optional<std::string> styleText;  // the same given as text (named "style" in messages)
    nlohmann::json fields = nlohmann::json::object();  // laid over the style's (the command line's)

    bool stated() const;  // anything given, which a chart document would not use
};

// A data file: its name ends in .csv or .tsv (any case), or it is not named
// .json and its text does not open with "{" or "[" (standard input
// included).
bool isDataFile(const std::string& fileName, const std::string& text);

// The chart in `text`, read from `fileName` ("-": standard input; messages
// name it by documentName). A data file's messages name its line and column
// ("sales.csv:4:9: ..."), the style's its JSON path ("style.json:
// legend.position: ..."). A chart document given with data file options is
// refused: it would not use them.
ChartDocument parseChart(const std::string& text, const std::string& fileName,
                         const DataFileOptions& options);

}  // namespace pie_render

#endif
