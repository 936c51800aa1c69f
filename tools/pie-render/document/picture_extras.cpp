#include "document/picture_extras.h"

#include <algorithm>

#include "document/contrast.h"
#include "document/document_parts.h"

namespace pie_render {

namespace {

// The default label font for this background, resized and reweighted, with a grey chosen to be
// readable there.
refhost::Font textFont(int32_t pixels, int32_t weight, uint8_t grey, const refhost::Rgba& background) {
    refhost::Font font = defaultLabelFont(background);
    // The multiplication comes first because pixels is an integer: 18 / 12 on its own would be 1,
    // not 1.5.
    font.height = pixels * font.height / 12;
    font.weight = weight;
    font.colour = readableGreyOn(grey, background);
    return font;
}

// A string, runs of text, or {"text": either, "font": ...}.
refhost::RichText readTextBlock(const JsonCursor& at, const refhost::Font& base,
                                const refhost::Rgba& background) {
    if (!at.isObject()) return readRichText(at, base, background);
    at.expectObject({"text", "font"});
    const auto text = at.member("text");
    if (!text) at.fail("needs \"text\"");
    // Fonts build on each other: the block's font is read over the base, and the result is handed
    // on as the base for the runs.
    refhost::Font font = base;
    if (const auto f = at.member("font")) font = readFont(*f, base);
    return readRichText(*text, font, background);
}

LegendPosition readPosition(const JsonCursor& at) {
    static const std::pair<const char*, LegendPosition> positions[] = {
        {"right", LegendPosition::right}, {"bottom", LegendPosition::bottom},
        {"left", LegendPosition::left},   {"top", LegendPosition::top},
        {"none", LegendPosition::none}};
    const std::string name = at.string();
    for (const auto& [known, position] : positions)
        if (name == known) return position;
    // Reached when no entry matched; fail does not come back, so no value is returned here.
    at.fail("unknown legend position \"" + name + "\" (expected right, bottom, left, top or none)");
}

// Drops a name only where its placement is outside; with any other placement the flag stays as it
// was.
void turnOutsideNamesOff(refhost::Labels& labels) {
    if (labels.name.placement == LABEL_PLACEMENT_OUTSIDE) labels.name.shown = false;
}

LegendSpec readLegend(const JsonCursor& at, refhost::ChartModel& model, LegendSpec legend) {
    legend.position = LegendPosition::right;
    legend.font = defaultLabelFont(model.background);
    // A position alone ("legend": "bottom") says what --legend says.
    if (at.isString()) {
        legend.position = readPosition(at);
        return legend;
    }
    at.expectObject({"position", "show", "font", "valueFormat", "percentFormat", "nameLabels"});
    if (const auto position = at.member("position")) legend.position = readPosition(*position);
    if (const auto show = at.member("show")) {
        if (show->size() == 0) show->fail("expected at least one of name, value, percent");
        legend.name = false;
        for (std::size_t i = 0; i < show->size(); ++i) {
            const std::string piece = show->at(i).string();
            bool* flag = piece == "name" ? &legend.name : piece == "value" ? &legend.value
                         : piece == "percent" ? &legend.percent : nullptr;
            if (!flag) show->at(i).fail("unknown piece \"" + piece + "\" (expected name, value or percent)");
            *flag = true;
        }
    }
    // One legend serves every pie, and each pie has its own values.
    if ((legend.value || legend.percent) && model.series.size() > 1)
        at.member("show")->fail("values and percentages need a single pie (this chart has " +
                                std::to_string(model.series.size()) + ")");
    if (const auto font = at.member("font")) legend.font = readFont(*font, legend.font);
    if (const auto format = at.member("valueFormat")) legend.valueFormat = readNumberStyle(*format);
    if (const auto format = at.member("percentFormat")) {
        legend.percentFormat = readNumberStyle(*format);
        legend.percentFormat.percent = true;
        if (legend.percentFormat.sumTo100) format->fail("sumTo100 is for labels, not the legend");
    }
    if (const auto names = at.member("nameLabels"); names && !names->boolean()) {
        turnOutsideNamesOff(model.labels);
        for (auto& [key, labels] : model.sliceLabels) turnOutsideNamesOff(labels);
        for (auto& variant : model.labelVariants) turnOutsideNamesOff(variant);
    }
    return legend;
}

constexpr const char* kTotalField = "{total}";
// The length of kTotalField without its closing zero. The two must change together, since the
// searches skip ahead by this number and the length sum subtracts it.
constexpr std::size_t kTotalFieldBytes = 7;

// Counts fields from left to right, resuming behind each match as centreTextFor does, so that both
// see the same number of them.
std::size_t totalFields(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = text.find(kTotalField); at != std::string::npos;
         at = text.find(kTotalField, at + kTotalFieldBytes))
        ++count;
    return count;
}

// Every pie's centre text, written out, within the string limit: a text of
// many "{total}" in a long format would otherwise grow without bound.
void checkWrittenOutLength(const JsonCursor& at, const CentreTextSpec& centre,
                           const refhost::ChartModel& model) {
    const std::size_t fields = totalFields(centre.text);
    if (fields == 0) return;
    for (std::size_t pie = 0; pie < model.series.size(); ++pie) {
        const std::size_t number =
            refhost::formatWithStyle(centre.format, seriesTotal(model.series[pie])).size();
        // Each field's seven bytes give way to the number: 20 bytes with two fields and a 5-byte
        // number come to 20 - 14 + 10 = 16. The subtraction cannot wrap below zero, as the counted
        // fields do not overlap.
        const std::size_t bytes = centre.text.size() - fields * kTotalFieldBytes + fields * number;
        if (bytes > kMaxStringBytes)
            at.fail("with \"{total}\" written out, pie " + std::to_string(pie + 1) +
                    "'s centre text would hold " + std::to_string(bytes) + " bytes (at most " +
                    std::to_string(kMaxStringBytes) + ")");
    }
}

CentreTextSpec readCentre(const JsonCursor& at, const refhost::ChartModel& model,
                          const refhost::NumberStyle& valueFormat) {
    if (model.holePercent <= 0) at.fail("a centre text needs a doughnut (\"hole\" above 0)");
    CentreTextSpec centre;
    centre.format = valueFormat;
    centre.font = textFont(18, 700, 0x33, model.background);
    if (at.isString()) {
        centre.text = at.string();
    } else {
        at.expectObject({"text", "font", "format"});
        if (const auto text = at.member("text")) centre.text = text->string();
        if (const auto font = at.member("font")) {
            centre.font = readFont(*font, centre.font);
            centre.sizeStated = font->member("size").has_value();
        }
        if (const auto format = at.member("format")) centre.format = readNumberStyle(*format);
    }
    checkWrittenOutLength(at, centre, model);
    return centre;
}

}  // namespace

