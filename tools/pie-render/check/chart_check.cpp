#include "check/chart_check.h"

#include "check/check_report.h"
#include "check/drawing_checks.h"
#include "check/frame_checks.h"
#include "document/document_limits.h"
#include "text/text_frames.h"

namespace pie_render {

using nlohmann::json;

std::vector<PlacedFrame> placedFrames(const std::vector<const DisplayRecord*>& records,
                                      const std::vector<PieFacts>& pies) {
    std::vector<PlacedFrame> frames;
    for (const KnownFrame& known : knownFrames(records, pies)) {
        // known.end is the last record of the frame, not one past it, hence the + 1: a begin of 4
        // and an end of 9 copy the six records 4 to 9.
        const std::vector<const DisplayRecord*> frame(records.begin() + std::ptrdiff_t(known.begin),
                                                      records.begin() + std::ptrdiff_t(known.end) + 1);
        frames.push_back({known.pie, known.slot, known.kind, known.box, frameText(frame, " / ")});
    }
    return frames;
}

std::vector<Finding> checkChart(const refhost::ChartModel& model, const std::vector<PieFacts>& pies,
                                const std::vector<const DisplayRecord*>& records,
                                const PlotRect& bounds, const DrawnChart* drawn) {
    const std::vector<PlacedFrame> frames = placedFrames(records, pies);
    FindingList findings;
    checkFrames(model, pies, frames, bounds, findings);
    if (drawn && drawn->records && drawn->text) checkDrawing(model, pies, frames, bounds, *drawn, findings);
    return findings.take();
}

bool hasProblems(const std::vector<Finding>& findings) {
    for (const Finding& finding : findings)
        if (!finding.information) return true;
    return false;
}

std::string reportText(const std::vector<Finding>& findings) {
    std::string text;
    for (const Finding& finding : findings) text += finding.text + "\n";
    return text;
}

json reportJson(const CheckSubject& subject, const std::vector<Finding>& findings) {
    json list = json::array();
    for (const Finding& finding : findings) list.push_back(finding.json);
    // "clean" stays true when the list holds nothing but information, so a clean report can still
    // have findings. The plot is given as edges, in the same form as the boxes inside the
    // findings.
    return {{"chart", subject.chart},
            {"width", subject.width},
            {"height", subject.height},
            {"unitsPerPixel", kUnitsPerPixel},
            {"plot", boxJson(plotBox(subject.bounds))},
            {"clean", !hasProblems(findings)},
            {"findings", list}};
}

}  // namespace pie_render
