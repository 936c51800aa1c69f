#include "picture/label_spread.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "document/document_parts.h"
#include "document/contrast.h"
#include "picture/inside_fit.h"
#include "picture/label_column.h"
#include "geometry/box_tree.h"
#include "picture/label_text.h"
#include "picture/pie_rooms.h"
#include "picture/text_fit.h"
#include "session/chart_facts.h"
#include "session/record_tags.h"

namespace pie_render {

namespace {

constexpr double kGap = 10;            // between stacked labels: a pixel
constexpr double kColumnGap = 120;     // from the pie's widest reach to its label columns
constexpr double kLeastLevel = 80;     // the level part of a leader line, at least
constexpr double kRadialStub = 100;    // the radial part a label wishes for
constexpr double kBandSlack = 10;      // a leader's radial part may bend by a pixel to reach its label
constexpr double kClearance = 40;      // a plug-in's label this near a pie's shapes is not left there
constexpr std::size_t kMaxLines = 3;   // a piece wraps into at most this many lines
constexpr double kSmallerFont = 0.8;   // the smallest label font, of the document's
constexpr double kSmallestText = 70;   // ... and never below 7 px
constexpr std::size_t kMostRefitted = 2000;  // labels of a side laid out again in a smaller font, at most
constexpr std::size_t kMostInSizeOrder = 60;  // labels of a pie left out strictly smallest first, at most
constexpr double kLeastInSizeOrder = 0.75;  // ... when that keeps at least this part of the labels passing over keeps
constexpr double kPi = 3.14159265358979323846;

// Whether the box comes within `margin` of what the pie draws: its top face
// and, in 3D, the side below it, every radius grown by the largest
// explosion.
bool nearPie(const PieFacts& pie, const Rect& box, double margin) {
    if (!pie.drawn || !pie.hasRoom()) return false;
    const double grow = largestExplosion(pie);
    const double rx = pie.rx * grow + margin, ry = pie.ry * grow + margin;
    const int steps = pie.depth > 0 ? 8 : 0;
    for (int k = 0; k <= steps; ++k) {
        const double cy = pie.cy - (steps ? pie.depth * double(k) / steps : 0);
        const double x = std::clamp(double(pie.cx), box.left, box.right) - pie.cx;
        const double y = std::clamp(cy, box.bottom, box.top) - cy;
        if ((x / rx) * (x / rx) + (y / ry) * (y / ry) < 1) return true;
    }
    return false;
}

std::vector<const DisplayRecord*> frameRecords(const std::vector<const DisplayRecord*>& records,
                                               const KnownFrame& frame) {
    return {records.begin() + std::ptrdiff_t(frame.begin), records.begin() + std::ptrdiff_t(frame.end) + 1};
}

// The frame drawn with the box (and frame mode) of `box`, its records kept.
void moveFrame(const std::vector<const DisplayRecord*>& records, const KnownFrame& known, const TextBeginFields& box,
               FrameEdits& edits) {
    // A host may size a record by its kind: copy the frame's fields only.
    DisplayRecord begin{};
    std::memcpy(&begin, records[known.begin], offsetof(DisplayRecord, as) + sizeof(TextBeginFields));
    begin.as.frame.left = box.left;
    begin.as.frame.right = box.right;
    begin.as.frame.top = box.top;
    begin.as.frame.bottom = box.bottom;
    begin.as.frame.frameMode = box.frameMode;
    std::vector<const DisplayRecord*> frame = frameRecords(records, known);
    frame.front() = &edits.keepFor(begin, records[known.begin]);
    edits.replace(known.begin, known.end, frame);
}

// An outside label on its way into a column.
struct Label {
    const KnownFrame* frame = nullptr;
    const KnownFrame* joined = nullptr;  // an inside label whose pieces join this one (best fit)
    const SliceFacts* slice = nullptr;
    bool right = true;
    double angle = 0;          // the slice's mid angle, turned into the side's order
    double px = 0, py = 0;     // its slice's rim at the mid angle
    double ux = 0, uy = 0;     // outward from the pie's centre through there
    double reach = 0;          // the longest radial part that leaves the level part its length
    double slantX = 0;         // where a slanted first part bends
    // Beside the pie's title, the farthest level (up or down) its line can
    // reach passing the title's near corner.
    double levelLimit = 0;
    double width = 0, height = 0;
    // Its text laid out again; shared, as labels are copied for every try.
    std::shared_ptr<const RelaidText> relaid;
    double middle = 0;
    // Crossed to the other side's column over (or under) the pie: its band
    // is wholly above (below) the pie, so its level part clears the pie.
    bool crossed = false;
    double bandLow = 0, bandHigh = 0, wish = 0;
};

// The side's labels, top first, with the band each label's middle must keep
// so that its line leaves the rim radially and runs level into it.
std::vector<ColumnEntry> entriesOf(const std::vector<Label>& labels) {
    std::vector<ColumnEntry> entries;
    entries.reserve(labels.size());
    for (const Label& label : labels) {
        ColumnEntry e;
        e.height = label.height;
        if (label.crossed) {
            e.lowest = label.bandLow;
            e.highest = label.bandHigh;
            e.wish = label.wish;
            entries.push_back(e);
            continue;
        }
        // Radially out to its level, or beyond the radial part's reach
        // slanted on away from the pie's middle level: anywhere up (down)
        // the column. A line steeper than its own radius stays above
        // (below) every radius nearer the middle level, so none cross.
        const double far = label.py + label.uy * label.reach;
        e.lowest = std::min(label.py, far) - kBandSlack;
        e.highest = std::max(label.py, far) + kBandSlack;
        if (label.uy > 1e-9) e.highest = label.levelLimit;
        else if (label.uy < -1e-9) e.lowest = label.levelLimit;
        e.wish = label.py + label.uy * std::min(kRadialStub, label.reach);
        entries.push_back(e);
    }
    return entries;
}

class PieLabels {
public:
    // `room` is the pie's room under (over) its title, `cell` the same
    // without the title: the columns take the cell's height where the title
    // stands between them.
    PieLabels(const LabelLayoutSpec& spec, const PieFacts& pie, const Rect& room, const Rect& cell,
              const std::vector<const DisplayRecord*>& records, TextWidths& widths, const LabelGround& ground)
        : spec_(spec), pie_(pie), records_(records), widths_(widths), room_(room), column_(room),
          ground_(ground) {
        const auto [left, right] = pieReach(pie);
        leftColumn_ = left - kColumnGap;
        rightColumn_ = right + kColumnGap;
        if (pie.title && pie.title->box.left > leftColumn_ && pie.title->box.right < rightColumn_) {
            if (pie.title->box.bottom >= pie.cy) column_.top = cell.top;
            else column_.bottom = cell.bottom;
        }
    }

