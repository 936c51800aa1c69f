#include "text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "document/chart_document.h"

namespace pie_render {

namespace {

struct PlainLine {
    std::vector<TextRun> runs;
    refhost::Font endFont;  // the font in force at the end: sizes an empty line
};

std::string validUtf8(const char* bytes, int32_t length) {
    if (bytes == nullptr || length <= 0) return {};
    gchar* valid = g_utf8_make_valid(bytes, length);
    std::string result(valid);
    g_free(valid);
    return result;
}

// A little below a whole unit is that unit: pango's 1/1024 steps should not
// add a unit to every label.
int32_t wholeUnitsAbove(double size) {
    const double rounded = std::ceil(size - 1.0 / 256);
    return rounded < 0 ? 0 : rounded > 1e8 ? 100000000 : static_cast<int32_t>(rounded);
}

// An axis no font has: fonts ignore it, and a description that names it
// differs from one that does not.
constexpr const char* kRunSplitter = "zzzz=0";

bool sameLook(const refhost::Font& a, const refhost::Font& b) {
    return a.family == b.family && a.height == b.height && a.weight == b.weight &&
           a.italic == b.italic && a.colour == b.colour;
}

// The font at 1/scale of its size.
PangoFontDescription* describeFont(const refhost::Font& font, double scale) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.family.c_str());
    pango_font_description_set_absolute_size(description,
                                             std::max(1, font.height) * double{PANGO_SCALE} / scale);
    pango_font_description_set_weight(description,
                                      static_cast<PangoWeight>(std::clamp(font.weight, 100, 1000)));
    pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return description;
}

// A run that looks like the one before joins it: pango's passes over
// attributes cost runs times attributes.
void addRun(PlainLine& line, const refhost::Font& font, std::string text) {
    if (!line.runs.empty() && sameLook(line.runs.back().font, font))
        line.runs.back().text += text;
    else
        line.runs.push_back({font, std::move(text)});
}

// Shaping a run of combining marks costs the square of its length. As in
// Unicode's stream-safe text format, no more than 30 non-starters
// (characters of a combining class other than 0) follow one another: a
// combining grapheme joiner (U+034F) goes after every 30th. The joiner alone
// leaves every mark on the one base, which costs the shaper as much, so a
// no-break space follows it for the next marks to stand on. The count runs
// on across the runs of a line.
constexpr int kMostNonStartersInARow = 30;
constexpr const char* kMarkBreak = "\u034f\u00a0";

void boundCombiningRuns(PlainLine& line) {
    int inARow = 0;
    for (TextRun& run : line.runs) {
        std::string bounded;
        std::size_t copied = 0;
        const char* const start = run.text.c_str();
        for (const char* at = start; *at != '\0'; at = g_utf8_next_char(at)) {
            if (g_unichar_combining_class(g_utf8_get_char(at)) == 0) {
                inARow = 0;
                continue;
            }
            if (++inARow <= kMostNonStartersInARow) continue;
            const auto offset = static_cast<std::size_t>(at - start);
            bounded.append(run.text, copied, offset - copied);
            bounded += kMarkBreak;
            copied = offset;
            inARow = 1;
        }
        if (copied == 0 && bounded.empty()) continue;
        bounded.append(run.text, copied, std::string::npos);
        run.text = std::move(bounded);
    }
}

std::vector<PlainLine> splitIntoLines(const std::vector<const DisplayRecord*>& frame) {
    std::vector<PlainLine> lines;
    refhost::Font font = defaultFrameFont();
    bool sawContent = false;
    PlainLine current;
    for (std::size_t i = 1; i < frame.size(); ++i) {
        const DisplayRecord& record = *frame[i];
        if (record.kind == REC_TEXT_END) break;
        if (record.kind == REC_FONT) {
            font = refhost::decodeFont(record.as.font);
            sawContent = true;
        } else if (record.kind == REC_TEXT) {
            // A line break in the text ends the line like a REC_BREAK, so
            // every format breaks it alike and centres each line.
            const std::string text = validUtf8(record.as.text.text, record.as.text.length);
            std::size_t start = 0;
            for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
                if (end > start) addRun(current, font, text.substr(start, end - start));
                current.endFont = font;
                lines.push_back(std::move(current));
                current = PlainLine{};
            }
            if (start == 0 || start < text.size()) addRun(current, font, text.substr(start));
            sawContent = true;
        } else if (record.kind == REC_BREAK) {
            current.endFont = font;
            lines.push_back(std::move(current));
            current = PlainLine{};
            sawContent = true;
        }
    }
    if (sawContent) {
        current.endFont = font;
        lines.push_back(std::move(current));
    }
    for (PlainLine& line : lines) boundCombiningRuns(line);
    return lines;
}

