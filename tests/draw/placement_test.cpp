// Label and title placement on a hand-made plot: the box each frame gets,
// and how a move that is cut short leaves the list and the queue.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "draw/ellipse.h"
#include "draw/label_placement.h"
#include "fixture_plot.h"

namespace {

using drawtest::FixturePlot;
using refhost::FaultPlan;
using refhost::Slot;
using Kinds = std::vector<int32_t>;

constexpr double kDeg = dorna::kRadiansPerDegree;
const Kinds kWholeFrame{REC_TEXT_BEGIN, REC_FONT, REC_BREAK, REC_TEXT_END};

// The placed frame's leading line, after checking the frame arrived whole.
std::string placedBegin(FixturePlot& f) {
    const std::vector<std::string> lines = f.takeQueued();
    if (lines.size() != 4 || lines[1].rfind("FONT", 0) != 0 || lines[2] != "BREAK" ||
        lines[3] != "TEXT_END") {
        return "frame not moved whole";
    }
    return lines[0];
}

TEST(PlaceTitle, BoxStandsOnThePositionWithTheGivenSize) {
    FixturePlot f;
    RecordList title = f.makeFrame();
    EXPECT_EQ(dorna::placeTitle(f.plot(), &title, PlotPoint{200, 100}, 80, 20), 1);
    EXPECT_EQ(title, nullptr) << "the list is used up";
    EXPECT_EQ(placedBegin(f), "TEXT_BEGIN box=(200,120,280,100) mode=4 flag=1");
    EXPECT_TRUE(f.host().clean());
}

TEST(PlaceInsideLabel, CentredAtTheRadiusFactorOfPieOrDoughnut) {
    struct Case {
        int32_t hole;
        PlotPoint centre;
        double r, mid;
        int32_t w, h;
        const char* begin;
    };
    const Case cases[] = {
        // Halfway between hole and rim: (50 + 100) * 0.005 = 0.75.
        {50, {0, 0}, 100, 0.0, 30, 10, "TEXT_BEGIN box=(60,5,90,-5) mode=4 flag=1"},
        {0, {0, 0}, 100, 0.0, 30, 10, "TEXT_BEGIN box=(55,5,85,-5) mode=4 flag=1"},
        {-10, {0, 0}, 100, 0.0, 30, 10, "TEXT_BEGIN box=(55,5,85,-5) mode=4 flag=1"},
        // A hole of 100 puts the anchor on the rim; odd sizes lose a unit.
        {100, {0, 0}, 100, 0.0, 7, 11, "TEXT_BEGIN box=(97,5,103,-5) mode=4 flag=1"},
        // The mid angle is brought in first; the centre may be exploded.
        {0, {207, 157}, 100, 450 * kDeg, 20, 10,
         "TEXT_BEGIN box=(197,232,217,222) mode=4 flag=1"},
        // A hole near the int32 limit: the sum is not overflowed and the
        // coordinates saturate.
        {INT32_MAX, {0, 0}, 1000, 0.0, 30, 10,
         "TEXT_BEGIN box=(2147483632,5,2147483647,-5) mode=4 flag=1"},
    };
    for (const Case& c : cases) {
        FixturePlot f;
        f.host().chart()->holePercent = c.hole;
        RecordList label = f.makeFrame();
        EXPECT_EQ(dorna::placeInsideLabel(f.plot(), &label, &c.centre, c.r, c.r, c.mid, c.w, c.h), 1);
        EXPECT_EQ(label, nullptr);
        EXPECT_EQ(placedBegin(f), c.begin) << "hole " << c.hole;
        EXPECT_TRUE(f.host().clean());
    }
}

TEST(PlaceOutsideLabel, SectorOfTheMidAngleDecidesTheSideOfTheAnchor) {
    // Centre (0, 0), radii 100, depth 20, label 40 by 10; sector bounds are
    // hit exactly as k * pi / 18.
    const double bound = dorna::kPi / 18.0;
    struct Case {
        const char* name;
        double mid;
        const char* begin;
    };
    const Case cases[] = {
        {"5", 5 * kDeg, "TEXT_BEGIN box=(100,14,140,4) mode=4 flag=1"},
        {"10 (right)", 1 * bound, "TEXT_BEGIN box=(98,22,138,12) mode=4 flag=1"},
        {"45 (upper right)", 45 * kDeg, "TEXT_BEGIN box=(71,81,111,71) mode=4 flag=1"},
        {"80 (upper right)", 8 * bound, "TEXT_BEGIN box=(17,108,57,98) mode=4 flag=1"},
        {"90 (top)", 90 * kDeg, "TEXT_BEGIN box=(-20,110,20,100) mode=4 flag=1"},
        {"100 (top)", 10 * bound, "TEXT_BEGIN box=(-36,108,4,98) mode=4 flag=1"},
        {"135 (upper left)", 135 * kDeg, "TEXT_BEGIN box=(-110,81,-70,71) mode=4 flag=1"},
        {"170 (upper left)", 17 * bound, "TEXT_BEGIN box=(-137,27,-97,17) mode=4 flag=1"},
        {"180 (left)", 180 * kDeg, "TEXT_BEGIN box=(-139,5,-99,-5) mode=4 flag=1"},
        {"190 (left)", 19 * bound, "TEXT_BEGIN box=(-137,-11,-97,-21) mode=4 flag=1"},
        {"225 (lower left)", 225 * kDeg, "TEXT_BEGIN box=(-110,-90,-70,-100) mode=4 flag=1"},
        {"260 (lower left)", 26 * bound, "TEXT_BEGIN box=(-56,-117,-16,-127) mode=4 flag=1"},
        {"270 (bottom)", 270 * kDeg, "TEXT_BEGIN box=(-20,-119,20,-129) mode=4 flag=1"},
        {"280 (bottom)", 28 * bound, "TEXT_BEGIN box=(-3,-117,37,-127) mode=4 flag=1"},
        {"315 (lower right)", 315 * kDeg, "TEXT_BEGIN box=(71,-90,111,-100) mode=4 flag=1"},
        {"350 (lower right)", 35 * bound, "TEXT_BEGIN box=(98,-36,138,-46) mode=4 flag=1"},
        {"355 (right)", 355 * kDeg, "TEXT_BEGIN box=(100,-3,140,-13) mode=4 flag=1"},
        {"-30 (as 330)", -30 * kDeg, "TEXT_BEGIN box=(87,-69,127,-79) mode=4 flag=1"},
        {"690 (as 330)", 690 * kDeg, "TEXT_BEGIN box=(87,-69,127,-79) mode=4 flag=1"},
    };
    for (const Case& c : cases) {
        FixturePlot f;
        RecordList label = f.makeFrame();
        const PlotPoint centre{0, 0};
        EXPECT_EQ(dorna::placeOutsideLabel(f.plot(), &label, &centre, 100, 100, 20, c.mid, 40, 10), 1);
        EXPECT_EQ(placedBegin(f), c.begin) << c.name;
        EXPECT_TRUE(f.host().clean());
    }
}

TEST(PlaceOutsideLabel, FlatPieHangsLowerLabelsRightFromTheAnchor) {
    FixturePlot f;
    RecordList label = f.makeFrame();
    const PlotPoint centre{0, 0};
    // Depth 0.9 truncates to 0.
    EXPECT_EQ(dorna::placeOutsideLabel(f.plot(), &label, &centre, 100, 100, 0.9, 270 * kDeg, 40, 10), 1);
    EXPECT_EQ(placedBegin(f), "TEXT_BEGIN box=(-20,-99,20,-109) mode=4 flag=1");
    EXPECT_TRUE(f.host().clean());
}

TEST(PlaceLabel, MovesTheFrameInOrderAfterWhatIsQueued) {
    FixturePlot f;
    f.append(&f.plot()->pending, f.newRecord(REC_FILL));
    RecordList label = f.makeFrame();
    EXPECT_EQ(dorna::placeTitle(f.plot(), &label, PlotPoint{0, 0}, 10, 10), 1);
    EXPECT_EQ(f.kindsOf(f.plot()->pending),
              (Kinds{REC_FILL, REC_TEXT_BEGIN, REC_FONT, REC_BREAK, REC_TEXT_END}));
    f.takeQueued();
    EXPECT_TRUE(f.host().clean());
}

TEST(PlaceLabel, EmptyListOrStrayFirstRecordFailsAndQueuesNothing) {
    FixturePlot f;
    RecordList empty = nullptr;
    EXPECT_EQ(dorna::placeTitle(f.plot(), &empty, PlotPoint{0, 0}, 10, 10), 0);
    EXPECT_EQ(f.plot()->pending, nullptr);

    RecordList stray = nullptr;
    f.append(&stray, f.newRecord(REC_FONT));
    f.append(&stray, f.newRecord(REC_TEXT_END));
    EXPECT_EQ(dorna::placeTitle(f.plot(), &stray, PlotPoint{0, 0}, 10, 10), 0);
    EXPECT_EQ(f.plot()->pending, nullptr);
    // The stray record was taken and released; the rest stays in the list.
    EXPECT_EQ(f.kindsOf(stray), (Kinds{REC_TEXT_END}));
    EXPECT_EQ(f.host().live().records, 1);
    f.services()->freeRecordList(f.services(), &stray);
    EXPECT_TRUE(f.host().clean());
}

TEST(PlaceLabel, RefusedRecordGoesBackAndEachRetryFailsAtItsFirstRecord) {
    FixturePlot f;
    RecordList label = f.makeFrame();
    // The queue takes the begin record and refuses the font, which goes back
    // to the front of the list.
    f.host().setFaultPlan(FaultPlan::once(2, Slot::appendRecord));
    EXPECT_EQ(dorna::placeTitle(f.plot(), &label, PlotPoint{0, 0}, 10, 10), 0);
    f.host().setFaultPlan(FaultPlan::none());
    EXPECT_EQ(f.kindsOf(f.plot()->pending), (Kinds{REC_TEXT_BEGIN}));
    EXPECT_EQ(f.kindsOf(label), (Kinds{REC_FONT, REC_BREAK, REC_TEXT_END}));

    // The remainder no longer starts a frame: every retry fails at its first
    // record, releases it and queues nothing, until the list is used up.
    for (const Kinds& left : {Kinds{REC_BREAK, REC_TEXT_END}, Kinds{REC_TEXT_END}, Kinds{}}) {
        EXPECT_EQ(dorna::placeTitle(f.plot(), &label, PlotPoint{0, 0}, 10, 10), 0);
        EXPECT_EQ(f.kindsOf(label), left);
        EXPECT_EQ(f.host().live().records, static_cast<int64_t>(1 + left.size()));
    }
    EXPECT_EQ(label, nullptr);
    EXPECT_EQ(f.kindsOf(f.plot()->pending), (Kinds{REC_TEXT_BEGIN}));
    f.takeQueued();
    EXPECT_TRUE(f.host().clean());
}

TEST(PlaceLabel, RefusedRecordThatCannotGoBackIsReleased) {
    FixturePlot f;
    RecordList label = f.makeFrame();
    // From the second append on, the queue and the list refuse everything.
    f.host().setFaultPlan(FaultPlan::from(2, Slot::appendRecord));
    EXPECT_EQ(dorna::placeTitle(f.plot(), &label, PlotPoint{0, 0}, 10, 10), 0);
    f.host().setFaultPlan(FaultPlan::none());
    EXPECT_EQ(f.kindsOf(f.plot()->pending), (Kinds{REC_TEXT_BEGIN}));
    EXPECT_EQ(f.kindsOf(label), (Kinds{REC_BREAK, REC_TEXT_END}));
    EXPECT_EQ(f.host().live().records, 3);
    f.services()->freeRecordList(f.services(), &label);
    f.takeQueued();
    EXPECT_TRUE(f.host().clean());
}

TEST(PlaceLabel, RefusedBeginRecordLeavesTheFrameWholeForTheRetry) {
    FixturePlot f;
    RecordList label = f.makeFrame();
    f.host().setFaultPlan(FaultPlan::once(1, Slot::appendRecord));
    EXPECT_EQ(dorna::placeTitle(f.plot(), &label, PlotPoint{0, 0}, 10, 10), 0);
    f.host().setFaultPlan(FaultPlan::none());
    EXPECT_EQ(f.plot()->pending, nullptr);
    EXPECT_EQ(f.kindsOf(label), kWholeFrame);
    EXPECT_EQ(dorna::placeTitle(f.plot(), &label, PlotPoint{0, 0}, 10, 10), 1);
    EXPECT_EQ(label, nullptr);
    EXPECT_EQ(f.kindsOf(f.plot()->pending), kWholeFrame);
    f.takeQueued();
    EXPECT_TRUE(f.host().clean());
}

TEST(PlaceLabel, FailedTakeIsAFailureUnlessTheListIsUsedUp) {
    // The first take fails: nothing is taken, and the retry moves the frame.
    {
        FixturePlot f;
        RecordList label = f.makeFrame();
        f.host().setFaultPlan(FaultPlan::once(1, Slot::popRecord));
        EXPECT_EQ(dorna::placeTitle(f.plot(), &label, PlotPoint{0, 0}, 10, 10), 0);
        f.host().setFaultPlan(FaultPlan::none());
        EXPECT_EQ(f.plot()->pending, nullptr);
        EXPECT_EQ(f.kindsOf(label), kWholeFrame);
        EXPECT_EQ(dorna::placeTitle(f.plot(), &label, PlotPoint{0, 0}, 10, 10), 1);
        EXPECT_EQ(f.kindsOf(f.plot()->pending), kWholeFrame);
        f.takeQueued();
        EXPECT_TRUE(f.host().clean());
    }
    // A later take fails while records remain: not a finished move.
    {
        FixturePlot f;
        RecordList label = f.makeFrame();
        f.host().setFaultPlan(FaultPlan::once(3, Slot::popRecord));
        EXPECT_EQ(dorna::placeTitle(f.plot(), &label, PlotPoint{0, 0}, 10, 10), 0);
        f.host().setFaultPlan(FaultPlan::none());
        EXPECT_EQ(f.kindsOf(f.plot()->pending), (Kinds{REC_TEXT_BEGIN, REC_FONT}));
        EXPECT_EQ(f.kindsOf(label), (Kinds{REC_BREAK, REC_TEXT_END}));
        EXPECT_EQ(dorna::placeTitle(f.plot(), &label, PlotPoint{0, 0}, 10, 10), 0);
        EXPECT_EQ(f.kindsOf(label), (Kinds{REC_TEXT_END}));
        f.services()->freeRecordList(f.services(), &label);
        f.takeQueued();
        EXPECT_TRUE(f.host().clean());
    }
}

}  // namespace
