#include "paint/svg_writer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "document/picture_size.h"
#include "document/forbidden_characters.h"
#include "paint/record_painter.h"
#include "session/host_records.h"
#include "session/record_tags.h"
#include "paint/rim_shading.h"
#include "paint/shape_paint.h"
#include "paint/svg_number.h"
#include "text/text_frames.h"

namespace pie_render {

namespace {

// Text as XML character data, without the characters XML cannot hold: the
// reader refuses them in documents, and a plug-in's text must not break the
// file.
std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t plain = 0;  // where the bytes not yet copied begin
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Most bytes are copied as they are, a run at a time.
        if (c >= 0x20 && c != 0x7F && c != 0xEF && c != '&' && c != '<' && c != '>' && c != '"') continue;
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
    return out;
}

std::string number(double value) {
    std::string text;
    appendSvgNumber(text, value);
    return text;
}

std::string hexColour(const refhost::Rgba& c) {
    static const char digits[] = "0123456789abcdef";
    std::string text = "#";
    for (uint8_t channel : {c.r, c.g, c.b}) {
        text += digits[channel >> 4];
        text += digits[channel & 15];
    }
    return text;
}

// `name`="#rrggbb", and `name`-opacity when the colour is not opaque.
std::string colourAttributes(const char* name, const refhost::Rgba& c) {
    std::string out = std::string(" ") + name + "=\"" + hexColour(c) + "\"";
    if (c.a != 255) out += std::string(" ") + name + "-opacity=\"" + number(c.a / 255.0) + "\"";
    return out;
}

std::string attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + escaped(value) + "\"";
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

std::string describePie(const PieFacts& pie, bool clockwise) {
    std::string text = seriesName(pie) + ": ";
    const std::vector<int32_t> order = readingOrder(pie, clockwise);
    const std::size_t count = order.size();
    text += std::to_string(count) + (count == 1 ? " slice" : " slices");
    for (std::size_t k = 0; k < count; ++k) {
        const SliceFacts& slice = pie.slices[static_cast<std::size_t>(order[k])];
        text += (k == 0 ? ": " : ", ") + sliceName(slice) + " " + formatValue(slice.value) + " (" +
                formatPercent(slice.fraction) + ")";
    }
    return text + ".";
}

// Writes the body of the document while it walks the records, and the
// gradients it needs into the definitions.
class SvgBuilder {
public:
    SvgBuilder(const ChartDocument& document, const std::vector<PieFacts>& pies, const TextEngine& text,
               RimWalls rims)
        : pies_(pies), text_(text), clockwise_(document.clockwise), rims_(std::move(rims)),
          height_(double(document.picture.height) * kUnitsPerPixel),
          surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)),
          cr_(cairo_create(surface_)) {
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
        if (frames_.take(record)) return;
        switch (record.kind) {
            case REC_FILL:
                enter(tagOf(record));
                fill_ = refhost::decodeFill(record.as.fill);
                break;
            case REC_PIE:
            case REC_POLYGON:
            case kHostPolylineRecord:
                enter(tagOf(record));
                writeShape(record);
                break;
            default: break;  // REC_END, and pieces outside a frame, draw nothing
        }
    }

    // Closes the shapes' groups, then writes every frame, in stream order,
    // in a layer of text above them all.
    void finish() {
        leavePie();
        leaveLegend();
        if (frames_.all().empty()) return;
        body_ += "<g class=\"text\">\n";
        for (const TextFrames::Frame& frame : frames_.all()) writeFrame(frame);
        body_ += "</g>\n";
        frames_.clear();
    }

    const std::string& body() const { return body_; }
    const std::string& definitions() const { return defs_; }

