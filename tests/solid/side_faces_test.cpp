// The shaded side fill and the geometry of flat and curved walls.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "draw/ellipse.h"
#include "draw/side_faces.h"
#include "refhost/ref_host.h"

namespace {

using dorna::kHalfPi;
using dorna::kPi;

constexpr int kStyleBytes = static_cast<int>(sizeof(SliceStyle));
// Byte offsets into SliceStyle, written as plain numbers: the tests compare raw bytes, so these
// must change along with the struct's layout.
constexpr int kColour1 = 20;
constexpr int kColour2 = 24;
// Each stop takes four bytes from here on. The 70th starts at 56 + 4 * 69 = 332.
constexpr int kStops = 56;

// Every byte different, so a byte written by mistake shows.
SliceStyle patternedStyle(int32_t kind, int32_t stopCount) {
    SliceStyle style;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&style);
    for (int i = 0; i < kStyleBytes; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    // Set after the pattern, which would otherwise overwrite both fields.
    style.fillKind = kind;
    style.stopCount = stopCount;
    return style;
}

// Only the first three bytes of a colour are listed. The fourth, alpha, is left out, so the tests
// expect it to come through unshaded.
void addChannels(std::set<int>* offsets, int colourOffset) {
    for (int i = 0; i < 3; ++i) offsets->insert(colourOffset + i);
}

// Two stops give offsets 56 to 58 and 60 to 62; 59 and 63 are alpha bytes and stay out.
std::set<int> stopChannels(int stops) {
    std::set<int> offsets;
    for (int i = 0; i < stops; ++i) addChannels(&offsets, kStops + 4 * i);
    return offsets;
}

struct DarkenCase {
    const char* name;
    int32_t kind;
    int32_t stopCount;
    std::set<int> changed;  // style offsets of the bytes taken to two thirds
};

std::set<int> colour1() {
    std::set<int> s;
    addChannels(&s, kColour1);
    return s;
}

std::set<int> bothColours() {
    std::set<int> s = colour1();
    addChannels(&s, kColour2);
    return s;
}

TEST(DarkenFill, ShadesTheChannelsOfTheFillKindAndNothingElse) {
    // Kind 1 shades the first colour, kinds 3, 6 and 28 both colours, and kind 5 its stops. Other
    // kinds expect a plain copy. A stop count of zero or less shades nothing, and one above 70
    // must not reach past the 70th stop.
    const DarkenCase cases[] = {
        {"solid", 1, 3, colour1()},
        {"two-colour 3", 3, 3, bothColours()},
        {"two-colour 6", 6, 3, bothColours()},
        {"two-colour 28", 28, 3, bothColours()},
        {"kind 2", 2, 3, {}},
        {"kind 4", 4, 3, {}},
        {"kind 29", 29, 3, {}},
        {"kind 0", 0, 3, {}},
        {"kind -1", -1, 3, {}},
        {"stops, count 0", 5, 0, {}},
        {"stops, count -1", 5, -1, {}},
        {"stops, lowest count", 5, INT32_MIN, {}},
        {"stops, count 2", 5, 2, stopChannels(2)},
        {"stops, count 70", 5, 70, stopChannels(70)},
        {"stops, count 71 held to 70", 5, 71, stopChannels(70)},
        {"stops, highest count held to 70", 5, INT32_MAX, stopChannels(70)},
    };
    for (const DarkenCase& c : cases) {
        // A new host for each case, so a leak is reported under the case that caused it.
        refhost::Host host;
        const SliceStyle style = patternedStyle(c.kind, c.stopCount);
        DisplayRecord* fill = dorna::darkenFill(host.services(), &style);
        ASSERT_NE(fill, nullptr) << c.name;
        EXPECT_EQ(fill->kind, REC_FILL) << c.name;
        const uint8_t* before = reinterpret_cast<const uint8_t*>(&style);
        const uint8_t* after = reinterpret_cast<const uint8_t*>(&fill->as.fill);
        for (int i = 0; i < kStyleBytes; ++i) {
            // The product is computed as int, so it does not wrap at 256. Byte 20 of the pattern
            // is 239, and 239 * 2 / 3 gives 159. Bytes outside the set, the kind and the stop
            // count among them, must match exactly.
            const int expected = c.changed.count(i) ? before[i] * 2 / 3 : before[i];
            EXPECT_EQ(after[i], expected) << c.name << ", style byte " << i;
        }
        host.services()->freeRecord(host.services(), fill);
        EXPECT_TRUE(host.clean()) << c.name;
    }
}

TEST(DarkenFill, DropsTheRemainder) {
    refhost::Host host;
    SliceStyle style;
    std::memset(&style, 0, sizeof style);
    style.fillKind = FILL_SOLID;
    const uint8_t c1[4] = {255, 128, 0, 77};
    const uint8_t c2[4] = {2, 1, 255, 9};
    std::memcpy(style.colour1, c1, 4);
    std::memcpy(style.colour2, c2, 4);
    DisplayRecord* fill = dorna::darkenFill(host.services(), &style);
    ASSERT_NE(fill, nullptr);
    // 255 becomes 170, and 128 becomes 85 from 85.33. Alpha 77 stays, and so does the whole second
    // colour, because a solid fill does not shade it.
    EXPECT_EQ(refhost::printRecord(fill), "FILL kind=1 c1=170,85,0,77 c2=2,1,255,9");
    style.fillKind = FILL_TWO_COLOUR;
    DisplayRecord* two = dorna::darkenFill(host.services(), &style);
    ASSERT_NE(two, nullptr);
    // The second colour is now shaded too: 2 becomes 1 and 1 becomes 0, where rounding to nearest
    // would give 1 for both.
    EXPECT_EQ(refhost::printRecord(two), "FILL kind=3 c1=170,85,0,77 c2=1,0,170,9");
    host.services()->freeRecord(host.services(), fill);
    host.services()->freeRecord(host.services(), two);
    EXPECT_TRUE(host.clean());
}

// GoogleTest builds a new fixture for each test, so every test starts with its own host and ends
// with its own clean() check.
class WallTest : public ::testing::Test {
protected:
    RenderServices* services() { return host.services(); }
    std::string printAndFree(DisplayRecord* record) {
        EXPECT_NE(record, nullptr);
        // An ASSERT cannot be used in a function that returns a value, so a null record is
        // reported above and turned into text that matches no expected polygon.
        if (record == nullptr) return "(none)";
        const std::string line = refhost::printRecord(record);
        services()->freeRecord(services(), record);
        return line;
    }

