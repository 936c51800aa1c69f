// Chart descriptions a host could hand over by mistake, poked into the raw
// records after the host built them. Each is refused at creation, or drawn to
// its end record in a bounded number of pulls; the host's accounting sees no
// stray or leaked object, and the sanitizer build sees no read or write
// outside the host's blocks and no undefined arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "chart_run.h"

namespace {

using reltest::ChartRun;
using reltest::Pulled;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The int32 limits are chosen because simple arithmetic on them leaves the range: negating
// INT32_MIN, or adding 1 to INT32_MAX, is undefined for a signed int.
constexpr int32_t kMax = INT32_MAX;
constexpr int32_t kMin = INT32_MIN;

enum class Kind { flat, solid, doughnut, solidDoughnut };
const Kind kAllKinds[] = {Kind::flat, Kind::solid, Kind::doughnut, Kind::solidDoughnut};

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a kind is added. The return after it is reached only by a value outside the enum.
const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::flat: return "flat";
        case Kind::solid: return "3D";
        case Kind::doughnut: return "doughnut";
        case Kind::solidDoughnut: return "3D doughnut";
    }
    return "";
}

// Two pies of four slices: names outside, percents inside with a font,
// titles above, an exploded slice.
refhost::ChartModel baseChart(Kind kind) {
    refhost::ChartModel m;
    // The 3D flag here and the hole on the next line are set independently, so the four kinds
    // cover both settings with and without each other.
    m.chartKind = kind == Kind::solid || kind == Kind::solidDoughnut ? CHART_KIND_3D : 0;
    m.holePercent = kind == Kind::doughnut || kind == Kind::solidDoughnut ? 40 : 0;
    m.titleMode = 1;
    m.categories = {"a", "b", "c", "d"};
    refhost::Series first;
    first.name = "first";
    first.values = {4, 3, 2, 1};
    // Copying the first series keeps the two alike except for name and values, which add up to 10
    // and 9. Cases that spoil only the second series leave an ordinary pie beside it.
    refhost::Series second = first;
    second.name = "second";
    second.values = {1, 1, 5, 2};
    m.series = {first, second};
    m.explosions[{0, 1}] = 10;
    m.labels.name.shown = true;
    m.labels.name.placement = LABEL_PLACEMENT_OUTSIDE;
    m.labels.percent.shown = true;
    m.labels.percent.placement = 1;
    // The font must be present here: the font height case in kAnswers writes through it without
    // checking. The name piece has none, so that case gives it one first.
    m.labels.percent.font = refhost::Font{};
    return m;
}

// What a case may change: the raw description, the arrays the second
// series points at, the model the host answers its callbacks from, and the
// bounds the host sets.
struct Poke {
    // Not owned. runHostile sets it before calling a case's poke, and the accessors below
    // dereference it unchecked.
    refhost::Host* host = nullptr;
    // The raw series record keeps a bare pointer into this vector, and into order below, so the
    // Poke has to outlive the plug-in's use of the chart. runHostile declares it before the
    // ChartRun, which is therefore destroyed first.
    std::vector<double> values;
    std::vector<int32_t> order;
    // The third and fourth numbers are the corner and the last two the size. Unlike the
    // description, bounds are not written into a record; runHostile passes them to setBounds once
    // the chart is created.
    PlotRect bounds{0, 0, 0, 0, 400, 300};

    ChartDesc* chart() { return host->chart(); }
    SeriesDesc* series(int32_t i) { return host->seriesDesc(i); }
    // The second series reads these arrays from now on.
    void useValues(std::vector<double> v) {
        // The pointer is taken from the member after the move, so it refers to storage that lasts
        // beyond this call. The total is left as it was; a case that wants another one sets it
        // itself. Lists need an entry for each of the four categories, or the plug-in would be led
        // past their end by the test and not by the case.
        values = std::move(v);
        series(1)->values = values.data();
    }
    void useOrder(std::vector<int32_t> o) {
        order = std::move(o);
        series(1)->order = order.data();
    }
};

