#include "picture/label_spread.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/document_parts.h"
#include "session/record_tags.h"

namespace pie_render {

namespace {

constexpr double kGap = 10;        // between stacked labels: a pixel
constexpr double kClearance = 40;  // between a moved label and its pie's shapes
const char* const kEllipsis = "\xE2\x80\xA6";

struct Label {
    const KnownFrame* frame = nullptr;
    const SliceFacts* slice = nullptr;
    double left = 0, right = 0, top = 0, bottom = 0;  // y up
    double desiredTop = 0;
    bool switchedSide = false;  // moved to the other side for want of room
    bool moved = false;         // away from where the plug-in put it: it gets a leader line
    double height() const { return top - bottom; }
};

struct Column {
    double lo = 0, hi = 0;  // the room a side's labels may take, bottom and top
};

// The pie's half width at height y: its top face, and a 3D pie's side below
// it, every radius grown by the largest explosion.
double halfWidthAt(const PieFacts& pie, double grow, double y) {
    const double rx = pie.rx * grow, ry = pie.ry * grow;
    double dy = 0;
    if (y > pie.cy) dy = y - pie.cy;
    else if (y < pie.cy - pie.depth) dy = pie.cy - pie.depth - y;
    if (ry <= 0 || dy >= ry) return -1;
    return rx * std::sqrt(1 - (dy / ry) * (dy / ry));
}

double halfWidthOver(const PieFacts& pie, double grow, double bottom, double top) {
    double widest = -1;
    const double steps = 16;
    for (int i = 0; i <= int(steps); ++i)
        widest = std::max(widest, halfWidthAt(pie, grow, bottom + (top - bottom) * i / steps));
    if (bottom <= pie.cy && top >= pie.cy - pie.depth) widest = std::max(widest, double(pie.rx) * grow);
    return widest;
}

// Stacks the side's labels (top first) so that none shares height with the
// next, each as near its own place as the stack allows: runs of labels that
// would overlap move together, centred on their wishes (least squares), and
// are held inside the column.
void stack(std::vector<Label>& labels, const Column& column) {
    struct Run {
        std::size_t first, last;
        double sum = 0;  // of desired tops plus offsets within the run
        double height = 0;
        double top() const { return sum / double(last - first + 1); }
    };
    std::vector<Run> runs;
    auto clampTop = [&](const Run& run) {
        return std::max(std::min(run.top(), column.hi), std::min(column.hi, column.lo + run.height));
    };
    std::vector<double> tops;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        runs.push_back({i, i, labels[i].desiredTop, labels[i].height()});
        while (runs.size() > 1) {
            const Run& prev = runs[runs.size() - 2];
            const Run& cur = runs.back();
            if (clampTop(prev) - prev.height >= clampTop(cur) + kGap) break;
            Run merged{prev.first, cur.last, 0, prev.height + kGap + cur.height};
            merged.sum = prev.sum + cur.sum + double(cur.last - cur.first + 1) * (prev.height + kGap);
            runs.pop_back();
            runs.back() = merged;
        }
    }
    for (const Run& run : runs) {
        double top = clampTop(run);
        for (std::size_t i = run.first; i <= run.last; ++i) {
            const double height = labels[i].height();
            labels[i].top = top;
            labels[i].bottom = top - height;
            top -= height + kGap;
        }
    }
}

double largestExplosion(const PieFacts& pie) {
    int32_t largest = 0;
    for (const SliceFacts& slice : pie.slices) largest = std::max(largest, slice.explosion);
    return 1 + largest / 100.0;
}

// The top and bottom of what a pie draws: its shapes and its title.
std::pair<double, double> pieSpan(const PieFacts& pie) {
    double top = pie.cy + pie.ry, bottom = pie.cy - pie.ry - pie.depth;
    if (pie.extent) top = std::max(top, double(pie.extent->top)), bottom = std::min(bottom, double(pie.extent->bottom));
    if (pie.title) {
        top = std::max(top, double(pie.title->box.top));
        bottom = std::min(bottom, double(pie.title->box.bottom));
    }
    return {top, bottom};
}

// The room above and below the pie that its labels may use: the plot, less
// the pie's own title, and half the way to each pie of the grid above or
// below it that shares its width.
Column columnOf(const PieFacts& pie, const std::vector<PieFacts>& pies, const PlotRect& bounds) {
    Column column{double(bounds.bottom), double(bounds.bottom) + bounds.height};
    if (pie.title) {
        const TextBeginFields& title = pie.title->box;
        if (title.bottom >= pie.cy) column.hi = std::min(column.hi, double(title.bottom));
        else column.lo = std::max(column.lo, double(title.top));
    }
    const auto [top, bottom] = pieSpan(pie);
    for (const PieFacts& other : pies) {
        if (&other == &pie || !other.drawn || std::abs(other.cx - pie.cx) >= 2.0 * (other.rx + pie.rx)) continue;
        const auto [otherTop, otherBottom] = pieSpan(other);
        if (otherTop <= bottom) column.lo = std::max(column.lo, (otherTop + bottom) / 2);
        if (otherBottom >= top) column.hi = std::min(column.hi, (otherBottom + top) / 2);
    }
    // Where the plug-in put a label is always room: one that collides with
    // nothing stays.
    for (const SliceFacts& slice : pie.slices)
        for (const KnownFrame& frame : slice.frames)
            if (frame.kind == FrameKind::outsideLabel) {
                column.lo = std::min(column.lo, std::max(double(bounds.bottom), double(frame.box.bottom)));
                column.hi = std::max(column.hi, std::min(double(bounds.bottom) + bounds.height, double(frame.box.top)));
            }
    return column;
}

std::vector<const DisplayRecord*> frameRecords(const std::vector<const DisplayRecord*>& records,
                                               const KnownFrame& frame) {
    return {records.begin() + std::ptrdiff_t(frame.begin), records.begin() + std::ptrdiff_t(frame.end) + 1};
}

// The line's runs cut to their first `count` characters (UTF-8).
std::vector<TextRun> firstCharacters(const std::vector<TextRun>& runs, std::size_t count) {
    std::vector<TextRun> kept;
    for (const TextRun& run : runs) {
        std::size_t end = 0;
        while (end < run.text.size() && count > 0) {
            ++end;
            while (end < run.text.size() && (static_cast<unsigned char>(run.text[end]) & 0xC0) == 0x80) ++end;
            --count;
        }
        kept.push_back({run.font, run.text.substr(0, end)});
        if (count == 0) break;
    }
    return kept;
}

std::size_t characterCount(const std::vector<TextRun>& runs) {
    std::size_t count = 0;
    for (const TextRun& run : runs)
        for (unsigned char byte : run.text) count += (byte & 0xC0) != 0x80;
    return count;
}

double lineWidth(const std::vector<TextRun>& runs, const std::string& tail, const TextEngine& text) {
    HostRecords scratch;
    refhost::RichText rich;
    for (const TextRun& run : runs) rich.push_back({run.font, run.text});
    if (!rich.empty()) rich.back().text += tail;
    scratch.frame(frameBox(0, 0, 0, 0), rich);
    return text.layOut(scratch.records()).width;
}

// The frame rebuilt with each line too wide for `room` cut short and ended
// with an ellipsis; its box as wide as what is left.
void shortened(const std::vector<const DisplayRecord*>& frame, const Label& label, bool rightSide,
               double room, const TextEngine& text, FrameEdits& edits) {
    const FrameLayout layout = text.layOut(frame);
    refhost::RichText rich;
    double widest = 0;
    for (std::size_t l = 0; l < layout.lines.size(); ++l) {
        std::vector<TextRun> runs = layout.lines[l].runs;
        std::string tail;
        if (layout.lines[l].extent.width > room) {
            // The most characters that fit with the ellipsis, found by halving.
            tail = kEllipsis;
            std::size_t fits = 0, tooMany = characterCount(runs) + 1;
            while (tooMany - fits > 1) {
                const std::size_t middle = fits + (tooMany - fits) / 2;
                (lineWidth(firstCharacters(runs, middle), tail, text) <= room ? fits : tooMany) = middle;
            }
            runs = firstCharacters(runs, fits);
        }
        widest = std::max(widest, lineWidth(runs, tail, text));
        for (std::size_t r = 0; r < runs.size(); ++r)
            rich.push_back({runs[r].font, runs[r].text + (r + 1 == runs.size() ? tail : "")});
        if (runs.empty() && !tail.empty()) rich.push_back({std::nullopt, tail});
        if (l + 1 < layout.lines.size()) {
            if (rich.empty()) rich.push_back({std::nullopt, ""});
            rich.back().text += "\n";
        }
    }
    const int32_t width = int32_t(std::ceil(widest));
    const int32_t left = rightSide ? int32_t(label.left) : int32_t(label.right) - width;
    HostRecords& made = edits.newRecords();
    made.setTag(tagOf(*frame.front()));
    made.frame(frameBox(left, int32_t(label.bottom), left + width, int32_t(label.top)), rich);
    edits.replace(label.frame->begin, label.frame->end, made.records());
}

constexpr double kPi = 3.14159265358979323846;

// Past these a pie keeps straight leader lines: the crossing check is then
// not worth its cost, and a hostile chart must not stall the layout.
constexpr std::size_t kMostRoutedSlices = 200, kMostRoutedLabels = 200;
constexpr int kMostSamplesPerSegment = 256;

// The pie's drawn slices in the order of their angles, for finding by
// binary search the slice a direction from the pie's centre falls in.
struct SliceIndex {
    struct Entry {
        double lo, span;  // radians, lo in [0, 2 pi)
        const SliceFacts* slice;
    };
    std::vector<Entry> entries;  // by lo

