#include "session/chart_facts.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "document/decimal_rounding.h"
#include "document/document_parts.h"
#include "document/pie_name.h"

namespace pie_render {

// Whole values and shares far from a half of a tenth of a percent (nearly
// all) are written from integers, the same text for less.
std::string formatValue(double value) {
    char text[40];
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        if (value == 0) return "0";  // -0 too
        return {text, std::to_chars(text, text + sizeof text, static_cast<int64_t>(value)).ptr};
    }
    static const refhost::NumberStyle everyDigit = defaultValueFormat();
    return refhost::formatWithStyle(everyDigit, value);
}

std::string formatPercent(double fraction) {
    char text[400];  // the longest fixed text of a double with one decimal
    const double percent = fraction * 100;
    int64_t tenths = 0;
    char* end = text;
    if (percent >= 0 && !std::signbit(percent) && nearestWholeBeyondDoubt(percent * 10, &tenths)) {
        end = std::to_chars(end, text + sizeof text, tenths / 10).ptr;
        *end++ = '.';
        *end++ = char('0' + tenths % 10);
    } else {
        end = std::to_chars(text, text + sizeof text - 1, percent, std::chars_format::fixed, 1).ptr;
    }
    // A share that rounds to nothing is 0.0%, whatever its sign.
    if (text[0] == '-' && std::all_of(text + 1, end, [](char c) { return c == '0' || c == '.'; }))
        return std::string(text + 1, end) + '%';
    *end++ = '%';
    return {text, end};
}

std::vector<int32_t> readingOrder(const PieFacts& pie, bool clockwise) {
    std::vector<int32_t> order = pie.counterClockwise;
    if (!clockwise) return order;
    // The plug-in closes the turn with the other slice; drawn clockwise it
    // still ends there, so only the slices before it turn round.
    const bool otherLast = !order.empty() && order.back() == pie.otherSlot;
    std::reverse(order.begin(), order.end() - (otherLast ? 1 : 0));
    return order;
}

std::string pieName(const PieFacts& pie) { return pieCalled(std::size_t(pie.index), pie.series); }

std::string sliceName(const SliceFacts& slice) {
    if (!slice.isOther || slice.gathered.empty()) return slice.category;
    std::string name = slice.category + " (";
    for (std::size_t i = 0; i < slice.gathered.size(); ++i)
        name += (i == 0 ? "" : ", ") + slice.gathered[i];
    return name + ")";
}

std::vector<std::string> pieShareTexts(const PieFacts& pie, const refhost::NumberStyle& format) {
    std::vector<double> fractions;
    fractions.reserve(pie.slices.size());
    for (const SliceFacts& slice : pie.slices) fractions.push_back(slice.fraction);
    return refhost::formatShares(format, fractions);
}

std::string describeSlice(const PieFacts& pie, const std::string& name, const std::string& share) {
    std::string text;
    appendSliceDescription(text, pie, name, share);
    return text;
}

void appendSliceDescription(std::string& out, const PieFacts& pie, const std::string& name,
                            const std::string& share) {
    if (pie.series.empty()) {
        out += "Pie ";
        out += std::to_string(pie.index + 1);
    } else {
        out += pie.series;
    }
    out += ": ";
    out += name;
    out += ", ";
    out += share;
}

}  // namespace pie_render
