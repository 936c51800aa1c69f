/*
 * Turns the pies a ChartSession copied into PieFacts and puts those facts into words. gatherFacts
 * builds each pie through factsOfPie, which fills the slices by slot, copies the drawing order,
 * and then has accumulateAngles set the angles that ellipseArcLength needs for the rim. A slice's
 * place in the vector is its slot, and both the order array and slotOfTag rely on that.
 */
#include "chart_facts.h"

#include <cmath>
#include <cstdio>

#include "model/pie_info.h"
#include "record_tags.h"

namespace pie_render {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr int kArcSteps = 64;  // Simpson steps: exact for circles, far below a unit for ellipses

// Folds an angle by whole turns into the range from 0 up to, but not including, a full turn, so
// -90 degrees comes out as 270.
double normalized(double angle) {
    while (angle < 0.0) angle += kTwoPi;
    while (angle >= kTwoPi) angle -= kTwoPi;
    return angle;
}

// Each slice starts where the one before it ends; the last one closes the turn.
void accumulateAngles(const PieSnapshot& pie, int32_t firstSliceAngle, PieFacts& facts) {
    const std::size_t count = pie.slices.size();
    if (count == 0 || pie.order.size() < count) return;
    const double first = normalized(firstSliceAngle * kRadiansPerDegree);
    // A total of zero cannot be divided by, so the values are then taken as shares of 1.
    const double divisor = pie.total > 0.0 ? pie.total : 1.0;
    double start = first;
    for (std::size_t k = 0; k < count; ++k) {
        SliceFacts& slice = facts.slices[static_cast<std::size_t>(pie.order[k])];
        slice.start = start;
        // The end is not folded back, so it can pass 2 pi: with values 3 and 1, total 4 and a
        // first angle of 90 degrees, the slices run from 90 to 360 and from 360 to 450. Taking the
        // last end from first, not from the sum, keeps rounding from leaving a gap. A negative
        // value is as wide as its magnitude.
        slice.end = k + 1 == count ? first + kTwoPi
                                   : start + std::fabs(pie.slices[static_cast<std::size_t>(pie.order[k])].value / divisor * kTwoPi);
        start = slice.end;
    }
}

std::string categoryName(const refhost::ChartModel& model, int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.categories.size()) return "";
    return model.categories[static_cast<std::size_t>(index)];
}

PieFacts factsOfPie(const refhost::ChartModel& model, const PieSnapshot& pie, int32_t index) {
    PieFacts facts;
    facts.index = index;
    if (static_cast<std::size_t>(index) < model.series.size())
        facts.series = model.series[static_cast<std::size_t>(index)].name;
    facts.cx = pie.cx;
    facts.cy = pie.cy;
    facts.rx = pie.rx;
    facts.ry = pie.ry;
    facts.depth = pie.depth;
    facts.hasTitle = pie.hasTitle;
    const std::size_t count = pie.slices.size();
    for (std::size_t slot = 0; slot < count; ++slot) {
        const SliceSnapshot& snapshot = pie.slices[slot];
        SliceFacts slice;
        slice.slot = static_cast<int32_t>(slot);
        slice.isOther = snapshot.categoryId == dorna::kOtherSlice;
        slice.category = slice.isOther ? "Other" : categoryName(model, snapshot.categoryId);
        slice.value = snapshot.value;
        slice.fraction = snapshot.fraction;
        slice.hasOutsideLabel = snapshot.hasOutsideLabel;
        slice.hasInsideLabel = snapshot.hasInsideLabel;
        facts.slices.push_back(slice);
    }
    // Too short an order leaves the slices with names and values but without angles, rim arcs or
    // an other slot.
    if (pie.order.size() < count) return facts;
    for (std::size_t k = 0; k < count; ++k) facts.counterClockwise.push_back(pie.order[k]);
    // The other slice closes the pie, in the place of the first category it gathers.
    if (pie.hasOther && count > 0) {
        // With five categories in three slices and an order of 0, 1, 2, 3, 4, the other slice is
        // slot 2 and gathers categories 2, 3 and 4.
        facts.otherSlot = pie.order[count - 1];
        SliceFacts& other = facts.slices[static_cast<std::size_t>(facts.otherSlot)];
        for (std::size_t k = count - 1; k < pie.order.size(); ++k)
            other.gathered.push_back(categoryName(model, pie.order[k]));
    }
    accumulateAngles(pie, model.firstSliceAngle, facts);
    for (SliceFacts& slice : facts.slices)
        slice.rimArc = ellipseArcLength(pie.rx, pie.ry, slice.start, slice.end);
    return facts;
}

}  // namespace

int32_t PieFacts::slotOfTag(int32_t sliceTag) const {
    // Without an other slice this gives -1, the default of otherSlot.
    if (sliceTag == kOtherSliceTag) return otherSlot;
    if (sliceTag < 0 || static_cast<std::size_t>(sliceTag) >= slices.size()) return -1;
    return sliceTag;
}

std::vector<PieFacts> gatherFacts(const refhost::ChartModel& model, const ChartSession& session) {
    std::vector<PieFacts> pies;
    for (std::size_t i = 0; i < session.pies().size(); ++i)
        pies.push_back(factsOfPie(model, session.pies()[i], static_cast<int32_t>(i)));
    return pies;
}

double ellipseArcLength(double rx, double ry, double start, double end) {
    if (!(rx > 0) || !(ry > 0) || !std::isfinite(start) || !std::isfinite(end)) return 0;
    const double a = std::min(start, end), b = std::max(start, end);
    const double h = (b - a) / kArcSteps;
    auto speed = [&](double t) { return std::hypot(rx * std::sin(t), ry * std::cos(t)); };
    double sum = speed(a) + speed(b);
    // Inner points weigh 4 and 2 in turn, which needs an even kArcSteps. On a quarter circle of
    // radius 10 the speed is 10 throughout and the weights add up to 192, so the result is 10 * 64
    // * h, about 15.7.
    for (int i = 1; i < kArcSteps; ++i) sum += speed(a + i * h) * (i % 2 == 1 ? 4 : 2);
    return sum * h / 3;
}

std::string formatValue(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string formatPercent(double fraction) {
    char text[40];
    std::snprintf(text, sizeof text, "%.1f%%", fraction * 100);
    return text;
}

std::string pieName(const PieFacts& pie) {
    std::string name = "pie " + std::to_string(pie.index);
    if (!pie.series.empty()) name += " \"" + pie.series + "\"";
    return name;
}

std::string sliceName(const SliceFacts& slice) {
    if (!slice.isOther || slice.gathered.empty()) return slice.category;
    std::string name = slice.category + " (";
    for (std::size_t i = 0; i < slice.gathered.size(); ++i)
        name += (i == 0 ? "" : ", ") + slice.gathered[i];
    return name + ")";
}

std::string describeSlice(const PieFacts& pie, const SliceFacts& slice) {
    // Counted from 1 here, while pieName shows the index from 0.
    const std::string series = pie.series.empty() ? "Pie " + std::to_string(pie.index + 1) : pie.series;
    return series + ": " + sliceName(slice) + ", " + formatValue(slice.value) + " (" +
           formatPercent(slice.fraction) + ")";
}

}  // namespace pie_render