    explicit SliceIndex(const PieFacts& pie) {
        for (const SliceFacts& slice : pie.slices) {
            if (!slice.centre) continue;
            const double lo = std::fmod(std::fmod(std::min(slice.start, slice.end), 2 * kPi) + 2 * kPi, 2 * kPi);
            entries.push_back({lo, std::abs(slice.end - slice.start), &slice});
        }
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.lo < b.lo; });
    }
};

double turnFrom(double angle, double lo) {
    return std::fmod(std::fmod(angle - lo, 2 * kPi) + 2 * kPi, 2 * kPi);
}

// Whether (x, y) lies inside the slice, the 3D side below its top face
// included, by more than a margin (a leader line starts on a rim).
bool insideSlice(const PieFacts& pie, const SliceIndex::Entry& entry, double x, double y) {
    const double margin = 20;
    const int steps = pie.depth > 0 ? 8 : 0;
    for (int k = 0; k <= steps; ++k) {
        const double dx = x - entry.slice->centre->x;
        const double dy = y + (steps ? pie.depth * double(k) / steps : 0) - entry.slice->centre->y;
        const double ex = dx / (pie.rx - margin), ey = dy / (pie.ry - margin);
        if (ex * ex + ey * ey >= 1) continue;
        if (entry.span >= 2 * kPi - 1e-9 || turnFrom(std::atan2(dy / pie.ry, dx / pie.rx), entry.lo) <= entry.span)
            return true;
    }
    return false;
}

