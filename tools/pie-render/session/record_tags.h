// Which pie and slice a record belongs to, as the reference host tags it:
// header bytes 8..11 hold the pie and 12..15 the slice of the most recent
// style or label request when the record was made (-1 before any). Labels
// are made when the plot is created, so a label's records carry the slice
// whose label requests made them: a category index, -2 for the other slice,
// -1 for the pie's title.
#ifndef PIE_RENDER_RECORD_TAGS_H
#define PIE_RENDER_RECORD_TAGS_H

#include <cstdint>

#include "host/display_records.h"

namespace pie_render {

constexpr int32_t kNoTag = -1;
constexpr int32_t kTitleTag = -1;       // slice tag of a pie's title
constexpr int32_t kOtherSliceTag = -2;  // slice tag of the other slice's labels
// Slice tags of the records pie-render makes itself (host_records.h).
constexpr int32_t kPictureTextTag = -10;  // the chart's title, subtitle and footnote
constexpr int32_t kLegendTag = -11;       // the legend's swatches and texts
constexpr int32_t kCentreTextTag = -12;   // a doughnut's centre text, with its pie
constexpr int32_t kLeaderLineTag = -13;   // a moved label's leader line, with its pie
constexpr int32_t kLabelNoteTag = -14;    // the note naming a pie's slices left without labels

struct RecordTag {
    int32_t pie = kNoTag;
    int32_t slice = kNoTag;
};

RecordTag tagOf(const DisplayRecord& record);

}  // namespace pie_render

#endif
