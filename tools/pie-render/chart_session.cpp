/*
 * Runs a plot from creation to disposal inside the constructor and keeps what has to outlive it.
 * readPies copies the pies after the bounds are set and before the plot goes, while the records
 * stay with the session until close or the destructor gives them back to the host. A failure to
 * create the plot or to reach REC_END throws, so a constructed session holds a complete run of
 * records.
 */
#include "chart_session.h"

#include "model/pie_info.h"

namespace pie_render {

namespace {

// A pull that fails leaves the plug-in ready to try the same pie again; a
// few failures in a row mean it cannot.
constexpr int kMaxFailedPulls = 16;
constexpr std::size_t kMaxRecords = 10000000;

}  // namespace

ChartSession::ChartSession(const refhost::ChartModel& model, CreatePiePlotFn create,
                           std::unique_ptr<refhost::Measurer> measurer, const PlotRect& bounds)
    : host_(std::make_unique<refhost::Host>(model)), bounds_(bounds) {
    host_->setMeasurer(std::move(measurer));
    int32_t status = 0;
    PiePlot* plot = create(host_->chartHost(), host_->chart(), &status);
    // A status of 0 counts as failure even with a plot in hand. When no plot is returned, the
    // host's last created object is disposed of instead, so that a half-made plot does not stay
    // alive.
    if (plot == nullptr || status == 0) {
        PiePlot* made = plot != nullptr ? plot : host_->lastCreatedObject();
        if (made != nullptr) host_->disposePlot(made);
        throw SessionError("the plug-in could not create the chart (status " +
                           std::to_string(status) + ")");
    }
    // The destructor does not run when the constructor throws, so the plot and the records pulled
    // so far are given back here.
    try {
        host_->methodsOf(plot)->setPlotBounds(plot, &bounds);
        readPies(plot);
        pullRecords(plot);
    } catch (...) {
        host_->disposePlot(plot);
        releaseRecords();
        throw;
    }
    host_->disposePlot(plot);
}

ChartSession::~ChartSession() { releaseRecords(); }

void ChartSession::pullRecords(PiePlot* plot) {
    const PlotMethods* methods = host_->methodsOf(plot);
    int failedPulls = 0;
    while (records_.size() < kMaxRecords) {
        DisplayRecord* record = methods->nextPlotRecord(plot);
        if (record == nullptr) {
            // Only failures in a row count: the sixteenth null throws, and a record in between
            // starts the count again.
            if (++failedPulls >= kMaxFailedPulls)
                throw SessionError("the plug-in failed to draw the chart (" +
                                   std::to_string(failedPulls) + " failed pulls in a row)");
            continue;
        }
        failedPulls = 0;
        // Stored before its kind is looked at, so REC_END is kept and released like the rest.
        records_.push_back(record);
        if (record->kind == REC_END) return;
    }
    throw SessionError("the plug-in sent more than " + std::to_string(kMaxRecords) +
                       " records without an end");
}

void ChartSession::readPies(const PiePlot* plot) {
    const ChartDesc* chart = host_->chart();
    if (plot->pies == nullptr) return;
    const int32_t categoryCount = chart->categoryCount;
    for (int32_t i = 0; i < chart->seriesCount; ++i) {
        const PieInfo& info = plot->pies[i];
        const SeriesDesc& series = chart->series[i];
        PieSnapshot pie;
        pie.cx = info.cx;
        pie.cy = info.cy;
        pie.rx = info.rx;
        pie.ry = info.ry;
        pie.depth = info.depth;
        // Title and label lists are noted only as present or not, so the snapshot holds no pointer
        // to them once the plot is gone.
        pie.hasTitle = info.titleList != nullptr;
        pie.hasOther = info.hasOther != 0;
        for (int32_t slot = 0; info.slices != nullptr && slot < info.sliceCount; ++slot) {
            const SliceInfo& slice = info.slices[slot];
            pie.slices.push_back({slice.categoryId, slice.value, slice.fraction,
                                  slice.outsideList != nullptr, slice.insideList != nullptr});
        }
        // The host holds one entry per category in every series array.
        pie.order.assign(series.order, series.order + categoryCount);
        pie.total = series.total;
        pies_.push_back(std::move(pie));
    }
}

void ChartSession::releaseRecords() {
    for (const DisplayRecord* record : records_)
        host_->releaseRecord(const_cast<DisplayRecord*>(record));
    // Emptying the vector leaves a second call nothing to release, as when the destructor follows
    // close.
    records_.clear();
}

std::vector<std::string> ChartSession::close() {
    // Released first, or the session's own records would count as left alive. From here on
    // records() is empty.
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
