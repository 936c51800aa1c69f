#include "check/drawing_checks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>

#include "check/check_report.h"
#include "check/drawn_geometry.h"
#include "check/shape_index.h"
#include "document/chart_document.h"
#include "document/contrast.h"
#include "geometry/box_tree.h"
#include "geometry/plane.h"
#include "session/record_tags.h"
#include "text/text_layout.h"

namespace pie_render {

namespace {

using nlohmann::json;

// Text 18 px and larger reads at 3:1; smaller text needs 4.5:1.
constexpr int32_t kLargeText = 180;
constexpr double kLargeTextContrast = 3.0;
// Of the texts whose ink a text meets, at most this many are read under it.
constexpr std::size_t kMostTextsUnder = 16;

class DrawingChecks : CheckStage {
public:
    DrawingChecks(const refhost::ChartModel& model, const std::vector<PieFacts>& pies,
                  const std::vector<PlacedFrame>& frames, const PlotRect& bounds, const DrawnChart& drawn,
                  FindingList& findings)
        : CheckStage(pies, findings), model_(model), frames_(frames), plot_(plotBox(bounds)), drawn_(&drawn) {}

    // The words for a text as drawn: its owner, its kind and its text.
    std::string textWords(const DrawnText& t) const {
        const char* kind = "text";
        std::string owner;
        if (t.tag.slice == kPictureTextTag) kind = "chart text";
        else if (t.tag.slice == kLegendTag) kind = "legend text";
        const PieFacts* p = t.tag.pie >= 0 && std::size_t(t.tag.pie) < pies_.size() ? &pie(t.tag.pie) : nullptr;
        if (p) {
            const int32_t slot = p->slotOfTag(t.tag.slice);
            owner = (slot >= 0 ? sliceWords(*p, slice(*p, slot)) : pieName(*p)) + ": ";
            kind = slot >= 0 ? (isInside(t) ? "inside label" : "outside label")
                   : t.tag.slice == kTitleTag      ? "title"
                   : t.tag.slice == kCentreTextTag ? "centre text"
                   : t.tag.slice == kLabelNoteTag  ? "note"
                                                   : "text";
        }
        return owner + kind + " " + quoted(t.text);
    }

    json textJson(const DrawnText& t) const {
        json ink = json::array();
        for (const Rect& r : t.ink) ink.push_back({{"left", r.left}, {"top", r.top}, {"right", r.right}, {"bottom", r.bottom}});
        return {{"text", t.text}, {"box", boxJson(t.box)}, {"ink", ink}, {"pie", t.tag.pie}};
    }

    // An inside label is drawn in the plug-in's own records of it.
    bool isInside(const DrawnText& t) const {
        return insideBegins_.count(t.begin) > 0 || (drawn_->edits && insideBegins_.count(drawn_->edits->original(t.begin)) > 0);
    }

    void sortTexts() {
        if (!drawn_->pluginRecords) return;
        for (const PieFacts& p : pies_)
            for (const SliceFacts& s : p.slices)
                for (const KnownFrame& f : s.frames)
                    if (f.kind == FrameKind::insideLabel && f.begin < drawn_->pluginRecords->size())
                        insideBegins_.insert((*drawn_->pluginRecords)[f.begin]);
    }

    void run() {
        picture_ = drawnPicture(*drawn_->records, *drawn_->text);
        sortTexts();
        for (const DrawnText& t : picture_.texts) checkTextInPicture(t);
        endKind(CheckKind::textOutsidePicture);
        for (const DrawnText& t : picture_.texts) checkTextSize(t);
        endKind(CheckKind::textTooSmall);
        std::vector<const Polygon*> polygons;
        std::vector<int32_t> pieOf;
        for (const DrawnShape& shape : picture_.shapes) polygons.push_back(&shape.polygon), pieOf.push_back(shape.tag.pie);
        const ShapeIndex shapes(polygons, pieOf);
        for (const DrawnText& t : picture_.texts) checkTextOnShapes(t, shapes);
        endKind(CheckKind::textOnShapes);
        findFaces();
        for (const DrawnText& t : picture_.texts) checkInsideFace(t);
        endKind(CheckKind::insideLabelTooWide);
        checkLines();
        endKind(CheckKind::lineOverText);
        endKind(CheckKind::lineCrossing);
        checkPiesApart();
        endKind(CheckKind::piesTouch);
        checkLeftOut();
        endKind(CheckKind::labelLeftOut);
        endKind(CheckKind::labelLeftOutSilently);
        checkContrast(shapes);
        endKind(CheckKind::lowContrast);
        checkNotes();
        endKind(CheckKind::noteMiscounts);
        checkRoomLeft();
        endKind(CheckKind::labelLeftOutBesideRoom);
    }

