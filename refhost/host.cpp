// The Host: its tables, its chart description and its public operations.
#include <cmath>
#include <cstdlib>

#include "refhost/host_state.h"

namespace refhost {

// ownModel is declared before model and so is initialised first, which lets the reference bind to
// the stored copy. Swapping the two declarations would bind it to an optional not yet built.
HostState::HostState(Host* host, ChartModel chartModel)
    : owner(host),
      ownModel(std::move(chartModel)),
      model(*ownModel),
      arcStepDegrees(kDefaultArcStepDegrees),
      releaseMode(defaultRelease()) {
    install();
}

// Only a reference is kept, so the borrowed model must outlive this state, and its pointer must
// not be null.
HostState::HostState(Host* host, BorrowedModel borrowed)
    : owner(host), model(*borrowed.model), arcStepDegrees(kDefaultArcStepDegrees), releaseMode(defaultRelease()) {
    install();
}

void HostState::install() {
    // Each table is the first member of its struct, so ofServices and ofCallbacks can turn a
    // table's address back into the struct and reach the state. These pointers go stale if the
    // state moves, which is why it cannot be copied.
    services.state = this;
    installMemoryServices(services.table);
    installRecordServices(services.table);
    installListServices(services.table);
    installPointServices(services.table);
    installMeasuring(services.table);
    callbacks.state = this;
    callbacks.table.services = &services.table;
    installChartCallbacks(callbacks.table);
    measureContext.state = this;
    buildChartStore(model, store);
    // Must follow buildChartStore, which zeroes the whole description.
    store.chart.measureContext = &measureContext;
    formats.build(model);  // keyed by the pieces of the model answered from
    measurer = makeFixedMeasurer();
}

HostState::~HostState() {
    // Plots still alive are destroyed as a host would, then everything
    // left is returned to the system without further accounting. Nothing
    // here allocates: a chart that failed for want of memory ends here too.
    for (const auto& [plot, methods] : plots)
        if (methods.destroyPlot) methods.destroyPlot(plot);
    ledger.forEachLive([](const void* object, const ObjectInfo& info) {
        if (info.type != ObjectType::list) return;
        auto* head = reinterpret_cast<ListHead*>(const_cast<void*>(object));
        for (RecordEntry* node = head->first; node;) {
            RecordEntry* next = nextOf(node);
            delete node;
            node = next;
        }
        delete head;
    });
    ledger.forEachLive([](const void* object, const ObjectInfo& info) {
        if (info.type != ObjectType::list) std::free(const_cast<void*>(object));
    });
    for (void* object : quarantine) std::free(object);
}

Host::Host(ChartModel model) : impl_(std::make_unique<Impl>(this, std::move(model))) {}
Host::Host(BorrowedModel model) : impl_(std::make_unique<Impl>(this, model)) {}
Host::~Host() = default;

ChartHost* Host::chartHost() { return &impl_->callbacks.table; }
RenderServices* Host::services() { return &impl_->services.table; }
ChartDesc* Host::chart() { return &impl_->store.chart; }
SeriesDesc* Host::seriesDesc(int32_t i) {
    if (i < 0 || static_cast<size_t>(i) >= impl_->store.series.size()) return nullptr;
    return &impl_->store.series[static_cast<size_t>(i)];
}
const ChartModel& Host::model() const { return impl_->model; }

void Host::setMeasurer(std::unique_ptr<Measurer> measurer) {
    // A null measurer brings back the fixed one, so the member is not left empty.
    impl_->measurer = measurer ? std::move(measurer) : makeFixedMeasurer();
}

void Host::setArcStepDegrees(double degrees) {
    // Zero, negative, infinite and NaN steps fall back to the default; NaN fails the first
    // comparison.
    impl_->arcStepDegrees = degrees > 0.0 && std::isfinite(degrees) ? degrees : kDefaultArcStepDegrees;
}

void Host::recordArcRequests(bool on) { impl_->recordingArcs = on; }
const std::vector<ArcRequest>& Host::arcRequests() const { return impl_->arcRequests; }

void Host::setRelease(Release mode) { impl_->setRelease(mode); }
Release Host::release() const { return impl_->releaseMode; }

Counts Host::live() const { return impl_->ledger.live(); }
const std::vector<std::string>& Host::violations() const { return impl_->ledger.violations(); }
bool Host::clean() const { return live() == Counts{} && violations().empty(); }
bool Host::memoryRanShort() const { return memoryShortfalls() > impl_->shortfallsAtStart; }

int64_t& memoryShortfalls() noexcept {
    thread_local int64_t count = 0;
    return count;
}

void Host::setFaultPlan(FaultPlan plan) { impl_->calls.setPlan(plan); }
int64_t Host::failableCalls() const { return impl_->calls.counted(); }
int64_t Host::faultsInjected() const { return impl_->calls.injected(); }

void Host::setLogging(bool callbacks, bool services) { impl_->calls.setLogging(callbacks, services); }
const std::vector<std::string>& Host::callLog() const { return impl_->calls.log(); }
void Host::clearLog() { impl_->calls.clearLog(); }

PiePlot* Host::lastCreatedObject() const { return impl_->lastCreated; }

// The key type is a non-const pointer, hence the cast; the plot itself is not touched. The result
// points into the map and ends with the plot's entry.
const PlotMethods* Host::methodsOf(const PiePlot* plot) const {
    const auto found = impl_->plots.find(const_cast<PiePlot*>(plot));
    return found == impl_->plots.end() ? nullptr : &found->second;
}

// Null is ignored, while an unknown or already disposed plot is recorded as a violation and not
// touched.
void Host::disposePlot(PiePlot* plot) {
    HostState& state = *impl_;
    if (plot == nullptr) return;
    const auto found = state.plots.find(plot);
    if (found == state.plots.end()) {
        state.ledger.violation("disposePlot: not a live plot object");
        return;
    }
    // The entry stays while the plug-in destroys, so its queue is still known.
    if (found->second.destroyPlot) found->second.destroyPlot(plot);
    // Erased by key, so the iterator is not relied on after the plug-in's code has run.
    state.plots.erase(plot);
    const ObjectInfo* info = state.ledger.find(plot);
    // The size is read before the object leaves the ledger, since retire needs it.
    const uint32_t bytes = info ? info->size : 0;
    state.ledger.remove(plot);
    // Keeps lastCreatedObject from handing out the address of a plot disposed here.
    if (state.lastCreated == plot) state.lastCreated = nullptr;
    state.retire(plot, bytes);
}

void Host::releaseRecord(DisplayRecord* record) { impl_->releaseRecord(record, "releaseRecord"); }

void Host::releaseRecords(DisplayRecord* const* records, std::size_t count) {
    // The ledger is far larger than the caches: each record's entry and the
    // record itself are fetched a few records ahead of their release.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            impl_->ledger.prefetch(records[i + kAhead]);
            prefetchMemory(records[i + kAhead]);
        }
        impl_->releaseRecord(records[i], "releaseRecord");
    }
}

int64_t Host::peakQueueLength() const { return impl_->peakQueue; }

}  // namespace refhost
