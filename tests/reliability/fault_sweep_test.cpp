// Every call of the host's services and callbacks, failed in turn over a
// corpus of charts: in creation, in both layouts and in every pull, failing
// once and failing from that call on. The host finishes each chart as a host
// would; each run must end as the plug-in's contract says, hand out each
// record once, and leave nothing live.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "chart_run.h"
#include "corpus.h"

namespace {

using refhost::FaultPlan;
using refhost::Slot;
using reltest::ChartRun;
using reltest::CorpusChart;
using reltest::kNullPull;
using reltest::Lines;
using reltest::Pulled;

// The records one pie was drawn into, as a range of the clean stream.
struct PieRange {
    size_t start;
    size_t length;
};

// How many counted calls each phase of a clean run takes, and its streams.
struct Reference {
    int64_t creation = 0;     // calls up to the end of creation
    int64_t firstLayout = 0;  // up to the end of the first setPlotBounds
    int64_t secondLayout = 0;
    int64_t total = 0;
    Lines clean;      // laid out at the first bounds, then the second
    Lines firstOnly;  // laid out at the first bounds only
    std::vector<PieRange> pies;
    std::optional<Slot> namedSlot;  // the one slot the plans count, if any
};

struct RunResult {
    bool created = false;
    int32_t status = -1;
    Pulled pulled;
    int64_t injected = 0;
    bool clean = false;
    std::vector<std::string> violations;
    std::string live;
};

// One chart from creation to disposal under a fault plan.
RunResult runChart(const CorpusChart& chart, FaultPlan plan, bool secondLayout = true) {
    RunResult result;
    refhost::Host host(chart.model);
    host.setArcStepDegrees(chart.arcStepDegrees);
    host.setFaultPlan(plan);
    {
        ChartRun run(host);
        result.created = run.create();
        result.status = run.status();
        if (result.created) {
            run.setBounds(chart.first);
            if (secondLayout) run.setBounds(chart.second);
            result.pulled = run.pull();
        }
    }
    result.injected = host.faultsInjected();
    result.clean = host.clean();
    result.violations = host.violations();
    result.live = reltest::countsText(host.live());
    return result;
}

std::string joined(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

Lines recordsOf(const Lines& lines) {
    Lines records;
    for (const std::string& line : lines) {
        if (line != kNullPull) records.push_back(line);
    }
    return records;
}

std::vector<PieRange> pieRanges(const Pulled& pulled) {
    std::vector<PieRange> ranges;
    for (size_t i = 0; i < pulled.pies.size(); ++i) {
        if (i == 0 || pulled.pies[i] != pulled.pies[i - 1]) ranges.push_back({i, 0});
        ++ranges.back().length;
    }
    return ranges;
}

Reference referenceOf(const CorpusChart& chart, std::optional<Slot> slot) {
    Reference ref;
    ref.namedSlot = slot;
    refhost::Host host(chart.model);
    host.setArcStepDegrees(chart.arcStepDegrees);
    host.setFaultPlan(FaultPlan::once(INT64_MAX, slot));
    ChartRun run(host);
    EXPECT_TRUE(run.create()) << chart.name;
    if (run.plot() == nullptr) return ref;
    ref.creation = host.failableCalls();
    run.setBounds(chart.first);
    ref.firstLayout = host.failableCalls();
    run.setBounds(chart.second);
    ref.secondLayout = host.failableCalls();
    const Pulled pulled = run.pull();
    ref.total = host.failableCalls();
    EXPECT_TRUE(pulled.ended) << chart.name;
    EXPECT_TRUE(reltest::unclosedFrames(pulled.lines).empty()) << chart.name;
    ref.clean = pulled.lines;
    ref.pies = pieRanges(pulled);
    ref.firstOnly = runChart(chart, FaultPlan::none(), false).pulled.lines;
    return ref;
}

struct Frame {
    size_t begin;
    size_t end;  // its REC_TEXT_END
};

std::vector<Frame> framesIn(const Lines& lines, PieRange pie) {
    std::vector<Frame> frames;
    for (size_t i = pie.start; i < pie.start + pie.length; ++i) {
        if (lines[i].rfind("TEXT_BEGIN", 0) != 0) continue;
        size_t k = i;
        while (lines[k] != "TEXT_END") ++k;
        frames.push_back({i, k});
        i = k;
    }
    return frames;
}

void append(Lines* to, const Lines& from, size_t first, size_t last) {
    to->insert(to->end(), from.begin() + static_cast<long>(first),
               from.begin() + static_cast<long>(last));
}

// The stream a failure in the drawing of a pie gives when the failed attempt
// had queued its first `queued` records: those are handed out, then the pie
// is drawn again without the labels that were moved. A label cut short
// leaves its remainder in its list; each redraw takes one record of it off
// and fails there, until the list is used up and the label is skipped.
Lines retriedStream(const Lines& clean, PieRange pie, size_t queued) {
    const size_t handed = pie.start + queued;
    Lines expected(clean.begin(), clean.begin() + static_cast<long>(pie.start));
    expected.emplace_back(kNullPull);
    append(&expected, clean, pie.start, handed);

    std::optional<Frame> cut;
    std::vector<bool> gone(clean.size(), false);
    for (const Frame& frame : framesIn(clean, pie)) {
        if (frame.begin >= handed) continue;
        if (frame.end >= handed) cut = frame;
        for (size_t i = frame.begin; i <= frame.end; ++i) gone[i] = true;
    }
    Lines redraw;
    Lines beforeCut;
    for (size_t i = pie.start; i < pie.start + pie.length; ++i) {
        if (gone[i]) continue;
        redraw.push_back(clean[i]);
        if (cut && i < cut->begin) beforeCut.push_back(clean[i]);
    }
    if (cut) {
        for (size_t left = cut->end + 1 - handed; left > 0; --left) {
            expected.emplace_back(kNullPull);
            expected.insert(expected.end(), beforeCut.begin(), beforeCut.end());
        }
    }
    expected.insert(expected.end(), redraw.begin(), redraw.end());
    append(&expected, clean, pie.start + pie.length, clean.size());
    return expected;
}

// A single failed call while pulling: either the pull failed with nothing
// changed (a failed REC_END, a failed take from the queue, a failure at the
// very start of a pie), or a pie's drawing failed part way. Either way the
// first failed pull comes where the clean stream and this one part.
bool isRetriedStream(const Lines& observed, const Reference& ref) {
    // A take from a list already emptied gives nothing, failed or not.
    if (ref.namedSlot == Slot::popRecord && observed == ref.clean) return true;
    const auto firstNull = std::find(observed.begin(), observed.end(), kNullPull);
    if (firstNull == observed.end()) return false;
    const size_t at = static_cast<size_t>(firstNull - observed.begin());
    if (at > ref.clean.size() || !std::equal(observed.begin(), firstNull, ref.clean.begin())) {
        return false;
    }
    if (observed.size() == ref.clean.size() + 1 &&
        std::equal(firstNull + 1, observed.end(), ref.clean.begin() + static_cast<long>(at))) {
        return true;
    }
    for (const PieRange& pie : ref.pies) {
        if (pie.start != at) continue;
        for (size_t queued = 1; queued <= pie.length; ++queued) {
            if (observed == retriedStream(ref.clean, pie, queued)) return true;
        }
    }
    return false;
}

bool atPieBoundary(size_t index, const Reference& ref) {
    if (index == ref.clean.size()) return true;
    for (const PieRange& pie : ref.pies) {
        if (pie.start == index) return true;
    }
    return false;
}

// Failing from a call on while pulling: what was queued before the first
// failure is handed out, then every pull fails. The records are the clean
// stream's start, the first failure falls where a pie was to be drawn (or
// the end record made), and what follows it is part of that pie.
bool isAbandonedStream(const Lines& observed, const Reference& ref) {
    size_t last = observed.size();
    while (last > 0 && observed[last - 1] == kNullPull) --last;
    const Lines head(observed.begin(), observed.begin() + static_cast<long>(last));
    const Lines records = recordsOf(head);
    if (records.size() > ref.clean.size()) return false;
    if (!std::equal(records.begin(), records.end(), ref.clean.begin())) return false;
    size_t firstNull = head.size();
    for (size_t i = 0; i < head.size(); ++i) {
        if (head[i] == kNullPull) {
            firstNull = i;
            break;
        }
    }
    if (records.size() + 1 < head.size()) return false;  // at most one failure before the tail
    if (firstNull == head.size()) return atPieBoundary(records.size(), ref);
    return atPieBoundary(firstNull, ref);
}

struct Totals {
    int64_t charts = 0;
    int64_t runs = 0;
    int64_t callsInTurn = 0;  // each failed once, and from it on
    int64_t namedInTurn = 0;  // takes and lookups, each failed once
    int64_t callsFailed = 0;  // in all the runs
    int64_t refused = 0;
    int64_t ended = 0;
    int64_t endedAfterRetries = 0;
    int64_t abandoned = 0;
};

enum class Phase { creation, firstLayout, secondLayout, pulling };

Phase phaseOf(int64_t n, const Reference& ref) {
    if (n <= ref.creation) return Phase::creation;
    if (n <= ref.firstLayout) return Phase::firstLayout;
    if (n <= ref.secondLayout) return Phase::secondLayout;
    return Phase::pulling;
}

void checkRun(const CorpusChart& chart, const Reference& ref, FaultPlan plan, Totals* totals) {
    const RunResult run = runChart(chart, plan);
    const bool once = plan.mode == FaultPlan::Mode::once;
    const Phase phase = phaseOf(plan.n, ref);
    ++totals->runs;
    totals->callsFailed += run.injected;

    if (once) {
        EXPECT_EQ(run.injected, 1);
    } else {
        EXPECT_GE(run.injected, 1);
    }
    EXPECT_TRUE(run.clean) << run.live;
    for (const std::string& v : run.violations) ADD_FAILURE() << v;
    EXPECT_TRUE(reltest::serialsDistinct(run.pulled)) << "a record handed out twice";

    const Lines& lines = run.pulled.lines;
    switch (phase) {
        case Phase::creation:
            // A failed creation is a refused chart.
            EXPECT_FALSE(run.created);
            EXPECT_EQ(run.status, 0);
            ++totals->refused;
            return;
        case Phase::firstLayout:
        case Phase::secondLayout:
            ASSERT_TRUE(run.created);
            EXPECT_EQ(run.status, 1);
            if (once) {
                // A failed layout changes no pie: the second one places them
                // all, or the first one's places stay.
                EXPECT_TRUE(run.pulled.ended);
                EXPECT_EQ(lines, phase == Phase::firstLayout ? ref.clean : ref.firstOnly);
                ++totals->ended;
            } else {
                EXPECT_FALSE(run.pulled.ended);
                EXPECT_TRUE(recordsOf(lines).empty()) << "nothing can be queued";
                ++totals->abandoned;
            }
            return;
        case Phase::pulling:
            ASSERT_TRUE(run.created);
            if (once) {
                EXPECT_TRUE(run.pulled.ended);
                EXPECT_TRUE(isRetriedStream(lines, ref)) << joined(lines);
                ++totals->endedAfterRetries;
            } else {
                EXPECT_FALSE(run.pulled.ended);
                EXPECT_TRUE(isAbandonedStream(lines, ref)) << joined(lines);
                ++totals->abandoned;
            }
            return;
    }
}

void sweepChart(const CorpusChart& chart, Totals* totals) {
    SCOPED_TRACE(chart.name);
    const Reference ref = referenceOf(chart, std::nullopt);
    ASSERT_GT(ref.total, ref.secondLayout) << "pulling makes failable calls";
    ASSERT_NE(ref.clean, ref.firstOnly) << "the two bounds place the pies apart";
    totals->callsInTurn += ref.total;
    for (int64_t n = 1; n <= ref.total; ++n) {
        SCOPED_TRACE("failing call " + std::to_string(n));
        checkRun(chart, ref, FaultPlan::once(n), totals);
        checkRun(chart, ref, FaultPlan::from(n), totals);
        if (::testing::Test::HasFatalFailure()) return;
    }
    // A host fails these only when a plan names them: the lookups of
    // framing in creation, and every take from a list while pulling.
    for (const Slot slot : {Slot::recordAt, Slot::popRecord}) {
        const Reference named = referenceOf(chart, slot);
        totals->namedInTurn += named.total;
        for (int64_t n = 1; n <= named.total; ++n) {
            SCOPED_TRACE(std::string("failing ") + refhost::slotName(slot) + " " +
                         std::to_string(n));
            checkRun(chart, named, FaultPlan::once(n, slot), totals);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    ++totals->charts;
}

TEST(FaultSweep, EveryFailedCallOfEveryChartEndsAsTheContractSays) {
    ASSERT_TRUE(reltest::plugin().loaded()) << reltest::plugin().error();
    Totals totals;
    for (const CorpusChart& chart : reltest::sweepCorpus()) {
        sweepChart(chart, &totals);
        if (HasFatalFailure()) return;
    }
    std::printf(
        "fault sweep: %lld charts; %lld calls failed in turn, once and from there on, and %lld "
        "takes and lookups failed once: %lld runs, %lld failed calls in all; outcomes: %lld "
        "refused at creation, %lld drawn to the end after a failed layout, %lld drawn to the end "
        "after failed pulls, %lld given up (every later call failing)\n",
        static_cast<long long>(totals.charts), static_cast<long long>(totals.callsInTurn),
        static_cast<long long>(totals.namedInTurn), static_cast<long long>(totals.runs),
        static_cast<long long>(totals.callsFailed), static_cast<long long>(totals.refused),
        static_cast<long long>(totals.ended), static_cast<long long>(totals.endedAfterRetries),
        static_cast<long long>(totals.abandoned));
    EXPECT_EQ(totals.charts, static_cast<int64_t>(reltest::sweepCorpus().size()));
}

}  // namespace