    void checkTextInPicture(const DrawnText& t) {
        for (const Rect& r : t.ink)
            if (r.left < 0 || r.bottom < 0 || r.right > drawn_->width || r.top > drawn_->height) {
                if (listing(CheckKind::textOutsidePicture))
                    add(CheckKind::textOutsidePicture, textWords(t) + " inks beyond the picture (" +
                                                    std::to_string(drawn_->width) + "x" + std::to_string(drawn_->height) + ")",
                        {{"texts", {textJson(t)}}});
                return;
            }
    }

    void checkTextSize(const DrawnText& t) {
        if (t.ink.empty() || t.smallestFont >= kSmallestText || !listing(CheckKind::textTooSmall)) return;
        add(CheckKind::textTooSmall, textWords(t) + " is drawn " + std::to_string(t.smallestFont) +
                                  " units high, under " + std::to_string(kSmallestText) + " (6 px)",
            {{"texts", {textJson(t)}}, {"fontHeight", t.smallestFont}, {"threshold", kSmallestText}});
    }

    // Whose a shape is: its slice, its pie, or "a shape" of no pie.
    std::string shapeWords(const DrawnShape& shape) const {
        const PieFacts* p = shape.tag.pie >= 0 && std::size_t(shape.tag.pie) < pies_.size() ? &pie(shape.tag.pie) : nullptr;
        if (!p) return "a shape";
        return shape.tag.slice >= 0 && std::size_t(shape.tag.slice) < p->slices.size()
                   ? sliceWords(*p, slice(*p, shape.tag.slice))
                   : pieName(*p);
    }

    // No text but an inside label stands on a pie's shapes; an inside label
    // only on its own slice's. Ink is allowed a pixel's edge (anti-aliasing).
    void checkTextOnShapes(const DrawnText& t, const ShapeIndex& shapes) {
        const bool inside = isInside(t);
        for (const Rect& ink : t.ink) {
            const Rect core = grown(ink, -kUnitsPerPixel);
            if (core.empty()) continue;
            // An inside label on its own pie is judged below, on its face.
            for (std::size_t k : shapes.overlapping(core, inside ? t.tag.pie : BoxTree::kNoGroup)) {
                const DrawnShape& shape = picture_.shapes[k];
                if (listing(CheckKind::textOnShapes))
                    add(CheckKind::textOnShapes, textWords(t) + " lies on the shapes of " + shapeWords(shape),
                        {{"texts", {textJson(t)}}, {"shapeOf", {{"pie", shape.tag.pie}, {"slot", shape.tag.slice}}}});
                return;
            }
        }
    }

    // The slot an inside label's slice has among its pie's shapes' tags.
    std::pair<int32_t, int32_t> faceKey(const DrawnText& t) const {
        return {t.tag.pie, pie(t.tag.pie).slotOfTag(t.tag.slice)};
    }

    // Each inside label's slice face (its last shape: a 3D slice's top
    // face), found in one pass over the shapes.
    void findFaces() {
        for (const DrawnText& t : picture_.texts)
            if (isInside(t) && !t.ink.empty()) faces_[faceKey(t)] = nullptr;
        if (faces_.empty()) return;
        for (const DrawnShape& shape : picture_.shapes) {
            const auto at = faces_.find({shape.tag.pie, shape.tag.slice});
            if (at != faces_.end()) at->second = &shape;
        }
    }