// The two outcomes are exclusive: refused means creation fails with status 0, drawn means it
// succeeds with status 1 and the pulls reach the end record.
enum class Expect { refused, drawn };

// The two functions run at different times. answers changes the model before the host is built
// from it; poke changes the raw records afterwards, when the host has made them. Either may be
// null, and runHostile skips it then.
struct Hostile {
    const char* name;
    Expect expect;
    std::function<void(Poke&)> poke;
    std::function<void(refhost::ChartModel&)> answers = nullptr;  // the host's callbacks
};

// Sizes whose byte counts do not fit 32 bits, whatever the records' sizes.
constexpr int32_t kPiesBeyond4GiB = 100000000;
// 4 GiB is 4,294,967,296 bytes. With this many slices the product passes it from 22 bytes a slice
// (4.4e9), and with the pie count above from 43 bytes a pie (4.3e9). A size computed in 32 bits
// would wrap to a small block.
constexpr int32_t kSlicesBeyond4GiB = 200000000;

// These cases change counts only; the arrays behind them keep two series and four values. A count
// that is too large must therefore be refused, or cut down by grouping, before anything is read by
// it.
const Hostile kCounts[] = {
    {"no series, the array still given", Expect::drawn,
     [](Poke& p) { p.chart()->seriesCount = 0; }},
    {"fewer series than the array holds", Expect::drawn,
     [](Poke& p) { p.chart()->seriesCount = 1; }},
    {"no categories", Expect::drawn, [](Poke& p) { p.chart()->categoryCount = 0; }},
    {"pies beyond 4 GiB", Expect::refused,
     [](Poke& p) { p.chart()->seriesCount = kPiesBeyond4GiB; }},
    {"slices beyond 4 GiB", Expect::refused,
     [](Poke& p) { p.chart()->categoryCount = kSlicesBeyond4GiB; }},
    {"the most categories, grouped after 2", Expect::drawn,
     [](Poke& p) {
         // Grouping on the chart applies to both series, leaving two slices and the other slice in
         // each pie. That is why this count can be drawn although the arrays hold four entries.
         p.chart()->categoryCount = kMax;
         p.chart()->otherAfter = 2;
     }},
    {"the most categories, one series grouped, one not", Expect::refused,
     [](Poke& p) {
         p.chart()->categoryCount = kMax;
         // Only the first series is cut to three slices. The second would still need one for each
         // of 2,147,483,647 categories, so the whole chart is refused.
         p.series(0)->otherAfter = 2;
     }},
    {"grouping counts at the int32 limits", Expect::drawn,
     [](Poke& p) {
         // No limit here falls among the four categories. INT32_MAX also catches code that adds
         // one for the other slice before comparing, since that sum overflows.
         p.chart()->otherAfter = kMax;
         p.series(0)->otherAfter = kMin;
         p.series(1)->otherAfter = kMax;
     }},
    {"negative series count", Expect::refused,
     [](Poke& p) { p.chart()->seriesCount = -2; }},
    {"negative category count", Expect::refused,
     [](Poke& p) { p.chart()->categoryCount = kMin; }},
};

// An order has to give the slices distinct slots, from 0 up to the slice count. {0, 2, 2, 3}
// breaks this by using 2 twice and leaving 1 out. Missing arrays are refused as well, while odd
// numbers inside the values, tested in the next table, are not.
const Hostile kArrays[] = {
    {"order repeats a slot", Expect::refused, [](Poke& p) { p.useOrder({0, 2, 2, 3}); }},
    {"order names a negative slot", Expect::refused,
     [](Poke& p) { p.useOrder({0, 1, kMin, 3}); }},
    {"order names a slot past the count", Expect::refused,
     [](Poke& p) { p.useOrder({0, 1, 2, kMax}); }},
    {"grouped: order names the other slice past the slices", Expect::refused,
     [](Poke& p) {
         // Grouping after 2 leaves three slices, so the slots run from 0 to 2. The first three
         // entries are 0, 1 and 3, and 3 is past the last slot. The 2 that would complete them
         // stands in the fourth entry, which belongs to no slice.
         p.series(1)->otherAfter = 2;
         p.useOrder({0, 1, 3, 2});
     }},
    {"no series array", Expect::refused, [](Poke& p) { p.chart()->series = nullptr; }},
    {"no values", Expect::refused, [](Poke& p) { p.series(1)->values = nullptr; }},
    {"no order", Expect::refused, [](Poke& p) { p.series(1)->order = nullptr; }},
};

