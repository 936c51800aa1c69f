#include "picture/legend.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "session/chart_facts.h"
#include "session/host_knowledge.h"
#include "session/record_tags.h"
#include "picture/text_fit.h"

namespace pie_render {

namespace {

// The other slice's name piece may carry its own text ("Other (3 kinds)").
std::string otherName(const refhost::Host& host, int32_t pie, const std::string& plain) {
    const refhost::Labels& labels = host.sliceLabels(pie, kOtherSliceTag);
    if (!labels.name.richText) return plain;
    std::string text;
    for (const refhost::RichRun& run : *labels.name.richText) text += run.text;
    return text.empty() ? plain : text;
}

std::string entryText(const LegendSpec& spec, const std::string& name, double value, const std::string& share) {
    std::string text = spec.name ? name : "";
    auto add = [&text](const std::string& part, bool inParentheses) {
        if (text.empty()) text = part;
        else text += inParentheses ? " (" + part + ")" : "  " + part;
    };
    if (spec.value) add(refhost::formatWithStyle(spec.valueFormat, value), false);
    if (spec.percent) add(share, spec.value);
    return text;
}

struct Measured {
    refhost::RichText runs;
    TextSize size;
};

struct Metrics {
    int32_t swatch = 0, swatchGap = 0, columnGap = 0, rowGap = 0, plotGap = 0;
    int32_t rowHeight = 0;
};

Metrics metricsFor(const refhost::Font& font, const std::vector<Measured>& texts) {
    Metrics m;
    m.swatch = static_cast<int32_t>(std::lround(font.height * 0.85));
    m.swatchGap = static_cast<int32_t>(std::lround(font.height * 0.45));
    m.columnGap = static_cast<int32_t>(std::lround(font.height * 1.3));
    m.rowGap = static_cast<int32_t>(std::lround(font.height * 0.35));
    m.plotGap = static_cast<int32_t>(std::lround(font.height * 1.2));
    m.rowHeight = m.swatch;
    for (const Measured& text : texts) m.rowHeight = std::max(m.rowHeight, text.size.height);
    return m;
}

// Entries in a grid of `columns`, filled column by column (left, right) or
// row by row (top, bottom). Sizes are 64-bit: a legend of many long names
// in a large font is far wider than 32 bits before it is shortened.
struct Grid {
    int32_t columns = 1, rows = 1;
    bool byColumn = true;
    std::vector<int64_t> columnWidths;
    int64_t width = 0, height = 0;
    std::size_t cell(std::size_t column, std::size_t row) const {
        return byColumn ? column * std::size_t(rows) + row : row * std::size_t(columns) + column;
    }
};

Grid gridOf(const std::vector<Measured>& texts, const Metrics& m, int32_t columns, bool byColumn) {
    Grid grid;
    const auto count = static_cast<int32_t>(texts.size());
    grid.byColumn = byColumn;
    grid.columns = std::max(1, std::min(columns, count));
    grid.rows = (count + grid.columns - 1) / grid.columns;
    if (byColumn) grid.columns = (count + grid.rows - 1) / grid.rows;
    grid.columnWidths.assign(std::size_t(grid.columns), 0);
    for (std::size_t c = 0; c < grid.columnWidths.size(); ++c)
        for (std::size_t r = 0; r < std::size_t(grid.rows); ++r) {
            const std::size_t i = grid.cell(c, r);
            if (i < texts.size())
                grid.columnWidths[c] =
                    std::max(grid.columnWidths[c],
                             int64_t{m.swatch} + m.swatchGap + texts[i].size.width);
        }
    for (int64_t w : grid.columnWidths) grid.width += w;
    grid.width += int64_t{grid.columns - 1} * m.columnGap;
    grid.height = int64_t{grid.rows} * m.rowHeight + int64_t{grid.rows - 1} * m.rowGap;
    return grid;
}

// The fewest columns whose height fits (left, right), or the most columns
// whose width fits (top, bottom); the closest to fitting when none does.
// Found by halving: a grid costs a pass over the entries, and a legend may
// have a million.
Grid fittingGrid(const std::vector<Measured>& texts, const Metrics& m, bool vertical,
                 int64_t width, int64_t height) {
    const auto count = static_cast<int32_t>(texts.size());
    if (vertical) {
        // Height only falls as columns are added.
        const std::size_t tooFew = largestThatFits(std::size_t(count - 1), [&](std::size_t n) {
            return gridOf(texts, m, int32_t(n), true).height > height;
        });
        return gridOf(texts, m, int32_t(tooFew) + 1, true);
    }
    // Width grows, near enough, with the columns; a single column is the
    // narrowest there is.
    const std::size_t most = largestThatFits(std::size_t(count), [&](std::size_t n) {
        return n <= 1 || gridOf(texts, m, int32_t(n), false).width <= width;
    });
    return gridOf(texts, m, std::max<int32_t>(1, int32_t(most)), false);
}

std::vector<Measured> measureAll(const std::vector<LegendEntry>& entries, const refhost::Font& font,
                                 const TextEngine& engine) {
    std::vector<Measured> texts;
    for (const LegendEntry& entry : entries) {
        refhost::RichText runs{refhost::RichRun{font, entry.text}};
        const TextSize size = measureRuns(engine, runs);
        texts.push_back({std::move(runs), size});
    }
    return texts;
}

// Where each character of `text` (valid UTF-8) starts, and its end.
std::vector<std::size_t> characterEnds(const std::string& text) {
    std::vector<std::size_t> ends;
    for (std::size_t i = 1; i <= text.size(); ++i)
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ends.push_back(i);
    return ends;
}

// Each text wider than `width` cut to the most characters that fit with an
// ellipsis after them (found by halving), or the ellipsis alone.
void shortenToFit(std::vector<Measured>& texts, int32_t width, const TextEngine& engine) {
    constexpr const char* kEllipsis = "\u2026";
    for (Measured& text : texts) {
        if (text.size.width <= width) continue;
        const std::string whole = text.runs.front().text;
        const std::vector<std::size_t> ends = characterEnds(whole);
        refhost::RichText trial = text.runs;
        auto shortTo = [&](std::size_t characters) {
            trial.front().text = whole.substr(0, characters ? ends[characters - 1] : 0) + kEllipsis;
            return measureRuns(engine, trial);
        };
        const std::size_t kept = largestThatFits(
            ends.empty() ? 0 : ends.size() - 1, [&](std::size_t n) { return shortTo(n).width <= width; });
        text.size = shortTo(kept);
        text.runs = trial;
    }
}

}  // namespace

std::vector<LegendEntry> legendEntries(const refhost::ChartModel& model, const LegendSpec& spec,
                                       bool clockwise) {
    refhost::Host host(refhost::BorrowedModel{&model});
    std::vector<LegendEntry> entries;
    std::set<std::string> listed;
    std::optional<LegendEntry> other;
    for (const PieFacts& pie : describedPies(model, *host.chart(), host)) {
        const std::vector<std::string> shares = pieShareTexts(pie, spec.percentFormat);
        for (int32_t slot : readingOrder(pie, clockwise)) {
            const auto at = static_cast<std::size_t>(slot);
            const SliceFacts& slice = pie.slices[at];
            if (slice.isOther) {
                if (!other)
                    other = LegendEntry{entryText(spec, otherName(host, pie.index, slice.category),
                                                  slice.value, shares[at]),
                                        slice.fill};
            } else if (listed.insert(slice.category).second) {
                entries.push_back({entryText(spec, slice.category, slice.value, shares[at]), slice.fill});
            }
        }
    }
    if (other) entries.push_back(*other);
    return entries;
}

void placeLegend(const LegendSpec& spec, const std::vector<LegendEntry>& entries,
                 const TextEngine& engine, PlotRect& area, HostRecords& out) {
    if (spec.position == LegendPosition::none || entries.empty()) return;
    const bool vertical = spec.position == LegendPosition::left || spec.position == LegendPosition::right;
    // A legend may take up to this share of the picture across its side;
    // past it the font is made smaller, down to half its size.
    const double widthShare = vertical ? 0.45 : 1.0, heightShare = vertical ? 1.0 : 0.4;
    const int32_t maxWidth = static_cast<int32_t>(area.width * widthShare);
    const int32_t maxHeight = static_cast<int32_t>(area.height * heightShare);
    refhost::Font font = spec.font;
    std::vector<Measured> texts;
    Metrics m;
    Grid grid;
    // Text grows in proportion to its font (glyphs are not hinted): each
    // smaller size is tried on the full size's measures scaled, and only
    // the size chosen is measured again, so a legend costs two layouts of
    // each entry whatever the tries.
    const std::vector<Measured> full = measureAll(entries, spec.font, engine);
    for (double factor = 1;; factor *= 0.9) {
        font.height = std::max(1, static_cast<int32_t>(spec.font.height * factor));
        const double ratio = double(font.height) / std::max(1, spec.font.height);
        texts = full;
        for (Measured& text : texts)
            text.size = {static_cast<int32_t>(std::ceil(text.size.width * ratio)),
                         static_cast<int32_t>(std::ceil(text.size.height * ratio))};
        m = metricsFor(font, texts);
        grid = fittingGrid(texts, m, vertical, maxWidth, maxHeight);
        if ((grid.width <= maxWidth && grid.height <= maxHeight) || factor < 0.5) break;
    }
    if (font.height != spec.font.height) {
        texts = measureAll(entries, font, engine);
        m = metricsFor(font, texts);
        grid = gridOf(texts, m, grid.columns, grid.byColumn);
    }
    if (grid.width > maxWidth) {
        // Still too wide at half size: the longest texts end in an ellipsis.
        const int64_t columnWidth = (maxWidth - int64_t{grid.columns - 1} * m.columnGap) / grid.columns;
        shortenToFit(texts, static_cast<int32_t>(std::max<int64_t>(0, columnWidth - m.swatch - m.swatchGap)),
                     engine);
        grid = gridOf(texts, m, grid.columns, grid.byColumn);
    }
    out.setTag({kNoTag, kLegendTag});
    const int64_t areaTop = int64_t{area.bottom} + area.height;
    int64_t left = 0, top = 0;
    switch (spec.position) {
        case LegendPosition::right: left = int64_t{area.left} + area.width - grid.width; break;
        case LegendPosition::left: left = area.left; break;
        default: left = area.left + (area.width - grid.width) / 2; break;
    }
    switch (spec.position) {
        case LegendPosition::top: top = areaTop; break;
        case LegendPosition::bottom: top = area.bottom + grid.height; break;
        default: top = areaTop - (area.height - grid.height) / 2; break;
    }
    // Entries this far off the picture are not drawn: their coordinates
    // would not fit the records.
    constexpr int64_t kFar = int64_t{1} << 30;
    auto near = [](int64_t a, int64_t b) { return a > -kFar && a < kFar && b > -kFar && b < kFar; };
    int64_t columnLeft = left;
    for (std::size_t c = 0; c < grid.columnWidths.size(); ++c) {
        for (std::size_t r = 0; r < std::size_t(grid.rows); ++r) {
            const std::size_t i = grid.cell(c, r);
            if (i >= entries.size()) continue;
            const int64_t rowTop = top - int64_t(r) * (int64_t{m.rowHeight} + m.rowGap);
            const int64_t middle = rowTop - m.rowHeight / 2;
            const TextSize size = texts[i].size;
            const int64_t textLeft = columnLeft + m.swatch + m.swatchGap;
            const int64_t textBottom = middle - size.height / 2;
            if (!near(columnLeft, middle) || !near(textLeft + size.width, textBottom + size.height) ||
                !near(textLeft, textBottom))
                continue;
            const auto at = [](int64_t v) { return static_cast<int32_t>(v); };
            out.fill(entries[i].fill);
            out.rectangle(at(columnLeft), at(middle - m.swatch / 2), at(columnLeft + m.swatch),
                          at(middle - m.swatch / 2 + m.swatch));
            out.frame(frameBox(at(textLeft), at(textBottom), at(textLeft + size.width),
                               at(textBottom + size.height)),
                      texts[i].runs);
        }
        columnLeft += grid.columnWidths[c] + m.columnGap;
    }
    const auto widthTaken = static_cast<int32_t>(std::min<int64_t>(area.width, grid.width + m.plotGap));
    const auto heightTaken =
        static_cast<int32_t>(std::min<int64_t>(area.height, grid.height + m.plotGap));
    switch (spec.position) {
        case LegendPosition::right: area.width -= widthTaken; break;
        case LegendPosition::left: area.left += widthTaken; area.width -= widthTaken; break;
        case LegendPosition::top: area.height -= heightTaken; break;
        case LegendPosition::bottom: area.bottom += heightTaken; area.height -= heightTaken; break;
        case LegendPosition::none: break;
    }
}

}  // namespace pie_render