    // An inside label's ink lies on its slice's face, a pixel's edge allowed.
    void checkInsideFace(const DrawnText& t) {
        if (!isInside(t) || t.ink.empty()) return;
        const DrawnShape* face = faces_.at(faceKey(t));
        bool fits = face != nullptr;
        for (const Rect& ink : t.ink) fits = fits && inside(grown(ink, -kUnitsPerPixel), face->polygon);
        if (fits || !listing(CheckKind::insideLabelTooWide)) return;
        add(CheckKind::insideLabelTooWide, textWords(t) + " reaches past its slice's face",
            {{"texts", {textJson(t)}}});
    }

    void checkLines() {
        std::vector<Rect> inkBounds;
        std::vector<std::size_t> inkText;
        for (const DrawnText& t : picture_.texts)
            for (const Rect& r : t.ink) inkBounds.push_back(r), inkText.push_back(t.frame);
        const BoxTree inks(inkBounds);
        std::vector<Rect> segmentBounds;
        std::vector<std::pair<std::size_t, std::size_t>> segmentOf;
        for (std::size_t l = 0; l < picture_.lines.size(); ++l)
            for (std::size_t k = 0; k < picture_.lines[l].segments.size(); ++k) {
                segmentBounds.push_back(grown(boundsOf(picture_.lines[l].segments[k]), 1));
                segmentOf.push_back({l, k});
            }
        const BoxTree segments(segmentBounds);
        for (std::size_t i = 0; i < segmentOf.size(); ++i) {
            const auto [l, k] = segmentOf[i];
            const Segment& s = picture_.lines[l].segments[k];
            std::size_t lastText = std::size_t(-1);
            for (std::size_t j : inks.near(segmentBounds[i])) {
                if (inkText[j] == lastText || !crosses(s, inkBounds[j])) continue;
                lastText = inkText[j];
                if (listing(CheckKind::lineOverText))
                    add(CheckKind::lineOverText, lineWords(l) + " crosses " + textWords(picture_.texts[inkText[j]]),
                        {{"line", lineJson(l)}, {"texts", {textJson(picture_.texts[inkText[j]])}}});
            }
            for (std::size_t j : segments.near(segmentBounds[i])) {
                const auto [m, n] = segmentOf[j];
                if (m <= l || !crosses(s, picture_.lines[m].segments[n])) continue;
                if (listing(CheckKind::lineCrossing))
                    add(CheckKind::lineCrossing, lineWords(l) + " crosses " + lineWords(m),
                        {{"lines", {lineJson(l), lineJson(m)}}});
            }
        }
    }

    std::string lineWords(std::size_t l) const {
        const DrawnLine& line = picture_.lines[l];
        const Point& a = line.segments.empty() ? Point{} : line.segments.front().a;
        const std::string from = "(" + formatValue(a.x) + "," + formatValue(a.y) + ")";
        if (line.tag.pie >= 0 && std::size_t(line.tag.pie) < pies_.size())
            return pieName(pie(line.tag.pie)) + ": leader line from " + from;
        return "line from " + from;
    }

    json lineJson(std::size_t l) const {
        json points = json::array();
        const DrawnLine& line = picture_.lines[l];
        for (std::size_t k = 0; k < line.segments.size(); ++k) {
            if (k == 0) points.push_back({line.segments[k].a.x, line.segments[k].a.y});
            points.push_back({line.segments[k].b.x, line.segments[k].b.y});
        }
        return {{"pie", line.tag.pie}, {"points", points}};
    }

