// One pie's outside labels on their way into its two columns: each label's
// slice rim, the band its leader line can reach and its text laid out again
// to the room beside the pie; and the pie's lay-out state (its room, where
// the columns stand, the labels left out) that the column layout
// (column_layout.h), the note (label_note.h) and the leader lines
// (leader_lines.h) share.
#ifndef PIE_RENDER_SPREAD_LABEL_H
#define PIE_RENDER_SPREAD_LABEL_H

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "document/label_layout_spec.h"
#include "geometry/plane.h"
#include "picture/frame_edits.h"
#include "picture/label_spread.h"
#include "picture/label_text.h"
#include "session/host_knowledge.h"

namespace pie_render::spread {

constexpr double kGap = 10;            // between stacked labels: a pixel
constexpr double kColumnGap = 120;     // from the pie's widest reach to its label columns
constexpr double kLeastLevel = 80;     // the level part of a leader line, at least
constexpr double kRadialStub = 100;    // the radial part a label wishes for
constexpr double kBandSlack = 10;      // a leader's radial part may bend by a pixel to reach its label
constexpr double kClearance = 40;      // a plug-in's label this near a pie's shapes is not left there
constexpr std::size_t kMaxLines = 3;   // a piece wraps into at most this many lines
constexpr double kSmallerFont = 0.8;   // the smallest label font, of the document's
constexpr double kSmallestText = 70;   // ... and never below 7 px
constexpr double kPi = 3.14159265358979323846;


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

// Of a label left out, only what its note and its frame's removal need:
// most of a huge pie's labels end here.
struct LeftOut {
    const KnownFrame* frame;
    const KnownFrame* joined;
    const SliceFacts* slice;
    bool upper;
};

struct Relaid {
    double width = 0, height = 0;
    std::shared_ptr<const RelaidText> text;
};

// One pie's labels being laid out.
struct PieLabels {
    // `room` is the pie's room under (over) its title, `cell` the same
    // without the title: the columns take the cell's height where the title
    // stands between them.
    PieLabels(const LabelLayoutSpec& spec, const PieFacts& pie, const Rect& room, const Rect& cell,
              const std::vector<const DisplayRecord*>& records, TextWidths& widths, const LabelGround& ground);

    void leaveOut(const Label& label) { left.push_back({label.frame, label.joined, label.slice, label.uy > 0}); }

    const LabelLayoutSpec& spec;
    const PieFacts& pie;
    const std::vector<const DisplayRecord*>& records;
    TextWidths& widths;
    Rect room;
    Rect column;  // where the columns stand: the room, or beside the title the cell
    double leftColumn = 0, rightColumn = 0;
    std::vector<LeftOut> left;  // labels left out
    // A layout depends on the frame's content and size, the inside pieces
    // joined to it (none; itself alone; another frame's content), the
    // side's room beside the pie, the font scale and whether the pieces go
    // on one line.
    using RelayKey = std::tuple<std::string, std::string, double, double, bool, double, bool>;
    std::map<RelayKey, Relaid> relaid;
    LabelGround ground;
};

Label labelOf(const PieLabels& labels, const KnownFrame& frame);

double roomBeside(const PieLabels& labels, const Label& label);

// Lays the label's text out again in `scale` of its fonts, wrapped to
// the room beside the pie, its pieces on one line when `oneLine` and
// they fit there; its box grows or shrinks with the text, the plug-in's
// padding kept.
void relay(PieLabels& labels, Label& label, double scale, bool oneLine = false);

}  // namespace pie_render::spread

#endif