// Numbers are never a reason to refuse: each case here must be drawn. Values and totals are
// separate fields, so several cases make them disagree on purpose.
const Hostile kValues[] = {
    {"a value NaN", Expect::drawn, [](Poke& p) { p.useValues({1, kNaN, 2, 3}); }},
    {"every value NaN, total NaN", Expect::drawn,
     [](Poke& p) {
         p.useValues({kNaN, kNaN, kNaN, kNaN});
         p.series(1)->total = kNaN;
     }},
    {"values infinite", Expect::drawn, [](Poke& p) { p.useValues({1, kInf, -kInf, 3}); }},
    {"values negative", Expect::drawn,
     [](Poke& p) {
         p.useValues({-1, -2, -3, -4});
         // The signs cancel: -1 over -10 is a share of 0.1, so these slices have ordinary positive
         // shares.
         p.series(1)->total = -10;
     }},
    {"values 1e308", Expect::drawn,
     [](Poke& p) {
         p.useValues({1e308, 1e308, 1e308, 1e308});
         // Four times 1e308 is beyond the largest double, about 1.8e308, so infinity is what
         // adding the values gives.
         p.series(1)->total = kInf;
     }},
    {"a value 1e308 over a total of 1", Expect::drawn,
     [](Poke& p) {
         p.useValues({1e308, 1, 1, 1});
         // The share itself is still finite at 1e308, but multiplying it by 2*pi overflows to
         // infinity.
         p.series(1)->total = 1;
     }},
    // Found by the fuzzer: each angle finite, the arc request's degrees not.
    {"a value of minus the largest double over a total of 27.5", Expect::drawn,
     [](Poke& p) {
         p.useValues({-std::numeric_limits<double>::max(), 0, 0, 0});
         // The largest double over 27.5 is about 6.5e306. Times 2*pi that is about 4.1e307
         // radians, still finite; times 180/pi it would be about 2.4e309 degrees, which overflows.
         // A check made on the radians alone does not see it.
         p.series(1)->total = 27.5;
     }},
    {"the smallest values", Expect::drawn,
     [](Poke& p) {
         p.useValues({5e-324, 5e-324, 0, 5e-324});
         // The literal rounds to three times the smallest double, so the three slices that are not
         // zero have a third each, though no normal number is involved.
         p.series(1)->total = 1.5e-323;
     }},
    {"total 0", Expect::drawn, [](Poke& p) { p.series(1)->total = 0; }},
    {"total negative", Expect::drawn, [](Poke& p) { p.series(1)->total = -7; }},
    {"total NaN", Expect::drawn, [](Poke& p) { p.series(1)->total = kNaN; }},
    {"total infinite", Expect::drawn, [](Poke& p) { p.series(1)->total = kInf; }},
    {"total the smallest double", Expect::drawn, [](Poke& p) { p.series(1)->total = 5e-324; }},
    {"totals 1e308 and 1e-308, sized by radius", Expect::drawn,
     [](Poke& p) {
         p.chart()->sizeMode = 1;
         // The ratio of these totals is 1e616 one way, which overflows to infinity, and 1e-616 the
         // other, which becomes 0. The area case below swaps the two pies, so that the larger one
         // comes second.
         p.series(0)->total = 1e308;
         p.series(1)->total = 1e-308;
     }},
    {"totals 1e-308 and 1e308, sized by area", Expect::drawn,
     [](Poke& p) {
         p.chart()->sizeMode = SIZE_MODE_AREA;
         p.series(0)->total = 1e-308;
         p.series(1)->total = 1e308;
     }},
    {"totals NaN and infinite, sized by depth", Expect::drawn,
     [](Poke& p) {
         p.chart()->sizeMode = SIZE_MODE_DEPTH;
         // Comparisons with NaN are false, so a search for the largest total can give different
         // answers depending on which pie it meets first.
         p.series(0)->total = kInf;
         p.series(1)->total = kNaN;
     }},
};

