// A plot whose pies are written directly, with the reference host's services,
// callbacks and chart description behind it: the layout's inputs are exact,
// with no title or label measuring in between.
#ifndef DORNA_TESTS_LAYOUT_LAYOUT_FIXTURE_H
#define DORNA_TESTS_LAYOUT_LAYOUT_FIXTURE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/pie_info.h"
#include "refhost/ref_host.h"

namespace layouttest {

// What the pie model would have left in one PieInfo.
struct PieSpec {
    double radiusScale = 1.0;
    double yScale = 1.0;
    double depthScale = 0.0;
    bool titled = false;
    int32_t titleWidth = 0;
    int32_t titleHeightAbove = 0;
    int32_t titleHeightBelow = 0;
    int32_t maxOutsideW = 0;
    int32_t maxOutsideH = 0;
    int32_t explosion = 0;  // the host's getExplosion answer for slice -1
};

// A title position the layout must not touch stays at this mark.
constexpr PlotPoint kUnsetTitle{-7777, -7777};

struct PieGeometry {
    int32_t cx, cy, rx, ry, depth;
    PlotPoint title;
    bool operator==(const PieGeometry& o) const {
        return cx == o.cx && cy == o.cy && rx == o.rx && ry == o.ry && depth == o.depth &&
               title.x == o.title.x && title.y == o.title.y;
    }
};

class FixturePlot {
public:
    explicit FixturePlot(const std::vector<PieSpec>& specs, int32_t sizeMode = SIZE_MODE_NONE);

    // setPlotBounds as the host calls it: copies the bounds, then lays out.
    void setBounds(const PlotRect& rect);

    std::vector<PieGeometry> geometry() const;
    // Every pie's geometry, one line each, for failure messages.
    std::string describe() const;

    refhost::Host host;
    PiePlot plot{};
    std::vector<PieInfo> pies;
};

std::string describe(const std::vector<PieGeometry>& layout);
PlotRect rectOf(int32_t left, int32_t bottom, int32_t width, int32_t height);

}  // namespace layouttest

#endif