    refhost::Host host;
    const PlotPoint centre{1000, 1000};
};

TEST_F(WallTest, SideWallStandsOnTheRadius) {
    struct Case {
        const char* name;
        double angle, depth, innerScale;
        const char* expected;
    };
    // Radii are 100 and 50, and y grows upwards, so depth is subtracted. At pi/2 with scale 0.5
    // the wall starts 25 above the centre, at 1025, and drops by 10 to 1015. Depth 1e12 is held to
    // 2147483647, and 1000 - 2147483647 = -2147482647. Depth -1e12 would pass the top of the
    // range, so y stops at 2147483647.
    const Case cases[] = {
        // From the centre: P0 the centre, P1 under it, P2 under the rim point, P3 the rim point.
        {"at 0 from the centre", 0.0, 10.0, 0.0, "POLYGON n=4 (1000,1000) (1000,990) (1100,990) (1100,1000)"},
        // cos(pi) x 100 + 0.5 truncates to -99: the rim point follows pointOnEllipse.
        {"at pi", kPi, 10.0, 0.0, "POLYGON n=4 (1000,1000) (1000,990) (901,990) (901,1000)"},
        {"a negative scale starts at the centre", kHalfPi, 10.0, -0.5,
         "POLYGON n=4 (1000,1000) (1000,990) (1000,1040) (1000,1050)"},
        // A doughnut's wall begins at the hole's edge.
        {"from the hole's edge", 0.0, 10.0, 0.5, "POLYGON n=4 (1050,1000) (1050,990) (1100,990) (1100,1000)"},
        {"hole's edge at pi/2", kHalfPi, 10.0, 0.5,
         "POLYGON n=4 (1000,1025) (1000,1015) (1000,1040) (1000,1050)"},
        // No depth: a doubled line.
        {"depth 0", 0.0, 0.0, 0.5, "POLYGON n=4 (1050,1000) (1050,1000) (1100,1000) (1100,1000)"},
        // A depth beyond int32 is held to its limit, a moved point that would leave the
        // int32 range stops at its edge, and a depth that is not a number counts as none.
        {"depth beyond int32", 0.0, 1e12, 0.0,
         "POLYGON n=4 (1000,1000) (1000,-2147482647) (1100,-2147482647) (1100,1000)"},
        {"depth -1e12", 0.0, -1e12, 0.0,
         "POLYGON n=4 (1000,1000) (1000,2147483647) (1100,2147483647) (1100,1000)"},
        {"depth NaN", 0.0, std::nan(""), 0.0,
         "POLYGON n=4 (1000,1000) (1000,1000) (1100,1000) (1100,1000)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printAndFree(dorna::makeSideWall(services(), &centre, c.angle, 100.0, 50.0,
                                                   c.depth, c.innerScale)),
                  c.expected)
            << c.name;
    }
    EXPECT_TRUE(host.clean());
}

