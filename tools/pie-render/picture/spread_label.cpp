#include "picture/spread_label.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/contrast.h"
#include "picture/pie_rooms.h"
#include "picture/text_fit.h"

namespace pie_render::spread {

namespace {

// Beside a title above (below) the pie, a line slanted to a level past
// the title's bottom (top) keeps under (over) the title's near corner:
// from the rim to slantX it rises (falls) no more than that allows.
double titleLevelLimit(const PieLabels& labels, const Label& label) {
    const bool upper = label.uy > 0;
    const double far = upper ? 1e12 : -1e12;
    const double titleLevel = upper ? labels.room.top : labels.room.bottom;
    if (upper ? labels.column.top <= labels.room.top : labels.column.bottom >= labels.room.bottom) return far;
    const TextBeginFields& title = labels.pie.title->box;
    const double edge = label.right ? title.right + kGap : title.left - kGap;
    const double run = label.right ? edge - label.px : label.px - edge;
    const double full = std::abs(label.slantX - label.px);
    if (run <= 0) return far;
    if (full <= run) return titleLevel;
    const double limit = label.py + (titleLevel - label.py) * full / run;
    return upper ? std::max(limit, titleLevel) : std::min(limit, titleLevel);
}

// The pieces one after another, a space between: "Food 4.5%".
TextLine piecesOnOneLine(const std::vector<TextLine>& lines) {
    TextLine line;
    for (const TextLine& piece : lines) {
        if (piece.runs.empty()) continue;
        if (!line.runs.empty()) line.runs.push_back({piece.runs.front().font, " "});
        line.runs.insert(line.runs.end(), piece.runs.begin(), piece.runs.end());
    }
    return line;
}

Relaid laidAgain(PieLabels& labels, const Label& label, double scale, bool oneLine) {
    FrameLayout layout = labels.widths.layoutOf(frameRecords(labels.records, *label.frame));
    if (label.frame == label.joined) layout.lines.clear();  // an inside label alone: its pieces follow
    const double padX = (double(label.frame->box.right) - label.frame->box.left) - layout.width;
    const double padY = (double(label.frame->box.top) - label.frame->box.bottom) - layout.height;
    if (label.joined) {
        // The inside pieces follow the outside ones, one a line.
        FrameLayout inside = labels.widths.layoutOf(frameRecords(labels.records, *label.joined));
        // Off the slice's fill, in the outside label's colour.
        const refhost::Rgba colour = layout.lines.empty() || layout.lines[0].runs.empty()
                                         ? readableGreyOn(0x33, labels.ground.background)
                                         : layout.lines[0].runs[0].font.colour;
        for (TextLine& line : inside.lines) {
            for (TextRun& run : line.runs) run.font.colour = colour;
            layout.lines.push_back(std::move(line));
        }
    }
    const double room = std::max(1.0, roomBeside(labels, label) - std::max(0.0, padX));
    RelaidText text = relaidText(layout.lines, room, kMaxLines, scale, labels.widths);
    if (oneLine && layout.lines.size() > 1) {
        RelaidText single = relaidText({piecesOnOneLine(layout.lines)}, room, 1, scale, labels.widths);
        if (!single.shortened) text = std::move(single);
    }
    const TextSize size = measureRuns(labels.widths.engine(), text.runs);
    return {std::ceil(size.width + std::max(0.0, padX)), std::ceil(size.height + std::max(0.0, padY)),
            std::make_shared<const RelaidText>(std::move(text))};
}

}  // namespace

PieLabels::PieLabels(const LabelLayoutSpec& layoutSpec, const PieFacts& ofPie, const Rect& pieRoom, const Rect& cell,
                     const std::vector<const DisplayRecord*>& stream, TextWidths& textWidths,
                     const LabelGround& labelGround)
    : spec(layoutSpec), pie(ofPie), records(stream), widths(textWidths), room(pieRoom), column(pieRoom),
      ground(labelGround) {
    const auto [reachLeft, reachRight] = pieReach(pie);
    leftColumn = reachLeft - kColumnGap;
    rightColumn = reachRight + kColumnGap;
    if (pie.title && pie.title->box.left > leftColumn && pie.title->box.right < rightColumn) {
        if (pie.title->box.bottom >= pie.cy) column.top = cell.top;
        else column.bottom = cell.bottom;
    }
}

Label labelOf(const PieLabels& labels, const KnownFrame& frame) {
    const SliceFacts& slice = labels.pie.slices[std::size_t(frame.slot)];
    Label label;
    label.frame = &frame;
    label.slice = &slice;
    const double cx = slice.centre ? slice.centre->x : labels.pie.cx, cy = slice.centre ? slice.centre->y : labels.pie.cy;
    const double c = std::cos(slice.mid), s = std::sin(slice.mid);
    label.right = c > 1e-9 || (c >= -1e-9 && frame.box.left + frame.box.right >= 2 * labels.pie.cx);
    label.px = cx + labels.pie.rx * c;
    label.py = cy + labels.pie.ry * s - (s < 0 ? labels.pie.depth : 0);
    const double length = std::hypot(labels.pie.rx * c, labels.pie.ry * s);
    label.ux = length > 0 ? labels.pie.rx * c / length : (label.right ? 1 : -1);
    label.uy = length > 0 ? labels.pie.ry * s / length : 0;
    // Down each side from the top: clockwise on the right, counter-clockwise on the left.
    const double turned = std::fmod(std::fmod(slice.mid, 2 * kPi) + 2 * kPi, 2 * kPi);
    label.angle = label.right ? -std::fmod(turned + kPi / 2, 2 * kPi) : std::fmod(turned + 3 * kPi / 2, 2 * kPi);
    const double toColumn = label.right ? labels.rightColumn - kLeastLevel - label.px : label.px - labels.leftColumn - kLeastLevel;
    const double out = std::abs(label.ux);
    label.reach = std::max(0.0, out > 1e-9 ? toColumn / out : 1e12);
    label.slantX = label.right ? labels.rightColumn - kLeastLevel : labels.leftColumn + kLeastLevel;
    label.levelLimit = titleLevelLimit(labels, label);
    label.width = double(frame.box.right) - frame.box.left;
    label.height = double(frame.box.top) - frame.box.bottom;
    return label;
}

double roomBeside(const PieLabels& labels, const Label& label) {
    return label.right ? labels.room.right - labels.rightColumn : labels.leftColumn - labels.room.left;
}

void relay(PieLabels& labels, Label& label, double scale, bool oneLine) {
    // Many labels read alike ("0.01%" in a pie of thousands), and the
    // tries (fonts, crossings, the note's second pass) ask again: each
    // distinct layout is made once.
    const KnownFrame& frame = *label.frame;
    const PieLabels::RelayKey key{frameContentKey(frameRecords(labels.records, frame)),
                       label.joined == nullptr         ? std::string()
                       : label.joined == label.frame ? std::string(1, '\0')
                                                     : frameContentKey(frameRecords(labels.records, *label.joined)),
                       double(frame.box.right) - frame.box.left,
                       double(frame.box.top) - frame.box.bottom,
                       label.right,
                       scale,
                       oneLine};
    auto found = labels.relaid.find(key);
    if (found == labels.relaid.end()) found = labels.relaid.emplace(key, laidAgain(labels, label, scale, oneLine)).first;
    label.width = found->second.width;
    label.height = found->second.height;
    label.relaid = found->second.text;
}

}  // namespace pie_render::spread