    // Lays the pie's outside labels out in its two columns; what cannot
    // stand in them is left out and named in a note under the pie.
    void layOut(const std::vector<std::pair<const KnownFrame*, const KnownFrame*>>& frames, FrameEdits& edits,
                HostRecords& drawn) {
        std::vector<Label> sides[2];
        for (const auto& [frame, joined] : frames) {
            Label label = labelOf(*frame);
            label.joined = joined;
            sides[label.right ? 1 : 0].push_back(std::move(label));
        }
        for (auto& side : sides) {
            std::sort(side.begin(), side.end(), [](const Label& a, const Label& b) { return a.angle < b.angle; });
            // Wrapped once: the note's room below changes nothing beside the pie.
            for (Label& label : side)
                if (label.joined || label.width > roomBeside(label)) relay(label, 1);
        }
        const std::vector<Label> all[2] = {std::move(sides[0]), std::move(sides[1])};
        standBoth(sides, all);
        // With labels left out, the note under the pie takes its room first.
        std::optional<refhost::RichText> note;
        if (!left_.empty()) {
            note = noteText(sides);
            room_.bottom += noteHeight_ + kGap;
            column_.bottom = std::max(column_.bottom, room_.bottom);
            standBoth(sides, all);
            note.reset();
            if (!left_.empty()) {
                const double height = noteHeight_;
                note = noteText(sides);
                noteHeight_ = std::max(height, noteHeight_);
            }
        }
        for (const auto& side : sides)
            for (const Label& label : side) {
                emit(label, edits, drawn);
                shortened_ += label.relaid && label.relaid->shortened;
            }
        for (const LeftOut& label : left_) {
            edits.replace(label.frame->begin, label.frame->end, {});
            if (label.joined) edits.replace(label.joined->begin, label.joined->end, {});
        }
        if (note) drawNote(*note, drawn);
    }

private:
    Label labelOf(const KnownFrame& frame) const {
        const SliceFacts& slice = pie_.slices[std::size_t(frame.slot)];
        Label label;
        label.frame = &frame;
        label.slice = &slice;
        const double cx = slice.centre ? slice.centre->x : pie_.cx, cy = slice.centre ? slice.centre->y : pie_.cy;
        const double c = std::cos(slice.mid), s = std::sin(slice.mid);
        label.right = c > 1e-9 || (c >= -1e-9 && frame.box.left + frame.box.right >= 2 * pie_.cx);
        label.px = cx + pie_.rx * c;
        label.py = cy + pie_.ry * s - (s < 0 ? pie_.depth : 0);
        const double length = std::hypot(pie_.rx * c, pie_.ry * s);
        label.ux = length > 0 ? pie_.rx * c / length : (label.right ? 1 : -1);
        label.uy = length > 0 ? pie_.ry * s / length : 0;
        // Down each side from the top: clockwise on the right, counter-clockwise on the left.
        const double turned = std::fmod(std::fmod(slice.mid, 2 * kPi) + 2 * kPi, 2 * kPi);
        label.angle = label.right ? -std::fmod(turned + kPi / 2, 2 * kPi) : std::fmod(turned + 3 * kPi / 2, 2 * kPi);
        const double toColumn = label.right ? rightColumn_ - kLeastLevel - label.px : label.px - leftColumn_ - kLeastLevel;
        const double out = std::abs(label.ux);
        label.reach = std::max(0.0, out > 1e-9 ? toColumn / out : 1e12);
        label.slantX = label.right ? rightColumn_ - kLeastLevel : leftColumn_ + kLeastLevel;
        label.levelLimit = titleLevelLimit(label);
        label.width = double(frame.box.right) - frame.box.left;
        label.height = double(frame.box.top) - frame.box.bottom;
        return label;
    }

