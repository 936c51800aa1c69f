#include "check/frame_checks.h"


#include "check/check_report.h"
#include "document/chart_document.h"
#include "document/size_scale.h"
#include "geometry/box_tree.h"
#include "geometry/plane.h"

namespace pie_render {

namespace {

using nlohmann::json;

// Whether the box reaches into the ellipse: the box scaled so that the
// ellipse becomes the unit circle, its point nearest the centre inside it.
bool reachesEllipse(const Rect& box, const PieFacts& pie) {
    auto nearest = [](double low, double high) { return std::min(std::max(0.0, low), high); };
    const double x = nearest((box.left - pie.cx) / pie.rx, (box.right - pie.cx) / pie.rx);
    const double y = nearest((box.bottom - pie.cy) / pie.ry, (box.top - pie.cy) / pie.ry);
    return x * x + y * y < 1.0;
}

class FrameChecks : CheckStage {
public:
    FrameChecks(const refhost::ChartModel& model, const std::vector<PieFacts>& pies,
                const std::vector<PlacedFrame>& frames, const PlotRect& bounds, FindingList& findings)
        : CheckStage(pies, findings), model_(model), frames_(frames), plot_(plotBox(bounds)) {}

    void run() {
        for (const PieFacts& pie : pies_) checkRoom(pie);
        endKind(CheckKind::noRoom);
        for (const PieFacts& pie : pies_) checkThinSlices(pie);
        endKind(CheckKind::thinSlice);
        endKind(CheckKind::emptySlice);
        for (const PieFacts& pie : pies_) checkOtherSlice(pie);
        endKind(CheckKind::otherSlice);
        checkSizes();
        for (const PlacedFrame& frame : frames_) checkBounds(frame);
        endKind(CheckKind::outsideBounds);
        std::vector<Rect> boxes;
        for (const PlacedFrame& frame : frames_) boxes.push_back(rectOf(frame.box));
        const BoxTree tree(boxes);
        // Piled-up labels overlap pair by pair; past a bound the pairing
        // stops, and the count of those not listed is a lower bound.
        for (std::size_t i = 0; i < frames_.size() && !countingStopped(CheckKind::labelOverlap); ++i)
            for (std::size_t j : tree.near(boxes[i]))
                if (j > i && intersects(boxes[i], boxes[j]) && !countingStopped(CheckKind::labelOverlap))
                    checkOverlap(frames_[i], frames_[j]);
        endKind(CheckKind::labelOverlap);
        // Each frame and the pies whose top face's box it reaches, in pie order.
        std::vector<Rect> faces;
        for (const PieFacts& p : pies_) faces.push_back({double(p.cx - p.rx), double(p.cy - p.ry), double(p.cx + p.rx), double(p.cy + p.ry)});
        const BoxTree faceTree(faces);
        for (std::size_t f = 0; f < frames_.size(); ++f)
            for (std::size_t p : faceTree.near(grown(boxes[f], 1))) checkOverPie(frames_[f], pies_[p]);
        endKind(CheckKind::labelOverPie);
    }

private:
    // Sized pies follow their totals only while the largest is at most five
    // times the smallest; beyond that the plug-in maps the totals from the
    // smallest to the largest onto factors 1 to 6 (areas, radii or depths),
    // so the sizes no longer stand in the totals' ratio.
    void checkSizes() {
        const auto sizes = compressedSizes(model_);
        if (!sizes || sizes->smallest >= pies_.size() || sizes->largest >= pies_.size()) return;
        const double min = sizes->min, max = sizes->max;
        json factors = json::array();
        for (double factor : sizes->factors) factors.push_back(factor);
        add(CheckKind::sizeCompressed,
            std::string("the totals run from ") + formatValue(min) + " (" +
                pieName(pie(int32_t(sizes->smallest))) + ") to " + formatValue(max) + " (" +
                pieName(pie(int32_t(sizes->largest))) + "), more than 5 to 1, so the pies' " + sizes->what +
                " follow 1 + 5 (total - " + formatValue(min) + ") / " + formatValue(max - min) +
                " times the smallest's, from 1 to 6, not the totals' ratio of " +
                formatValue(max / min),
            {{"sizeBy", sizes->what}, {"smallest", {{"pie", pieJson(pie(int32_t(sizes->smallest)))}, {"total", min}}},
             {"largest", {{"pie", pieJson(pie(int32_t(sizes->largest)))}, {"total", max}}},
             {"factors", factors}});
    }

    // A pie with slices that drew no shape, or drew them with a radius of 0,
    // had no room; one without slices has nothing to draw.
    void checkRoom(const PieFacts& p) {
        if ((p.drawn && p.hasRoom()) || p.slices.empty() || !listing(CheckKind::noRoom)) return;
        add(CheckKind::noRoom, pieName(p) + ": rx=" + std::to_string(p.rx) + " ry=" + std::to_string(p.ry),
            {{"pie", pieJson(p)}, {"rx", p.rx}, {"ry", p.ry}});
    }