// Looks up the slice whose angles hold the sample's direction from the pie's
// centre (at each depth step) and tests it and its two neighbours: an
// exploded slice's points keep their direction within its angles, and the
// neighbours cover the edges and the rounding of drawn centres.
bool insideAnySlice(const PieFacts& pie, const SliceIndex& index, double x, double y) {
    const double margin = 20;
    if (pie.rx <= margin || pie.ry <= margin || index.entries.empty()) return false;
    const std::size_t n = index.entries.size();
    const int steps = pie.depth > 0 ? 8 : 0;
    for (int k = 0; k <= steps; ++k) {
        const double dy = y + (steps ? pie.depth * double(k) / steps : 0) - pie.cy;
        const double angle = turnFrom(std::atan2(dy / pie.ry, (x - pie.cx) / pie.rx), 0);
        const auto after = std::upper_bound(index.entries.begin(), index.entries.end(), angle,
                                            [](double a, const SliceIndex::Entry& e) { return a < e.lo; });
        const std::size_t at = after == index.entries.begin() ? n - 1 : std::size_t(after - index.entries.begin()) - 1;
        for (std::size_t j : {at, (at + 1) % n, (at + n - 1) % n})
            if (insideSlice(pie, index.entries[j], x, y)) return true;
    }
    return false;
}

using Polyline = std::vector<std::pair<double, double>>;