    // Pies of a grid keep apart: no shape of one touches one of another.
    // Only pies whose extents come within half a pixel are paired.
    void checkPiesApart() {
        struct Drawn {
            int32_t pie;
            std::vector<const DrawnShape*> shapes;
            Rect extent;
        };
        std::map<int32_t, Drawn> byPie;
        for (const DrawnShape& shape : picture_.shapes) {
            if (shape.tag.pie < 0) continue;
            auto [at, fresh] = byPie.insert({shape.tag.pie, {shape.tag.pie, {}, shape.polygon.bounds}});
            at->second.shapes.push_back(&shape);
            if (!fresh) at->second.extent = joined(at->second.extent, shape.polygon.bounds);
        }
        std::vector<Drawn> pies;
        std::vector<Rect> reach;
        for (auto& [index, drawn] : byPie) {
            reach.push_back(grown(drawn.extent, kUnitsPerPixel / 2.0));
            pies.push_back(std::move(drawn));
        }
        const BoxTree tree(reach);
        for (std::size_t a = 0; a < pies.size(); ++a)
            for (std::size_t b : tree.near(reach[a])) {
                if (b <= a || !intersects(reach[a], reach[b])) continue;
                if (!touch(pies[a].shapes, pies[a].extent, pies[b].shapes, pies[b].extent) || !listing(CheckKind::piesTouch))
                    continue;
                add(CheckKind::piesTouch, pieName(pie(pies[a].pie)) + " and " + pieName(pie(pies[b].pie)) +
                                              " have shapes less than a pixel apart",
                    {{"pies", {pieJson(pie(pies[a].pie)), pieJson(pie(pies[b].pie))}}});
            }
    }

    // Shapes of two pies overlap, or come within half a pixel at a corner.
    // Only shapes that reach the other pie's extent are paired: neighbours
    // of a grid whose boxes meet at a side share a strip, not every shape.
    static bool touch(const std::vector<const DrawnShape*>& allOfA, const Rect& extentOfA,
                      const std::vector<const DrawnShape*>& allOfB, const Rect& extentOfB) {
        const double near = kUnitsPerPixel / 2.0;
        const auto reaching = [&](const std::vector<const DrawnShape*>& shapes, const Rect& other) {
            std::vector<const DrawnShape*> kept;
            for (const DrawnShape* shape : shapes)
                if (intersects(grown(shape->polygon.bounds, near), other)) kept.push_back(shape);
            return kept;
        };
        const std::vector<const DrawnShape*> a = reaching(allOfA, extentOfB), b = reaching(allOfB, grown(extentOfA, near));
        for (const DrawnShape* s : a)
            for (const DrawnShape* t : b) {
                if (!intersects(grown(s->polygon.bounds, near), t->polygon.bounds)) continue;
                if (overlaps(s->polygon, t->polygon)) return true;
                for (const Point& p : t->polygon.points)
                    if (overlaps(s->polygon, grown(Rect{p.x, p.y, p.x, p.y}, near))) return true;
                for (const Point& p : s->polygon.points)
                    if (overlaps(t->polygon, grown(Rect{p.x, p.y, p.x, p.y}, near))) return true;
            }
        return false;
    }

    // Labels the plug-in made that the picture does not draw.
    void checkLeftOut() {
        std::set<std::tuple<int32_t, int32_t, int>> drawnFrames;
        for (const PlacedFrame& f : frames_) drawnFrames.insert({f.pie, f.slot, int(f.kind)});
        std::set<int32_t> noted;
        for (const DrawnText& t : picture_.texts)
            if (t.tag.slice == kLabelNoteTag) noted.insert(t.tag.pie), notes_.push_back(&t);
        for (const PieFacts& p : pies_) {
            std::size_t& missing = missing_[p.index];
            for (const SliceFacts& s : p.slices) {
                std::string kinds;
                for (const KnownFrame& frame : s.frames) {
                    if (frame.kind == FrameKind::title || drawnFrames.count({p.index, s.slot, int(frame.kind)})) continue;
                    // An inside label moved outside by best fit is drawn in its slice's outside label.
                    if (frame.kind == FrameKind::insideLabel && drawnFrames.count({p.index, s.slot, int(FrameKind::outsideLabel)}))
                        continue;
                    kinds += (kinds.empty() ? "" : " and ") + std::string(frameKindName(frame.kind));
                }
                if (kinds.empty()) continue;
                ++missing;
                if (!drawnFrames.count({p.index, s.slot, int(FrameKind::outsideLabel)}) && s.hasOutsideLabel)
                    withoutOutside_.push_back({&p, &s});
                if (listing(CheckKind::labelLeftOut))
                    add(CheckKind::labelLeftOut, sliceWords(p, s) + ": " + kinds + " not drawn (" +
                                              formatPercent(s.fraction) + ")",
                        {{"pie", pieJson(p)}, {"slice", sliceJson(s)}, {"frames", kinds}});
            }
            if (missing > 0 && !noted.count(p.index) && listing(CheckKind::labelLeftOutSilently))
                add(CheckKind::labelLeftOutSilently, pieName(p) + ": " + std::to_string(missing) +
                                                   " slices' labels not drawn and no note says so",
                    {{"pie", pieJson(p)}, {"count", missing}});
        }
    }

