// 3D charts through the loaded plug-in, painted record over record onto a
// grid and compared with which surface the solids show there: a hidden face
// painted over a visible one shows as samples of the wrong slice. Samples
// next to an edge of either picture are left out, so rounding to whole units
// does not count.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "model/pie_info.h"
#include "record_raster.h"
#include "refhost/ref_host.h"
#include "visibility_model.h"

namespace {

using visibility::Grid;
using visibility::Solid;

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

struct SolidCase {
    std::string name;
    int32_t elevation = 30;
    int32_t depthPercent = 20;
    int32_t hole = 0;
    int32_t firstSliceAngle = 90;
    std::vector<double> values;
    std::map<int32_t, int32_t> explosions;  // slot to percent
};

std::string describe(const SolidCase& c) {
    std::string text = c.name + ": elevation " + std::to_string(c.elevation) + ", depth " +
                       std::to_string(c.depthPercent) + ", hole " + std::to_string(c.hole) +
                       ", first angle " + std::to_string(c.firstSliceAngle) + ", values [";
    for (size_t i = 0; i < c.values.size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%s%g", i == 0 ? "" : ", ", c.values[i]);
        text += number;
    }
    text += "]";
    for (const auto& [slot, percent] : c.explosions) {
        text += ", slot " + std::to_string(slot) + " exploded " + std::to_string(percent);
    }
    return text;
}

// Slot k's own colour, and the shaded colour its sides are painted in (each
// channel at two thirds): no two alike.
refhost::Rgba ownColour(int32_t slot) {
    return {static_cast<uint8_t>(30 + 15 * slot), 200, 255, 255};
}
refhost::Rgba shadedColour(int32_t slot) {
    const refhost::Rgba c = ownColour(slot);
    return {static_cast<uint8_t>(c.r * 2 / 3), static_cast<uint8_t>(c.g * 2 / 3),
            static_cast<uint8_t>(c.b * 2 / 3), c.a};
}

int32_t labelOfFill(const SliceStyle& style, int32_t slices) {
    const refhost::Rgba seen{style.colour1[0], style.colour1[1], style.colour1[2],
                             style.colour1[3]};
    for (int32_t slot = 0; slot < slices; ++slot) {
        if (seen == ownColour(slot)) return visibility::topLabel(slot);
        if (seen == shadedColour(slot)) return visibility::sideLabel(slot);
    }
    return visibility::kUnknownPaint;
}

// The slice the reference host credits a record to: the one of the latest
// style request when the record was made (header bytes 12 to 15).
int32_t taggedSlice(const DisplayRecord& record) {
    int32_t slice = 0;
    std::memcpy(&slice, record.host4 + 8, sizeof slice);
    return slice;
}

// The label by the host's tags: the slice both the fill and the shape are
// credited to, its top or its side as the fill's colour says.
int32_t labelOfTags(const DisplayRecord& fill, const DisplayRecord& shape, int32_t slices) {
    const int32_t byColour = labelOfFill(fill.as.fill, slices);
    const int32_t slice = taggedSlice(fill);
    if (byColour == visibility::kUnknownPaint || taggedSlice(shape) != slice || slice < 0 ||
        slice >= slices) {
        return visibility::kUnknownPaint;
    }
    return byColour % 2 == 0 ? visibility::topLabel(slice) : visibility::sideLabel(slice);
}

refhost::ChartModel modelOf(const SolidCase& c) {
    refhost::ChartModel model;
    model.chartKind = CHART_KIND_3D;
    model.elevation = c.elevation;
    model.depthPercent = c.depthPercent;
    model.holePercent = c.hole;
    model.firstSliceAngle = c.firstSliceAngle;
    for (size_t i = 0; i < c.values.size(); ++i) {
        model.categories.push_back("c" + std::to_string(i));
        refhost::Fill fill;
        fill.colour1 = ownColour(static_cast<int32_t>(i));
        model.palette.push_back(fill);
    }
    model.series = {{"s", c.values}};
    for (const auto& [slot, percent] : c.explosions) model.explosions[{0, slot}] = percent;
    return model;
}

refhost::PluginLibrary& plugin() {
    static refhost::PluginLibrary library;
    return library;
}

// A product plus a half, truncated toward zero: how a point on the ellipse
// is rounded to whole units.
double roundedOffset(double product) { return std::trunc(product + 0.5); }

// The slices as solids, from the values and the pie's placed geometry.
std::vector<Solid> solidsOf(const SolidCase& c, const PieInfo& pie) {
    double total = 0.0;
    for (const double v : c.values) total += std::fabs(v);
    const int32_t first = ((c.firstSliceAngle % 360) + 360) % 360;
    double start = first * kPi / 180.0;
    double used = 0.0;
    std::vector<Solid> solids;
    for (size_t i = 0; i < c.values.size(); ++i) {
        const bool last = i + 1 == c.values.size();
        const double sweep = last ? kTwoPi - used : std::fabs(c.values[i]) / total * kTwoPi;
        const auto exploded = c.explosions.find(static_cast<int32_t>(i));
        const double f = exploded == c.explosions.end() ? 0.0 : exploded->second * 0.01;
        const double mid = start + sweep * 0.5;
        if (sweep > 1e-12) {
            solids.push_back(Solid{static_cast<int32_t>(i),
                                   pie.cx + roundedOffset(std::cos(mid) * pie.rx * f),
                                   pie.cy + roundedOffset(std::sin(mid) * pie.ry * f),
                                   static_cast<double>(pie.rx), static_cast<double>(pie.ry),
                                   static_cast<double>(pie.depth), c.hole * 0.01, start,
                                   std::min(sweep, kTwoPi)});
        }
        start += sweep;
        used += sweep;
    }
    return solids;
}

// All eight neighbours carry the sample's label.
bool awayFromEdges(const Grid& grid, int32_t i, int32_t j) {
    const int32_t label = grid.at(i, j);
    for (int32_t dj = -1; dj <= 1; ++dj) {
        for (int32_t di = -1; di <= 1; ++di) {
            if (grid.at(i + di, j + dj) != label) return false;
        }
    }
    return true;
}

struct Comparison {
    bool drawn = false;
    int64_t compared = 0;
    int64_t wrong = 0;
    int64_t unknownPaint = 0;
};

// One painted picture against the surfaces seen.
void compareGrids(const Grid& painted, const Grid& seen, Comparison* result) {
    for (int32_t j = 1; j + 1 < painted.height; ++j) {
        for (int32_t i = 1; i + 1 < painted.width; ++i) {
            if (painted.at(i, j) == visibility::kUnknownPaint) ++result->unknownPaint;
            if (seen.at(i, j) == visibility::kAmbiguous || !awayFromEdges(seen, i, j) ||
                !awayFromEdges(painted, i, j)) {
                continue;
            }
            ++result->compared;
            if (painted.at(i, j) != seen.at(i, j)) ++result->wrong;
        }
    }
}

// The picture painted with the surfaces named by colour, and the same
// records with them named by the host's tags.
struct Comparisons {
    Comparison byColour;
    Comparison byTags;
};

Comparisons compareChart(const SolidCase& c, int32_t width, int32_t height) {
    Comparisons result;
    refhost::Host host(modelOf(c));
    int32_t status = 0;
    PiePlot* plot = plugin().createPiePlot()(host.chartHost(), host.chart(), &status);
    if (plot == nullptr) return result;
    const PlotRect bounds{0, 0, 0, 0, width, height};
    host.methodsOf(plot)->setPlotBounds(plot, &bounds);
    const PieInfo pie = plot->pies[0];

    Grid painted(0, 0, width, height);
    Grid paintedByTags(0, 0, width, height);
    const int32_t slices = static_cast<int32_t>(c.values.size());
    visibility::RecordPainter painter(&painted, [slices](const DisplayRecord& fill,
                                                         const DisplayRecord&) {
        return labelOfFill(fill.as.fill, slices);
    });
    visibility::RecordPainter tagPainter(
        &paintedByTags, [slices](const DisplayRecord& fill, const DisplayRecord& shape) {
            return labelOfTags(fill, shape, slices);
        });
    bool ended = false;
    for (int32_t pulls = 0; pulls < 1000000 && !ended; ++pulls) {
        DisplayRecord* record = host.methodsOf(plot)->nextPlotRecord(plot);
        if (record == nullptr) break;
        ended = record->kind == REC_END;
        painter.paint(record);
        tagPainter.paint(record);
        host.releaseRecord(record);
    }
    host.disposePlot(plot);
    if (!ended || !host.clean()) return result;
    result.byColour.drawn = true;
    result.byTags.drawn = true;

    Grid seen(0, 0, width, height);
    visibility::labelSeenSurfaces(solidsOf(c, pie), &seen);
    compareGrids(painted, seen, &result.byColour);
    compareGrids(paintedByTags, seen, &result.byTags);
    return result;
}

void expectPaintedAsSeen(const SolidCase& c, int32_t width = 400, int32_t height = 300) {
    const Comparisons both = compareChart(c, width, height);
    for (const auto& [how, r] : {std::pair{"by colour", both.byColour},
                                 std::pair{"by the host's tags", both.byTags}}) {
        ASSERT_TRUE(r.drawn) << describe(c);
        EXPECT_EQ(r.unknownPaint, 0) << describe(c) << ", surfaces named " << how;
        EXPECT_GT(r.compared, width * height / 20) << describe(c);
        EXPECT_EQ(r.wrong, 0) << describe(c) << ": " << r.wrong << " of " << r.compared
                              << " samples show the wrong surface, named " << how;
    }
}

class Visibility : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(plugin().loaded()) << plugin().error(); }
};

