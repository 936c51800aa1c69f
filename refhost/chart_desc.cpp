// The chart description built from the model, and the grouping the
// plug-in applies to it, which the host needs to answer for the other slice.
#include <algorithm>
#include <cstring>
#include <numeric>

#include "refhost/host_state.h"

namespace refhost {

namespace {

// Every series array holds at least one entry per category, so the
// plug-in never reads past it: missing values are 0, and a short order is
// completed with the missing categories in ascending order.
std::vector<double> valuesOf(const Series& series, size_t categories) {
    std::vector<double> values = series.values;
    // Only lengthens the array: values beyond the category count are kept, and the default total
    // below still adds them in.
    if (values.size() < categories) values.resize(categories, 0.0);
    return values;
}

// With 4 categories an order of {2, 0} becomes {2, 0, 1, 3}. Entries outside the category range
// are kept as given and count towards the length, so a reader of the array must check each one, as
// pieShares does.
std::vector<int32_t> orderOf(const Series& series, size_t categories) {
    std::vector<int32_t> order = series.order.value_or(std::vector<int32_t>{});
    std::vector<bool> present(categories, false);
    for (int32_t k : order)
        if (k >= 0 && static_cast<size_t>(k) < categories) present[static_cast<size_t>(k)] = true;
    for (size_t k = 0; k < categories && order.size() < categories; ++k)
        if (!present[k]) order.push_back(static_cast<int32_t>(k));
    return order;
}

}  // namespace

void buildChartStore(const ChartModel& model, ChartStore& store) {
    std::memset(&store.chart, 0, sizeof store.chart);
    ChartDesc& chart = store.chart;
    chart.chartKind = model.chartKind;
    chart.bounds = PlotRect{0, 0, 0, 0, 400, 300};
    chart.elevation = model.elevation;
    chart.categoryCount = static_cast<int32_t>(model.categories.size());
    chart.firstSliceAngle = model.firstSliceAngle;
    chart.sizeMode = model.sizeMode;
    chart.depthPercent = model.depthPercent;
    chart.holePercent = model.holePercent;
    chart.titleMode = model.titleMode;
    chart.otherAfter = model.otherAfter;

    const size_t categories = model.categories.size();
    store.series.assign(model.series.size(), SeriesDesc{});
    store.values.clear();
    store.orders.clear();
    for (const Series& series : model.series) {
        store.values.push_back(valuesOf(series, categories));
        store.orders.push_back(orderOf(series, categories));
    }
    // A second pass takes the pointers, once both stores hold every array. The descriptions own
    // nothing: their pointers hold only until the store's arrays are changed or built again.
    for (size_t i = 0; i < model.series.size(); ++i) {
        const Series& series = model.series[i];
        SeriesDesc& desc = store.series[i];
        std::memset(&desc, 0, sizeof desc);
        desc.otherAfter = series.otherAfter;
        desc.values = store.values[i].data();
        desc.order = store.orders[i].data();
        // A total given by the model wins even when it differs from the sum of the values; shares
        // are then fractions of the given total.
        desc.total = series.total ? *series.total
                                  : std::accumulate(series.values.begin(), series.values.end(), 0.0);
    }
    chart.seriesCount = static_cast<int32_t>(store.series.size());
    chart.series = store.series.empty() ? nullptr : store.series.data();
}

// A count groups only when it leaves at least one category over: with 5 categories, 1 to 4 apply,
// 0 and 5 do not. The pie's own count is tried first, so a pie count of 5 with a chart count of 3
// gives 3. The result is -1 when neither applies.
int32_t groupingCount(const ChartDesc& chart, int32_t pie) {
    auto applies = [&](int32_t n) { return n > 0 && n < chart.categoryCount; };
    if (pie >= 0 && pie < chart.seriesCount && chart.series != nullptr &&
        applies(chart.series[pie].otherAfter))
        return chart.series[pie].otherAfter;
    if (applies(chart.otherAfter)) return chart.otherAfter;
    return -1;
}

std::vector<SliceShare> pieShares(const ChartDesc& chart, int32_t pie) {
    std::vector<SliceShare> shares;
    if (pie < 0 || pie >= chart.seriesCount || chart.series == nullptr) return shares;
    const SeriesDesc& series = chart.series[pie];
    if (series.values == nullptr || series.order == nullptr || chart.categoryCount <= 0) return shares;
    const int32_t grouping = groupingCount(chart, pie);
    const int32_t shown = grouping >= 0 ? grouping : chart.categoryCount;
    double sum = 0.0;
    for (int32_t i = 0; i < shown; ++i) {
        const int32_t k = series.order[i];
        if (k < 0 || k >= chart.categoryCount) continue;  // outside the arrays
        // A zero total makes this infinite or NaN; sumTo100Text refuses such shares.
        shares.push_back({k, series.values[k] / series.total});
        sum += series.values[k];
    }
    // Taken from the total rather than from the hidden values. Values 50, 30, 20 in that order
    // with a grouping of 1 give 0.5 for category 0 and 0.5 here.
    if (grouping >= 0) shares.push_back({-2, (series.total - sum) / series.total});
    return shares;
}

}  // namespace refhost
