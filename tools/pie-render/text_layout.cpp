/*
 * Turns a text frame's records into one pango layout per line, measures the lines and draws them
 * with cairo. splitIntoLines cuts the records into lines of single-font runs, which layOut shapes
 * and measures and frameText joins as plain text. draw asks placeLines where each line stands,
 * then shows the very layouts that were measured. Every layout comes from the engine's one
 * context, so the same font options govern measuring and drawing.
 */
#include "text_layout.h"

#include <algorithm>
#include <string>

#include "chart_document.h"

namespace pie_render {

namespace {

struct PlainLine {
    std::vector<TextRun> runs;
    refhost::Font endFont;  // the font in force at the end: sizes an empty line
};

// Null or non-positive lengths give an empty string. Invalid bytes become replacement characters,
// so the result can be longer than the input.
std::string validUtf8(const char* bytes, int32_t length) {
    if (bytes == nullptr || length <= 0) return {};
    gchar* valid = g_utf8_make_valid(bytes, length);
    std::string result(valid);
    g_free(valid);
    return result;
}

// The caller frees the result. A height below 1 counts as 1, and a weight outside 100 to 1000 is
// clamped, so 0 becomes 100.
PangoFontDescription* describeFont(const refhost::Font& font) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.family.c_str());
    pango_font_description_set_absolute_size(description,
                                             std::max(1, font.height) * double{PANGO_SCALE});
    pango_font_description_set_weight(description,
                                      static_cast<PangoWeight>(std::clamp(font.weight, 100, 1000)));
    pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return description;
}

// Widens 8 bits to 16 over the full range, as 255 * 257 = 65535; 128 becomes 32896.
guint16 channel16(uint8_t value) { return static_cast<guint16>(value * 257); }

// The font carries over from record to record and across breaks until the next REC_FONT. A frame
// with no font, text or break gives no lines at all.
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
                // An empty piece adds no run, so the second line of "a\n\nb" has no runs and takes
                // its height from endFont.
                if (end > start) current.runs.push_back({font, text.substr(start, end - start)});
                current.endFont = font;
                lines.push_back(std::move(current));
                current = PlainLine{};
            }
            // Text without a line break always adds a run, even an empty one. After a break only a
            // non-empty rest does: "a\n" leaves start at 2, the text's size, and adds nothing
            // more.
            if (start == 0 || start < text.size()) current.runs.push_back({font, text.substr(start)});
            sawContent = true;
        } else if (record.kind == REC_BREAK) {
            current.endFont = font;
            lines.push_back(std::move(current));
            current = PlainLine{};
            sawContent = true;
        }
    }
    // The last line has no break to close it. It is added even when empty, so a closing REC_BREAK
    // leaves an empty line below it, and a lone REC_FONT gives one empty line.
    if (sawContent) {
        current.endFont = font;
        lines.push_back(std::move(current));
    }
    return lines;
}

// Indices are byte offsets into the layout's UTF-8 text, with the end excluded. The list takes
// ownership of the attribute.
void addAttribute(PangoAttrList* list, PangoAttribute* attribute, std::size_t start, std::size_t end) {
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, attribute);
}

// Converts pango units to logical ones. With logical x 0 and width 10240, and ink starting at
// -1024 but ending inside, the box has x -1 and width 11.
TextBox unionOf(const PangoRectangle& ink, const PangoRectangle& logical) {
    const double scale = 1.0 / PANGO_SCALE;
    double left = logical.x, top = logical.y;
    double right = logical.x + logical.width, bottom = logical.y + logical.height;
    // Text such as spaces has no ink, and its empty rectangle must not stretch the box.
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

TextEngine::TextEngine() : fontMap_(pango_cairo_font_map_new()) {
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
}

TextEngine::~TextEngine() {
    g_object_unref(context_);
    g_object_unref(fontMap_);
}

// The frame is as wide as its widest line and as high as all its lines together, both 0 when there
// are none.
FrameLayout TextEngine::layOut(const std::vector<const DisplayRecord*>& frame) const {
    FrameLayout result;
    for (const PlainLine& plain : splitIntoLines(frame)) {
        std::string text;
        PangoAttrList* attributes = pango_attr_list_new();
        for (const TextRun& run : plain.runs) {
            const std::size_t start = text.size();
            text += run.text;
            PangoFontDescription* description = describeFont(run.font);
            addAttribute(attributes, pango_attr_font_desc_new(description), start, text.size());
            pango_font_description_free(description);
            const refhost::Rgba& c = run.font.colour;
            addAttribute(attributes,
                         pango_attr_foreground_new(channel16(c.r), channel16(c.g), channel16(c.b)),
                         start, text.size());
            addAttribute(attributes, pango_attr_foreground_alpha_new(channel16(c.a)), start,
                         text.size());
        }
        PangoLayout* layout = pango_layout_new(context_);
        // With no runs there are no font attributes, so this font alone gives an empty line its
        // height.
        PangoFontDescription* lineFont =
            describeFont(plain.runs.empty() ? plain.endFont : plain.runs.front().font);
        pango_layout_set_font_description(layout, lineFont);
        pango_font_description_free(lineFont);
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        pango_layout_set_attributes(layout, attributes);
        // The layout holds its own reference to the list, so this one can go.
        pango_attr_list_unref(attributes);

        PangoRectangle ink, logical;
        pango_layout_get_extents(layout, &ink, &logical);
        // The shared pointer takes over the layout's only reference, so copies of the line share
        // one layout.
        TextLine line{std::shared_ptr<PangoLayout>(layout, g_object_unref), unionOf(ink, logical),
                      plain.runs, pango_layout_get_baseline(layout) / double{PANGO_SCALE}};
        result.width = std::max(result.width, line.extent.width);
        result.height += line.extent.height;
        result.lines.push_back(std::move(line));
    }
    return result;
}

// Two lines of 40 by 10 in a box of 100 by 50 start at x 30, with y 15 and 25. Text larger than
// the box gives negative offsets and sticks out equally on both sides.
std::vector<LinePlace> placeLines(const FrameLayout& layout, const TextBeginFields& box) {
    const double boxWidth = double(box.right) - box.left;
    const double boxHeight = double(box.top) - box.bottom;
    std::vector<LinePlace> places;
    double y = (boxHeight - layout.height) / 2;
    for (const TextLine& line : layout.lines) {
        // The extent may not begin at the layout's origin, so its offset is subtracted to centre
        // the box measured rather than the origin.
        places.push_back({(boxWidth - line.extent.width) / 2 - line.extent.x, y - line.extent.y});
        y += line.extent.height;
    }
    return places;
}

// Empty lines keep their separators: "a\n\nb" joined by "|" gives "a||b".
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

void TextEngine::draw(cairo_t* cr, const FrameLayout& layout, const TextBeginFields& box) const {
    cairo_save(cr);
    // Pango lays out downwards: a local y-down space from the box's top left.
    cairo_translate(cr, box.left, box.top);
    // Turns y downwards; without it the glyphs would stand upside down in the y-up space.
    cairo_scale(cr, 1, -1);
    const std::vector<LinePlace> places = placeLines(layout, box);
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        // The current point becomes the layout's top left corner. Colours come from the attributes
        // set in layOut, so no source is set here.
        cairo_move_to(cr, places[i].x, places[i].y);
        pango_cairo_show_layout(cr, layout.lines[i].layout.get());
    }
    cairo_restore(cr);
}

}  // namespace pie_render
