#include "session/chart_facts.h"

#include <cstdio>

namespace pie_render {

std::string formatValue(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string formatPercent(double fraction) {
    char text[40];
    std::snprintf(text, sizeof text, "%.1f%%", fraction * 100);
    return text;
}

std::string pieName(const PieFacts& pie) {
    std::string name = "pie " + std::to_string(pie.index);
    if (!pie.series.empty()) name += " \"" + pie.series + "\"";
    return name;
}

std::string sliceName(const SliceFacts& slice) {
    if (!slice.isOther || slice.gathered.empty()) return slice.category;
    std::string name = slice.category + " (";
    for (std::size_t i = 0; i < slice.gathered.size(); ++i)
        name += (i == 0 ? "" : ", ") + slice.gathered[i];
    return name + ")";
}

std::string describeSlice(const PieFacts& pie, const SliceFacts& slice) {
    const std::string series = pie.series.empty() ? "Pie " + std::to_string(pie.index + 1) : pie.series;
    return series + ": " + sliceName(slice) + ", " + formatValue(slice.value) + " (" +
           formatPercent(slice.fraction) + ")";
}

}  // namespace pie_render