TEST_F(WallTest, RimWallIsTheArcThenTheArcReversedAndLowered) {
    // A coarse step keeps the quarter arc at three points, few enough to write out by hand.
    host.setArcStepDegrees(45.0);
    // The host samples 0, 45 and 90 degrees: (100, 0), (71, 35), (0, 50) from the centre.
    const char* quarter =
        "POLYGON n=6 (1100,1000) (1071,1035) (1000,1050) (1000,1040) (1071,1025) (1100,990)";
    EXPECT_EQ(printAndFree(dorna::makeRimWall(services(), &centre, 0.0, kHalfPi, 100.0, 50.0, 10.0)),
              quarter);
    // The radii are rounded half up before the host samples them.
    EXPECT_EQ(printAndFree(dorna::makeRimWall(services(), &centre, 0.0, kHalfPi, 99.5, 49.5, 10.0)),
              quarter);
    // 99.4 and 49.4 round down to 99 and 49, so the rim starts at x 1099 instead of 1100 and the
    // outline must differ.
    EXPECT_NE(printAndFree(dorna::makeRimWall(services(), &centre, 0.0, kHalfPi, 99.4, 49.4, 10.0)),
              quarter);
    // A zero sweep is one arc point: the wall is that point and the point below it.
    EXPECT_EQ(printAndFree(dorna::makeRimWall(services(), &centre, kHalfPi, kHalfPi, 100.0, 50.0, 10.0)),
              "POLYGON n=2 (1000,1050) (1000,1040)");
    // No depth: the lower edge lies on the upper one.
    EXPECT_EQ(printAndFree(dorna::makeRimWall(services(), &centre, 0.0, kHalfPi, 100.0, 50.0, 0.0)),
              "POLYGON n=6 (1100,1000) (1071,1035) (1000,1050) (1000,1050) (1071,1035) (1100,1000)");
    EXPECT_TRUE(host.clean());
}

