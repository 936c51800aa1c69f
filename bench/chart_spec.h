// The charts the benchmarks draw: every pie alike, values cycling from 1 to
// 5, every seventh slice exploded, and with labels a name and a percent
// outside, a host-formatted value inside and a title above each pie. Both
// hosts answer from the same figures, so they draw the same chart.
#ifndef DORNA_BENCH_CHART_SPEC_H
#define DORNA_BENCH_CHART_SPEC_H

#include <cstdint>
#include <string>
#include <vector>

#include "refhost/ref_host.h"

namespace bench {

enum class Shape { flat, solid, ring, solidRing };

struct ChartSpec {
    Shape shape = Shape::flat;
    bool labels = false;
    int32_t pies = 1;
    int32_t slices = 10;
    // A series total of 0: the divisor is then 1, so every slice spans its
    // value in whole turns and the angles run to millions of radians.
    bool overrun = false;
};

const char* shapeName(Shape shape);  // "flat", "3d", "doughnut", "3d-doughnut"
int32_t chartKindOf(Shape shape);
int32_t holePercentOf(Shape shape);

constexpr int32_t kElevation = 30;
constexpr int32_t kDepthPercent = 20;
constexpr int32_t kFirstSliceAngle = 30;
constexpr int32_t kExplosionAllowance = 10;
constexpr int32_t kTitleModeAbove = 1;
// Both hosts sample arcs in steps of at most this many degrees.
constexpr double kArcStepDegrees = 10.0;

double sliceValue(int32_t category);
int32_t sliceExplosion(int32_t slot);
std::string categoryName(int32_t category);
std::string pieName(int32_t pie);
int32_t seriesTitleMode(const ChartSpec& spec);

std::vector<refhost::Fill> palette();
refhost::Font labelFont();
refhost::Font titleFont();

// Large enough that a thousand pies keep a visible radius.
PlotRect chartBounds();

// The same chart for the reference host.
refhost::ChartModel referenceModel(const ChartSpec& spec);

}  // namespace bench

#endif
