// pie-render --check: what a laid-out chart gets wrong at its size, found in
// the record stream the plug-in drew and in its pies' geometry. Nothing is
// drawn.
#ifndef PIE_RENDER_CHART_CHECK_H
#define PIE_RENDER_CHART_CHECK_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "check/check_kinds.h"
#include "picture/label_spread.h"
#include "session/chart_facts.h"
#include "text/text_layout.h"

namespace pie_render {

// A text frame as placed in the stream, with its text.
struct PlacedFrame {
    int32_t pie = -1;
    int32_t slot = -1;  // -1 for a title
    FrameKind kind = FrameKind::title;
    TextBeginFields box{};
    std::string text;   // its lines joined by " / "
};
// Every frame of the stream that belongs to a known pie, in stream order
// (see knownFrames).
std::vector<PlacedFrame> placedFrames(const std::vector<const DisplayRecord*>& records,
                                      const std::vector<PieFacts>& pies);

// A slice whose arc along the rim of the top face is shorter than this many
// logical units (one pixel, or one point in SVG and PDF) cannot be seen.
constexpr double kThinSliceArc = 10;

// At most this many findings of one kind are listed; a last line of the kind
// says how many more there are (its JSON has "notListed").
constexpr std::size_t kMaxListedPerKind = 1000;
// Overlapping labels are paired until this many of them are found; past it
// the last line says "N or more not listed (counting stopped)" (its JSON
// also has "countingStopped": true).
constexpr std::size_t kMaxCountedPerKind = 100000;

struct Finding {
    CheckKind kind;
    std::string text;          // the report's line, "information: ..." for information
    bool information = false;  // true for what the chart says, not what is wrong with it
    nlohmann::json json;       // the same, field by field
};

// Whether any finding is a fault: what --check's exit status counts.
bool hasProblems(const std::vector<Finding>& findings);

// The findings, in the kinds' order (check_kinds.h), each kind in pie and stream order
// (overlaps by their first frame, then their second). The model is the
// description pie-render built (its size mode and totals).
//
// Given the picture as drawn, the geometry is judged as well, from the
// records and the text engine's ink alone: a stroked line crossing text or
// another line, text on any pie's shapes, an inside label not inside its
// slice's face, text beyond the picture or below 6 px, pies that touch, and
// labels the picture leaves out (information, and a fault where no note
// under the pie names them).
struct DrawnChart {
    const std::vector<const DisplayRecord*>* records = nullptr;  // everything drawn, in order
    const std::vector<const DisplayRecord*>* pluginRecords = nullptr;  // the plug-in's stream, as pulled
    const TextEngine* text = nullptr;
    int32_t width = 0, height = 0;  // the picture, logical units
    const FrameEdits* edits = nullptr;  // the plug-in's frames pie-render moved: a moved inside label is one still
};
std::vector<Finding> checkChart(const refhost::ChartModel& model, const std::vector<PieFacts>& pies,
                                const std::vector<const DisplayRecord*>& records,
                                const PlotRect& bounds, const DrawnChart* drawn = nullptr);

// Text drawn smaller than this many logical units (6 px at scale 1) is a fault.
constexpr int32_t kSmallestText = 60;

struct CheckSubject {
    std::string chart;  // the document's file name
    int32_t width = 0, height = 0;
    PlotRect bounds{};
};
// One line per finding; nothing when the chart is clean.
std::string reportText(const std::vector<Finding>& findings);
nlohmann::json reportJson(const CheckSubject& subject, const std::vector<Finding>& findings);

}  // namespace pie_render

#endif
