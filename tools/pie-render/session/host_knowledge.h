// What the host knows of a drawn chart, pie by pie and slice by slice, learnt
// only from what crosses the boundary, as any host of the plug-in can:
//
// - the description pie-render built: values, totals, order, grouping
//   counts, the first slice angle. Slices, their values and shares, the other
//   slice and the categories it gathers, and every slice's start, end and mid
//   angle follow from it by the drawing rules (each slice starts where the
//   one before it ends, the last closes the turn);
// - the callbacks it answered: the fill, explosion and label pieces it gave
//   for each slice, and which pie and slice each record and arc request was
//   made for (the reference host tags them with the latest style or label
//   request, see record_tags.h);
// - the records and arc requests: wedge centres and radii, the centre and
//   radii of each slice's arcs, polygon extents (the walls of a 3D pie give
//   its depth) and the label and title frames' placed boxes.
//
// The plot object's module fields are never read. Everything pie-render
// says about a chart (--check, the SVG's titles and descriptions) comes from
// here; label layout and legends build on it too:
//
// - a slice's mid angle and the pie's centre, rx, ry and depth give the
//   point of its rim at the mid angle, (cx + rx cos mid, cy + ry sin mid),
//   moved by the slice's explosion like its shapes (`centre`), where a
//   leader line starts; for a 3D slice in the front half the rim's lower
//   edge lies `depth` below;
// - `topFace` is the ellipse of the pie's top face, `extent` the box of every
//   shape it drew (exploded slices and 3D walls included): what a label must
//   keep out of;
// - each slice's `frames` are its label frames as placed, outside first,
//   each with the record indices of its REC_TEXT_BEGIN and REC_TEXT_END in
//   the stream, so that a layout can move their boxes before painting;
// - `fill` is what the host answered for the slice: a legend's swatch.
//
// Units are logical units, y up; angles radians counter-clockwise from +x.
#ifndef PIE_RENDER_HOST_KNOWLEDGE_H
#define PIE_RENDER_HOST_KNOWLEDGE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session/chart_session.h"
#include "refhost/ref_host.h"

namespace pie_render {

// An axis-aligned box, left <= right and bottom <= top.
struct UnitBox {
    int32_t left = 0, bottom = 0, right = 0, top = 0;
};

enum class FrameKind { outsideLabel, insideLabel, title };

// A text frame as placed in the stream.
struct KnownFrame {
    FrameKind kind = FrameKind::title;
    int32_t pie = -1;
    int32_t slot = -1;           // -1 for a title
    std::size_t begin = 0;       // index of its REC_TEXT_BEGIN in the records
    std::size_t end = 0;         // index of its REC_TEXT_END (or of its last record)
    TextBeginFields box{};       // as the plug-in placed it
};

// The small fields share words (a chart may know a million slices).
struct SliceFacts {
    int32_t slot = 0;                    // its index in values and order, the id of its style request
    int32_t categoryId = 0;              // category index, or -2 for the other slice
    std::string category;                // the category's name, "Other" for the other slice
    std::vector<std::string> gathered;   // the categories an other slice folds in
    double value = 0;
    double fraction = 0;                 // of the series total
    double start = 0, end = 0, mid = 0;  // radians, accumulated as the drawing pass does
    refhost::Fill fill;                  // as answered
    int32_t explosion = 0;               // percent of the radii, as answered
    bool isOther = false;
    bool hasOutsideLabel = false, hasInsideLabel = false;  // as the label answers make them
    std::optional<PlotPoint> centre;     // where its shapes were drawn from; none when it drew none
    std::optional<UnitBox> shapeExtent;  // the box of its shapes
    std::vector<std::size_t> shapeRecords;  // indices of its REC_FILL, REC_PIE and REC_POLYGON records
    std::vector<KnownFrame> frames;      // its label frames, in stream order
};

struct PieFacts {
    int32_t index = 0;
    std::string series;                  // the series' name, maybe empty
    // Geometry, known once the pie drew a shape; all 0 for a pie the layout
    // left no room (the plug-in then draws none).
    bool drawn = false;
    int32_t cx = 0, cy = 0, rx = 0, ry = 0, depth = 0;
    std::optional<UnitBox> topFace;      // cx - rx .. cx + rx, cy - ry .. cy + ry
    std::optional<UnitBox> extent;       // every shape of the pie
    std::vector<SliceFacts> slices;      // by slot
    std::vector<int32_t> counterClockwise;  // the slots from the first slice angle on
    int32_t otherSlot = -1;
    std::optional<KnownFrame> title;
    bool hasTitle() const { return title.has_value(); }
    // Whether it has the room to be drawn; a pie without slices has nothing to draw.
    bool hasRoom() const { return rx > 0 && ry > 0; }
    // The slot a record tagged with this slice belongs to, or -1.
    int32_t slotOfTag(int32_t sliceTag) const;
};

// What the description and the host's answers alone say, before any
// layout: every pie's slices in order, their values, shares and fills (a
// legend's entries), without geometry or frames.
// `chart` is the description `host` hands the plug-in.
std::vector<PieFacts> describedPies(const refhost::ChartModel& model, const ChartDesc& chart,
                                    const refhost::Host& host);

// Learns the chart the session drew. The session's host must have recorded
// its arc requests (ChartSession does).
std::vector<PieFacts> gatherFacts(const refhost::ChartModel& model, const ChartSession& session);

// Every frame of the records that belongs to a known pie, in stream order. A
// slice's first frame is its outside label when it has one; the other is
// its inside label.
std::vector<KnownFrame> knownFrames(const std::vector<const DisplayRecord*>& records,
                                    const std::vector<PieFacts>& pies);

// The length of the arc from `start` to `end` (radians) on the ellipse of
// radii rx and ry, points taken as (rx cos t, ry sin t) like the renderers.
double ellipseArcLength(double rx, double ry, double start, double end);

// The length of the slice's arc on its pie's top-face rim when it is
// shorter than `length` (units); none when it is not.
std::optional<double> rimArcUnder(const PieFacts& pie, const SliceFacts& slice, double length);

}  // namespace pie_render

#endif