void addAttribute(PangoAttrList* list, PangoAttribute* attribute, std::size_t start, std::size_t end) {
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, attribute);
}

// Pango measures in 32-bit integers of 1/PANGO_SCALE unit. A line that
// could reach half their range (each byte allowed four ems of advance) is
// laid out in its fonts scaled down by a power of two, then measured and
// drawn scaled up by as much, so it is measured in full rather than wrapped.
double layoutScale(const PlainLine& line) {
    constexpr double kSafeReach = double(1 << 30);
    constexpr double kEmsPerByte = 4;
    double reach = 0;
    for (const TextRun& run : line.runs)
        reach += double(run.text.size()) * std::max(1, run.font.height) * kEmsPerByte * PANGO_SCALE;
    double scale = 1;
    while (reach / scale > kSafeReach) scale *= 2;
    return scale;
}

// The line's one colour, or nothing when its runs differ: a single colour
// is drawn as the cairo source, so the layout needs no colour attributes.
std::optional<refhost::Rgba> lineColour(const PlainLine& line) {
    if (line.runs.empty()) return line.endFont.colour;
    for (const TextRun& run : line.runs)
        if (!(run.font.colour == line.runs.front().font.colour)) return std::nullopt;
    return line.runs.front().font.colour;
}

TextBox unionOf(const PangoRectangle& ink, const PangoRectangle& logical, double layoutScale) {
    const double scale = layoutScale / PANGO_SCALE;
    double left = logical.x, top = logical.y;
    double right = logical.x + logical.width, bottom = logical.y + logical.height;
    if (ink.width > 0 && ink.height > 0) {
        left = std::min(left, double(ink.x));
        top = std::min(top, double(ink.y));
        right = std::max(right, double(ink.x + ink.width));
        bottom = std::max(bottom, double(ink.y + ink.height));
    }
    return {left * scale, top * scale, (right - left) * scale, (bottom - top) * scale};
}

}  // namespace

refhost::Font defaultFrameFont() {
    refhost::Font font;
    font.family = "DejaVu Sans";
    font.height = 12 * kUnitsPerPixel;
    font.weight = 400;
    font.colour = {0, 0, 0, 255};
    return font;
}

TextEngine::TextEngine(std::function<void()> beforeFirstUse) : beforeFirstUse_(std::move(beforeFirstUse)) {}

PangoContext* TextEngine::context() const {
    if (context_ != nullptr) return context_;
    if (beforeFirstUse_) beforeFirstUse_();
    fontMap_ = pango_cairo_font_map_new();
    context_ = pango_font_map_create_context(fontMap_);
    // No hinting and no rounding of glyph positions: the layout then scales
    // linearly, and the text drawn at any size stays inside the box measured.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context_, FALSE);
    return context_;
}

TextEngine::~TextEngine() {
    if (context_ == nullptr) return;
    g_object_unref(context_);
    g_object_unref(fontMap_);
}

FrameLayout TextEngine::layOut(const std::vector<const DisplayRecord*>& frame) const {
    ++framesLaidOut_;
    FrameLayout result;
    for (const PlainLine& plain : splitIntoLines(frame)) {
        const double scale = layoutScale(plain);
        const std::optional<refhost::Rgba> colour = lineColour(plain);
        std::string text;
        std::vector<std::size_t> runStarts;
        PangoAttrList* attributes = pango_attr_list_new();
        for (const TextRun& run : plain.runs) {
            const std::size_t start = text.size();
            text += run.text;
            PangoFontDescription* description = describeFont(run.font, scale);
            // Runs of several colours are drawn run by run in their colour
            // (colour attributes would cost pango a pass over all of them
            // per run): a variation no font has, set on every other run,
            // makes each run an item of its own, and so a run of glyphs.
            if (!colour && (runStarts.size() % 2) == 1)
                pango_font_description_set_variations(description, kRunSplitter);
            runStarts.push_back(start);
            addAttribute(attributes, pango_attr_font_desc_new(description), start, text.size());
            pango_font_description_free(description);
        }
        PangoLayout* layout = pango_layout_new(context());
        PangoFontDescription* lineFont =
            describeFont(plain.runs.empty() ? plain.endFont : plain.runs.front().font, scale);
        pango_layout_set_font_description(layout, lineFont);
        pango_font_description_free(lineFont);
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);

        PangoRectangle ink, logical;
        pango_layout_get_extents(layout, &ink, &logical);
        TextLine line{std::shared_ptr<PangoLayout>(layout, g_object_unref),
                      unionOf(ink, logical, scale), plain.runs,
                      pango_layout_get_baseline(layout) * scale / PANGO_SCALE, scale, colour,
                      std::move(runStarts)};
        result.width = std::max(result.width, line.extent.width);
        result.height += line.extent.height;
        result.lines.push_back(std::move(line));
    }
    return result;
}

