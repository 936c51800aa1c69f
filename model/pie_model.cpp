#include "model/pie_model.h"

#include <cmath>

#include "model/chart_checks.h"
#include "model/label_frame.h"
#include "model/slice_model.h"
#include "core/numeric.h"
#include "core/services.h"

namespace dorna {

namespace {

// The top-face height and side height of every pie, in scale units, before
// size by value.
struct ViewFactors {
    double yScale;
    double depthScale;
};

ViewFactors viewFactors(const ChartDesc* chart) {
    if (chart->chartKind != CHART_KIND_3D) return {1.0, 0.0};
    double angle = 0.0;
    if (chart->elevation < 1) {
        angle = 0.01;
    } else if (chart->elevation > 90) {
        angle = 1.5707963267948966;
    } else {
        angle = chart->elevation * 0.017453292519943295;
    }
    const double s = std::sin(angle);
    return {s, (chart->depthPercent * 0.01) * (1.0 - s)};
}

struct TotalRange {
    double min;
    double max;
};

// min is the smallest positive total only when the first total is positive.
TotalRange totalRange(const ChartDesc* chart) {
    TotalRange range{chart->series[0].total, chart->series[0].total};
    for (int32_t k = 1; k < chart->seriesCount; ++k) {
        const double t = chart->series[k].total;
        if (t < range.min && t > 0.0) range.min = t;
        if (t > range.max) range.max = t;
    }
    return range;
}

// Near the top of the double range (t - min) * 5 overflows. Scaling every
// total by a power of two first changes no bit of the quotient, so this gives
// what the rule would give without the overflow (totals 1 and 4e307: 1 and 6).
double linearFactorScaledDown(double total, const TotalRange& range) {
    constexpr double kSixteenth = 0.0625;
    const double span = range.max * kSixteenth - range.min * kSixteenth;
    return ((total * kSixteenth - range.min * kSixteenth) * 5.0) / span + 1.0;
}

// A factor that is not above 0 (a later total of 0 or less, or NaN) counts as
// 0: the dimension that follows the total vanishes instead of turning
// negative or NaN, so such a pie is drawn as nothing (in depth mode: flat).
double sizeFactor(double total, const TotalRange& range) {
    double f = 0.0;
    if (range.max / range.min > 5.0) {
        f = ((total - range.min) * 5.0) / (range.max - range.min) + 1.0;
        if (!std::isfinite(f)) f = linearFactorScaledDown(total, range);
    } else {
        f = total / range.min;
    }
    return f > 0.0 ? f : 0.0;
}

void applySizeFactor(int32_t sizeMode, double f, PieInfo* pie) {
    if (sizeMode == SIZE_MODE_AREA) {
        const double g = std::sqrt(f);
        pie->radiusScale *= g;
        pie->yScale *= g;
    } else if (sizeMode == SIZE_MODE_DEPTH) {
        pie->depthScale *= f;
    } else {
        pie->radiusScale *= f;
        pie->yScale *= f;
    }
}

void sizeByValue(const ChartDesc* chart, PieInfo* pies) {
    if (chart->sizeMode == SIZE_MODE_NONE || chart->seriesCount < 1) return;
    const TotalRange range = totalRange(chart);
    // Without a positive reference total every pie stays alike: a first total
    // of 0, and likewise a negative or NaN one.
    if (!(range.min > 0.0 && range.max > 0.0)) return;
    for (int32_t k = 0; k < chart->seriesCount; ++k) {
        applySizeFactor(chart->sizeMode, sizeFactor(chart->series[k].total, range), &pies[k]);
    }
}

bool titleStandsAbove(int32_t titleMode) {
    return titleMode == 1 || titleMode == 3 || titleMode == 4 || titleMode == 5;
}

// Fetches the pie's title from the host; a title the chart shows is copied,
// framed and measured. On failure what was made stays with the pie.
bool buildTitle(PiePlot* plot, PieInfo* pie, int32_t pieIndex) {
    ChartHost* host = plot->host;
    const ChartDesc* chart = plot->chart;
    LabelSpec spec{};
    if (host->getNameLabel(host, plot->chart, pieIndex, kWholePie, &spec) == 0) return false;
    pie->titleHeightAbove = 0;
    pie->titleHeightBelow = 0;
    if (chart->titleMode == 0 || spec.hasRichText == 0 || spec.richText == nullptr) {
        pie->titleList = nullptr;
        return true;
    }
    pie->titleList = Services(plot).copyRecordList(spec.richText);
    if (pie->titleList == nullptr) return false;
    int32_t* height =
        titleStandsAbove(chart->titleMode) ? &pie->titleHeightAbove : &pie->titleHeightBelow;
    return frameLabel(plot, &pie->titleList, &pie->titleWidth, height) != 0;
}

// The room the pie's outside labels need: the widest and the tallest.
void noteOutsideMaxima(PieInfo* pie) {
    pie->maxOutsideW = 0;
    pie->maxOutsideH = 0;
    for (int32_t i = 0; i < pie->sliceCount; ++i) {
        const SliceInfo* slice = &pie->slices[i];
        if (slice->outsideList == nullptr) continue;
        if (slice->outsideW > pie->maxOutsideW) pie->maxOutsideW = slice->outsideW;
        if (slice->outsideH > pie->maxOutsideH) pie->maxOutsideH = slice->outsideH;
    }
}

}  // namespace

int32_t buildPieModel(PiePlot* plot) {
    const ChartDesc* chart = plot->chart;
    if (!chartCountsUsable(chart)) return 0;
    const int32_t n = chart->seriesCount;
    uint32_t bytes = 0;
    if (!byteCount(n, sizeof(PieInfo), &bytes)) return 0;
    void* block = Services(plot).allocArray(static_cast<uint32_t>(n), sizeof(PieInfo));
    if (block == nullptr) return 0;
    PieInfo* pies = static_cast<PieInfo*>(block);
    plot->pies = pies;

    const ViewFactors view = viewFactors(chart);
    for (int32_t i = 0; i < n; ++i) {
        pies[i].radiusScale = 1.0;
        pies[i].yScale = view.yScale;
        pies[i].depthScale = view.depthScale;
    }
    sizeByValue(chart, pies);

    // Every title before any slice: the host sees the calls in this order.
    for (int32_t i = 0; i < n; ++i) {
        if (!buildTitle(plot, &pies[i], i)) return 0;
    }
    for (int32_t i = 0; i < n; ++i) {
        if (!buildSlices(plot, &pies[i], i)) return 0;
        noteOutsideMaxima(&pies[i]);
    }
    return 1;
}

}  // namespace dorna