// The charts a back-to-front order of whole slices paints wrong, and the
// same with the far or near point reached one turn on.
TEST_F(Visibility, SlicesLargerThanHalfTheirPieAndWrappedFarOrNearPoints) {
    const SolidCase cases[] = {
        {"a big slice's cut wall over its neighbour", 30, 20, 0, 45, {3, 1}, {}},
        {"a big segment's hole wall over the front segment", 10, 20, 50, 250, {5, 1}, {}},
        {"a big slice over an exploded neighbour in front", 10, 35, 0, 210, {8, 52}, {{0, 20}}},
        {"the near point one turn on", 30, 20, 0, 300, {1, 5}, {}},
        {"the far point one turn on, no big slice", 30, 20, 0, 280, {20, 120, 140, 80}, {}},
        {"a big slice exploded", 30, 25, 0, 10, {7, 1, 1}, {{0, 15}}},
        {"a big segment exploded, neighbours too", 20, 30, 40, 170, {1, 9, 2}, {{1, 10}, {2, 25}}},
        {"a big slice seen from low", 5, 60, 0, 135, {6, 1, 1}, {}},
        {"a big segment from above", 80, 10, 60, 0, {2, 1}, {}},
        {"a big slice of a circle", 90, 20, 0, 300, {5, 1, 1}, {{1, 20}}},
    };
    for (const SolidCase& c : cases) expectPaintedAsSeen(c);
}

