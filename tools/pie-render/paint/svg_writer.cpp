#include "paint/svg_writer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <charconv>

#include "document/picture_size.h"
#include "document/forbidden_characters.h"
#include "paint/record_paint.h"
#include "paint/record_painter.h"
#include "session/record_tags.h"
#include "paint/svg_number.h"

namespace pie_render {

namespace {

// Text as XML character data, without the characters XML cannot hold: the
// reader refuses them in documents, and a plug-in's text must not break the
// file.
void appendEscaped(std::string& out, const std::string& text) {
    std::size_t plain = 0;  // where the bytes not yet copied begin
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Most bytes are copied as they are, a run at a time.
        if (c >= 0x20 && c != 0x7F && c != 0xC2 && c != 0xEF && c < 0xF0 && c != '&' && c != '<' && c != '>' &&
            c != '"')
            continue;
        out.append(text, plain, i - plain);
        plain = i + 1;
        const ForbiddenCharacter forbidden = forbiddenCharacterAt(text, i);
        if (forbidden.length > 0) {
            i += forbidden.length - 1;
            plain = i + 1;
            continue;
        }
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\n': out += "&#10;"; break;
            default: out += char(c);
        }
    }
    out.append(text, plain, text.size() - plain);
}

// ` name="value"`, the value escaped.
void appendAttribute(std::string& out, const char* name, const std::string& value) {
    out += ' ';
    out += name;
    out += "=\"";
    appendEscaped(out, value);
    out += '"';
}

// ` name="number"`.
void appendNumberAttribute(std::string& out, const char* name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    appendSvgNumber(out, value);
    out += '"';
}

// `name`="#rrggbb", and `name`-opacity when the colour is not opaque.
void appendColour(std::string& out, const char* name, const refhost::Rgba& c) {
    static const char digits[] = "0123456789abcdef";
    out += ' ';
    out += name;
    out += "=\"#";
    for (uint8_t channel : {c.r, c.g, c.b}) {
        out += digits[channel >> 4];
        out += digits[channel & 15];
    }
    out += '"';
    if (c.a == 255) return;
    out += ' ';
    out += name;
    out += "-opacity=\"";
    appendSvgNumber(out, c.a / 255.0);
    out += '"';
}

// A font-family list: the family quoted as a CSS string, then the generic
// family it belongs to, so that a viewer without it (DejaVu is rare outside
// Linux) still draws text of the same kind rather than its serif default.
std::string cssFontFamily(const std::string& family) {
    std::string quoted = "'";
    for (char c : family) {
        if (c == '\\' || c == '\'') quoted += '\\';
        quoted += c;
    }
    quoted += "', ";
    const auto has = [&](const char* word) { return family.find(word) != std::string::npos; };
    if (has("Mono")) return quoted + "monospace";
    if (has("Serif") && !has("Sans")) return quoted + "serif";
    return quoted + "sans-serif";
}

std::string seriesName(const PieFacts& pie) {
    return pie.series.empty() ? "Pie " + std::to_string(pie.index + 1) : pie.series;
}

// What the SVG says of a pie's slices, written once: each slice's name and
// numbers appear in the chart's description, its pie's and its own.
struct PieWords {
    std::vector<std::string> names;   // by slot
    std::vector<std::string> shares;  // "value (share)", by slot
    std::string description;          // the pie's, as its group and the chart's description say it
};

std::string describePie(const PieFacts& pie, const PieWords& words, bool clockwise) {
    std::string text = seriesName(pie) + ": ";
    const std::vector<int32_t> order = readingOrder(pie, clockwise);
    const std::size_t count = order.size();
    text += std::to_string(count) + (count == 1 ? " slice" : " slices");
    for (std::size_t k = 0; k < count; ++k) {
        const auto slot = static_cast<std::size_t>(order[k]);
        text += k == 0 ? ": " : ", ";
        text += words.names[slot];
        text += ' ';
        text += words.shares[slot];
    }
    return text + ".";
}

PieWords pieWords(const PieFacts& pie, bool clockwise, const LegendSpec& numbers) {
    PieWords words;
    words.names.reserve(pie.slices.size());
    words.shares.reserve(pie.slices.size());
    const std::vector<std::string> shares = pieShareTexts(pie, numbers.percentFormat);
    for (std::size_t at = 0; at < pie.slices.size(); ++at) {
        words.names.push_back(sliceName(pie.slices[at]));
        words.shares.push_back(refhost::formatWithStyle(numbers.valueFormat, pie.slices[at].value) + " (" +
                               shares[at] + ")");
    }
    words.description = describePie(pie, words, clockwise);
    return words;
}