bool crossesPie(const PieFacts& pie, const SliceIndex& index, const Polyline& line) {
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const auto [x0, y0] = line[i];
        const auto [x1, y1] = line[i + 1];
        const double length = std::hypot(x1 - x0, y1 - y0);
        const int samples = int(std::clamp(length / 5, 1.0, double(kMostSamplesPerSegment)));
        for (int k = 0; k <= samples; ++k) {
            const double t = double(k) / samples;
            if (insideAnySlice(pie, index, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t)) return true;
        }
    }
    return false;
}

// The nearest point of the label's box: its inner edge beside the pie, its
// lower or upper edge above or below it.
std::pair<double, double> nearestOf(const Label& label, double x, double y) {
    return {std::clamp(x, label.left, label.right), std::clamp(y, label.bottom, label.top)};
}

// From the rim at the slice's mid angle straight to the label, or, when that
// would cross a slice, up (or down) past every shape of the pie and across.
Polyline leaderRoute(const PieFacts& pie, const SliceIndex* index, const Label& label) {
    const SliceFacts& slice = *label.slice;
    const double cx = slice.centre ? slice.centre->x : pie.cx, cy = slice.centre ? slice.centre->y : pie.cy;
    double x0 = cx + pie.rx * std::cos(slice.mid), y0 = cy + pie.ry * std::sin(slice.mid);
    const bool upper = std::sin(slice.mid) >= 0;
    if (!upper) y0 -= pie.depth;  // the rim's lower edge, in front
    Polyline straight{{x0, y0}, nearestOf(label, x0, y0)};
    if (!index || !crossesPie(pie, *index, straight)) return straight;
    const UnitBox all = pie.extent ? *pie.extent : UnitBox{pie.cx - pie.rx, pie.cy - pie.ry - pie.depth, pie.cx + pie.rx, pie.cy + pie.ry};
    double across = upper ? all.top + kClearance : all.bottom - kClearance;
    // Meet a label wholly beyond the pie at its own height.
    if (upper && label.bottom > across) across = (label.bottom + label.top) / 2;
    if (!upper && label.top < across) across = (label.bottom + label.top) / 2;
    Polyline elbow{{x0, y0}, {x0, across}};
    const auto corner = nearestOf(label, x0, across);
    elbow.emplace_back(corner.first, across);
    if (std::abs(corner.second - across) >= 1) elbow.push_back(corner);
    if (!crossesPie(pie, *index, elbow)) return elbow;
    // Or out sideways to the label's inner edge, then along it to its box.
    const double side = label.left > x0 ? label.left : label.right;
    Polyline sideways{{x0, y0}, {side, y0}, nearestOf(label, side, y0)};
    if (!crossesPie(pie, *index, sideways)) return sideways;
    // Or out past the pie's side, along it and into the label's outer edge;
    // the higher the rim point, the further out, so that such lines nest.
    const bool right = label.left + label.right > 2.0 * pie.cx;
    const double spread = 0.2 * std::abs(y0 - pie.cy);
    const double out = right ? std::max<double>(all.right, label.right) + kClearance + spread
                             : std::min<double>(all.left, label.left) - kClearance - spread;
    const double level = (label.bottom + label.top) / 2;
    Polyline around{{x0, y0}, {out, y0}, {out, level}, {right ? label.right : label.left, level}};
    return crossesPie(pie, *index, around) ? straight : around;
}

void leaderLine(const LabelLayoutSpec& spec, const PieFacts& pie, const SliceIndex* index, const Label& label,
                HostRecords& leaders) {
    Polyline line = leaderRoute(pie, index, label);
    auto at = [](double x, double y) { return PlotPoint{int32_t(std::lround(x)), int32_t(std::lround(y))}; };
    bool first = true;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        auto [x0, y0] = line[i];
        auto [x1, y1] = line[i + 1];
        const double length = std::hypot(x1 - x0, y1 - y0);
        if (length < 1) continue;
        const double half = spec.leaderWidth / 2.0, ux = (x1 - x0) / length, uy = (y1 - y0) / length;
        // Inner joints overlap by half the width so an elbow has no notch.
        if (i > 0) x0 -= ux * half, y0 -= uy * half;
        if (i + 2 < line.size()) x1 += ux * half, y1 += uy * half;
        const double nx = -uy * half, ny = ux * half;
        if (first) {
            leaders.setTag({pie.index, kLeaderLineTag});
            refhost::Fill fill;
            fill.kind = FILL_SOLID;
            fill.colour1 = spec.leaderColour;
            leaders.fill(fill);
            first = false;
        }
        leaders.polygon({at(x0 + nx, y0 + ny), at(x1 + nx, y1 + ny), at(x1 - nx, y1 - ny), at(x0 - nx, y0 - ny)});
    }
}