// Out-of-range settings have to be drawn, not refused, so both limits are tried on fields that
// enter the geometry.
const Hostile kViews[] = {
    {"first slice angle at the int32 maximum", Expect::drawn,
     [](Poke& p) { p.chart()->firstSliceAngle = kMax; }},
    {"first slice angle at the int32 minimum", Expect::drawn,
     [](Poke& p) { p.chart()->firstSliceAngle = kMin; }},
    {"elevation at the int32 maximum", Expect::drawn,
     [](Poke& p) { p.chart()->elevation = kMax; }},
    {"elevation at the int32 minimum", Expect::drawn,
     [](Poke& p) { p.chart()->elevation = kMin; }},
    {"depth at the int32 maximum", Expect::drawn,
     [](Poke& p) { p.chart()->depthPercent = kMax; }},
    {"depth at the int32 minimum", Expect::drawn,
     [](Poke& p) { p.chart()->depthPercent = kMin; }},
    {"depth at the int32 maximum, sized by depth", Expect::drawn,
     [](Poke& p) {
         p.chart()->depthPercent = kMax;
         p.chart()->sizeMode = SIZE_MODE_DEPTH;
         // The large total makes the second pie dominate the depth scaling while the depth itself
         // is at its limit. Converting a double outside the int32 range to an integer is
         // undefined.
         p.series(1)->total = 1e300;
     }},
    {"hole at the int32 maximum", Expect::drawn,
     [](Poke& p) { p.chart()->holePercent = kMax; }},
    {"hole at the int32 minimum", Expect::drawn,
     [](Poke& p) { p.chart()->holePercent = kMin; }},
    {"hole 100", Expect::drawn, [](Poke& p) { p.chart()->holePercent = 100; }},
    {"hole 101", Expect::drawn, [](Poke& p) { p.chart()->holePercent = 101; }},
    {"hole 5000", Expect::drawn, [](Poke& p) { p.chart()->holePercent = 5000; }},
    {"title mode at the int32 minimum", Expect::drawn,
     [](Poke& p) { p.chart()->titleMode = kMin; }},
    {"size mode at the int32 maximum", Expect::drawn,
     [](Poke& p) { p.chart()->sizeMode = kMax; }},
};

// Adding corner and size is the danger here: INT32_MAX plus INT32_MAX is 4,294,967,294 and does
// not fit an int32, while INT32_MIN plus INT32_MAX is -1 and does. Sizes of zero or less must
// still give a stream that ends.
const Hostile kBounds[] = {
    {"bounds of no size", Expect::drawn, [](Poke& p) { p.bounds = {0, 0, 0, 0, 0, 0}; }},
    {"bounds of negative size", Expect::drawn,
     [](Poke& p) { p.bounds = {0, 0, 0, 0, -400, -300}; }},
    {"bounds one unit wide", Expect::drawn, [](Poke& p) { p.bounds = {0, 0, 0, 0, 1, 300}; }},
    {"bounds of the largest size", Expect::drawn,
     [](Poke& p) { p.bounds = {0, 0, 0, 0, kMax, kMax}; }},
    {"bounds of the largest size at the largest corner", Expect::drawn,
     [](Poke& p) { p.bounds = {0, 0, kMax, kMax, kMax, kMax}; }},
    {"bounds of the largest size at the smallest corner", Expect::drawn,
     [](Poke& p) { p.bounds = {0, 0, kMin, kMin, kMax, kMax}; }},
    {"bounds of the smallest size", Expect::drawn,
     [](Poke& p) { p.bounds = {0, 0, kMax, kMin, kMin, kMin}; }},
    {"bounds wide and flat", Expect::drawn, [](Poke& p) { p.bounds = {0, 0, 0, 0, kMax, 1}; }},
};

