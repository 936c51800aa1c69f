#include "picture/label_note.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "document/contrast.h"
#include "document/document_parts.h"
#include "picture/pie_rooms.h"
#include "picture/text_fit.h"
#include "session/chart_facts.h"
#include "session/record_tags.h"

namespace pie_render::spread {

namespace {

// Whether every slice left out is at most as large as every slice
// whose label stands in a column: only then may the note call them
// smaller (a large label that cannot stand is passed over, and a
// smaller one may still be kept where there is room).
bool leftOutAreSmaller(const PieLabels& labels, const std::vector<Label> (&sides)[2]) {
    double largestLeft = 0;
    for (const LeftOut& label : labels.left) largestLeft = std::max(largestLeft, label.slice->value);
    for (const auto& side : sides)
        for (const Label& label : side)
            if (label.slice->value < largestLeft) return false;
    return true;
}

// The font of the pie's outside labels (the first one's), in their
// colour where that reads on the ground, else the outside labels'
// default grey: never an inside label's colour, chosen for its fill.
refhost::Font noteFont(const PieLabels& labels) {
    const KnownFrame* frame = labels.left.front().frame;
    for (const SliceFacts& slice : labels.pie.slices)
        for (const KnownFrame& known : slice.frames)
            if (known.kind == FrameKind::outsideLabel && frame->kind != FrameKind::outsideLabel) frame = &known;
    refhost::Font font = defaultFrameFont();
    for (std::size_t i = frame->begin; i <= frame->end; ++i)
        if (labels.records[i]->kind == REC_FONT) {
            font = refhost::decodeFont(labels.records[i]->as.font);
            break;
        }
    const refhost::Rgba& ground = labels.ground.background;
    if (frame->kind != FrameKind::outsideLabel || contrastRatio(font.colour, ground, ground) < kReadableContrast)
        font.colour = readableGreyOn(0x33, ground);
    return font;
}

}  // namespace

refhost::RichText noteText(const PieLabels& labels, const std::vector<Label> (&sides)[2], NoteSize& size) {
    double share = 0;
    for (const LeftOut& label : labels.left) share += label.slice->fraction;
    refhost::Font font = noteFont(labels);
    font.height = std::max(int32_t(kSmallestText), int32_t(font.height * kSmallerFont));
    const std::size_t count = labels.left.size();
    const bool smaller = count != labels.pie.slices.size() && leftOutAreSmaller(labels, sides);
    const refhost::RichText words{{font, std::to_string(count) + (smaller ? " smaller" : "") +
                                             (count == 1 ? " slice" : " slices") + " not labelled (" +
                                             formatPercent(share) + ")"}};
    HostRecords frame;
    frame.frame(frameBox(0, 0, 0, 0), words);
    const FrameLayout layout = labels.widths.engine().layOut(frame.records());
    const RelaidText fitted = relaidText(layout.lines, labels.room.right - labels.room.left, kMaxLines, 1, labels.widths);
    const TextSize measured = measureRuns(labels.widths.engine(), fitted.runs);
    size.width = measured.width;
    size.height = measured.height;
    return fitted.runs;
}

bool drawNote(const PieLabels& labels, const refhost::RichText& note, const NoteSize& size, double lowestDrawn,
              HostRecords& drawn) {
    const double width = std::min(size.width, labels.room.right - labels.room.left);
    const double left = std::clamp(labels.pie.cx - width / 2, labels.room.left, labels.room.right - width);
    const auto [top, lowest] = pieSpan(labels.pie);
    const double foot = labels.room.bottom - kGap - size.height;  // the room's own bottom, before the note took it
    double bottom = std::min(lowest, lowestDrawn) - kGap - size.height;
    const bool cramped = bottom < foot - 0.5;
    if (cramped) {
        bottom = top + kGap + size.height <= labels.room.top ? top + kGap : foot;
    }
    drawn.setTag({labels.pie.index, kLabelNoteTag});
    drawn.frame(frameBox(int32_t(std::lround(left)), int32_t(std::lround(bottom)),
                         int32_t(std::lround(left + width)), int32_t(std::lround(bottom + size.height))),
                note);
    return cramped;
}

}  // namespace pie_render::spread