double stackHeight(const std::vector<Label>& labels) {
    double height = 0;
    for (const Label& label : labels) height += label.height() + kGap;
    return height;
}

// When one side's labels cannot all stand in its column, those nearest the
// vertical axis (the ends of the side, next to the other side's ends in
// slice order) cross over while the other side has room.
void balanceSides(const PieFacts& pie, const Column& column, std::vector<Label> (&sides)[2]) {
    const double room = column.hi - column.lo;
    for (int from = 0; from < 2; ++from) {
        std::vector<Label>& source = sides[from];
        std::vector<Label>& target = sides[1 - from];
        std::stable_sort(source.begin(), source.end(),
                         [](const Label& a, const Label& b) { return a.desiredTop > b.desiredTop; });
        while (source.size() > 1 && stackHeight(source) > room) {
            auto centreDistance = [&](const Label& label) { return std::abs((label.left + label.right) / 2 - pie.cx); };
            const bool takeTop = centreDistance(source.front()) <= centreDistance(source.back());
            Label label = takeTop ? source.front() : source.back();
            if (stackHeight(target) + label.height() + kGap > room) break;
            const double width = label.right - label.left;
            const double mirrored = 2.0 * pie.cx - (label.left + label.right) / 2;
            label.left = mirrored - width / 2;
            label.right = mirrored + width / 2;
            label.switchedSide = true;
            // Beyond the other side's end, continuing its slice order there.
            double end = takeTop ? column.lo : column.hi;
            for (const Label& other : target)
                end = takeTop ? std::max(end, other.desiredTop) : std::min(end, other.desiredTop - other.height());
            label.desiredTop = takeTop ? end + label.height() + kGap : end - kGap;
            target.push_back(label);
            source.erase(takeTop ? source.begin() : source.end() - 1);
        }
    }
}

// Stacks a side's labels in the column and keeps the moved ones clear of the pie.
void placeSide(const PieFacts& pie, std::vector<Label>& labels, bool rightSide, const Column& column) {
    std::stable_sort(labels.begin(), labels.end(),
                     [](const Label& a, const Label& b) { return a.desiredTop > b.desiredTop; });
    stack(labels, column);
    const double grow = largestExplosion(pie);
    for (Label& label : labels) {
        label.moved = label.switchedSide || std::abs(label.top - label.frame->box.top) >= 1;
        if (!label.moved) continue;
        const double width = label.right - label.left;
        const double half = halfWidthOver(pie, grow, label.bottom, label.top);
        if (half >= 0 && rightSide) label.left = std::max(label.left, pie.cx + half + kClearance);
        if (half >= 0 && !rightSide) label.left = std::min(label.left, pie.cx - half - kClearance - width);
        label.right = label.left + width;
    }
}

