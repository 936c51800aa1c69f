#include "picture/centre_text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

#include "document/document_fonts.h"
#include "picture/text_fit.h"

namespace pie_render {

namespace {

// Text smaller than this share of its stated size is not drawn at all.
constexpr double kSmallestFactor = 0.35;

double largestHeight(const refhost::RichText& runs) {
    int32_t largest = 1;
    for (const refhost::RichRun& run : runs)
        if (run.font) largest = std::max(largest, run.font->height);
    return largest;
}

// The text fitted into a hole of half-axes a and b: the largest box of the
// text's proportions whose corners lie inside the ellipse
// ((w/a)^2 + (h/b)^2 <= 1), less a unit each side for rounding.
std::optional<FittedText> fitInHole(const TextEngine& engine, const CentreTextSpec& spec,
                                    const std::string& text, double a, double b) {
    refhost::RichText runs{{spec.font, text}};
    TextSize natural = measureRuns(engine, runs);
    if (natural.width <= 0 || natural.height <= 0) return std::nullopt;
    double smallest = kSmallestFactor;
    if (!spec.sizeStated) {
        // Without a size of its own the text is made about half as wide
        // as the hole (a unit more than a), larger or smaller, then fitted
        // like any other; never below the least share of its default size.
        // At most the largest font the text engine makes: a large hole
        // holds its text at that size rather than losing it.
        const double factor = std::min((a + 1) / natural.width, double(kMaxFontUnits) / largestHeight(runs));
        if (factor < kSmallestFactor) return std::nullopt;
        runs = scaledRuns(runs, factor);
        natural = measureRuns(engine, runs);
        smallest = std::min(1.0, kSmallestFactor / factor);
    }
    const double w = natural.width / 2.0, h = natural.height / 2.0;
    const double shrink = std::min(1.0, 1 / std::sqrt((w / a) * (w / a) + (h / b) * (h / b)));
    return fitRuns(engine, runs, 2 * w * shrink, 2 * h * shrink, smallest);
}

}  // namespace

void placeCentreTexts(const ChartDocument& document, const std::vector<PieFacts>& pies,
                      const TextEngine& engine, HostRecords& out) {
    const auto& spec = document.extras.centre;
    if (!spec) return;
    const double hole = document.model.holePercent / 100.0;
    // Pies of a grid mostly share their total and their size.
    std::map<std::tuple<std::string, double, double>, std::optional<FittedText>> fits;
    for (const PieFacts& pie : pies) {
        if (!pie.hasRoom()) continue;
        const double a = hole * pie.rx - 1, b = hole * pie.ry - 1;
        if (a <= 0 || b <= 0) continue;
        const double total = seriesTotal(document.model.series[static_cast<std::size_t>(pie.index)]);
        auto key = std::make_tuple(centreTextFor(*spec, total), a, b);
        auto fit = fits.find(key);
        if (fit == fits.end()) {
            auto fitted = fitInHole(engine, *spec, std::get<0>(key), a, b);
            fit = fits.emplace(std::move(key), std::move(fitted)).first;
        }
        const std::optional<FittedText>& fitted = fit->second;
        if (!fitted) continue;
        const TextSize size = fitted->size;
        out.setTag({pie.index, kCentreTextTag});
        const int32_t left = pie.cx - size.width / 2, bottom = pie.cy - size.height / 2;
        out.frame(frameBox(left, bottom, left + size.width, bottom + size.height), fitted->runs);
    }
}

}  // namespace pie_render
