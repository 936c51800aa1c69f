// A plot object around the reference host's services, so a solid renderer can
// be called directly, and a reader that names the records it queued.
#ifndef DORNA_TESTS_SOLID_FIXTURE_H
#define DORNA_TESTS_SOLID_FIXTURE_H

#include <string>
#include <vector>

#include "draw/ellipse.h"
#include "refhost/ref_host.h"

namespace solidtest {

constexpr double deg(double degrees) { return degrees * dorna::kPi / 180.0; }

// The slice every renderer test draws: a wide ellipse well away from the
// origin, a visible thickness and a fill whose darkened colour is distinct.
constexpr PlotPoint kCentre{5000, 5000};
constexpr double kRx = 1000.0;
constexpr double kRy = 600.0;
constexpr double kDepth = 100.0;
constexpr int32_t kHolePercent = 50;

SliceStyle sliceStyle();

class RendererFixture {
public:
    // holePercent goes into the chart description the doughnut reads.
    explicit RendererFixture(int32_t holePercent = 0);
    ~RendererFixture();
    RendererFixture(const RendererFixture&) = delete;
    RendererFixture& operator=(const RendererFixture&) = delete;

    refhost::Host& host() { return host_; }
    PiePlot* plot() { return &plot_; }

    // Takes every queued record off the plot in order, prints it with the
    // host's printer and releases it.
    std::vector<std::string> drainPrinted();
    // The same, each record named as a part of a solid slice (see nameRecords).
    std::vector<std::string> drainNamed();

private:
    refhost::Host host_;
    PiePlot plot_{};
};

// Names the printed records of solid slices drawn with kCentre, kRx, kRy,
// kDepth and sliceStyle(), angles in whole degrees:
//   "shade"     the darkened side fill
//   "side A"    a flat wall at A
//   "rim A-B"   a curved wall under the rim, A up to B = A + its sweep (so a
//               wall through 0 ends above 360, and a zero sweep has B == A)
//   "hole A-B"  the same under the hole's edge
//   "fill"      the top face's own fill
//   "top A-B"   the top face, by the part of its outline on the rim
// A polygon that has none of these shapes is named "polygon?".
std::vector<std::string> nameRecords(const std::vector<std::string>& printed,
                                     double holeScale);

}  // namespace solidtest

#endif