bool overlap(const Label& a, const Label& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// Labels of the two sides that meet above or below the pie move apart
// sideways, each by half.
void separateSides(std::vector<Label>& left, std::vector<Label>& right) {
    for (Label& l : left)
        for (Label& r : right) {
            if (!overlap(l, r)) continue;
            const double half = (l.right - r.left + kGap) / 2;
            l.left -= half;
            l.right -= half;
            r.left += half;
            r.right += half;
            l.moved = r.moved = true;
        }
}

// Holds each label inside the plot (shortened when it cannot be), and
// records its moved frame and leader line.
void emitSide(const LabelLayoutSpec& spec, const PieFacts& pie, std::vector<Label>& labels, bool rightSide,
              const PlotRect& bounds, const std::vector<const DisplayRecord*>& records,
              const TextEngine& text, FrameEdits& edits, HostRecords& leaders, const SliceIndex* index) {
    const double grow = largestExplosion(pie);
    const double plotLeft = bounds.left, plotRight = double(bounds.left) + bounds.width;
    for (Label& label : labels) {
        const TextBeginFields& box = label.frame->box;
        const double width = label.right - label.left;
        // Inside the plot, moved towards the pie as far as the pie allows.
        const double half = halfWidthOver(pie, grow, label.bottom, label.top);
        const double inner = rightSide ? (half >= 0 ? pie.cx + half + kClearance : plotLeft)
                                       : (half >= 0 ? pie.cx - half - kClearance : plotRight);
        if (rightSide && label.right > plotRight) label.left = std::max(plotRight - width, std::min(label.left, inner));
        if (!rightSide && label.left < plotLeft)
            label.left = std::min(plotLeft + width, std::max(label.right, inner)) - width;
        label.right = label.left + width;
        const bool shifted = label.moved || std::abs(label.left - box.left) >= 1;
        const double room = rightSide ? plotRight - label.left : label.right - plotLeft;
        if (room + 0.5 < width) {
            shortened(frameRecords(records, *label.frame), label, rightSide, room, text, edits);
        } else if (shifted) {
            // A host may size a record by its kind: copy the frame's fields only.
            DisplayRecord begin{};
            std::memcpy(&begin, records[label.frame->begin],
                        offsetof(DisplayRecord, as) + sizeof(TextBeginFields));
            begin.as.frame.left = int32_t(std::lround(label.left));
            begin.as.frame.right = begin.as.frame.left + (box.right - box.left);
            begin.as.frame.top = int32_t(std::lround(label.top));
            begin.as.frame.bottom = begin.as.frame.top - (box.top - box.bottom);
            std::vector<const DisplayRecord*> frame = frameRecords(records, *label.frame);
            frame.front() = &edits.keep(begin);
            edits.replace(label.frame->begin, label.frame->end, frame);
        }
        if (label.moved) leaderLine(spec, pie, index, label, leaders);
    }
}

}  // namespace

void FrameEdits::replace(std::size_t begin, std::size_t end, std::vector<const DisplayRecord*> frame) {
    replaced_[begin] = {end, std::move(frame)};
}

const DisplayRecord& FrameEdits::keep(const DisplayRecord& record) { return copies_.emplace_back(record); }

std::vector<const DisplayRecord*> FrameEdits::applied(const std::vector<const DisplayRecord*>& records) const {
    std::vector<const DisplayRecord*> out;
    out.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto found = replaced_.find(i);
        if (found == replaced_.end()) {
            out.push_back(records[i]);
            continue;
        }
        out.insert(out.end(), found->second.second.begin(), found->second.second.end());
        i = found->second.first;
    }
    return out;
}

void spreadLabels(const LabelLayoutSpec& spec, const std::vector<PieFacts>& pies,
                  const std::vector<const DisplayRecord*>& records, const PlotRect& bounds,
                  const TextEngine& text, FrameEdits& edits, HostRecords& leaders) {
    if (!spec.spread) return;
    for (const PieFacts& pie : pies) {
        if (!pie.drawn) continue;
        std::vector<Label> sides[2];
        for (const SliceFacts& slice : pie.slices)
            for (const KnownFrame& frame : slice.frames) {
                if (frame.kind != FrameKind::outsideLabel) continue;
                Label label{&frame, &slice, double(frame.box.left), double(frame.box.right),
                            double(frame.box.top), double(frame.box.bottom), double(frame.box.top)};
                sides[(frame.box.left + frame.box.right) / 2 >= pie.cx ? 1 : 0].push_back(label);
            }
        const Column column = columnOf(pie, pies, bounds);
        balanceSides(pie, column, sides);
        placeSide(pie, sides[0], false, column);
        placeSide(pie, sides[1], true, column);
        separateSides(sides[0], sides[1]);
        // Routing is for a pie with moved labels and a bounded count of them.
        std::size_t movedLabels = 0;
        for (const auto& side : sides)
            for (const Label& label : side) movedLabels += label.moved ? 1 : 0;
        std::optional<SliceIndex> index;
        if (movedLabels > 0 && movedLabels <= kMostRoutedLabels && pie.slices.size() <= kMostRoutedSlices)
            index.emplace(pie);
        const SliceIndex* routing = index ? &*index : nullptr;
        emitSide(spec, pie, sides[0], false, bounds, records, text, edits, leaders, routing);
        emitSide(spec, pie, sides[1], true, bounds, records, text, edits, leaders, routing);
    }
}

}  // namespace pie_render