// What the host's callbacks answer, as hostile as the description.
const Hostile kAnswers[] = {
    {"explosions at the int32 limits", Expect::drawn, nullptr,
     [](refhost::ChartModel& m) {
         // The 10 that baseChart puts at {0, 1} stays, so the first pie has an ordinary explosion
         // between the two limits.
         m.explosions[{0, 0}] = kMax;
         m.explosions[{0, 2}] = kMin;
         m.explosions[{1, 3}] = kMin;
     }},
    {"an explosion allowance at the int32 maximum", Expect::drawn, nullptr,
     [](refhost::ChartModel& m) { m.series[0].explosionAllowance = kMax; }},
    {"an explosion allowance at the int32 minimum", Expect::drawn, nullptr,
     [](refhost::ChartModel& m) { m.series[1].explosionAllowance = kMin; }},
    {"font heights at the int32 limits", Expect::drawn, nullptr,
     [](refhost::ChartModel& m) {
         m.labels.percent.font->height = kMax;
         m.labels.name.font = refhost::Font{};
         m.labels.name.font->height = kMin;
         m.titleFont.height = kMax;
     }},
};

// Results are copied out, so checkHostile can judge them after the host is gone. The status starts
// at -1, which is neither of the two values expected of a creation.
struct Outcome {
    bool created = false;
    int32_t status = -1;
    Pulled pulled;
    bool clean = false;
    std::vector<std::string> violations;
    std::string live;
};

// Pulls enough for every chart of the table many times over, yet few enough
// that a chart which never ends is caught at once.
constexpr int64_t kRecordLimit = 20000;

// Runs one case from model to disposal, and only gathers results. The order matters: answers
// before the host is built, poke before creation, bounds before pulling.
Outcome runHostile(const Hostile& c, Kind kind) {
    refhost::ChartModel model = baseChart(kind);
    if (c.answers) c.answers(model);
    refhost::Host host(model);
    host.setArcStepDegrees(30);
    Poke poke;
    poke.host = &host;
    if (c.poke) c.poke(poke);
    Outcome outcome;
    {
        // The inner scope ends the run, and with it the chart, before the host's accounts are
        // read; read earlier, objects still in use would count as live.
        ChartRun run(host);
        outcome.created = run.create();
        outcome.status = run.status();
        if (outcome.created) {
            run.setBounds(poke.bounds);
            reltest::PullLimits limits;
            // No call is made to fail in these tests, so a few failed pulls in a row are enough to
            // give up on a chart that cannot go on.
            limits.nullsInARow = 8;
            limits.records = kRecordLimit;
            outcome.pulled = run.pull(limits);
        }
    }
    outcome.clean = host.clean();
    outcome.violations = host.violations();
    outcome.live = reltest::countsText(host.live());
    return outcome;
}

void checkHostile(const Hostile& c, Kind kind) {
    SCOPED_TRACE(std::string(c.name) + " (" + kindName(kind) + ")");
    const Outcome outcome = runHostile(c, kind);
    // The accounts are checked before the branch, so a refused chart too must have given back what
    // it took during creation.
    EXPECT_TRUE(outcome.clean) << outcome.live;
    for (const std::string& v : outcome.violations) ADD_FAILURE() << v;
    if (c.expect == Expect::refused) {
        EXPECT_FALSE(outcome.created);
        EXPECT_EQ(outcome.status, 0);
        return;
    }
    // This leaves only checkHostile when it fails; checkTable goes on with the next kind or case.
    ASSERT_TRUE(outcome.created);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.pulled.ended) << "no end record";
    EXPECT_EQ(std::count(outcome.pulled.lines.begin(), outcome.pulled.lines.end(),
                         reltest::kNullPull),
              0)
        << "pulls failed with no failing call";
    EXPECT_LT(static_cast<int64_t>(outcome.pulled.serials.size()), kRecordLimit);
    EXPECT_TRUE(reltest::unclosedFrames(outcome.pulled.lines).empty());
    EXPECT_TRUE(reltest::serialsDistinct(outcome.pulled));
}