    // Beside a title above (below) the pie, a line slanted to a level past
    // the title's bottom (top) keeps under (over) the title's near corner:
    // from the rim to slantX it rises (falls) no more than that allows.
    double titleLevelLimit(const Label& label) const {
        const bool upper = label.uy > 0;
        const double far = upper ? 1e12 : -1e12;
        const double titleLevel = upper ? room_.top : room_.bottom;
        if (upper ? column_.top <= room_.top : column_.bottom >= room_.bottom) return far;
        const TextBeginFields& title = pie_.title->box;
        const double edge = label.right ? title.right + kGap : title.left - kGap;
        const double run = label.right ? edge - label.px : label.px - edge;
        const double full = std::abs(label.slantX - label.px);
        if (run <= 0) return far;
        if (full <= run) return titleLevel;
        const double limit = label.py + (titleLevel - label.py) * full / run;
        return upper ? std::max(limit, titleLevel) : std::min(limit, titleLevel);
    }

    double roomBeside(const Label& label) const {
        return label.right ? room_.right - rightColumn_ : leftColumn_ - room_.left;
    }

    // Lays the label's text out again in `scale` of its fonts, wrapped to
    // the room beside the pie, its pieces on one line when `oneLine` and
    // they fit there; its box grows or shrinks with the text, the plug-in's
    // padding kept.
    void relay(Label& label, double scale, bool oneLine = false) {
        // Many labels read alike ("0.01%" in a pie of thousands), and the
        // tries (fonts, crossings, the note's second pass) ask again: each
        // distinct layout is made once.
        const KnownFrame& frame = *label.frame;
        const RelayKey key{frameContentKey(frameRecords(records_, frame)),
                           label.joined == nullptr         ? std::string()
                           : label.joined == label.frame ? std::string(1, '\0')
                                                         : frameContentKey(frameRecords(records_, *label.joined)),
                           double(frame.box.right) - frame.box.left,
                           double(frame.box.top) - frame.box.bottom,
                           label.right,
                           scale,
                           oneLine};
        auto found = relaid_.find(key);
        if (found == relaid_.end()) found = relaid_.emplace(key, laidAgain(label, scale, oneLine)).first;
        label.width = found->second.width;
        label.height = found->second.height;
        label.relaid = found->second.text;
    }

    struct Relaid {
        double width = 0, height = 0;
        std::shared_ptr<const RelaidText> text;
    };

    Relaid laidAgain(const Label& label, double scale, bool oneLine) {
        FrameLayout layout = widths_.layoutOf(frameRecords(records_, *label.frame));
        if (label.frame == label.joined) layout.lines.clear();  // an inside label alone: its pieces follow
        const double padX = (double(label.frame->box.right) - label.frame->box.left) - layout.width;
        const double padY = (double(label.frame->box.top) - label.frame->box.bottom) - layout.height;
        if (label.joined) {
            // The inside pieces follow the outside ones, one a line.
            FrameLayout inside = widths_.layoutOf(frameRecords(records_, *label.joined));
            // Off the slice's fill, in the outside label's colour.
            const refhost::Rgba colour = layout.lines.empty() || layout.lines[0].runs.empty()
                                             ? readableGreyOn(0x33, ground_.background)
                                             : layout.lines[0].runs[0].font.colour;
            for (TextLine& line : inside.lines) {
                for (TextRun& run : line.runs) run.font.colour = colour;
                layout.lines.push_back(std::move(line));
            }
        }
        const double room = std::max(1.0, roomBeside(label) - std::max(0.0, padX));
        RelaidText text = relaidText(layout.lines, room, kMaxLines, scale, widths_);
        if (oneLine && layout.lines.size() > 1) {
            RelaidText single = relaidText({piecesOnOneLine(layout.lines)}, room, 1, scale, widths_);
            if (!single.shortened) text = std::move(single);
        }
        const TextSize size = measureRuns(widths_.engine(), text.runs);
        return {std::ceil(size.width + std::max(0.0, padX)), std::ceil(size.height + std::max(0.0, padY)),
                std::make_shared<const RelaidText>(std::move(text))};
    }

    // The pieces one after another, a space between: "Food 4.5%".
    static TextLine piecesOnOneLine(const std::vector<TextLine>& lines) {
        TextLine line;
        for (const TextLine& piece : lines) {
            if (piece.runs.empty()) continue;
            if (!line.runs.empty()) line.runs.push_back({piece.runs.front().font, " "});
            line.runs.insert(line.runs.end(), piece.runs.begin(), piece.runs.end());
        }
        return line;
    }

    static double heightOf(const std::vector<Label>& side) {
        double height = 0;
        for (const Label& label : side) height += label.height + kGap;
        return height;
    }