TEST_F(WallTest, RimWallOfNArcPointsHasTwoNVertices) {
    // Different steps give different point counts, so the layout of the band is checked apart from
    // any one arc length.
    for (double step : {1.0, 7.0, 30.0}) {
        host.setArcStepDegrees(step);
        // Runs from 225 degrees to 0, so the end is smaller than the start and the arc has to pass
        // through the wrap at a full turn.
        const double from = 5.0 * kPi / 4.0;
        const double to = 0.0;  // through 0, up to 2*pi
        // Describes the arc the wall is expected to ask for. The upper edge can then be compared
        // with the host's own sampling instead of fixed coordinates.
        ArcSpec spec;
        std::memset(&spec, 0, sizeof spec);
        spec.centreX = centre.x;
        spec.centreY = centre.y;
        spec.radiusX = 300;
        spec.radiusY = 120;
        spec.startDegrees = from * dorna::kDegreesPerRadian;
        spec.endDegrees = to * dorna::kDegreesPerRadian;
        PointList* arc = services()->arcToPoints(services(), &spec);
        ASSERT_NE(arc, nullptr);
        DisplayRecord* wall = dorna::makeRimWall(services(), &centre, from, to, 300.0, 120.0, 25.0);
        ASSERT_NE(wall, nullptr);
        ASSERT_EQ(wall->kind, REC_POLYGON);
        const PointList* band = wall->as.polygon;
        const int32_t n = arc->count;
        ASSERT_GT(n, 2) << step;
        ASSERT_EQ(band->count, 2 * n) << step;
        // The lower edge runs backwards so that the outline closes without crossing itself. With n
        // = 4, band point 4 lies under arc point 3 and band point 7 under arc point 0, each 25
        // lower.
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(band->points[i].x, arc->points[i].x) << step << " upper " << i;
            EXPECT_EQ(band->points[i].y, arc->points[i].y) << step << " upper " << i;
            EXPECT_EQ(band->points[n + i].x, arc->points[n - 1 - i].x) << step << " lower " << i;
            EXPECT_EQ(band->points[n + i].y, arc->points[n - 1 - i].y - 25) << step << " lower " << i;
        }
        // The arc requested by this test and the wall are separate objects, and both must be
        // freed. The wall's points are not freed here on their own; freeing the record has to
        // cover them for clean() to hold.
        services()->freePointList(services(), arc);
        services()->freeRecord(services(), wall);
    }
    EXPECT_TRUE(host.clean());
}

TEST_F(WallTest, FailuresReleaseWhatWasMade) {
    struct Case {
        const char* name;
        bool rim;
        refhost::Slot slot;
    };
    // One case for each host call a wall depends on: two for a side wall, three for a rim wall. A
    // failure at a later call must also release whatever the earlier ones returned.
    const Case cases[] = {
        {"side wall record", false, refhost::Slot::newRecord},
        {"side wall corners", false, refhost::Slot::newPointList},
        {"rim wall record", true, refhost::Slot::newRecord},
        {"rim wall arc", true, refhost::Slot::arcToPoints},
        {"rim wall band", true, refhost::Slot::newPointList},
    };
    for (const Case& c : cases) {
        // Fails the first call to the chosen slot only; calls to other slots still succeed.
        host.setFaultPlan(refhost::FaultPlan::once(1, c.slot));
        DisplayRecord* wall =
            c.rim ? dorna::makeRimWall(services(), &centre, 0.0, kPi, 100.0, 50.0, 10.0)
                  : dorna::makeSideWall(services(), &centre, 0.0, 100.0, 50.0, 10.0, 0.5);
        EXPECT_EQ(wall, nullptr) << c.name;
        // Shows that the null result came from the planned fault. The host is shared by all cases,
        // so the count has to start again with each new plan.
        EXPECT_EQ(host.faultsInjected(), 1) << c.name;
        EXPECT_TRUE(host.clean()) << c.name;
    }
    // darkenFill gets the same check: when its record cannot be made, it must return null and
    // leave nothing allocated.
    host.setFaultPlan(refhost::FaultPlan::once(1, refhost::Slot::newRecord));
    const SliceStyle style = patternedStyle(FILL_SOLID, 0);
    EXPECT_EQ(dorna::darkenFill(services(), &style), nullptr);
    EXPECT_TRUE(host.clean());
}

}  // namespace
