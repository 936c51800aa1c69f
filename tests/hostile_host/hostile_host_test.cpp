// The plug-in on a host that misbehaves within the C types: every scenario
// runs on the four chart kinds, with memory freed at once and with memory
// handed straight out again, pulled to its end and destroyed halfway. Each
// run stays within its pulls, ends as the scenario says, leaves nothing live
// and makes no misuse of the host's objects; the sanitizer build sees no
// use of released memory and no undefined arithmetic.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "hostile_run.h"

namespace {

using hostile::Answers;
using hostile::ChartKind;
using hostile::Drive;
using hostile::HostileHost;
using hostile::Memory;
using hostile::Outcome;
using hostile::RichRecord;

// The two limits are the operands most likely to leave the int32 range: kMax - kMin is 4294967295,
// and -kMin has no int32 value.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
const Memory kMemories[] = {Memory::freeAtOnce, Memory::reuseAtOnce};

const char* memoryName(Memory memory) {
    return memory == Memory::freeAtOnce ? "freed at once" : "reused at once";
}

// checkEnding judges these on the run pulled to its end. The run destroyed halfway is checked only
// for leftovers and misuse, because a cut stream has no ending to compare.
enum class Expect {
    drawn,          // to REC_END, no pull failed
    refused,        // createPiePlot returns null with status 0
    failsUnqueued,  // every pull fails and nothing is ever handed out
    bounded,        // the stream ends or the host gives up; nothing more is promised
};

// The tables fill this by position, as in {name, expect, {}, nullptr, true, 2}, so a new field
// belongs at the end, with a default. Put in the middle, it would shift the values of the rows
// that spell out the later fields.
struct Scenario {
    const char* name;
    Expect expect;
    Answers answers;
    // Called on a fresh Drive before run sets destroyAfter, so a scenario can change the pulling
    // but not the point of destruction.
    std::function<void(Drive&)> driving = nullptr;
    // False for the rows whose rich text brings frame or end records of its own. Their stream need
    // not pair its frames, so checkEnding leaves out the framesClosed test.
    bool framed = true;  // every frame of the stream is well formed
    int32_t otherAfter = 0;
};

// This and the builders below set one hook each and leave the others empty, so the host answers
// sanely everywhere else and a failure points at the one hostile answer.
Answers sorting(std::function<void(const double*, int32_t*, int32_t)> sort) {
    Answers a;
    a.sort = std::move(sort);
    return a;
}
Answers sampling(std::function<PointList*(RenderServices*, const ArcSpec&)> arc) {
    Answers a;
    a.arc = std::move(arc);
    return a;
}
Answers measuring(std::function<void(TextBeginFields&)> measure) {
    Answers a;
    a.measure = std::move(measure);
    return a;
}
// The returned count has nothing to do with what is written: the hook fills exactly capacity bytes
// with '9' and then returns count. With formatting(81) and room for 80, the answer claims one
// character more than the buffer holds.
Answers formatting(int32_t count) {
    Answers a;
    a.format = [count](int32_t capacity, char* buffer) {
        // Overwrites the sane text and leaves no terminating zero within the capacity, so a reader
        // that looks for one instead of going by the count runs past the end. The cast needs a
        // capacity that is not negative.
        std::memset(buffer, '9', static_cast<size_t>(capacity));
        return count;
    };
    return a;
}
Answers styling(int32_t fillKind, int32_t stopCount) {
    Answers a;
    // Two fields are replaced in an otherwise sane style, and the slice number is ignored, so
    // slices do not differ in their garbage.
    a.style = [fillKind, stopCount](SliceStyle& style, int32_t) {
        style.fillKind = fillKind;
        style.stopCount = stopCount;
    };
    return a;
}
Answers labelling(std::function<void(LabelSpec&)> label) {
    Answers a;
    a.label = std::move(label);
    return a;
}
Answers exploding(std::function<int32_t(int32_t)> explosion) {
    Answers a;
    a.explosion = std::move(explosion);
    return a;
}
Answers richText(std::vector<RichRecord> records) {
    Answers a;
    // The hook keeps its own copy of the records and returns a new copy for each name. The name
    // itself is ignored, so all categories get the same rich text.
    a.richText = [records](const std::string&) { return records; };
    return a;
}

// An arc list of count points, each made by point(i).
template <typename Point>
PointList* arcOf(RenderServices* services, int32_t count, Point point) {
    // The list must come from the services, not from plain malloc, so that the ledger knows it
    // when the plug-in releases it.
    PointList* list = services->newPointList(services, count);
    // A failed allocation is passed on as a null answer, and point is not called.
    if (list == nullptr) return nullptr;
    for (int32_t i = 0; i < count; ++i) list->points[i] = point(i);
    return list;
}

// The endings here are the measure for the other tables. The first row must stay the one that
// keeps the contract, because DestroyedAtEveryPointOfTheStream takes it as kSane[0].
const Scenario kSane[] = {
    {"a host that keeps the contract", Expect::drawn, {}},
    {"grouped after two categories", Expect::drawn, {}, nullptr, true, 2},
    {"a sort that ignores the keys (reversed)", Expect::drawn,
     sorting([](const double*, int32_t* idx, int32_t n) {
         // Still a permutation: four indices become 3, 2, 1, 0. The order disagrees with the keys
         // but names each slot once, so the pie is expected to be drawn.
         for (int32_t i = 0; i < n; ++i) idx[i] = n - 1 - i;
     })},
};

// A draw order that does not name each slot once is refused before any
// slice is drawn: the pie fails on every pull with nothing queued.
const Scenario kSorts[] = {
    {"a sort that repeats an index", Expect::failsUnqueued,
     sorting([](const double*, int32_t* idx, int32_t n) { idx[n - 1] = idx[0]; })},
    {"a sort that returns one index throughout", Expect::failsUnqueued,
     sorting([](const double*, int32_t* idx, int32_t n) {
         // A single slot would make this a valid order, so the expected failure needs n of at
         // least 2. Four slots give 0, 0, 0, 0.
         for (int32_t i = 0; i < n; ++i) idx[i] = 0;
     })},
    {"a sort that returns an index past the count", Expect::failsUnqueued,
     sorting([](const double*, int32_t* idx, int32_t n) { idx[0] = n; })},
    {"a sort that returns a negative index", Expect::failsUnqueued,
     sorting([](const double*, int32_t* idx, int32_t n) { idx[n - 1] = -1; })},
    {"a sort that returns the int32 limits", Expect::failsUnqueued,
     sorting([](const double*, int32_t* idx, int32_t) {
         // Both writes assume at least two indices. The hook ignores the count, and a shorter
         // array would be overrun by the test itself.
         idx[0] = kMax;
         idx[1] = kMin;
     })},
};

const Scenario kArcs[] = {
    {"empty arcs", Expect::drawn,
     sampling([](RenderServices* s, const ArcSpec&) {
         // With a count of 0 the lambda is not called; it is there only to give arcOf its Point
         // type.
         return arcOf(s, 0, [](int32_t) { return PlotPoint{0, 0}; });
     })},
    {"one-point arcs", Expect::drawn,
     sampling([](RenderServices* s, const ArcSpec& arc) {
         // Capturing arc by reference is fine because arcOf calls the lambda before it returns and
         // does not keep it.
         return arcOf(s, 1, [&](int32_t) { return PlotPoint{arc.centreX, arc.centreY}; });
     })},
    {"arcs of 100,000 points at the int32 limits", Expect::drawn,
     sampling([](RenderServices* s, const ArcSpec&) {
         // Neighbouring points sit at opposite corners of the int32 plane, so the difference
         // between them is 4294967295 on each axis. A length or a middle computed in 32 bits
         // overflows at each step of the list.
         return arcOf(s, 100000, [](int32_t i) {
             return i % 2 == 0 ? PlotPoint{kMax, kMin} : PlotPoint{kMin, kMax};
         });
     })},
    {"arcs whose count is negative", Expect::bounded,
     sampling([](RenderServices* s, const ArcSpec&) {
         PointList* list = arcOf(s, 2, [](int32_t i) { return PlotPoint{i, i}; });
         // The list is made with two real points and only its count is changed afterwards, so the
         // allocation itself is ordinary. How the stream ends is left open, but it must end or
         // fail and leave nothing live.
         if (list != nullptr) list->count = -5;
         return list;
     })},
};

const Scenario kBoxes[] = {
    {"measured boxes inverted", Expect::drawn,
     measuring([](TextBeginFields& b) {
         // The hook runs after the proper measurement, so the swap keeps realistic sizes and only
         // turns their signs: a width of 40 becomes -40.
         std::swap(b.left, b.right);
         std::swap(b.top, b.bottom);
     })},
    {"measured boxes spanning the int32 range", Expect::drawn,
     measuring([](TextBeginFields& b) {
         // Width and height are both kMax - kMin = 4294967295, which does not fit in int32.
         b.left = kMin;
         b.bottom = kMin;
         b.right = kMax;
         b.top = kMax;
     })},
    {"measured boxes inverted across the int32 range", Expect::drawn,
     measuring([](TextBeginFields& b) {
         // The same distances with the opposite sign, -4294967295, below the int32 range as well.
         b.left = kMax;
         b.bottom = kMax;
         b.right = kMin;
         b.top = kMin;
     })},
    {"measured boxes of the largest size far out", Expect::drawn,
     measuring([](TextBeginFields& b) {
         // The width is only 1, but it lies at the right edge of the range, so adding any positive
         // offset to right overflows. The height is kMax - (kMin + 1) = 4294967294.
         b.left = kMax - 1;
         b.bottom = kMin + 1;
         b.right = kMax;
         b.top = kMax;
     })},
    {"measured boxes of no size", Expect::drawn,
     measuring([](TextBeginFields& b) { b.left = b.top = b.right = b.bottom = 0; })},
};

// The work buffer holds 80 characters: a count above it, or below 1, fails
// the label and with it the chart.
const Scenario kFormats[] = {
    {"formatNumber answers -1", Expect::refused, formatting(-1)},
    {"formatNumber answers 0", Expect::refused, formatting(0)},
    {"formatNumber fills all 80", Expect::drawn, formatting(80)},
    {"formatNumber answers 81", Expect::refused, formatting(81)},
    {"formatNumber answers the int32 maximum", Expect::refused, formatting(kMax)},
    {"formatNumber answers the int32 minimum", Expect::refused, formatting(kMin)},
};

// The fields left out take their defaults, a font height of 12 and 0 points.
RichRecord text(const char* t) { return RichRecord{REC_TEXT, t}; }
RichRecord bare(int32_t kind) { return RichRecord{kind, ""}; }

// A name's rich text that holds records of a frame or of the stream: they
// are the host's to give and pass through as given.
const Scenario kRichText[] = {
    {"rich text that is a whole frame", Expect::drawn,
     richText({bare(REC_TEXT_BEGIN), text("name"), bare(REC_TEXT_END)}), nullptr, false},
    {"rich text that opens a frame", Expect::drawn,
     richText({bare(REC_TEXT_BEGIN)}), nullptr, false},
    {"rich text that closes a frame", Expect::drawn,
     richText({text("name"), bare(REC_TEXT_END)}), nullptr, false},
    {"rich text that holds an end record", Expect::bounded,
     richText({text("na"), bare(REC_END), text("me")}), nullptr, false},
    {"rich text that holds a polygon", Expect::drawn,
     richText({text("name"), RichRecord{REC_POLYGON, "", 12, 5}}), nullptr, false},
    {"rich text of kinds no record has", Expect::drawn,
     richText({bare(99), bare(-1), text("name"), bare(kMax)}), nullptr, false},
};

// A senseless stop count must not fail a pull: each of these charts is expected to reach REC_END
// with its frames closed.
const Scenario kStyles[] = {
    {"stop count -1", Expect::drawn, styling(FILL_STOPS, -1)},
    {"stop count at the int32 minimum", Expect::drawn, styling(FILL_STOPS, kMin)},
    {"stop count 71", Expect::drawn, styling(FILL_STOPS, 71)},
    {"stop count at the int32 maximum", Expect::drawn, styling(FILL_STOPS, kMax)},
    {"fill kind at the int32 minimum, stops at the maximum", Expect::drawn, styling(kMin, kMax)},
    {"fill kind 29, stops -1", Expect::drawn, styling(29, -1)},
};

// The hook also answers for slice -1, the room the layout leaves. The first two rows therefore
// push both values to the same limit, and the last two set them at opposite limits, where their
// difference overflows int32.
const Scenario kExplosions[] = {
    {"every explosion at the int32 maximum", Expect::drawn,
     exploding([](int32_t) { return kMax; })},
    {"every explosion at the int32 minimum", Expect::drawn,
     exploding([](int32_t) { return kMin; })},
    {"slices at the maximum, the room left at the minimum", Expect::drawn,
     exploding([](int32_t slice) { return slice == -1 ? kMin : kMax; })},
    {"slices at the minimum, the room left at the maximum", Expect::drawn,
     exploding([](int32_t slice) { return slice == -1 ? kMax : kMin; })},
};

// Label pieces described with every word at an int32 limit: fonts the
// plug-in pads frames by, placements and flags it only compares.
const Scenario kLabels[] = {
    {"fonts at the int32 maximum", Expect::drawn,
     labelling([](LabelSpec& l) {
         // Set on pieces that had no font too, so the extreme height reaches each label piece.
         l.hasFont = kMax;
         l.font.height = kMax;
     })},
    {"fonts at the int32 minimum", Expect::drawn,
     labelling([](LabelSpec& l) {
         // kMin is not zero, so a plain truth test still sees a font, while a comparison such as
         // hasFont > 0 would not.
         l.hasFont = kMin;
         l.font.height = kMin;
     })},
    {"placements and flags at the int32 minimum", Expect::drawn,
     labelling([](LabelSpec& l) {
         l.placement = kMin;
         l.shown = kMin;
         // The flag is raised only where there is rich text to point at. Raised on a null pointer,
         // it would describe a text that does not exist, which is more than a wild flag value.
         l.hasRichText = l.richText != nullptr ? kMin : 0;
     })},
};

// Bounds set again after every pull; later pies are laid out anew.
const PlotRect kBoundsCycle[] = {
    {0, 0, 0, 0, 400, 300},       {0, 0, 0, 0, 0, 0},           {0, 0, 0, 0, -400, -300},
    {0, 0, kMin, kMin, kMax, kMax}, {0, 0, kMax, kMax, kMax, kMax}, {0, 0, 0, 0, 1, 1},
    {0, 0, kMax, kMin, kMin, kMin}, {0, 0, 10, 20, kMax, 1},
};
// Kept as int64_t so that the remainder below is taken in signed 64-bit arithmetic, without mixing
// in the unsigned type of sizeof.
constexpr int64_t kBoundsCycleLength = sizeof kBoundsCycle / sizeof kBoundsCycle[0];

const Scenario kBoundsAfterPulls[] = {
    {"bounds reset after every pull", Expect::drawn, {},
     [](Drive& d) {
         // The eight rectangles repeat: pull 9 gives 9 % 8 = 1, the rectangle of no size. The pull
         // number must not be negative, or the remainder would index before the array.
         d.boundsAfterPull = [](int64_t pull) { return kBoundsCycle[pull % kBoundsCycleLength]; };
     }},
    {"bounds of the largest size after every pull", Expect::drawn, {},
     [](Drive& d) {
         d.boundsAfterPull = [](int64_t) { return PlotRect{0, 0, kMin, kMin, kMax, kMax}; };
     }},
};

// The two flags print as 1 or 0, and the record kinds as their number only, so the line stays
// short for a long stream.
std::string failureText(const Outcome& o) {
    return "created " + std::to_string(o.created) + ", status " + std::to_string(o.status) +
           ", ended " + std::to_string(o.ended) + ", pulls " + std::to_string(o.pulls) +
           ", failed " + std::to_string(o.failedPulls) + ", records " +
           std::to_string(o.kinds.size());
}

// Builds a new host for each run, so the ledger starts empty and no object carries over from an
// earlier run. The answers are copied into the host, which leaves the shared tables unchanged. A
// destroyAfter of -1 means no early destruction.
Outcome run(const Scenario& s, ChartKind kind, Memory memory, int64_t destroyAfter) {
    hostile::ChartShape shape;
    shape.kind = kind;
    shape.otherAfter = s.otherAfter;
    HostileHost host(shape, memory, s.answers);
    Drive how;
    if (s.driving) s.driving(how);
    how.destroyAfter = destroyAfter;
    return hostile::drive(host, how);
}

// Uses expectations that do not stop the test, so one run reports both its leftovers and each of
// its violations.
void checkClean(const Outcome& o) {
    EXPECT_EQ(o.liveAfter, 0) << o.live;
    for (const std::string& v : o.violations) ADD_FAILURE() << v;
}

// The limits come from a default Drive, not from the one the run used. That holds as long as no
// scenario's driving changes pullLimit or nullsInARow; one that did would be compared with the
// wrong numbers.
void checkEnding(const Scenario& s, const Outcome& o, const Drive& limits) {
    const std::string what = failureText(o);
    // Reaching the limit counts as a stream without end, whatever the scenario expects.
    EXPECT_LT(o.pulls, limits.pullLimit) << what;
    switch (s.expect) {
        case Expect::drawn:
            // The test for recorded kinds catches a chart that goes straight to its end without
            // drawing anything.
            EXPECT_TRUE(o.created && o.status == 1 && o.ended && o.failedPulls == 0 &&
                        !o.kinds.empty())
                << what;
            if (s.framed) {
                EXPECT_TRUE(hostile::framesClosed(o.kinds)) << what;
            }
            break;
        case Expect::refused:
            EXPECT_TRUE(!o.created && o.status == 0) << what;
            break;
        case Expect::failsUnqueued:
            // The failed pulls must equal the limit of nulls in a row exactly, and no record may
            // have come out before them.
            EXPECT_TRUE(o.created && !o.ended && o.kinds.empty() &&
                        o.failedPulls == limits.nullsInARow)
                << what;
            break;
        case Expect::bounded:
            // Fails only for a chart that was created, did not end and had no failed pull: a
            // stream that simply went on.
            EXPECT_TRUE(!o.created || o.ended || o.failedPulls > 0) << what;
            break;
    }
}

// Taking the array by reference lets N be deduced, so a row added to a table is run without
// further change. Each scenario costs 16 runs: four chart kinds, two memory modes, and one whole
// and one halved run.
template <size_t N>
void checkTable(const Scenario (&table)[N]) {
    std::string error;
    // A fatal assertion returns from this function only, which must therefore return void. Without
    // the plug-in no scenario is tried, and the test fails with the loader's message.
    ASSERT_TRUE(hostile::pluginLoaded(&error)) << error;
    for (const Scenario& s : table) {
        for (const ChartKind kind : hostile::kChartKinds) {
            for (const Memory memory : kMemories) {
                SCOPED_TRACE(std::string(s.name) + " (" + hostile::chartKindName(kind) + ", " +
                             memoryName(memory) + ")");
                // The whole run comes first because its number of pulls decides where the second
                // run is cut.
                const Outcome whole = run(s, kind, memory, -1);
                checkClean(whole);
                checkEnding(s, whole, Drive{});
                // Added to the trace only now, so failures of the whole run do not carry it. With
                // 9 pulls the second run is destroyed after 4; a chart refused before any pull
                // gives 0.
                SCOPED_TRACE("destroyed after " + std::to_string(whole.pulls / 2) + " pulls");
                checkClean(run(s, kind, memory, whole.pulls / 2));
            }
        }
    }
}

TEST(HostileHost, KeepingTheContract) { checkTable(kSane); }
TEST(HostileHost, SortsThatAreNoPermutation) { checkTable(kSorts); }
TEST(HostileHost, EmptyOnePointAndHugeArcs) { checkTable(kArcs); }
TEST(HostileHost, InvertedAndExtremeMeasuredBoxes) { checkTable(kBoxes); }
TEST(HostileHost, FormatNumberCounts) { checkTable(kFormats); }
TEST(HostileHost, RichTextHoldingStreamRecords) { checkTable(kRichText); }
TEST(HostileHost, GarbageStyles) { checkTable(kStyles); }
TEST(HostileHost, ExplosionsAtTheInt32Limits) { checkTable(kExplosions); }
TEST(HostileHost, LabelPiecesAtTheInt32Limits) { checkTable(kLabels); }
TEST(HostileHost, BoundsResetAfterEveryPull) { checkTable(kBoundsAfterPulls); }

// Destroyed after every number of pulls, from none to the whole stream and
// past its end: whatever is queued or not yet moved to the queue goes back.
TEST(HostileHost, DestroyedAtEveryPointOfTheStream) {
    std::string error;
    ASSERT_TRUE(hostile::pluginLoaded(&error)) << error;
    const Scenario& sane = kSane[0];
    for (const ChartKind kind : hostile::kChartKinds) {
        for (const Memory memory : kMemories) {
            SCOPED_TRACE(std::string(hostile::chartKindName(kind)) + ", " + memoryName(memory));
            const Outcome whole = run(sane, kind, memory, -1);
            // The loop below takes its range from this run, so a stream that did not end would
            // make the points of destruction meaningless.
            ASSERT_TRUE(whole.ended);
            // For a stream of 30 pulls this makes 32 runs, from 0 to 31: the first destroys the
            // plot before any pull, the last asks for one pull more than the stream has.
            for (int64_t pulls = 0; pulls <= whole.pulls + 1; ++pulls) {
                SCOPED_TRACE("destroyed after " + std::to_string(pulls) + " pulls");
                const Outcome part = run(sane, kind, memory, pulls);
                checkClean(part);
                // The stream's end stops the pulling first when more is asked for: with 30 pulls
                // in the whole stream, asking for 31 must still count 30.
                EXPECT_EQ(part.pulls, std::min(pulls, whole.pulls));
            }
        }
    }
}

}  // namespace