    // Stands both sides' labels (wrapped where too wide) in their columns,
    // each step only as far as needed: then (when allowed) in smaller fonts
    // on both sides alike, then the smallest slices' labels left out.
    void standBoth(std::vector<Label> (&sides)[2], const std::vector<Label> (&all)[2]) {
        left_.clear();
        std::vector<Label> base[2] = {all[0], all[1]};
        // A label the room beside the pie cannot hold, even cut short, is left out.
        for (auto& side : base)
            side.erase(std::remove_if(side.begin(), side.end(),
                                      [&](const Label& label) {
                                          const bool out = label.width > roomBeside(label) + 0.5 ||
                                                           (label.relaid && label.relaid->bare);
                                          if (out) leaveOut(label);
                                          return out;
                                      }),
                       side.end());
        for (int s = 0; s < 2; ++s) sides[s] = base[s];
        balance(sides);
        // Short of room: each label's pieces on one line where they fit,
        // then the fonts smaller, down to their floor.
        const bool refit = base[0].size() + base[1].size() <= kMostRefitted;
        const double smaller = std::max(kSmallerFont, kSmallestText / std::min(smallestFont(base[0]), smallestFont(base[1])));
        for (const double scale : {1.0, smaller}) {
            if (fitsBoth(sides) || !refit || (scale == smaller && scale >= 1)) break;
            for (auto& side : base)
                for (Label& label : side) relay(label, scale, true);
            for (int s = 0; s < 2; ++s) sides[s] = base[s];
            balance(sides);
        }
        if (!fitsBoth(sides)) keepInSizeOrder(base, sides);
        for (auto& side : sides) stand(side);
    }

    bool fitsBoth(std::vector<Label> (&sides)[2]) const {
        const double room = column_.top - column_.bottom;
        return heightOf(sides[0]) <= room && heightOf(sides[1]) <= room && fits(sides[0]) && fits(sides[1]);
    }

    // Labels kept strictly largest first (no larger slice left out while a
    // smaller keeps its label), unless passing over a label that cannot
    // stand keeps many more: in a pie of many labels, or where strict order
    // keeps under three quarters of what passing over keeps.
    void keepInSizeOrder(const std::vector<Label> (&base)[2], std::vector<Label> (&sides)[2]) {
        const std::size_t labels = base[0].size() + base[1].size();
        if (labels > kMostInSizeOrder) {
            keepLargest(base, sides, false);
            return;
        }
        const std::size_t before = left_.size();
        const std::size_t strict = keepLargest(base, sides, true);
        left_.resize(before);
        std::vector<Label> passing[2];
        const std::size_t passed = keepLargest(base, passing, false);
        if (double(strict) < kLeastInSizeOrder * double(passed)) {
            for (int s = 0; s < 2; ++s) sides[s] = std::move(passing[s]);
            return;
        }
        left_.resize(before);
        keepLargest(base, sides, true);
    }

    // The labels of the largest slices that the columns can hold, taken
    // largest first, each kept where it still lets its column fit (crossing
    // to the other column when its slice is near the vertical and nearer
    // than any kept on its own side); with `strict`, none after the first
    // that cannot stand. The rest are left out; returns how many it kept.
    std::size_t keepLargest(const std::vector<Label> (&base)[2], std::vector<Label> (&sides)[2], bool strict) {
        std::vector<std::pair<double, std::pair<int, std::size_t>>> ranked;
        for (int s = 0; s < 2; ++s)
            for (std::size_t i = 0; i < base[s].size(); ++i) ranked.push_back({base[s][i].slice->value, {s, i}});
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        const double room = column_.top - column_.bottom;
        const double nearVertical = std::sin(40 * kPi / 180);
        // No more than both columns' heights hold.
        std::size_t most = 0;
        for (double height = 0; most < ranked.size(); ++most) {
            const auto [s, i] = ranked[most].second;
            height += base[s][i].height + kGap;
            if (height > 2 * room) break;
        }
        // Per side, the own-side keys of the labels that crossed away, at
        // the top and at the bottom: a label nearer the vertical crosses too.
        double crossedTop[2] = {-1e300, -1e300}, crossedBottom[2] = {1e300, 1e300};
        for (auto& side : sides) side.clear();
        std::size_t kept = 0;
        for (const auto& entry : ranked) {
            const auto [s, i] = entry.second;
            const Label& label = base[s][i];
            if (kept < most) {
                const bool upper = label.uy > 0;
                const bool beyondCrossed = upper ? label.angle < crossedTop[s] : label.angle > crossedBottom[s];
                if (!beyondCrossed && tryKeep(sides[s], label)) {
                    ++kept;
                    continue;
                }
                const bool ownEnd = sides[s].empty() || (upper ? label.angle < sides[s].front().angle
                                                               : label.angle > sides[s].back().angle);
                if (std::abs(label.ux) <= nearVertical && ownEnd) {
                    Label across = label;
                    cross(across, upper);
                    if (across.width > roomBeside(across)) relay(across, 1);
                    if (across.width <= roomBeside(across) + 0.5 && tryKeep(sides[1 - s], across)) {
                        (upper ? crossedTop[s] : crossedBottom[s]) =
                            upper ? std::max(crossedTop[s], label.angle) : std::min(crossedBottom[s], label.angle);
                        ++kept;
                        continue;
                    }
                }
                // A larger slice left out while a smaller keeps its label
                // misleads; only a dense pie passes a label over for room
                // elsewhere in its columns.
                if (strict) most = kept;
            }
            leaveOut(label);
        }
        return kept;
    }