    void checkThinSlices(const PieFacts& p) {
        if (!p.hasRoom()) return;  // reported as a pie without room
        for (int32_t slot : p.counterClockwise) {
            const SliceFacts& s = slice(p, slot);
            if (!(s.value > 0)) {
                emptySlice(p, s);
                continue;
            }
            const std::optional<double> rimArc = rimArcUnder(p, s, kThinSliceArc);
            if (!rimArc || !listing(CheckKind::thinSlice)) continue;
            add(CheckKind::thinSlice,
                sliceWords(p, s) + ": rim arc " + twoDecimals(*rimArc) + " units, under one pixel (" +
                    formatValue(kThinSliceArc) + " units); value " + formatValue(s.value) + " (" +
                    formatPercent(s.fraction) + ")",
                {{"pie", pieJson(p)}, {"slice", sliceJson(s)}, {"rimArc", *rimArc},
                 {"threshold", kThinSliceArc}});
        }
    }

    // Drawing nothing is the truth for a slice of value 0 (or an other slice
    // that gathers only zeros), so it is listed, not counted as a fault.
    void emptySlice(const PieFacts& p, const SliceFacts& s) {
        if (!listing(CheckKind::emptySlice)) return;
        add(CheckKind::emptySlice, sliceWords(p, s) + ": value " + formatValue(s.value) + ", nothing to draw",
            {{"pie", pieJson(p)}, {"slice", sliceJson(s)}});
    }

    void checkOtherSlice(const PieFacts& p) {
        if (p.otherSlot < 0 || !listing(CheckKind::otherSlice)) return;
        const SliceFacts& s = slice(p, p.otherSlot);
        std::string gathered;
        for (const std::string& name : s.gathered) gathered += (gathered.empty() ? "" : ", ") + quoted(name);
        add(CheckKind::otherSlice,
            sliceWords(p, s) + ": gathers " + gathered + " (value " +
                formatValue(s.value) + ", " + formatPercent(s.fraction) + ")",
            {{"pie", pieJson(p)}, {"slice", sliceJson(s)}, {"gathers", s.gathered}});
    }

    void checkBounds(const PlacedFrame& f) {
        std::vector<std::string> sides;
        if (f.box.left < plot_.left) sides.push_back("left");
        if (f.box.top > plot_.top) sides.push_back("top");
        if (f.box.right > plot_.right) sides.push_back("right");
        if (f.box.bottom < plot_.bottom) sides.push_back("bottom");
        if (sides.empty() || !listing(CheckKind::outsideBounds)) return;
        std::string words;
        for (const std::string& side : sides) words += (words.empty() ? "" : ", ") + side;
        add(CheckKind::outsideBounds,
            frameWords(f) + " reaches past the " + words + " of plot=" + boxText(plot_),
            {{"frames", {frameJson(f)}}, {"sides", sides}, {"plot", boxJson(plot_)}});
    }

    void checkOverlap(const PlacedFrame& a, const PlacedFrame& b) {
        if (!listing(CheckKind::labelOverlap)) return;
        add(CheckKind::labelOverlap, frameWords(a) + " overlaps " + frameWords(b),
            {{"frames", {frameJson(a), frameJson(b)}}});
    }

    // Another pie's top face; a pie's own labels stand on or beside its own.
    void checkOverPie(const PlacedFrame& f, const PieFacts& p) {
        if (p.index == f.pie || !p.hasRoom() || !reachesEllipse(rectOf(f.box), p) ||
            !listing(CheckKind::labelOverPie))
            return;
        const std::string ellipse = "(" + std::to_string(p.cx) + "," + std::to_string(p.cy) + "," +
                                    std::to_string(p.rx) + "," + std::to_string(p.ry) + ")";
        add(CheckKind::labelOverPie,
            frameWords(f) + " overlaps the top face of " + pieName(p) +
                " ellipse=" + ellipse,
            {{"frames", {frameJson(f)}},
             {"face", {{"pie", pieJson(p)}, {"cx", p.cx}, {"cy", p.cy}, {"rx", p.rx}, {"ry", p.ry}}}});
    }

    const refhost::ChartModel& model_;
    const std::vector<PlacedFrame>& frames_;
    TextBeginFields plot_;
};

}  // namespace

void checkFrames(const refhost::ChartModel& model, const std::vector<PieFacts>& pies,
                 const std::vector<PlacedFrame>& frames, const PlotRect& bounds, FindingList& findings) {
    FrameChecks(model, pies, frames, bounds, findings).run();
}

}  // namespace pie_render
