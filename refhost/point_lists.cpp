// Point lists and arc sampling.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "refhost/host_state.h"

namespace refhost {

namespace {

// The largest point list this host makes, in bytes.
constexpr uint64_t kMaxPointListBytes = 0x7FFFFFFFu;

// Clamps first, because casting a double outside the range of int32_t is undefined. The negated
// comparison is what sends NaN to the minimum.
int32_t saturatedInt32(double value) {
    if (!(value >= -2147483648.0)) return std::numeric_limits<int32_t>::min();  // NaN too
    if (value > 2147483647.0) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

}  // namespace

PointList* HostState::makePointList(int32_t count) {
    if (count < 0) return nullptr;
    const uint64_t bytes =
        offsetof(PointList, points) + static_cast<uint64_t>(count) * sizeof(PlotPoint);
    if (bytes > kMaxPointListBytes) return nullptr;
    auto* list = static_cast<PointList*>(std::calloc(static_cast<size_t>(bytes), 1));
    if (list == nullptr) {
        noteMemoryShort();
        return nullptr;
    }
    list->count = count;
    if (ledger.add(list, {ObjectType::pointList, static_cast<uint32_t>(bytes), false, false})) return list;
    noteMemoryShort();
    std::free(list);
    return nullptr;
}

void HostState::releasePointList(PointList* list, const char* slot) {
    if (list == nullptr) return;
    const ObjectInfo* info = ledger.expect(list, ObjectType::pointList, slot);
    if (info == nullptr) return;
    // The ledger's size covers header and points, so retire overwrites both.
    const uint32_t bytes = info->size;
    ledger.remove(list);
    retire(list, bytes);
}

// Lists the angles from start to end in even steps, both ends included. Angles that are not
// finite, or whose difference is not, return before valid is set; equal angles give a single
// sample.
ArcSampling sampleArc(double startDegrees, double endDegrees, double stepDegrees) {
    ArcSampling sampling;
    if (!std::isfinite(startDegrees) || !std::isfinite(endDegrees)) return sampling;
    double sweep = endDegrees - startDegrees;
    if (!std::isfinite(sweep)) return sampling;
    // The final sample is the caller's own end angle unless the sweep is cut to a full turn.
    double last = endDegrees;
    if (sweep < 0.0) {
        // Through 0 degrees; an end more than a turn below the start is the
        // same angle a whole number of turns on.
        sweep = std::fmod(sweep, 360.0);
        // From 350 to 10 the sweep is -340, which becomes 20, so the samples run upwards from 350.
        // From 0 to -720 fmod leaves zero, and the arc is one point.
        if (sweep < 0.0) sweep += 360.0;
    }
    if (sweep > 360.0) {
        sweep = 360.0;  // an arc never needs more than a full turn
        last = startDegrees + 360.0;
    }
    // The negated test catches NaN as well as zero and negative steps. Raising tiny steps on the
    // next line bounds the number of samples.
    if (!(stepDegrees > 0.0) || !std::isfinite(stepDegrees)) stepDegrees = kDefaultArcStepDegrees;
    if (stepDegrees < kFinestArcStepDegrees) stepDegrees = kFinestArcStepDegrees;
    sampling.valid = true;
    if (sweep == 0.0) {
        sampling.angles.push_back(startDegrees);
        return sampling;
    }
    // Rounding up keeps each step no larger than asked: a sweep of 100 with step 30 gives 4 steps
    // of 25 and so 5 angles.
    const int32_t steps = static_cast<int32_t>(std::ceil(sweep / stepDegrees));
    sampling.angles.reserve(static_cast<size_t>(steps) + 1);
    for (int32_t i = 0; i < steps; ++i)
        sampling.angles.push_back(startDegrees + sweep * i / steps);
    // Added as it stands instead of computed, which keeps rounding errors out of the end point.
    sampling.angles.push_back(last);
    return sampling;
}

// Rounds the offset before the centre is added, so moving the centre by whole units moves each
// point by the same amount, short of the clamp. With radii of 100, 60 degrees gives the offset
// (50, 87). The sum is made in double, where two 32-bit values cannot overflow.
PlotPoint pointOnArc(int32_t centreX, int32_t centreY, int32_t radiusX, int32_t radiusY,
                     double degrees) {
    const double radians = degrees * (3.14159265358979323846 / 180.0);
    const double x = static_cast<double>(centreX) + std::round(radiusX * std::cos(radians));
    const double y = static_cast<double>(centreY) + std::round(radiusY * std::sin(radians));
    return PlotPoint{saturatedInt32(x), saturatedInt32(y)};
}

namespace {

PointList* DORNA_CALL newPointList(RenderServices* self, int32_t count) {
    return guarded<PointList*>(nullptr, [&]() -> PointList* {
        HostState& state = HostState::ofServices(self);
        state.calls.logService([&] { return "newPointList(count=" + integerText(count) + ")"; });
        if (state.calls.shouldFail(Slot::newPointList)) return nullptr;
        return state.makePointList(count);
    });
}

void DORNA_CALL freePointList(RenderServices* self, PointList* list) {
    guardedVoid([&] {
        HostState& state = HostState::ofServices(self);
        state.calls.logService([&] {
            // The count is read only once the ledger has confirmed a live point list; otherwise
            // the log shows a question mark.
            const ObjectInfo* info = state.ledger.find(list);
            if (list == nullptr) return std::string("freePointList(null)");
            if (info == nullptr || info->type != ObjectType::pointList)
                return std::string("freePointList(?)");
            return "freePointList(count=" + integerText(list->count) + ")";
        });
        state.releasePointList(list, "freePointList");
    });
}

PointList* DORNA_CALL arcToPoints(RenderServices* self, const ArcSpec* arc) {
    return guarded<PointList*>(nullptr, [&]() -> PointList* {
        HostState& state = HostState::ofServices(self);
        state.calls.logService([&] {
            if (arc == nullptr) return std::string("arcToPoints(null)");
            return "arcToPoints(centre=(" + integerText(arc->centreX) + "," +
                   integerText(arc->centreY) + "), radii=(" + integerText(arc->radiusX) + "," +
                   integerText(arc->radiusY) + "), start=" + shortestText(arc->startDegrees) +
                   ", end=" + shortestText(arc->endDegrees) + ")";
        });
        if (state.calls.shouldFail(Slot::arcToPoints)) return nullptr;
        if (arc == nullptr) {
            // A null arc is a violation by the caller, while angles that cannot be sampled below
            // merely return null.
            state.ledger.violation("arcToPoints: no arc");
            return nullptr;
        }
        const ArcSampling sampling =
            sampleArc(arc->startDegrees, arc->endDegrees, state.arcStepDegrees);
        if (!sampling.valid) return nullptr;
        PointList* list = state.makePointList(static_cast<int32_t>(sampling.angles.size()));
        if (list == nullptr) return nullptr;
        for (size_t i = 0; i < sampling.angles.size(); ++i)
            list->points[i] = pointOnArc(arc->centreX, arc->centreY, arc->radiusX, arc->radiusY,
                                         sampling.angles[i]);
        // Reached only when the list was made, so failed requests leave no entry. The pie and
        // slice being styled at this moment are stored with the arc.
        if (state.recordingArcs) state.arcRequests.push_back({*arc, state.stylingPie, state.stylingSlice});
        return list;
    });
}

}  // namespace

void installPointServices(RenderServices& table) {
    table.newPointList = newPointList;
    table.freePointList = freePointList;
    table.arcToPoints = arcToPoints;
}

}  // namespace refhost