    // Text reads on what is painted under it: the background, the shapes
    // its ink lies on (an inside label: its slice's face) and other text
    // whose ink it meets; every colour of the text against every colour
    // under it (a gradient's ends, every stop).
    void checkContrast(const ShapeIndex& shapes) {
        std::vector<Rect> inks;
        std::vector<std::size_t> inkText;
        for (const DrawnText& t : picture_.texts)
            for (const Rect& r : t.ink) inks.push_back(r), inkText.push_back(t.frame);
        const BoxTree inkTree(inks);
        const refhost::Rgba& ground = model_.background;
        std::unordered_map<const DisplayRecord*, std::vector<refhost::Rgba>> meanFills;  // by REC_FILL
        for (const DrawnText& t : picture_.texts) {
            if (t.ink.empty() || t.colours.empty()) continue;
            // Judged until found wanting: piled-up labels need not be paired all.
            const double needed = t.smallestFont < kLargeText ? kReadableContrast : kLargeTextContrast;
            double worst = 21;
            std::string under;
            const auto judge = [&](const std::vector<refhost::Rgba>& colours, const auto& what) {
                for (const refhost::Rgba& c : colours)
                    for (const refhost::Rgba& own : t.colours) {
                        const double ratio = contrastRatio(own, c, ground);
                        if (ratio < worst) worst = ratio, under = what();
                    }
            };
            // A gradient by its middle, the mean of its colours: a label
            // stands in the middle of its slice, not at either end.
            const auto shapeColours = [&](const DrawnShape& shape) {
                auto [at, fresh] = meanFills.insert({shape.fill, {}});
                if (!fresh) return at->second;
                if (!shape.fill) return at->second = {{128, 128, 128, 255}};
                const std::vector<refhost::Rgba> colours = fillColours(refhost::decodeFill(shape.fill->as.fill), ground);
                double sum[4] = {0, 0, 0, 0};
                for (const refhost::Rgba& c : colours) sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
                const auto mean = [&](double v) { return uint8_t(std::lround(v / double(colours.size()))); };
                return at->second = {{mean(sum[0]), mean(sum[1]), mean(sum[2]), mean(sum[3])}};
            };
            const DrawnShape* face = isInside(t) ? faces_.at(faceKey(t)) : nullptr;
            if (face) {
                judge(shapeColours(*face), [&] { return "its slice's face"; });
            } else {
                judge({ground}, [&] { return std::string("the background"); });
                for (const Rect& ink : t.ink) {
                    const Rect core = grown(ink, -kUnitsPerPixel);
                    if (core.empty()) continue;
                    for (std::size_t k : shapes.overlapping(core, isInside(t) ? t.tag.pie : BoxTree::kNoGroup))
                        judge(shapeColours(picture_.shapes[k]), [&] { return "the shapes of " + shapeWords(picture_.shapes[k]); });
                }
            }
            // Text on text is an overlap fault already; of a pile, a few are read.
            std::size_t compared = 0;
            for (const Rect& ink : t.ink) {
                if (worst < needed) break;
                inkTree.nearUntil(ink, [&](std::size_t j) {
                    const DrawnText& other = picture_.texts[inkText[j]];
                    if (other.frame != t.frame && intersects(ink, inks[j])) {
                        ++compared;
                        judge(other.colours, [&] { return textWords(other); });
                    }
                    return worst < needed || compared >= kMostTextsUnder;
                });
            }
            if (worst >= needed || !listing(CheckKind::lowContrast)) continue;
            add(CheckKind::lowContrast,
                textWords(t) + " reads " + twoDecimals(worst) + ":1 on " + under + ", under " + formatValue(needed) + ":1",
                {{"texts", {textJson(t)}}, {"contrast", worst}, {"threshold", needed}, {"under", under}});
        }
    }

