// Whole three-dimensional charts through the loaded plug-in: slices come back
// to front, each slice's side faces under its top, and failing calls anywhere
// leave nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "refhost/ref_host.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kFirstSliceAngle = 30;

const std::vector<double> kValues[] = {{3, 1, 2, 4, 1.5, 2.5}, {1, 1, 1, 1, 1, 1}};
const refhost::Rgba kColours[] = {{240, 30, 30, 255},  {30, 240, 30, 255},  {30, 30, 240, 255},
                                  {240, 240, 30, 255}, {30, 240, 240, 255}, {240, 30, 240, 255}};
constexpr int32_t kSlices = 6;

refhost::ChartModel solidChart(int32_t elevation, int32_t holePercent) {
    refhost::ChartModel model;
    model.chartKind = CHART_KIND_3D;
    model.elevation = elevation;
    model.depthPercent = 25;
    model.holePercent = holePercent;
    model.firstSliceAngle = kFirstSliceAngle;
    model.categories = {"a", "b", "c", "d", "e", "f"};
    model.series = {{"one", kValues[0]}, {"two", kValues[1]}};
    for (const refhost::Rgba& colour : kColours) {
        refhost::Fill fill;
        fill.colour1 = colour;
        model.palette.push_back(fill);
    }
    model.explosions = {{{0, 1}, 25}, {{0, 4}, 10}, {{1, 0}, 15}};
    model.labels.percent.shown = true;
    model.labels.percent.placement = LABEL_PLACEMENT_OUTSIDE;
    model.titleMode = 1;
    return model;
}

std::string fillColour(const refhost::Rgba& c) {
    char text[40];
    std::snprintf(text, sizeof text, "c1=%d,%d,%d,%d", c.r, c.g, c.b, c.a);
    return text;
}

// The category whose colour (shaded, or its own) the fill line carries, or -1.
int32_t categoryOf(const std::string& fillLine, bool shaded) {
    for (int32_t i = 0; i < kSlices; ++i) {
        refhost::Rgba c = kColours[i];
        if (shaded) c = {static_cast<uint8_t>(c.r * 2 / 3), static_cast<uint8_t>(c.g * 2 / 3),
                         static_cast<uint8_t>(c.b * 2 / 3), c.a};
        if (fillLine.find(fillColour(c)) != std::string::npos) return i;
    }
    return -1;
}

// How far back a slice lies, as the drawing pass keys it: the slice holding
// the top of the pie first, the one holding its bottom last, the others by
// the height of their middle.
double backKey(double start, double end) {
    if (start < kPi / 2 && end > kPi / 2) return 1024.0;
    if (start < 3 * kPi / 2 && end > 3 * kPi / 2) return -1024.0;
    return std::trunc(1024.0 * std::sin((start + end) * 0.5) + 0.5);
}

std::vector<double> backKeys(const std::vector<double>& values) {
    double total = 0.0;
    for (double v : values) total += v;
    std::vector<double> keys;
    double start = kFirstSliceAngle * kPi / 180.0;
    const double last = start + kTwoPi;
    for (size_t i = 0; i < values.size(); ++i) {
        const double end = i + 1 == values.size() ? last : start + values[i] / total * kTwoPi;
        keys.push_back(backKey(start, end));
        start = end;
    }
    return keys;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

struct DrawnSlice {
    int32_t category;
    int32_t walls;
};

// The slices of the stream in drawing order. Each must be its shaded fill, its
// walls, its own fill and its top face; labels and titles may follow.
std::vector<DrawnSlice> slicesInStream(const std::vector<std::string>& lines) {
    std::vector<DrawnSlice> slices;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!startsWith(lines[i], "FILL") || categoryOf(lines[i], true) < 0) continue;
        DrawnSlice slice{categoryOf(lines[i], true), 0};
        size_t j = i + 1;
        while (j < lines.size() && startsWith(lines[j], "POLYGON")) ++slice.walls, ++j;
        EXPECT_LT(j + 1, lines.size()) << "slice at line " << i;
        if (j + 1 >= lines.size()) break;
        EXPECT_EQ(categoryOf(lines[j], false), slice.category) << "top fill at line " << j;
        EXPECT_TRUE(startsWith(lines[j + 1], "POLYGON") || startsWith(lines[j + 1], "PIE"))
            << "top face at line " << j + 1;
        slices.push_back(slice);
        i = j + 1;
    }
    return slices;
}

