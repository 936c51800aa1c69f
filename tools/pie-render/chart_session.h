// One chart served to the plug-in through the reference host, as a host
// does it: create the plot, set its bounds, pull every record up to REC_END,
// destroy the plot. The records pulled stay alive for drawing until the
// session ends, and so does what the plot said of its pies once laid out.
#ifndef PIE_RENDER_CHART_SESSION_H
#define PIE_RENDER_CHART_SESSION_H

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "refhost/ref_host.h"

namespace pie_render {

// A slice as the plug-in's pie model holds it, indexed by slot.
struct SliceSnapshot {
    int32_t categoryId = 0;  // category index, or -2 for the other slice
    double value = 0;
    double fraction = 0;     // value / the series total
    bool hasOutsideLabel = false;
    bool hasInsideLabel = false;
};

// A pie as the layout left it, with the series fields the drawing pass reads.
struct PieSnapshot {
    int32_t cx = 0, cy = 0, rx = 0, ry = 0, depth = 0;
    bool hasTitle = false;
    bool hasOther = false;
    std::vector<SliceSnapshot> slices;  // sliceCount of them
    std::vector<int32_t> order;         // slot numbers counter-clockwise, every category's
    double total = 0;
};

class SessionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ChartSession {
public:
    // Throws SessionError when the plug-in refuses the chart or fails to
    // deliver its records.
    ChartSession(const refhost::ChartModel& model, CreatePiePlotFn create,
                 std::unique_ptr<refhost::Measurer> measurer, const PlotRect& bounds);
    ~ChartSession();
    ChartSession(const ChartSession&) = delete;
    ChartSession& operator=(const ChartSession&) = delete;

    // Every record pulled, the closing REC_END last.
    const std::vector<const DisplayRecord*>& records() const { return records_; }
    // Every pie, in series order, read right after the bounds were set.
    const std::vector<PieSnapshot>& pies() const { return pies_; }
    const PlotRect& bounds() const { return bounds_; }
    // Releases the records and says what the host saw the plug-in do wrong
    // (double frees, foreign pointers, objects left alive); empty when clean.
    std::vector<std::string> close();

private:
    void pullRecords(PiePlot* plot);
    void readPies(const PiePlot* plot);
    void releaseRecords();

    std::unique_ptr<refhost::Host> host_;
    std::vector<const DisplayRecord*> records_;
    std::vector<PieSnapshot> pies_;
    PlotRect bounds_{};
};

}  // namespace pie_render

#endif
