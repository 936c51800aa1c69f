// One chart served to the plug-in through the reference host, as a host
// does it: create the plot, set its bounds, pull every record up to REC_END,
// destroy the plot. The records pulled stay alive for drawing until the
// session ends, and so does the host with what it answered (see
// host_knowledge.h for what a host learns from them).
#ifndef PIE_RENDER_CHART_SESSION_H
#define PIE_RENDER_CHART_SESSION_H

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/shown_error.h"
#include "refhost/ref_host.h"

namespace pie_render {

class SessionError : public ShownError {
public:
    using ShownError::ShownError;
};

class ChartSession {
public:
    // The host answers from `model` itself, which outlives the session.
    // Throws SessionError when the plug-in refuses the chart, fails to
    // deliver its records, or breaks the boundary's rules (a plot object the
    // host never made, a methods table with a null, a record the host cannot
    // vouch for: Host::recordProblem), before anything reads what it broke.
    ChartSession(const refhost::ChartModel& model, CreatePiePlotFn create,
                 std::unique_ptr<refhost::Measurer> measurer, const PlotRect& bounds);
    ~ChartSession();
    ChartSession(const ChartSession&) = delete;
    ChartSession& operator=(const ChartSession&) = delete;

    // Every record pulled, the closing REC_END last.
    const std::vector<const DisplayRecord*>& records() const { return records_; }
    // The host that served the chart: the description it built, what it
    // answered, the arc requests it answered.
    const refhost::Host& host() const { return *host_; }
    const ChartDesc& description() const { return *host_->chart(); }
    const PlotRect& bounds() const { return bounds_; }
    // Releases the records and says what the host saw the plug-in do wrong
    // (double frees, foreign pointers, objects left alive); empty when clean.
    std::vector<std::string> close();

private:
    void refuseUnsoundPlot(PiePlot* plot);
    void pullRecords(PiePlot* plot);
    void releaseRecords();

    std::unique_ptr<refhost::Host> host_;
    std::vector<const DisplayRecord*> records_;
    PlotRect bounds_{};
};

}  // namespace pie_render

#endif