    // A note under a pie counts the slices its labels leave out, as the
    // information lines do.
    void checkNotes() {
        for (const DrawnText* note : notes_) {
            if (note->tag.pie < 0 || std::size_t(note->tag.pie) >= pies_.size()) continue;
            std::size_t said = 0, digits = 0;
            for (; digits < note->text.size() && std::isdigit(static_cast<unsigned char>(note->text[digits])); ++digits)
                said = said * 10 + std::size_t(note->text[digits] - '0');
            const std::size_t missing = missing_[note->tag.pie];
            if (digits == 0 || said == missing || !listing(CheckKind::noteMiscounts)) continue;
            const PieFacts& p = pie(note->tag.pie);
            add(CheckKind::noteMiscounts,
                pieName(p) + ": its note says " + std::to_string(said) + ", but " + std::to_string(missing) +
                    " slices' labels are not drawn",
                {{"pie", pieJson(p)}, {"texts", {textJson(*note)}}, {"noteCount", said}, {"count", missing}});
        }
    }

    // A slice's outside label is left out while the column of its side
    // has free room for it where it would stand: between the drawn labels
    // of the slices either side of it in the column's order (or the plot's
    // edge), a stretch nothing drawn takes, tall enough at the column's font.
    void checkRoomLeft() {
        if (withoutOutside_.empty() || !drawn_->pluginRecords) return;
        std::vector<Rect> taken;
        for (const DrawnText& t : picture_.texts) taken.push_back(rectOf(t.box));
        for (const DrawnShape& shape : picture_.shapes) taken.push_back(shape.polygon.bounds);
        const BoxTree takenTree(taken);
        std::map<int32_t, std::vector<const DrawnText*>> outsideOf;  // by pie
        for (const DrawnText& t : picture_.texts)
            if (t.tag.pie >= 0 && std::size_t(t.tag.pie) < pies_.size() && !isInside(t) && !t.ink.empty() &&
                pie(t.tag.pie).slotOfTag(t.tag.slice) >= 0)
                outsideOf[t.tag.pie].push_back(&t);
        std::map<std::pair<int32_t, bool>, Column> columns;
        for (const auto& [p, s] : withoutOutside_) {
            const bool right = std::cos(s->mid) >= 0;
            auto at = columns.find({p->index, right});
            if (at == columns.end()) at = columns.insert({{p->index, right}, columnOf(*p, right, outsideOf[p->index])}).first;
            const Column& column = at->second;
            if (column.labels.empty()) continue;
            // The labels drawn above and below it, by their slices' heights
            // at the rim: the column holds them top to bottom.
            const double level = std::sin(s->mid);
            const auto above = std::upper_bound(column.labels.begin(), column.labels.end(), level,
                                                [](double l, const auto& label) { return l < label.first; });
            const double top = above == column.labels.end() ? double(plot_.top) : above->second.bottom;
            const double bottom = above == column.labels.begin() ? double(plot_.bottom) : std::prev(above)->second.top;
            // No stretch twice the column's shortest label's height can hold one.
            if (top - bottom < 2 * column.shortest) continue;
            const double gap = freeStretch({column.left, bottom, column.right, top}, takenTree, taken);
            if (gap < 2 * column.shortest) continue;
            const std::optional<double> needed = labelHeight(*s, column.font);
            // Room for it and as much again: a stretch the layout could not
            // use by a pixel is no fault, a column's empty half is.
            if (!needed || 2 * *needed > gap || !listing(CheckKind::labelLeftOutBesideRoom)) continue;
            add(CheckKind::labelLeftOutBesideRoom,
                sliceWords(*p, *s) + ": outside label left out while the " + (right ? "right" : "left") +
                    " column has " + formatValue(std::floor(gap / kUnitsPerPixel)) + " px free where it would stand, " +
                    formatValue(std::ceil(*needed / kUnitsPerPixel)) + " px needed",
                {{"pie", pieJson(*p)}, {"slice", sliceJson(*s)}, {"side", right ? "right" : "left"},
                 {"free", gap}, {"needed", *needed}});
        }
    }