// Formats the total once and puts it in each field. The search runs over spec.text, not the
// result, so inserted text is never searched. In "Sum: {total} t" the field is found at 5, "Sum: "
// is copied, and from moves to 12.
std::string centreTextFor(const CentreTextSpec& spec, double total) {
    const std::string number = refhost::formatWithStyle(spec.format, total);
    std::string text;
    // A little more than needed, since the fields' own bytes are counted too; the appends then fit
    // without growing the string.
    text.reserve(spec.text.size() + totalFields(spec.text) * number.size());
    std::size_t from = 0;
    for (std::size_t at = spec.text.find(kTotalField); at != std::string::npos;
         at = spec.text.find(kTotalField, from)) {
        text.append(spec.text, from, at - from);
        text += number;
        from = at + kTotalFieldBytes;
    }
    // The rest behind the last field, or the whole text when there was no field and from is still
    // 0.
    text.append(spec.text, from, std::string::npos);
    return text;
}

// A stated total wins even where it differs from the sum; without one, a series with no values
// gives 0.
double seriesTotal(const refhost::Series& series) {
    if (series.total) return *series.total;
    double sum = 0;
    for (double value : series.values) sum += value;
    return sum;
}

// Breaks are replaced one for one, so the length stays the same and two in a row leave two spaces.
// Runs are joined with nothing between them.
std::string plainText(const refhost::RichText& text) {
    std::string line;
    for (const refhost::RichRun& run : text) line += run.text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

void readPictureExtras(const JsonCursor& root, PictureExtras& extras, refhost::ChartModel& model) {
    if (const auto title = root.member("chartTitle"))
        extras.title = readTextBlock(*title, textFont(20, 700, 0x22, model.background), model.background);
    if (const auto subtitle = root.member("subtitle"))
        extras.subtitle = readTextBlock(*subtitle, textFont(14, 400, 0x55, model.background), model.background);
    if (const auto footnote = root.member("footnote"))
        extras.footnote = readTextBlock(*footnote, textFont(11, 400, 0x66, model.background), model.background);
    // The chart's label formats, as the numbers of its slices read.
    LegendSpec legend;
    legend.valueFormat = model.labels.value.hostFormat.value_or(defaultValueFormat());
    legend.percentFormat = model.labels.percent.hostFormat.value_or(defaultPercentFormat());
    legend.percentFormat.percent = true;
    const refhost::NumberStyle valueFormat = legend.valueFormat;
    extras.legend = legend;
    if (const auto at = root.member("legend")) extras.legend = readLegend(*at, model, legend);
    if (const auto centre = root.member("centreText")) extras.centre = readCentre(*centre, model, valueFormat);
}

}  // namespace pie_render