    // The label stands in the side, in slice order, when the side still fits.
    bool tryKeep(std::vector<Label>& side, const Label& label) const {
        const auto at = std::upper_bound(side.begin(), side.end(), label,
                                         [](const Label& a, const Label& b) { return a.angle < b.angle; });
        const auto placed = side.insert(at, label);
        if (heightOf(side) <= column_.top - column_.bottom && fits(side)) return true;
        side.erase(placed);
        return false;
    }

    // While one side's column is short of room at its top (bottom) end, the
    // label there, of a slice near 12 (6) o'clock, crosses to the other
    // column's top (bottom) end where that column keeps room: its line rises
    // (falls) past the pie and runs level over (under) it. Farther from the
    // vertical stands farther out, so such lines never cross.
    void balance(std::vector<Label> (&sides)[2]) {
        constexpr int kMostCrossed = 32;
        const double nearVertical = std::sin(40 * kPi / 180);
        const double room = column_.top - column_.bottom;
        for (int move = 0; move < kMostCrossed; ++move) {
            bool moved = false;
            for (int s = 0; s < 2 && !moved; ++s) {
                std::vector<Label>& from = sides[s];
                std::vector<Label>& to = sides[1 - s];
                // A label or two across helps a side a little short, not one far over.
                if (from.empty() || heightOf(from) > 2 * room) continue;
                std::vector<ColumnEntry> entries = entriesOf(from);
                const std::vector<std::size_t> short_ = stackColumn(entries, column_.bottom, column_.top, kGap);
                if (short_.empty() && heightOf(from) <= room) continue;
                const bool upper = short_.empty() ? from.front().uy > 0 : from[short_.front()].uy > 0;
                Label candidate = upper ? from.front() : from.back();
                if (candidate.crossed || std::abs(candidate.ux) > nearVertical || (candidate.uy > 0) != upper) continue;
                cross(candidate, upper);
                if (candidate.width > roomBeside(candidate)) relay(candidate, 1);
                std::vector<Label> trial = to;
                trial.push_back(candidate);
                std::sort(trial.begin(), trial.end(), [](const Label& a, const Label& b) { return a.angle < b.angle; });
                if (!fits(trial) || heightOf(trial) > room) continue;
                to = std::move(trial);
                from.erase(upper ? from.begin() : from.end() - 1);
                moved = true;
            }
            if (!moved) return;
        }
    }

    void cross(Label& label, bool upper) const {
        const double turned = std::fmod(std::fmod(label.slice->mid, 2 * kPi) + 2 * kPi, 2 * kPi);
        const bool wasRight = label.right;
        label.right = !wasRight;
        label.crossed = true;
        label.reach = 1e12;
        // Keys that put it beyond the other side's own labels, farther from
        // the vertical farther out.
        if (wasRight) label.angle = upper ? turned - kPi / 2 : kPi + (turned - 3 * kPi / 2);
        else label.angle = upper ? -kPi - (turned - kPi / 2) : 3 * kPi / 2 - turned;
        const auto [top, bottom] = pieSpan(pie_);
        // Its level part over (under) the pie stays clear of the title.
        if (upper) {
            label.bandLow = label.wish = std::max(top, label.py) + kClearance + label.height / 2;
            label.bandHigh = room_.top - label.height / 2;
        } else {
            label.bandHigh = label.wish = std::min(bottom, label.py) - kClearance - label.height / 2;
            label.bandLow = room_.bottom + label.height / 2;
        }
    }

    void stand(std::vector<Label>& side) {
        const double room = column_.top - column_.bottom;
        leaveOutSmallest(side, [&](const std::vector<Label>& kept) { return heightOf(kept) <= room; });
        // What is kept fits; a last pass holds each label in its band.
        for (int round = 0; round < 64; ++round) {
            std::vector<ColumnEntry> entries = entriesOf(side);
            const std::vector<std::size_t> short_ = stackColumn(entries, column_.bottom, column_.top, kGap);
            for (std::size_t i = 0; i < side.size(); ++i) side[i].middle = entries[i].middle;
            if (short_.empty()) return;
            leaveOutAround(side, short_, round == 63);
        }
    }

    bool fits(std::vector<Label>& side) const {
        std::vector<ColumnEntry> entries = entriesOf(side);
        return stackColumn(entries, column_.bottom, column_.top, kGap).empty();
    }

    double smallestFont(const std::vector<Label>& side) const {
        double smallest = 1e9;
        if (side.empty()) return smallest;
        for (const Label& label : side)
            for (std::size_t i = label.frame->begin; i <= label.frame->end; ++i)
                if (records_[i]->kind == REC_FONT)
                    smallest = std::min(smallest, double(refhost::decodeFont(records_[i]->as.font).height));
        return smallest == 1e9 ? double(defaultFrameFont().height) : smallest;
    }

