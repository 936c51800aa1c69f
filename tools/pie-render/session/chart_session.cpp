#include "session/chart_session.h"

#include <new>

namespace pie_render {

namespace {

// A pull that fails leaves the plug-in ready to try the same pie again; a
// few failures in a row mean it cannot. A pie that fails at the same slice
// every time fails between the records it draws again, never many in a row:
// a bound on the failures of the whole run ends that too.
constexpr int kMaxFailedPulls = 16;
constexpr int kMaxFailedPullsInAll = 1000;
constexpr std::size_t kMaxRecords = 10000000;

// A chart the plug-in could not create or draw because the host's memory ran
// short is out of memory, not the plug-in's fault.
[[noreturn]] void failSession(const refhost::Host& host, const std::string& message) {
    if (host.memoryRanShort()) throw std::bad_alloc();
    throw SessionError(message);
}

}  // namespace

ChartSession::ChartSession(const refhost::ChartModel& model, CreatePiePlotFn create,
                           std::unique_ptr<refhost::Measurer> measurer, const PlotRect& bounds)
    : host_(std::make_unique<refhost::Host>(refhost::BorrowedModel{&model})), bounds_(bounds) {
    host_->setMeasurer(std::move(measurer));
    host_->recordArcRequests(true);
    int32_t status = 0;
    PiePlot* plot = create(host_->chartHost(), host_->chart(), &status);
    if (plot == nullptr || status == 0) {
        PiePlot* made = plot != nullptr ? plot : host_->lastCreatedObject();
        if (made != nullptr) host_->disposePlot(made);
        failSession(*host_, "the plug-in could not create the chart (status " + std::to_string(status) + ")");
    }
    refuseUnsoundPlot(plot);
    try {
        host_->methodsOf(plot)->setPlotBounds(plot, &bounds);
        pullRecords(plot);
    } catch (...) {
        host_->disposePlot(plot);
        releaseRecords();
        throw;
    }
    host_->disposePlot(plot);
}

ChartSession::~ChartSession() { releaseRecords(); }

// A plot object the host never made, or one whose methods are missing, is
// refused before any method is called.
void ChartSession::refuseUnsoundPlot(PiePlot* plot) {
    const PlotMethods* methods = host_->methodsOf(plot);
    const char* missing = methods == nullptr            ? nullptr
                          : methods->getPlotBounds == nullptr ? "getPlotBounds"
                          : methods->setPlotBounds == nullptr ? "setPlotBounds"
                          : methods->nextPlotRecord == nullptr ? "nextPlotRecord"
                          : methods->destroyPlot == nullptr    ? "destroyPlot"
                                                               : nullptr;
    if (methods != nullptr && missing == nullptr) return;
    if (PiePlot* made = host_->lastCreatedObject()) host_->disposePlot(made);
    throw SessionError(methods == nullptr ? std::string("the plug-in broke the host's rules: a plot object the host never made")
                                          : std::string("the plug-in broke the host's rules: its methods table has no ") + missing);
}

void ChartSession::pullRecords(PiePlot* plot) {
    const PlotMethods* methods = host_->methodsOf(plot);
    int failedPulls = 0, failedPullsInAll = 0;
    while (records_.size() < kMaxRecords) {
        DisplayRecord* record = methods->nextPlotRecord(plot);
        if (record == nullptr) {
            if (++failedPulls >= kMaxFailedPulls)
                failSession(*host_, "the plug-in failed to draw the chart (" + std::to_string(failedPulls) +
                                        " failed pulls in a row)");
            if (++failedPullsInAll >= kMaxFailedPullsInAll)
                failSession(*host_, "the plug-in failed to draw the chart (" +
                                        std::to_string(failedPullsInAll) + " failed pulls in all)");
            continue;
        }
        failedPulls = 0;
        // Nothing reads a record the host cannot vouch for.
        if (const std::string problem = host_->recordProblem(record); !problem.empty()) {
            host_->releaseRecord(record);
            throw SessionError("the plug-in broke the host's rules: record " + std::to_string(records_.size() + 1) +
                               " is " + problem);
        }
        records_.push_back(record);
        if (record->kind == REC_END) return;
    }
    throw SessionError("the plug-in sent more than " + std::to_string(kMaxRecords) +
                       " records without an end");
}

void ChartSession::releaseRecords() {
    host_->releaseRecords(const_cast<DisplayRecord* const*>(records_.data()), records_.size());
    records_.clear();
}

std::vector<std::string> ChartSession::close() {
    releaseRecords();
    std::vector<std::string> complaints = host_->violations();
    const refhost::Counts live = host_->live();
    if (!(live == refhost::Counts{}))
        complaints.push_back("left alive after the plot was destroyed: " +
                             std::to_string(live.records) + " records, " +
                             std::to_string(live.lists) + " lists, " +
                             std::to_string(live.pointLists) + " point lists, " +
                             std::to_string(live.blocks) + " blocks");
    return complaints;
}

}  // namespace pie_render