private:
    double flipped(double y) const { return height_ - y; }

    const PieFacts* pieOf(int32_t index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= pies_.size()) return nullptr;
        return &pies_[static_cast<std::size_t>(index)];
    }

    // Opens the groups a record tagged so belongs to, closing the others.
    void enter(const RecordTag& tag) {
        // pie-render's own shapes that repeat what the slices say: the
        // legend's swatches, a pie's leader lines.
        const char* decorative = tag.slice == kLegendTag && tag.pie == kNoTag ? "legend"
                                 : tag.slice == kLeaderLineTag              ? "leader-lines"
                                                                            : nullptr;
        if (decorative == nullptr || decorative_ != decorative) leaveLegend();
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
            body_ += "<g class=\"" + std::string(decorative) + "\" aria-hidden=\"true\">\n";
            decorative_ = decorative;
        }
    }

    static std::string pieId(int32_t pie) { return "pie" + std::to_string(pie); }
    static std::string sliceId(int32_t pie, int32_t slot) {
        return pieId(pie) + "-slice" + std::to_string(slot);
    }

    void openPie(const PieFacts& pie) {
        openPie_ = pie.index;
        // A pie's shapes normally come in one run; a second run gets no id.
        const bool fresh = ids_.insert(pieId(pie.index)).second;
        body_ += "<g class=\"pie\"" + (fresh ? attribute("id", pieId(pie.index)) : std::string()) +
                 " role=\"group\"" + attribute("aria-label", describePie(pie, clockwise_)) + ">\n";
    }

    void leaveLegend() {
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
        body_ += "</g>\n";
        openPie_ = kNoTag;
    }

    void openSlice(const PieFacts& pie, int32_t slot) {
        openSlot_ = slot;
        const std::string description = describeSlice(pie, pie.slices[static_cast<std::size_t>(slot)]);
        const std::string id = sliceId(pie.index, slot);
        // A slice's records normally come in one run; a second run gets no id.
        const bool fresh = ids_.insert(id).second;
        body_ += "<g class=\"slice\"" + (fresh ? attribute("id", id) : std::string()) +
                 " role=\"img\"" + attribute("aria-label", description) + ">\n<title>" +
                 escaped(description) + "</title>\n";
    }

    void leaveSlice() {
        if (openSlot_ < 0) return;
        body_ += "</g>\n";
        openSlot_ = -1;
    }

    // A point as "x y", y up as in the logical space.
    void appendPoint(std::string& out, const cairo_path_data_t& point) const {
        appendSvgNumber(out, point.point.x);
        out += ' ';
        appendSvgNumber(out, flipped(point.point.y));
    }

    std::string pathData() const {
        cairo_path_t* path = cairo_copy_path(cr_);
        std::string d;
        for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
            const cairo_path_data_t* data = &path->data[i];
            switch (data->header.type) {
                case CAIRO_PATH_MOVE_TO:
                    d += 'M';
                    appendPoint(d, data[1]);
                    break;
                case CAIRO_PATH_LINE_TO:
                    d += 'L';
                    appendPoint(d, data[1]);
                    break;
                case CAIRO_PATH_CURVE_TO:
                    for (int k = 1; k <= 3; ++k) {
                        d += k == 1 ? 'C' : ' ';
                        appendPoint(d, data[k]);
                    }
                    break;
                case CAIRO_PATH_CLOSE_PATH: d += 'Z'; break;
            }
        }
        cairo_path_destroy(path);
        // cairo restarts at the first point after closing; nothing follows here.
        const std::size_t close = d.rfind('Z');
        if (close != std::string::npos && d.find('M', close) == close + 1) d.erase(close + 1);
        return d;
    }

    std::string gradient(const ShapePaint& paint) {
        const std::string id = "paint" + std::to_string(++gradients_);
        if (paint.kind == ShapePaint::Kind::linear) {
            defs_ += "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"" +
                     number(paint.x1) + "\" y1=\"" + number(flipped(paint.y1)) + "\" x2=\"" +
                     number(paint.x2) + "\" y2=\"" + number(flipped(paint.y2)) + "\">\n";
        } else {
            defs_ += "<radialGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" cx=\"" +
                     number(paint.x1) + "\" cy=\"" + number(flipped(paint.y1)) + "\" r=\"" +
                     number(paint.radius) + "\">\n";
        }
        for (const PaintStop& stop : paint.stops)
            defs_ += "<stop offset=\"" + number(stop.offset) + "\"" +
                     colourAttributes("stop-color", stop.colour) + "/>\n";
        defs_ += paint.kind == ShapePaint::Kind::linear ? "</linearGradient>\n" : "</radialGradient>\n";
        return id;
    }

    void writeShape(const DisplayRecord& record) {
        TracedShape shape;
        if (!traceShape(cr_, record, &shape)) return;
        ShapePaint paint = paintFor(fill_, shape, record.kind == kHostPolylineRecord);
        if (const auto wall = rims_.find(&record); wall != rims_.end()) paint = shadedRim(paint, wall->second);
        std::string element = "<path d=\"" + pathData() + "\"";
        cairo_new_path(cr_);
        switch (paint.kind) {
            case ShapePaint::Kind::none: element += " fill=\"none\""; break;
            case ShapePaint::Kind::solid: element += colourAttributes("fill", paint.colour); break;
            case ShapePaint::Kind::linear:
            case ShapePaint::Kind::radial: element += " fill=\"url(#" + gradient(paint) + ")\""; break;
        }
        if (paint.outlined)
            element += colourAttributes("stroke", paint.outlineColour) + " stroke-width=\"" +
                       number(paint.outlineWidth) + "\" stroke-linejoin=\"round\"";
        body_ += element + "/>\n";
    }

    static std::string runElement(const TextRun& run) {
        const refhost::Font& font = run.font;
        std::string element = "<tspan" + attribute("font-family", cssFontFamily(font.family)) + " font-size=\"" +
                              std::to_string(std::max(1, font.height)) + "\" font-weight=\"" +
                              std::to_string(std::clamp(font.weight, 100, 1000)) + "\"";
        if (font.italic) element += " font-style=\"italic\"";
        return element + colourAttributes("fill", font.colour) + ">" + escaped(run.text) + "</tspan>";
    }

    // The id of the group a frame tagged so belongs to (its slice's, or its
    // pie's for a title), when that group was written.
    std::string ownerOf(const RecordTag& tag) const {
        const PieFacts* pie = pieOf(tag.pie);
        if (pie == nullptr) return "";
        const int32_t slot = pie->slotOfTag(tag.slice);
        const std::string id = slot >= 0 ? sliceId(pie->index, slot) : pieId(pie->index);
        return ids_.count(id) ? id : "";
    }

    // The frame's lines as text, each where the cairo pictures draw it; the
    // frame's group names the slice or pie it belongs to.
    void writeFrame(const TextFrames::Frame& frame) {
        const TextBeginFields& box = frame.front()->as.frame;
        const RecordTag tag = tagOf(*frame.front());
        const std::string owner = ownerOf(tag);
        const FrameLayout layout = text_.layOut(frame);
        const std::vector<LinePlace> places = placeLines(layout, box);
        body_ += std::string("<g class=\"") + frameClass(tag) + "\"" +
                 (owner.empty() ? std::string() : attribute("data-for", owner)) + ">\n";
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            const TextLine& line = layout.lines[i];
            if (line.runs.empty()) continue;
            const double x = box.left + places[i].x;
            const double baseline = double(box.top) - (places[i].y + line.baseline);
            body_ += "<text x=\"" + number(x) + "\" y=\"" + number(flipped(baseline)) +
                     "\" xml:space=\"preserve\">";
            for (const TextRun& run : line.runs) body_ += runElement(run);
            body_ += "</text>\n";
        }
        body_ += "</g>\n";
    }

    const std::vector<PieFacts>& pies_;
    const TextEngine& text_;
    bool clockwise_;
    RimWalls rims_;
    double height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    std::optional<refhost::Fill> fill_;
    TextFrames frames_;
    std::string body_, defs_;
    int gradients_ = 0;
    int32_t openPie_ = kNoTag;
    std::string decorative_;  // the class of the decorative group open, if any
    int32_t openSlot_ = -1;
    std::set<std::string> ids_;
};

}  // namespace

