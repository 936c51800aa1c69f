// What a solid renderer leaves queued, and releases, when a service fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/solid_renderers.h"
#include "solid_fixture.h"

namespace {

using refhost::FaultPlan;
using refhost::Slot;
using solidtest::deg;
using Names = std::vector<std::string>;

// The doughnut slice from 300 to 200 degrees makes every kind of wall.
const Names kFullRing = {"shade",       "hole 0-180",  "side 300", "side 200",
                         "rim 180-200", "rim 300-360", "fill",     "top 300-560"};

Names prefix(size_t n) { return Names(kFullRing.begin(), kFullRing.begin() + static_cast<long>(n)); }

int32_t drawRing(solidtest::RendererFixture& f) {
    const SliceStyle style = solidtest::sliceStyle();
    return dorna::drawSolidRingSlice(f.plot(), &solidtest::kCentre, deg(300), deg(560),
                                     solidtest::kRx, solidtest::kRy, solidtest::kDepth, &style);
}

int32_t drawPie(solidtest::RendererFixture& f) {
    const SliceStyle style = solidtest::sliceStyle();
    return dorna::drawSolidSlice(f.plot(), &solidtest::kCentre, deg(300), deg(560),
                                 solidtest::kRx, solidtest::kRy, solidtest::kDepth, &style);
}

TEST(SolidFailure, TheSliceDrawsInFullWithoutFaults) {
    solidtest::RendererFixture f(solidtest::kHolePercent);
    EXPECT_EQ(drawRing(f), 1);
    EXPECT_EQ(f.drainNamed(), kFullRing);
    EXPECT_TRUE(f.host().clean());
}

TEST(SolidFailure, EachFailureRowLeavesItsRecordsQueued) {
    struct Row {
        const char* name;
        FaultPlan plan;
        size_t queued;  // leading records of the full slice that stay queued
    };
    // Records are made in queue order: the side fill, then walls 1 to 5, then
    // the top's fill and polygon; point lists: the hole wall, the two side
    // walls, the two outer rim walls.
    const Row rows[] = {
        {"the side fill cannot be made", FaultPlan::once(1, Slot::newRecord), 0},
        {"the hole wall's record", FaultPlan::once(2, Slot::newRecord), 0},
        {"the hole wall's arc", FaultPlan::once(1, Slot::arcToPoints), 0},
        {"the hole wall's band", FaultPlan::once(1, Slot::newPointList), 0},
        {"the start wall's record", FaultPlan::once(3, Slot::newRecord), 0},
        {"the start wall's corners", FaultPlan::once(2, Slot::newPointList), 0},
        {"the first rim wall's arc", FaultPlan::once(2, Slot::arcToPoints), 0},
        {"appending the side fill", FaultPlan::once(1, Slot::appendRecord), 0},
        {"appending the hole wall", FaultPlan::once(2, Slot::appendRecord), 1},
        {"appending the start wall", FaultPlan::once(3, Slot::appendRecord), 2},
        {"appending the first rim wall", FaultPlan::once(5, Slot::appendRecord), 4},
        {"the top's fill cannot be made", FaultPlan::once(7, Slot::newRecord), 6},
        {"appending the top's fill", FaultPlan::once(7, Slot::appendRecord), 6},
        {"appending the top's polygon", FaultPlan::once(8, Slot::appendRecord), 7},
    };
    for (const Row& row : rows) {
        solidtest::RendererFixture f(solidtest::kHolePercent);
        f.host().setFaultPlan(row.plan);
        EXPECT_EQ(drawRing(f), 0) << row.name;
        EXPECT_EQ(f.host().faultsInjected(), 1) << row.name;
        f.host().setFaultPlan(FaultPlan::none());
        EXPECT_EQ(f.drainNamed(), prefix(row.queued)) << row.name;
        EXPECT_TRUE(f.host().clean()) << row.name;
    }
}

// Whichever call fails, the renderer reports it, what stays queued is the
// start of the full slice, and nothing leaks or is released twice.
void sweepFaults(bool ring) {
    solidtest::RendererFixture whole(ring ? solidtest::kHolePercent : 0);
    ASSERT_EQ(ring ? drawRing(whole) : drawPie(whole), 1);
    const Names full = whole.drainNamed();
    int64_t faults = 0;
    for (int64_t n = 1;; ++n) {
        solidtest::RendererFixture f(ring ? solidtest::kHolePercent : 0);
        f.host().setFaultPlan(FaultPlan::once(n));
        const int32_t result = ring ? drawRing(f) : drawPie(f);
        const bool injected = f.host().faultsInjected() > 0;
        f.host().setFaultPlan(FaultPlan::none());
        const Names queued = f.drainNamed();
        EXPECT_TRUE(f.host().clean()) << "fault " << n;
        if (!injected) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(queued, full);
            break;
        }
        ++faults;
        EXPECT_EQ(result, 0) << "fault " << n;
        ASSERT_LE(queued.size(), full.size()) << "fault " << n;
        EXPECT_EQ(queued, Names(full.begin(), full.begin() + static_cast<long>(queued.size())))
            << "fault " << n;
    }
    EXPECT_GT(faults, 10);
}

TEST(SolidFailure, EveryFailingCallOfAPieSliceUnwindsCleanly) { sweepFaults(false); }
TEST(SolidFailure, EveryFailingCallOfADoughnutSliceUnwindsCleanly) { sweepFaults(true); }

}  // namespace