    // Leaves out the labels of the smallest slices until the rest pass `fit`.
    template <typename Fit>
    void leaveOutSmallest(std::vector<Label>& side, Fit fit) {
        if (fit(side)) return;
        std::vector<std::size_t> bySize(side.size());
        for (std::size_t i = 0; i < side.size(); ++i) bySize[i] = i;
        std::stable_sort(bySize.begin(), bySize.end(),
                         [&](std::size_t a, std::size_t b) { return side[a].slice->value < side[b].slice->value; });
        std::vector<bool> out(side.size(), false);
        double height = heightOf(side);
        const double room = column_.top - column_.bottom;
        for (std::size_t k = 0; k < bySize.size() && height > room; ++k) {
            out[bySize[k]] = true;
            height -= side[bySize[k]].height + kGap;
        }
        keepAllBut(side, out);
    }

    // Where the column is short of room, the smallest slices' labels there
    // (half of those short and their neighbours) are left out; at the last
    // round every label short of room is.
    void leaveOutAround(std::vector<Label>& side, const std::vector<std::size_t>& short_, bool last) {
        std::vector<bool> out(side.size(), false);
        for (std::size_t k = 0; k < short_.size();) {
            std::size_t end = k;
            while (end + 1 < short_.size() && short_[end + 1] == short_[end] + 1) ++end;
            if (last) {
                for (std::size_t j = k; j <= end; ++j) out[short_[j]] = true;
            } else {
                const std::size_t from = short_[k] == 0 ? 0 : short_[k] - 1;
                const std::size_t to = std::min(side.size() - 1, short_[end] + 1);
                std::vector<std::size_t> window;
                for (std::size_t j = from; j <= to; ++j) window.push_back(j);
                std::stable_sort(window.begin(), window.end(), [&](std::size_t a, std::size_t b) {
                    return side[a].slice->value < side[b].slice->value;
                });
                const std::size_t drop = (end - k + 2) / 2;
                for (std::size_t j = 0; j < drop && j < window.size(); ++j) out[window[j]] = true;
            }
            k = end + 1;
        }
        keepAllBut(side, out);
    }

    void keepAllBut(std::vector<Label>& side, const std::vector<bool>& out) {
        std::vector<Label> kept;
        kept.reserve(side.size());
        for (std::size_t i = 0; i < side.size(); ++i) {
            if (out[i]) leaveOut(side[i]);
            else kept.push_back(std::move(side[i]));
        }
        side = std::move(kept);
    }

    // Whether every slice left out is at most as large as every slice
    // whose label stands in a column: only then may the note call them
    // smaller (a large label that cannot stand is passed over, and a
    // smaller one may still be kept where there is room).
    bool leftOutAreSmaller(const std::vector<Label> (&sides)[2]) const {
        double largestLeft = 0;
        for (const LeftOut& label : left_) largestLeft = std::max(largestLeft, label.slice->value);
        for (const auto& side : sides)
            for (const Label& label : side)
                if (label.slice->value < largestLeft) return false;
        return true;
    }

    // The note in the labels' font at 80 %, wrapped at spaces to the
    // room's width; its width and height measured.
    refhost::RichText noteText(const std::vector<Label> (&sides)[2]) {
        double share = 0;
        for (const LeftOut& label : left_) share += label.slice->fraction;
        refhost::Font font = noteFont();
        font.height = std::max(int32_t(kSmallestText), int32_t(font.height * kSmallerFont));
        const std::size_t count = left_.size();
        const bool smaller = count != pie_.slices.size() && leftOutAreSmaller(sides);
        const refhost::RichText words{{font, std::to_string(count) + (smaller ? " smaller" : "") +
                                                 (count == 1 ? " slice" : " slices") + " not labelled (" +
                                                 formatPercent(share) + ")"}};
        HostRecords frame;
        frame.frame(frameBox(0, 0, 0, 0), words);
        const FrameLayout layout = widths_.engine().layOut(frame.records());
        const RelaidText fitted = relaidText(layout.lines, room_.right - room_.left, kMaxLines, 1, widths_);
        const TextSize size = measureRuns(widths_.engine(), fitted.runs);
        noteWidth_ = size.width;
        noteHeight_ = size.height;
        return fitted.runs;
    }

    // The font of the pie's outside labels (the first one's), in their
    // colour where that reads on the ground, else the outside labels'
    // default grey: never an inside label's colour, chosen for its fill.
    refhost::Font noteFont() const {
        const KnownFrame* frame = left_.front().frame;
        for (const SliceFacts& slice : pie_.slices)
            for (const KnownFrame& known : slice.frames)
                if (known.kind == FrameKind::outsideLabel && frame->kind != FrameKind::outsideLabel) frame = &known;
        refhost::Font font = defaultFrameFont();
        for (std::size_t i = frame->begin; i <= frame->end; ++i)
            if (records_[i]->kind == REC_FONT) {
                font = refhost::decodeFont(records_[i]->as.font);
                break;
            }
        const refhost::Rgba& ground = ground_.background;
        if (frame->kind != FrameKind::outsideLabel || contrastRatio(font.colour, ground, ground) < kReadableContrast)
            font.colour = readableGreyOn(0x33, ground);
        return font;
    }