std::string chartTitle(const std::vector<PieFacts>& pies) {
    std::string names;
    for (const PieFacts& pie : pies)
        if (!pie.series.empty()) names += (names.empty() ? "" : ", ") + pie.series;
    return names.empty() ? "Pie chart" : "Pie chart: " + names;
}

std::string chartDescription(const std::string& documentDescription,
                             const std::vector<PieFacts>& pies, bool clockwise) {
    std::string text = documentDescription;
    for (const PieFacts& pie : pies) text += (text.empty() ? "" : "\n") + describePie(pie, clockwise);
    return text;
}

std::string writeSvg(const ChartDocument& document, const std::vector<PieFacts>& pies,
                     const std::vector<const DisplayRecord*>& records, const TextEngine& text,
                     SvgUnit unit) {
    SvgBuilder builder(document, pies, text, document.rimShading ? rimWalls(pies, records) : RimWalls{});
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
    svg += "<title id=\"chart-title\">" + escaped(title) + "</title>\n";
    svg += "<desc id=\"chart-desc\">" + escaped(chartDescription(description, pies, document.clockwise)) +
           "</desc>\n";
    if (!builder.definitions().empty()) svg += "<defs>\n" + builder.definitions() + "</defs>\n";
    svg += "<rect width=\"" + width + "\" height=\"" + height + "\"" +
           colourAttributes("fill", document.model.background) + "/>\n";
    svg += builder.body();
    svg += "</svg>\n";
    return svg;
}

}  // namespace pie_render