void expectBackToFront(int32_t elevation, int32_t holePercent) {
    SCOPED_TRACE("elevation " + std::to_string(elevation) + ", hole " +
                 std::to_string(holePercent));
    refhost::PluginLibrary plugin;
    ASSERT_TRUE(plugin.loaded()) << plugin.error();
    refhost::Host host(solidChart(elevation, holePercent));
    const refhost::RunResult run = refhost::runChart(host, plugin.createPiePlot());
    ASSERT_TRUE(run.created);
    EXPECT_TRUE(run.reachedEnd);
    EXPECT_EQ(run.failedPulls, 0);

    const std::vector<DrawnSlice> slices = slicesInStream(run.lines);
    ASSERT_EQ(slices.size(), 2u * kSlices);
    const int32_t wallLimit = holePercent > 0 ? 6 : 4;
    int32_t walls = 0;
    for (int32_t pie = 0; pie < 2; ++pie) {
        const std::vector<double> keys = backKeys(kValues[pie]);
        std::vector<bool> seen(kSlices, false);
        for (int32_t k = 0; k < kSlices; ++k) {
            const DrawnSlice& slice = slices[static_cast<size_t>(pie * kSlices + k)];
            ASSERT_GE(slice.category, 0);
            EXPECT_FALSE(seen[static_cast<size_t>(slice.category)]) << "pie " << pie;
            seen[static_cast<size_t>(slice.category)] = true;
            EXPECT_LE(slice.walls, wallLimit);
            walls += slice.walls;
            if (k == 0) continue;
            const DrawnSlice& before = slices[static_cast<size_t>(pie * kSlices + k - 1)];
            EXPECT_GE(keys[static_cast<size_t>(before.category)],
                      keys[static_cast<size_t>(slice.category)])
                << "pie " << pie << ": slice " << before.category << " is drawn before "
                << slice.category;
        }
    }
    EXPECT_GT(walls, 2 * kSlices);
    EXPECT_TRUE(host.clean());
}

TEST(SolidChart, PieSlicesComeBackToFront) {
    expectBackToFront(30, 0);
    expectBackToFront(60, 0);
}

TEST(SolidChart, DoughnutSlicesComeBackToFront) {
    expectBackToFront(30, 40);
    expectBackToFront(60, 40);
}

// The depth percent is used as written: a negative one at a positive scale
// hangs the side above the top face instead of being held at 0.
TEST(SolidChart, ANegativeDepthPercentGivesANegativeDepth) {
    refhost::PluginLibrary plugin;
    ASSERT_TRUE(plugin.loaded()) << plugin.error();
    refhost::ChartModel model;
    model.chartKind = CHART_KIND_3D;
    model.elevation = 30;
    model.depthPercent = -50;
    model.categories = {"a", "b"};
    model.series = {{"s", {1, 3}}};
    refhost::Host host(model);
    const refhost::RunResult run = refhost::runChart(host, plugin.createPiePlot());
    ASSERT_TRUE(run.reachedEnd);
    // Slot 0 runs from 0 to pi/2: its start wall at 0 stands first.
    ASSERT_GE(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[1].rfind("POLYGON n=4 (200,150) (200,249) ", 0), 0u) << run.lines[1];
    EXPECT_TRUE(host.clean());
}

// A slice larger than half its pie, with an outside label: its body comes in
// three parts, each sorted as a slice of its own and each after its own
// style and explosion request, so that a host crediting records to the slice
// last styled credits every part to it; its top face and label come once,
// after its last part.
refhost::ChartModel bigSliceChart(int32_t holePercent) {
    refhost::ChartModel model = solidChart(30, holePercent);
    model.firstSliceAngle = 45;
    model.categories = {"a", "b", "c"};
    model.series = {{"one", {6, 1, 1}}};
    model.explosions = {{{0, 0}, 10}, {{0, 2}, 20}};
    return model;
}

TEST(SolidChart, ASliceOverHalfItsPieIsAskedForBeforeEachOfItsThreeParts) {
    for (const int32_t hole : {0, 40}) {
        SCOPED_TRACE("hole " + std::to_string(hole));
        refhost::PluginLibrary plugin;
        ASSERT_TRUE(plugin.loaded()) << plugin.error();
        refhost::Host host(bigSliceChart(hole));
        host.setLogging(true, false);
        const refhost::RunResult run = refhost::runChart(host, plugin.createPiePlot());
        ASSERT_TRUE(run.reachedEnd);
        // The drawing pass's requests, in order (the layout's slice -1 left out).
        std::vector<std::string> requests;
        for (const std::string& call : host.callLog()) {
            if (startsWith(call, "getSliceStyle(") || (startsWith(call, "getExplosion(") &&
                                                       call.find("slice=-1") == std::string::npos)) {
                requests.push_back(call);
            }
        }
        std::vector<std::string> expected;
        for (const char* slice : {"0", "2", "0", "1", "0"}) {
            expected.push_back(std::string("getSliceStyle(pie=0, slice=") + slice + ")");
            expected.push_back(std::string("getExplosion(pie=0, slice=") + slice + ")");
        }
        EXPECT_EQ(requests, expected);

        // Slot 0 runs from 45 to 315 degrees: parts 45-90, 90-270 and
        // 270-315, keyed 946, 0 and -945; slot 1 (315-360) is keyed -391,
        // slot 2 (360-405) 392. Back to front: part 45-90, slot 2, part
        // 90-270, slot 1, part 270-315, then slot 0's top face and label;
        // the title last. The front rim from 180 to 315 is one wall, drawn
        // with the later part 270-315, and a doughnut's hole wall from 45 to
        // 180 one wall with the earlier part 45-90: part 90-270 has no wall
        // of its own to show and queues nothing.
        std::vector<std::string> fills;
        for (const std::string& line : run.lines) {
            if (startsWith(line, "FILL")) {
                const int32_t shaded = categoryOf(line, true);
                fills.push_back(shaded >= 0 ? "shade " + std::to_string(shaded)
                                            : "top " + std::to_string(categoryOf(line, false)));
            }
            if (startsWith(line, "TEXT_BEGIN")) fills.push_back("label");
        }
        EXPECT_EQ(fills, (std::vector<std::string>{"shade 0", "shade 2", "top 2", "label",
                                                   "shade 1", "top 1", "label", "shade 0",
                                                   "top 0", "label", "label"}));
        EXPECT_TRUE(host.clean());
    }
}