// Elevations, holes and explosions from every first angle, with and without
// a slice over half the pie.
TEST_F(Visibility, FirstAnglesRoundTheCircle) {
    const std::vector<double> valueSets[] = {{3, 1}, {1, 2, 3, 4, 5}, {2, 9, 1}};
    for (const int32_t elevation : {5, 30, 60, 90}) {
        for (const int32_t hole : {0, 50}) {
            for (int32_t first = 0; first < 360; first += 45) {
                for (const std::vector<double>& values : valueSets) {
                    SolidCase c{"round the circle", elevation, 30, hole, first, values, {}};
                    if (first % 90 == 0) c.explosions = {{0, 20}};
                    expectPaintedAsSeen(c, 200, 150);
                }
            }
        }
    }
}

// Slices of value 0 first, in the middle and last (where the spans before
// it may add up to a hair less than the turn): none shows anything of its
// own, exploded or not, from first angles all round the turn.
TEST_F(Visibility, ZeroValuedSlicesShowNothing) {
    const std::vector<double> valueSets[] = {
        {0, 3, 1, 2}, {2, 0, 5, 1}, {1, 4, 1, 0}, {1, 4, 1, 0, 0}, {0, 6, 0, 1, 0}};
    for (const int32_t hole : {0, 50}) {
        for (int32_t first = 0; first < 360; first += 15) {
            for (const std::vector<double>& values : valueSets) {
                for (const bool exploded : {false, true}) {
                    SolidCase c{"zero-valued slices", 30, 30, hole, first, values, {}};
                    if (exploded) {
                        for (int32_t slot = 0; slot < static_cast<int32_t>(values.size()); ++slot) {
                            c.explosions[slot] = 15;
                        }
                    }
                    expectPaintedAsSeen(c, 200, 150);
                }
            }
        }
    }
}

// A seeded sweep: 3D pies and doughnuts, elevations 5 to 90, depths small to
// large, holes 20 to 80 %, 1 to 13 slices, first angles round the circle, and
// no, one or several slices exploded.
TEST_F(Visibility, RandomChartsArePaintedAsSeen) {
    std::mt19937 random(27);
    auto pick = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    for (int32_t n = 0; n < 300; ++n) {
        SolidCase c;
        c.name = "chart " + std::to_string(n);
        c.elevation = pick(5, 90);
        c.depthPercent = pick(5, 100);
        c.hole = pick(0, 1) == 0 ? 0 : pick(20, 80);
        c.firstSliceAngle = pick(0, 359);
        const int32_t slices = pick(1, 13);
        for (int32_t k = 0; k < slices; ++k) c.values.push_back(pick(1, 100));
        // Now and then one slice takes most of the pie.
        if (pick(0, 2) == 0) c.values[static_cast<size_t>(pick(0, slices - 1))] *= 20;
        const int32_t exploded = pick(0, 2) == 0 ? 0 : pick(1, slices);
        for (int32_t k = 0; k < exploded; ++k) c.explosions[pick(0, slices - 1)] = pick(5, 30);
        expectPaintedAsSeen(c, 200, 150);
    }
}

}  // namespace