// The numbers as the legend writes them, in the labels' formats.
std::vector<PieWords> chartWords(const std::vector<PieFacts>& pies, const ChartDocument& document) {
    std::vector<PieWords> words;
    words.reserve(pies.size());
    for (const PieFacts& pie : pies) words.push_back(pieWords(pie, document.clockwise, document.extras.legend));
    return words;
}

std::string descriptionText(std::string documentDescription, const std::vector<PieWords>& words) {
    std::string text = std::move(documentDescription);
    for (const PieWords& pie : words) {
        if (!text.empty()) text += '\n';
        text += pie.description;
    }
    return text;
}

// A slice's group, its description and its path come to about 130 bytes
// for each of its two records.
constexpr std::size_t kBodyBytesPerRecord = 160;

// Writes the body of the document while it walks the records, and the
// gradients it needs into the definitions.
class SvgBuilder {
public:
    // The rules must outlive the builder.
    SvgBuilder(const ChartDocument& document, const std::vector<PieFacts>& pies,
               const std::vector<PieWords>& words, const TextEngine& text, const PaintRules& rules,
               std::size_t records)
        : pies_(pies), words_(words), text_(text), paint_(rules),
          height_(double(document.picture.height) * kUnitsPerPixel),
          surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)),
          cr_(cairo_create(surface_)), idsGiven_(pies.size()) {
        // Room for what a record usually becomes, made once: a body grown by
        // doubling would touch every page of each smaller copy.
        body_.reserve(records * kBodyBytesPerRecord);
        // The same user space as the cairo pictures, so paths and their
        // extents come out the same.
        useLogicalSpace(cr_, document.picture.height, 1.0 / kUnitsPerPixel);
    }
    ~SvgBuilder() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    SvgBuilder(const SvgBuilder&) = delete;
    SvgBuilder& operator=(const SvgBuilder&) = delete;

    void add(const DisplayRecord& record) {
        const PaintStep step = paint_.take(cr_, record);
        if (!step.drawing) return;
        enter(tagOf(record));
        if (step.shape) writeShape(*step.shape);
    }

    // Closes the shapes' groups, then writes every frame, in stream order,
    // in a layer of text above them all.
    void finish() {
        leavePie();
        leaveDecorative();
        if (paint_.frames().empty()) return;
        body_ += "<g class=\"text\">\n";
        for (const TextFrames::Frame& frame : paint_.frames()) writeFrame(frame);
        body_ += "</g>\n";
        paint_.clearFrames();
    }

    const std::string& body() const { return body_; }
    std::string takeBody() { return std::move(body_); }
    const std::string& definitions() const { return defs_; }