    struct Column {
        double left = 0, right = 0;
        int32_t font = 0;     // the smallest font of its labels
        double shortest = 0;  // its shortest label's height
        std::vector<std::pair<double, Rect>> labels;  // each drawn label's slice's height at the rim, and its box, lowest first
    };

    // The drawn outside labels of the pie's side.
    Column columnOf(const PieFacts& p, bool right, const std::vector<const DrawnText*>& outside) const {
        Column column;
        for (const DrawnText* t : outside) {
            const Rect box = rectOf(t->box);
            if (((box.left + box.right) / 2 >= p.cx) != right) continue;
            column.left = column.labels.empty() ? box.left : std::min(column.left, box.left);
            column.right = column.labels.empty() ? box.right : std::max(column.right, box.right);
            column.font = column.font == 0 ? t->smallestFont : std::min(column.font, t->smallestFont);
            column.shortest = column.labels.empty() ? box.top - box.bottom : std::min(column.shortest, box.top - box.bottom);
            column.labels.push_back({std::sin(slice(p, p.slotOfTag(t->tag.slice)).mid), box});
        }
        std::sort(column.labels.begin(), column.labels.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        return column;
    }

    // The tallest stretch of `within` that nothing drawn takes.
    static double freeStretch(const Rect& within, const BoxTree& takenTree, const std::vector<Rect>& taken) {
        if (within.empty()) return 0;
        std::vector<std::pair<double, double>> spans;
        takenTree.near(within, [&](std::size_t k) {
            if (intersects(taken[k], within)) spans.push_back({taken[k].bottom, taken[k].top});
        });
        std::sort(spans.begin(), spans.end());
        double free = within.bottom, gap = 0;
        for (const auto& [bottom, top] : spans) {
            gap = std::max(gap, bottom - free);
            free = std::max(free, top);
        }
        return std::max(gap, within.top - free);
    }

    // The height the slice's outside label takes at the column's font.
    std::optional<double> labelHeight(const SliceFacts& s, int32_t font) const {
        for (const KnownFrame& frame : s.frames) {
            if (frame.kind != FrameKind::outsideLabel || frame.end >= drawn_->pluginRecords->size()) continue;
            const std::vector<const DisplayRecord*> records(drawn_->pluginRecords->begin() + std::ptrdiff_t(frame.begin),
                                                            drawn_->pluginRecords->begin() + std::ptrdiff_t(frame.end) + 1);
            const FrameLayout layout = drawn_->text->layOut(records);
            int32_t largest = 0;
            for (const TextLine& line : layout.lines)
                for (const TextRun& run : line.runs) largest = std::max(largest, run.font.height);
            const double scale = largest > 0 && font > 0 ? std::min(1.0, double(font) / largest) : 1.0;
            return layout.height * scale;
        }
        return std::nullopt;
    }

    const refhost::ChartModel& model_;
    const std::vector<PlacedFrame>& frames_;
    TextBeginFields plot_;
    const DrawnChart* drawn_;
    DrawnPicture picture_;
    std::set<const DisplayRecord*> insideBegins_;
    std::map<std::pair<int32_t, int32_t>, const DrawnShape*> faces_;  // by pie and slot
    // Found by checkLeftOut for the checks after it.
    std::map<int32_t, std::size_t> missing_;  // by pie: slices with a label not drawn
    std::vector<const DrawnText*> notes_;
    std::vector<std::pair<const PieFacts*, const SliceFacts*>> withoutOutside_;  // slices whose outside label is not drawn
};

}  // namespace

void checkDrawing(const refhost::ChartModel& model, const std::vector<PieFacts>& pies,
                  const std::vector<PlacedFrame>& frames, const PlotRect& bounds, const DrawnChart& drawn,
                  FindingList& findings) {
    DrawingChecks(model, pies, frames, bounds, drawn, findings).run();
}

}  // namespace pie_render