    // Directly under the pie and what its labels draw there, inside its
    // room; where the room has no space left under them, over the pie, and
    // failing that at the room's foot (the note is then cramped: a smaller
    // pie would give it room).
    void drawNote(const refhost::RichText& note, HostRecords& drawn) {
        const double width = std::min(noteWidth_, room_.right - room_.left);
        const double left = std::clamp(pie_.cx - width / 2, room_.left, room_.right - width);
        const auto [top, lowest] = pieSpan(pie_);
        const double foot = room_.bottom - kGap - noteHeight_;  // the room's own bottom, before the note took it
        double bottom = std::min(lowest, lowestDrawn_) - kGap - noteHeight_;
        if (bottom < foot - 0.5) {
            noteCramped_ = true;
            bottom = top + kGap + noteHeight_ <= room_.top ? top + kGap : foot;
        }
        drawn.setTag({pie_.index, kLabelNoteTag});
        drawn.frame(frameBox(int32_t(std::lround(left)), int32_t(std::lround(bottom)),
                             int32_t(std::lround(left + width)), int32_t(std::lround(bottom + noteHeight_))),
                    note);
    }

    void emit(const Label& label, FrameEdits& edits, HostRecords& drawn) {
        const double left = label.right ? rightColumn_ : leftColumn_ - label.width;
        const int32_t boxLeft = int32_t(std::lround(left));
        const int32_t boxTop = int32_t(std::lround(label.middle + label.height / 2));
        TextBeginFields box = frameBox(boxLeft, boxTop - int32_t(label.height), boxLeft + int32_t(label.width), boxTop);
        box.frameMode = label.right ? kFrameLinesFlushLeft : kFrameLinesFlushRight;
        // Rounding never takes the box past the room: its far padding gives the unit.
        if (label.right) box.right = std::min(box.right, int32_t(std::floor(room_.right)));
        else box.left = std::max(box.left, int32_t(std::ceil(room_.left)));
        if (label.joined && label.joined != label.frame) edits.replace(label.joined->begin, label.joined->end, {});
        if (label.relaid) {
            HostRecords& made = edits.newRecords();
            made.setTag(tagOf(*records_[label.frame->begin]));
            made.frame(box, label.relaid->runs);
            edits.replace(label.frame->begin, label.frame->end, made.records());
        } else {
            moveFrame(records_, *label.frame, box, edits);
        }
        lowestDrawn_ = std::min(lowestDrawn_, double(box.bottom));
        leaderLine(label, double(box.left), double(box.right), (double(box.top) + box.bottom) / 2, drawn);
    }

    // Radially out of the rim, one bend, then level into the middle of the
    // label's near side.
    void leaderLine(const Label& label, double boxLeft, double boxRight, double middle, HostRecords& drawn) {
        const double endX = label.right ? boxLeft : boxRight;
        // Radially out to the label's level where the radial part reaches
        // it, else slanted straight toward it; a label crossed over (under)
        // the pie rises (falls) straight up (down) from the rim, clear of its
        // own side's column.
        const double t = std::abs(label.uy) > 1e-9 ? (middle - label.py) / label.uy : 0;
        const bool besideTitle = middle > room_.top || middle < room_.bottom;
        const bool radial = !label.crossed && !besideTitle && t <= label.reach + kBandSlack;
        const double along = std::clamp(t, 0.0, label.reach);
        const double bendX = radial ? label.px + label.ux * along : label.crossed ? label.px : label.slantX;
        const double bendY = radial ? label.py + label.uy * along : middle;
        auto at = [](double x, double y) { return PlotPoint{int32_t(std::lround(x)), int32_t(std::lround(y))}; };
        std::vector<PlotPoint> points{at(label.px, label.py)};
        if (std::hypot(bendX - label.px, bendY - label.py) >= 5) points.push_back(at(bendX, bendY));
        points.push_back(at(endX, middle));
        for (const PlotPoint& point : points) lowestDrawn_ = std::min(lowestDrawn_, double(point.y));
        drawn.setTag({pie_.index, kLeaderLineTag});
        refhost::Fill pen;
        pen.kind = FILL_SOLID;
        pen.colour1 = spec_.leaderColour;
        pen.outline = true;
        pen.outlineColour = spec_.leaderColour;
        pen.outlineWidth = spec_.leaderWidth;
        if (!penSet_) drawn.fill(pen), penSet_ = true;
        drawn.polyline(points);
    }

