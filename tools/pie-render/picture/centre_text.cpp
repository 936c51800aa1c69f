#include "picture/centre_text.h"

#include <cmath>

#include "picture/text_fit.h"

namespace pie_render {

namespace {

constexpr const char* kTotalField = "{total}";
// Text smaller than this share of its stated size is not drawn at all.
constexpr double kSmallestFactor = 0.35;

double seriesTotal(const refhost::Series& series) {
    if (series.total) return *series.total;
    double sum = 0;
    for (double value : series.values) sum += value;
    return sum;
}

}  // namespace

std::string centreTextFor(const CentreTextSpec& spec, double total) {
    std::string text = spec.text;
    const std::string number = refhost::formatWithStyle(spec.format, total);
    const std::string field = kTotalField;
    for (std::size_t at = text.find(field); at != std::string::npos;
         at = text.find(field, at + number.size()))
        text.replace(at, field.size(), number);
    return text;
}

void placeCentreTexts(const ChartDocument& document, const std::vector<PieFacts>& pies,
                      const TextEngine& engine, HostRecords& out) {
    const auto& spec = document.extras.centre;
    if (!spec) return;
    const double hole = document.model.holePercent / 100.0;
    for (const PieFacts& pie : pies) {
        if (!pie.hasRoom()) continue;
        const auto index = static_cast<std::size_t>(pie.index);
        const std::string text = centreTextFor(*spec, seriesTotal(document.model.series[index]));
        // A box of half-sides w and h lies inside the hole's ellipse (radii
        // a, b) when (w/a)^2 + (h/b)^2 <= 1; the box kept is the largest of
        // the text's proportions, less a unit each side for rounding.
        const double a = hole * pie.rx - 1, b = hole * pie.ry - 1;
        if (a <= 0 || b <= 0) continue;
        refhost::RichText runs{{spec->font, text}};
        TextSize natural = measureRuns(engine, runs);
        if (natural.width <= 0 || natural.height <= 0) continue;
        double smallest = kSmallestFactor;
        if (!spec->sizeStated) {
            // Without a size of its own the text is made about half as wide
            // as the hole, larger or smaller, then fitted like any other;
            // never below the least share of its default size.
            const double factor = hole * pie.rx / natural.width;
            if (factor < kSmallestFactor) continue;
            runs = scaledRuns(runs, factor);
            natural = measureRuns(engine, runs);
            smallest = std::min(1.0, kSmallestFactor / factor);
        }
        const double w = natural.width / 2.0, h = natural.height / 2.0;
        const double shrink = 1 / std::sqrt((w / a) * (w / a) + (h / b) * (h / b));
        const auto fitted = fitRuns(engine, runs, 2 * w * std::min(1.0, shrink),
                                    2 * h * std::min(1.0, shrink), smallest);
        if (!fitted) continue;
        const TextSize size = fitted->size;
        out.setTag({pie.index, kCentreTextTag});
        const int32_t left = pie.cx - size.width / 2, bottom = pie.cy - size.height / 2;
        out.frame(frameBox(left, bottom, left + size.width, bottom + size.height), fitted->runs);
    }
}

}  // namespace pie_render