private:
    double flipped(double y) const { return height_ - y; }

    const PieFacts* pieOf(int32_t index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= pies_.size()) return nullptr;
        return &pies_[static_cast<std::size_t>(index)];
    }

    const PieWords& wordsOf(const PieFacts& pie) const {
        return words_[static_cast<std::size_t>(&pie - pies_.data())];
    }

    // Opens the groups a record tagged so belongs to, closing the others.
    void enter(const RecordTag& tag) {
        // pie-render's own shapes that repeat what the slices say: the
        // legend's swatches, a pie's leader lines.
        const char* decorative = tag.slice == kLegendTag && tag.pie == kNoTag ? "legend"
                                 : tag.slice == kLeaderLineTag              ? "leader-lines"
                                                                            : nullptr;
        if (decorative == nullptr || decorative_ != decorative) leaveDecorative();
        const PieFacts* pie = pieOf(tag.pie);
        const int32_t pieIndex = pie ? tag.pie : kNoTag;
        if (pieIndex != openPie_) {
            leavePie();
            if (pie) openPie(*pie);
        }
        const int32_t slot = pie ? pie->slotOfTag(tag.slice) : -1;
        if (slot != openSlot_) {
            leaveSlice();
            if (slot >= 0) openSlice(*pie, slot);
        }
        if (decorative && decorative_.empty()) {
            body_ += "<g class=\"";
            body_ += decorative;
            body_ += "\" aria-hidden=\"true\">\n";
            decorative_ = decorative;
        }
    }

    // ` name="pie0"`, or ` name="pie0-slice3"` for a slot: a group's id.
    static void appendIdAttribute(std::string& out, const char* name, int32_t pie, int32_t slot) {
        out += ' ';
        out += name;
        char text[48];
        char* end = text;
        for (const char* c = "=\"pie"; *c != 0; ++c) *end++ = *c;
        end = std::to_chars(end, text + sizeof text, pie).ptr;
        if (slot >= 0) {
            for (const char* c = "-slice"; *c != 0; ++c) *end++ = *c;
            end = std::to_chars(end, text + sizeof text, slot).ptr;
        }
        *end++ = '"';
        out.append(text, end);
    }

    // Whether the group of the pie's slot (-1: the pie's own) has its id,
    // and marks it so.
    bool giveId(const PieFacts& pie, int32_t slot) {
        std::vector<bool>& given = idsGiven_[static_cast<std::size_t>(&pie - pies_.data())];
        if (given.empty()) given.resize(pie.slices.size() + 1);
        const auto at = static_cast<std::size_t>(slot + 1);
        if (given[at]) return false;
        given[at] = true;
        return true;
    }
    bool hasId(const PieFacts& pie, int32_t slot) const {
        const std::vector<bool>& given = idsGiven_[static_cast<std::size_t>(&pie - pies_.data())];
        return !given.empty() && given[static_cast<std::size_t>(slot + 1)];
    }

    void openPie(const PieFacts& pie) {
        openPie_ = pie.index;
        body_ += "<g class=\"pie\"";
        // A pie's shapes normally come in one run; a second run gets no id.
        if (giveId(pie, -1)) appendIdAttribute(body_, "id", pie.index, -1);
        body_ += " role=\"group\"";
        appendAttribute(body_, "aria-label", wordsOf(pie).description);
        body_ += ">\n";
    }

    void leaveDecorative() {
        if (decorative_.empty()) return;
        body_ += "</g>\n";
        decorative_.clear();
    }

    static const char* frameClass(const RecordTag& tag) {
        switch (tag.slice) {
            case kTitleTag: return "title";
            case kPictureTextTag: return "chart-text";
            case kLegendTag: return "legend";
            case kCentreTextTag: return "centre";
            case kLabelNoteTag: return "note";
            default: return "label";
        }
    }

    void leavePie() {
        leaveSlice();
        if (openPie_ == kNoTag) return;
        // A pie's leader lines are in its group: the next pie's get their own.
        leaveDecorative();
        body_ += "</g>\n";
        openPie_ = kNoTag;
    }

    void openSlice(const PieFacts& pie, int32_t slot) {
        openSlot_ = slot;
        const PieWords& words = wordsOf(pie);
        const auto at = static_cast<std::size_t>(slot);
        description_.clear();
        appendSliceDescription(description_, pie, words.names[at], words.shares[at]);
        body_ += "<g class=\"slice\"";
        // A slice's records normally come in one run; a second run gets no id.
        if (giveId(pie, slot)) appendIdAttribute(body_, "id", pie.index, slot);
        body_ += " role=\"img\" aria-label=\"";
        const std::size_t start = body_.size();
        appendEscaped(body_, description_);
        const std::size_t length = body_.size() - start;
        body_ += "\">\n<title>";
        body_.append(body_, start, length);
        body_ += "</title>\n";
    }

    void leaveSlice() {
        if (openSlot_ < 0) return;
        body_ += "</g>\n";
        openSlot_ = -1;
    }

    // A point as "x y" after its command letter, y up as in the logical space.
    void appendPoint(std::string& out, char command, const cairo_path_data_t& point) const {
        char text[2 * kLongestSvgNumber + 2];
        char* end = text;
        *end++ = command;
        end = writeSvgNumber(end, point.point.x);
        *end++ = ' ';
        end = writeSvgNumber(end, flipped(point.point.y));
        out.append(text, end);
    }

    // The current path as path data.
    void appendPathData(std::string& d) const {
        const std::size_t start = d.size();
        cairo_path_t* path = cairo_copy_path(cr_);
        for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
            const cairo_path_data_t* data = &path->data[i];
            switch (data->header.type) {
                case CAIRO_PATH_MOVE_TO: appendPoint(d, 'M', data[1]); break;
                case CAIRO_PATH_LINE_TO: appendPoint(d, 'L', data[1]); break;
                case CAIRO_PATH_CURVE_TO:
                    for (int k = 1; k <= 3; ++k) appendPoint(d, k == 1 ? 'C' : ' ', data[k]);
                    break;
                case CAIRO_PATH_CLOSE_PATH: d += 'Z'; break;
            }
        }
        cairo_path_destroy(path);
        // cairo restarts at the first point after closing; nothing follows here.
        const std::size_t close = d.rfind('Z');
        if (close != std::string::npos && close >= start && d.find('M', close) == close + 1) d.erase(close + 1);
    }

    std::string gradient(const ShapePaint& paint) {
        const std::string id = "paint" + std::to_string(++gradients_);
        const bool linear = paint.kind == ShapePaint::Kind::linear;
        defs_ += linear ? "<linearGradient id=\"" : "<radialGradient id=\"";
        defs_ += id;
        defs_ += "\" gradientUnits=\"userSpaceOnUse\"";
        if (linear) {
            appendNumberAttribute(defs_, "x1", paint.x1);
            appendNumberAttribute(defs_, "y1", flipped(paint.y1));
            appendNumberAttribute(defs_, "x2", paint.x2);
            appendNumberAttribute(defs_, "y2", flipped(paint.y2));
        } else {
            appendNumberAttribute(defs_, "cx", paint.x1);
            appendNumberAttribute(defs_, "cy", flipped(paint.y1));
            appendNumberAttribute(defs_, "r", paint.radius);
        }
        defs_ += ">\n";
        for (const PaintStop& stop : paint.stops) {
            defs_ += "<stop";
            appendNumberAttribute(defs_, "offset", stop.offset);
            appendColour(defs_, "stop-color", stop.colour);
            defs_ += "/>\n";
        }
        defs_ += linear ? "</linearGradient>\n" : "</radialGradient>\n";
        return id;
    }

    // The shape traced on the context, painted so.
    void writeShape(const ShapePaint& paint) {
        body_ += "<path d=\"";
        appendPathData(body_);
        body_ += '"';
        cairo_new_path(cr_);
        switch (paint.kind) {
            case ShapePaint::Kind::none: body_ += " fill=\"none\""; break;
            case ShapePaint::Kind::solid: appendColour(body_, "fill", paint.colour); break;
            case ShapePaint::Kind::linear:
            case ShapePaint::Kind::radial: {
                const std::string id = gradient(paint);
                body_ += " fill=\"url(#";
                body_ += id;
                body_ += ")\"";
                break;
            }
        }
        if (paint.outlined) {
            appendColour(body_, "stroke", paint.outlineColour);
            appendNumberAttribute(body_, "stroke-width", paint.outlineWidth);
            body_ += " stroke-linejoin=\"round\"";
        }
        body_ += "/>\n";
    }

    static void appendRun(std::string& out, const TextRun& run) {
        const refhost::Font& font = run.font;
        out += "<tspan";
        appendAttribute(out, "font-family", cssFontFamily(font.family));
        out += " font-size=\"";
        out += std::to_string(std::max(1, font.height));
        out += "\" font-weight=\"";
        out += std::to_string(std::clamp(font.weight, 100, 1000));
        out += '"';
        if (font.italic) out += " font-style=\"italic\"";
        appendColour(out, "fill", font.colour);
        out += '>';
        appendEscaped(out, run.text);
        out += "</tspan>";
    }

    // Names, as data-for, the group a frame tagged so belongs to (its
    // slice's, or its pie's for a title), when that group was written.
    void appendOwner(std::string& out, const RecordTag& tag) const {
        const PieFacts* pie = pieOf(tag.pie);
        if (pie == nullptr) return;
        const int32_t slot = std::max(-1, pie->slotOfTag(tag.slice));
        if (!hasId(*pie, slot)) return;
        appendIdAttribute(out, "data-for", pie->index, slot);
    }

    // The frame's lines as text, each where the cairo pictures draw it; the
    // frame's group names the slice or pie it belongs to.
    void writeFrame(const TextFrames::Frame& frame) {
        const TextBeginFields& box = frame.front()->as.frame;
        const RecordTag tag = tagOf(*frame.front());
        const FrameLayout layout = text_.layOut(frame);
        const std::vector<LinePlace> places = placeLines(layout, box);
        body_ += "<g class=\"";
        body_ += frameClass(tag);
        body_ += '"';
        appendOwner(body_, tag);
        body_ += ">\n";
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            const TextLine& line = layout.lines[i];
            if (line.runs.empty()) continue;
            const double x = box.left + places[i].x;
            const double baseline = double(box.top) - (places[i].y + line.baseline);
            body_ += "<text";
            appendNumberAttribute(body_, "x", x);
            appendNumberAttribute(body_, "y", flipped(baseline));
            body_ += " xml:space=\"preserve\">";
            for (const TextRun& run : line.runs) appendRun(body_, run);
            body_ += "</text>\n";
        }
        body_ += "</g>\n";
    }

    const std::vector<PieFacts>& pies_;
    const std::vector<PieWords>& words_;
    const TextEngine& text_;
    RecordPaint paint_;
    double height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    std::string body_, defs_;
    int gradients_ = 0;
    int32_t openPie_ = kNoTag;
    std::string decorative_;  // the class of the decorative group open, if any
    int32_t openSlot_ = -1;
    std::vector<std::vector<bool>> idsGiven_;  // by pie, then slot + 1 (0: the pie's own group)
    std::string description_;                  // a slice's, before it is escaped
};

}  // namespace