std::vector<LinePlace> placeLines(const FrameLayout& layout, const TextBeginFields& box) {
    const double boxWidth = double(box.right) - box.left;
    const double boxHeight = double(box.top) - box.bottom;
    std::vector<LinePlace> places;
    double y = (boxHeight - layout.height) / 2;
    for (const TextLine& line : layout.lines) {
        const double room = boxWidth - line.extent.width;
        const double x = box.frameMode == kFrameLinesFlushLeft    ? 0
                         : box.frameMode == kFrameLinesFlushRight ? room
                                                                  : room / 2;
        places.push_back({x - line.extent.x, y - line.extent.y});
        y += line.extent.height;
    }
    return places;
}

TextSize TextEngine::measure(const std::vector<const DisplayRecord*>& frame) const {
    std::string key = frameContentKey(frame);
    const auto known = sizes_.find(key);
    if (known != sizes_.end()) return known->second;
    const FrameLayout layout = layOut(frame);
    const TextSize size{wholeUnitsAbove(layout.width), wholeUnitsAbove(layout.height)};
    sizes_.emplace(std::move(key), size);
    return size;
}

std::string frameContentKey(const std::vector<const DisplayRecord*>& frame) {
    std::string key;
    for (std::size_t i = 1; i < frame.size(); ++i) {
        const DisplayRecord& record = *frame[i];
        if (record.kind == REC_TEXT_END) break;
        key += char(record.kind);
        if (record.kind == REC_FONT) {
            key.append(reinterpret_cast<const char*>(&record.as.font), sizeof record.as.font);
        } else if (record.kind == REC_TEXT && record.as.text.text != nullptr && record.as.text.length > 0) {
            const int32_t length = record.as.text.length;
            key.append(reinterpret_cast<const char*>(&length), sizeof length);
            key.append(record.as.text.text, std::size_t(length));
        }
    }
    return key;
}

std::string frameText(const std::vector<const DisplayRecord*>& frame,
                      const std::string& lineSeparator) {
    std::string text;
    bool first = true;
    for (const PlainLine& line : splitIntoLines(frame)) {
        if (!first) text += lineSeparator;
        first = false;
        for (const TextRun& run : line.runs) text += run.text;
    }
    return text;
}

namespace {

// Each run of glyphs of a line of several colours, in the colour of the text
// run it comes from, where the layout placed it.
void showRunByRun(cairo_t* cr, const TextLine& line) {
    PangoLayout* layout = line.layout.get();
    const char* text = pango_layout_get_text(layout);
    PangoLayoutIter* at = pango_layout_get_iter(layout);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(at);
        if (run == nullptr) continue;  // the end of a line
        const std::size_t offset = static_cast<std::size_t>(run->item->offset);
        const auto next = std::upper_bound(line.runStarts.begin(), line.runStarts.end(), offset);
        const std::size_t index = static_cast<std::size_t>(next - line.runStarts.begin()) - 1;
        const refhost::Rgba& c = line.runs[std::min(index, line.runs.size() - 1)].font.colour;
        cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
        PangoRectangle logical;
        pango_layout_iter_get_run_extents(at, nullptr, &logical);
        cairo_move_to(cr, double(logical.x) / PANGO_SCALE,
                      double(pango_layout_iter_get_baseline(at)) / PANGO_SCALE);
        pango_cairo_show_glyph_item(cr, text, run);
    } while (pango_layout_iter_next_run(at));
    pango_layout_iter_free(at);
}

}  // namespace

void TextEngine::draw(cairo_t* cr, const FrameLayout& layout, const TextBeginFields& box) const {
    cairo_save(cr);
    // Pango lays out downwards: a local y-down space from the box's top left.
    cairo_translate(cr, box.left, box.top);
    cairo_scale(cr, 1, -1);
    const std::vector<LinePlace> places = placeLines(layout, box);
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        cairo_save(cr);
        cairo_translate(cr, places[i].x, places[i].y);
        cairo_scale(cr, line.scale, line.scale);
        if (line.colour) {
            const refhost::Rgba& c = *line.colour;
            cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
        }
        if (line.colour) {
            cairo_move_to(cr, 0, 0);
            pango_cairo_show_layout(cr, line.layout.get());
        } else {
            showRunByRun(cr, line);
        }
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

}  // namespace pie_render