    const LabelLayoutSpec& spec_;
    const PieFacts& pie_;
    const std::vector<const DisplayRecord*>& records_;
    TextWidths& widths_;
    Rect room_;
    Rect column_;  // where the columns stand: the room, or beside the title the cell
    double leftColumn_ = 0, rightColumn_ = 0;
    // Of a label left out, only what its note and its frame's removal need:
    // most of a huge pie's labels end here.
    struct LeftOut {
        const KnownFrame* frame;
        const KnownFrame* joined;
        const SliceFacts* slice;
        bool upper;
    };
    void leaveOut(const Label& label) { left_.push_back({label.frame, label.joined, label.slice, label.uy > 0}); }
    std::vector<LeftOut> left_;  // labels left out
    // A layout depends on the frame's content and size, the inside pieces
    // joined to it (none; itself alone; another frame's content), the
    // side's room beside the pie, the font scale and whether the pieces go
    // on one line.
    using RelayKey = std::tuple<std::string, std::string, double, double, bool, double, bool>;
    std::map<RelayKey, Relaid> relaid_;
    double noteHeight_ = 0, noteWidth_ = 0;
    double lowestDrawn_ = 1e300;  // the lowest label or leader point emitted
    bool noteCramped_ = false;
    bool penSet_ = false;
    LabelGround ground_;

public:
    std::size_t leftOut() const { return left_.size(); }
    std::size_t leftOutAbove() const {
        std::size_t above = 0;
        for (const LeftOut& label : left_) above += label.upper;
        return above;
    }
    std::size_t shortened() const { return shortened_; }
    bool noteCramped() const { return noteCramped_; }

private:
    std::size_t shortened_ = 0;
};

// Whether the plug-in's places serve as they are: no outside label of the
// pie overlaps another label or title, comes near any pie's shapes or
// leaves the plot. Only the labels and pies near each label are tried.
bool placedLabelsServe(std::size_t index, const std::vector<const KnownFrame*>& frames,
                       const std::vector<Rect>& everyLabel, const BoxTree& labelTree, const std::vector<PieFacts>& pies,
                       const PieRooms& rooms, const PlotRect& bounds) {
    constexpr std::size_t kMostCompared = 400;
    if (frames.size() > kMostCompared) return false;
    const Rect plot = rectOf(bounds);
    for (const KnownFrame* frame : frames) {
        const Rect box = rectOf(frame->box);
        if (box.left < plot.left || box.right > plot.right || box.bottom < plot.bottom || box.top > plot.top)
            return false;
        bool near = false;
        rooms.tree().near(grown(box, kClearance), [&](std::size_t other) {
            near = near || nearPie(pies[other], box, other == index ? -kClearance / 2 : kClearance);
        });
        if (near) return false;
        int overlaps = 0;
        labelTree.near(box, [&](std::size_t label) { overlaps += intersects(box, everyLabel[label]); });
        if (overlaps > 1) return false;  // itself, and another
    }
    return true;
}

}  // namespace

LabelShortfall spreadLabels(const LabelLayoutSpec& spec, const std::vector<PieFacts>& pies,
                            const std::vector<const DisplayRecord*>& records, const PlotRect& bounds,
                            const TextEngine& text, FrameEdits& edits, HostRecords& leaders,
                            const LabelGround& ground) {
    LabelShortfall shortfall;
    if (!spec.spread) return shortfall;
    std::vector<Rect> everyLabel;
    // Every label and pie title: a label the plug-in placed over a title moves.
    for (const PieFacts& pie : pies) {
        if (pie.title) everyLabel.push_back(rectOf(pie.title->box));
        for (const SliceFacts& slice : pie.slices)
            for (const KnownFrame& frame : slice.frames) everyLabel.push_back(rectOf(frame.box));
    }
    const BoxTree labelTree(everyLabel);
    const PieRooms rooms(pies, bounds);
    TextWidths widths(text);
    for (const PieFacts& pie : pies) {
        if (!pie.drawn || !pie.hasRoom()) continue;
        // Each slice's outside label, with its inside label when that does
        // not fit its face (best fit): the pieces then stand outside.
        std::vector<std::pair<const KnownFrame*, const KnownFrame*>> labels;
        std::vector<const KnownFrame*> outside;
        bool joined = false;
        for (const SliceFacts& slice : pie.slices) {
            const KnownFrame* out = nullptr;
            const KnownFrame* in = nullptr;
            for (const KnownFrame& frame : slice.frames)
                (frame.kind == FrameKind::outsideLabel ? out : in) = &frame;
            if (in && spec.bestFit && !fitsFace(pie, slice, in->box, ground.hole)) {
                // Off its face where the plug-in put it: onto the face where
                // it fits there, else joined to the outside label.
                if (const auto onFace = placeOnFace(pie, slice, in->box, ground.hole)) {
                    moveFrame(records, *in, *onFace, edits);
                    in = nullptr;
                } else {
                    joined = true;
                }
            } else {
                in = nullptr;
            }
            if (out) outside.push_back(out);
            if (out || in) labels.push_back({out ? out : in, in});
        }
        const std::size_t index = std::size_t(&pie - pies.data());
        if (labels.empty() || (!joined && placedLabelsServe(index, outside, everyLabel, labelTree, pies, rooms, bounds))) continue;
        PieLabels layout(spec, pie, rooms.roomOf(index), rooms.cellOf(index), records, widths, ground);
        layout.layOut(labels, edits, leaders);
        shortfall.leftOut += layout.leftOut();
        shortfall.leftOutAbove += layout.leftOutAbove();
        shortfall.shortened += layout.shortened();
        shortfall.notesCramped += layout.noteCramped();
    }
    return shortfall;
}

}  // namespace pie_render