// Taking the table by reference keeps its length, so a new entry is picked up without a count to
// update. Each entry runs once per kind: the ten in kCounts make 40 charts.
template <size_t N>
void checkTable(const Hostile (&table)[N]) {
    ASSERT_TRUE(reltest::plugin().loaded()) << reltest::plugin().error();
    for (const Hostile& c : table) {
        for (const Kind kind : kAllKinds) checkHostile(c, kind);
    }
}

TEST(HostileCharts, Counts) { checkTable(kCounts); }
TEST(HostileCharts, Arrays) { checkTable(kArrays); }
TEST(HostileCharts, ValuesAndTotals) { checkTable(kValues); }
TEST(HostileCharts, AnglesViewsAndHoles) { checkTable(kViews); }
TEST(HostileCharts, Bounds) { checkTable(kBounds); }
TEST(HostileCharts, CallbackAnswers) { checkTable(kAnswers); }

}  // namespace

namespace {

std::vector<std::string> arcRequests(const refhost::Host& host) {
    std::vector<std::string> requests;
    for (const std::string& line : host.callLog()) {
        // Matching at position 0 is a prefix test. Cutting at "start=" leaves the angles and drops
        // the arguments before them; a logged arc line without that text would make substr throw.
        if (line.rfind("arcToPoints(", 0) == 0) requests.push_back(line.substr(line.find("start=")));
    }
    return requests;
}

// One doughnut pie: an angle that is not a number, or has no finite degrees,
// reaches the host's arc sampling as 0 degrees, so every slice is drawn and
// the stream ends instead of failing the pie on every pull.
TEST(HostileCharts, ArcsAreRequestedOnlyWithFiniteDegrees) {
    ASSERT_TRUE(reltest::plugin().loaded()) << reltest::plugin().error();
    struct Case {
        const char* name;
        std::vector<double> values;
        double total;
        size_t endsAtZero;  // requests (outer and hole arcs) whose end became 0
    };
    const Case cases[] = {
        // From the second slice's end on, the angles are NaN; the last ends at 2*pi.
        {"a NaN second value", {1, kNaN, 2, 3}, 6, 2 * 2},
        {"an infinite third value", {1, 1, kInf, 3}, 6, 2 * 1},
        // Every angle after the first start is beyond the double range in degrees.
        {"minus the largest double first", {-std::numeric_limits<double>::max(), 0, 0, 1}, 27.5,
         2 * 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refhost::ChartModel model = baseChart(Kind::doughnut);
        model.series.resize(1);
        model.series[0].values = c.values;
        model.series[0].total = c.total;
        refhost::Host host(model);
        host.setArcStepDegrees(30);
        ChartRun run(host);
        ASSERT_TRUE(run.create());
        run.setBounds(PlotRect{0, 0, 0, 0, 400, 300});
        host.setLogging(false, true);
        const Pulled pulled = run.pull();
        EXPECT_TRUE(pulled.ended);
        EXPECT_EQ(std::count(pulled.lines.begin(), pulled.lines.end(), reltest::kNullPull), 0);
        EXPECT_EQ(std::count_if(pulled.lines.begin(), pulled.lines.end(),
                                [](const std::string& l) { return l.rfind("FILL", 0) == 0; }),
                  4);
        const std::vector<std::string> requests = arcRequests(host);
        EXPECT_EQ(requests.size(), 2u * 4u);
        for (const std::string& r : requests) {
            EXPECT_EQ(r.find("nan"), std::string::npos) << r;
            EXPECT_EQ(r.find("inf"), std::string::npos) << r;
        }
        EXPECT_EQ(static_cast<size_t>(std::count_if(
                      requests.begin(), requests.end(),
                      [](const std::string& r) { return r.find("end=0)") != std::string::npos; })),
                  c.endsAtZero);
        run.finish();
        EXPECT_TRUE(host.clean());
    }
}

}  // namespace