std::string chartTitle(const std::vector<PieFacts>& pies) {
    std::string names;
    for (const PieFacts& pie : pies)
        if (!pie.series.empty()) names += (names.empty() ? "" : ", ") + pie.series;
    return names.empty() ? "Pie chart" : "Pie chart: " + names;
}

std::string chartDescription(const std::string& documentDescription,
                             const std::vector<PieFacts>& pies, const ChartDocument& document) {
    return descriptionText(documentDescription, chartWords(pies, document));
}

SvgPieces svgPieces(const ChartDocument& document, const std::vector<PieFacts>& pies,
                    const std::vector<const DisplayRecord*>& records, const TextEngine& text, SvgUnit unit) {
    const std::vector<PieWords> words = chartWords(pies, document);
    const PaintRules rules = paintRules(document, records, [&pies]() -> const auto& { return pies; });
    SvgBuilder builder(document, pies, words, text, rules, records.size());
    for (const DisplayRecord* record : records) builder.add(*record);
    builder.finish();

    const Picture& picture = document.picture;
    const std::string width = std::to_string(picture.width * kUnitsPerPixel);
    const std::string height = std::to_string(picture.height * kUnitsPerPixel);
    // One logical unit per user unit; the picture is as many pixels (or
    // points) wide and high as the PNG (or PDF).
    const std::string suffix = unit == SvgUnit::px ? "px" : "pt";
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      std::to_string(deviceWidth(picture)) + suffix + "\" height=\"" +
                      std::to_string(deviceHeight(picture)) + suffix + "\" viewBox=\"0 0 " + width + " " + height +
                      "\" role=\"img\" aria-labelledby=\"chart-title chart-desc\">\n";
    // The picture's own title, subtitle and footnote say what it shows first.
    const PictureExtras& extras = document.extras;
    const std::string title = extras.title ? plainText(*extras.title) : chartTitle(pies);
    std::string description = document.description;
    for (const auto* line : {&extras.subtitle, &extras.footnote})
        if (*line) description += (description.empty() ? "" : "\n") + plainText(**line);
    const std::string chartDesc = descriptionText(std::move(description), words);
    svg.reserve(svg.size() + title.size() + chartDesc.size() + builder.definitions().size() + 256);
    svg += "<title id=\"chart-title\">";
    appendEscaped(svg, title);
    svg += "</title>\n<desc id=\"chart-desc\">";
    appendEscaped(svg, chartDesc);
    svg += "</desc>\n";
    if (!builder.definitions().empty()) {
        svg += "<defs>\n";
        svg += builder.definitions();
        svg += "</defs>\n";
    }
    svg += "<rect width=\"" + width + "\" height=\"" + height + "\"";
    appendColour(svg, "fill", document.model.background);
    svg += "/>\n";
    return {std::move(svg), builder.takeBody()};
}

std::string writeSvg(const ChartDocument& document, const std::vector<PieFacts>& pies,
                     const std::vector<const DisplayRecord*>& records, const TextEngine& text,
                     SvgUnit unit) {
    SvgPieces pieces = svgPieces(document, pies, records, text, unit);
    // The body is nearly all of a large chart's picture: room made for it
    // once, not doubled by the closing tag.
    std::string& svg = pieces.opening;
    svg.reserve(svg.size() + pieces.body.size() + std::char_traits<char>::length(SvgPieces::kClosing));
    svg += pieces.body;
    svg += SvgPieces::kClosing;
    return std::move(svg);
}

}  // namespace pie_render
