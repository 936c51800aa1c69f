#include "picture/label_spread.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/box_tree.h"
#include "picture/column_layout.h"
#include "picture/inside_fit.h"
#include "picture/label_note.h"
#include "picture/leader_lines.h"
#include "picture/pie_rooms.h"
#include "picture/placed_labels.h"
#include "picture/spread_label.h"
#include "picture/text_fit.h"

namespace pie_render {

namespace {

using namespace spread;

// Lays the pie's outside labels out in its two columns; what cannot
// stand in them is left out and named in a note under the pie.
LabelShortfall layOut(PieLabels& labels, const std::vector<std::pair<const KnownFrame*, const KnownFrame*>>& frames,
                      FrameEdits& edits, HostRecords& drawn) {
    std::vector<Label> sides[2];
    for (const auto& [frame, joined] : frames) {
        Label label = labelOf(labels, *frame);
        label.joined = joined;
        sides[label.right ? 1 : 0].push_back(std::move(label));
    }
    for (auto& side : sides) {
        std::sort(side.begin(), side.end(), [](const Label& a, const Label& b) { return a.angle < b.angle; });
        // Wrapped once: the note's room below changes nothing beside the pie.
        for (Label& label : side)
            if (label.joined || label.width > roomBeside(labels, label)) relay(labels, label, 1);
    }
    const std::vector<Label> all[2] = {std::move(sides[0]), std::move(sides[1])};
    standBoth(labels, sides, all);
    // With labels left out, the note under the pie takes its room first.
    std::optional<refhost::RichText> note;
    NoteSize noteSize;
    if (!labels.left.empty()) {
        note = noteText(labels, sides, noteSize);
        labels.room.bottom += noteSize.height + kGap;
        labels.column.bottom = std::max(labels.column.bottom, labels.room.bottom);
        standBoth(labels, sides, all);
        note.reset();
        if (!labels.left.empty()) {
            const double height = noteSize.height;
            note = noteText(labels, sides, noteSize);
            noteSize.height = std::max(height, noteSize.height);
        }
    }
    LabelShortfall shortfall;
    Emitted emitted;
    for (const auto& side : sides)
        for (const Label& label : side) {
            emit(labels, label, edits, drawn, emitted);
            shortfall.shortened += label.relaid && label.relaid->shortened;
        }
    for (const LeftOut& label : labels.left) {
        edits.replace(label.frame->begin, label.frame->end, {});
        if (label.joined) edits.replace(label.joined->begin, label.joined->end, {});
    }
    if (note) shortfall.notesCramped += drawNote(labels, *note, noteSize, emitted.lowest, drawn);
    shortfall.leftOut = labels.left.size();
    for (const LeftOut& label : labels.left) shortfall.leftOutAbove += label.upper;
    return shortfall;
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
        const LabelShortfall laid = layOut(layout, labels, edits, leaders);
        shortfall.leftOut += laid.leftOut;
        shortfall.leftOutAbove += laid.leftOutAbove;
        shortfall.shortened += laid.shortened;
        shortfall.notesCramped += laid.notesCramped;
    }
    return shortfall;
}

}  // namespace pie_render