// The keys the host's sort received last, sorted stably as the reference host does.
std::vector<double> sortedKeys;
void DORNA_CALL keepingSort(void*, const double* keys, int32_t* order, int32_t count) {
    sortedKeys.assign(keys, keys + count);
    std::stable_sort(order, order + count, [keys](int32_t a, int32_t b) { return keys[a] < keys[b]; });
}

// The split slice's two extra parts reach the host as two more sort entries
// after the slots' own, in the pass's four blocks, each sized for them.
TEST(SolidChart, ASliceInPartsGivesTheSortTwoMoreEntriesInThePassesFourBlocks) {
    refhost::PluginLibrary plugin;
    ASSERT_TRUE(plugin.loaded()) << plugin.error();
    refhost::Host host(bigSliceChart(0));
    host.chartHost()->sortByKey = keepingSort;
    host.setLogging(true, true);
    const refhost::RunResult run = refhost::runChart(host, plugin.createPiePlot());
    ASSERT_TRUE(run.reachedEnd);
    // Slots 0 (its first part, 45-90), 1 and 2, then slot 0's parts 90-270 and 270-315.
    EXPECT_EQ(sortedKeys, (std::vector<double>{946, -391, 392, 0, -945}));
    const std::vector<std::string>& log = host.callLog();
    const auto drawing = std::find_if(log.begin(), log.end(), [](const std::string& call) {
        return startsWith(call, "getSliceStyle(");
    });
    ASSERT_NE(drawing, log.end());
    std::vector<std::string> blocks;
    for (auto call = log.begin(); call != drawing; ++call) {
        if (startsWith(*call, "allocMemory(")) blocks.push_back(*call);
        if (startsWith(*call, "getExplosion(pie=0, slice=-1)")) blocks.clear();  // the layout
    }
    // Start and end angles for 3 slots, keys and draw order for 5 entries.
    EXPECT_EQ(blocks, (std::vector<std::string>{"allocMemory(bytes=24)", "allocMemory(bytes=24)",
                                                "allocMemory(bytes=40)", "allocMemory(bytes=20)"}));
    EXPECT_TRUE(host.clean());
}

// One failing call at every place it can happen, then every call failing
// from each place on: the host ends with nothing alive and no misuse.
void sweepFaults(const refhost::ChartModel& model) {
    refhost::PluginLibrary plugin;
    ASSERT_TRUE(plugin.loaded()) << plugin.error();
    refhost::RunOptions options;
    options.print = false;
    int64_t calls = 0;
    {
        refhost::Host host(model);
        const refhost::RunResult run = refhost::runChart(host, plugin.createPiePlot(), options);
        ASSERT_TRUE(run.reachedEnd);
        calls = host.failableCalls();
    }
    ASSERT_GT(calls, 20);
    for (const bool once : {true, false}) {
        for (int64_t n = 1; n <= calls; ++n) {
            refhost::Host host(model);
            host.setFaultPlan(once ? refhost::FaultPlan::once(n) : refhost::FaultPlan::from(n));
            refhost::runChart(host, plugin.createPiePlot(), options);
            EXPECT_EQ(host.faultsInjected() > 0, true) << (once ? "once " : "from ") << n;
            EXPECT_TRUE(host.clean()) << (once ? "once " : "from ") << n;
            if (!host.clean()) return;
        }
    }
}

TEST(SolidChart, FailingCallsOfAPieLeaveNothingBehind) { sweepFaults(solidChart(30, 0)); }
TEST(SolidChart, FailingCallsOfADoughnutLeaveNothingBehind) { sweepFaults(solidChart(30, 40)); }
TEST(SolidChart, FailingCallsOfASliceDrawnInPartsLeaveNothingBehind) {
    sweepFaults(bigSliceChart(0));
    sweepFaults(bigSliceChart(40));
}

}  // namespace
