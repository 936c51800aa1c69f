// frameLabel on hand-made lists: the frame records, the measured size and
// the font margin, and what each failure leaves behind.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/label_frame.h"
#include "model_fixture.h"

namespace {

using modeltest::UnitPlot;
using Lines = std::vector<std::string>;

// One list and what frameLabel makes of it. The sizes are the measured box plus a third of the
// leading font's height, in whole numbers on both axes.
struct FrameCase {
    const char* name;
    // A function rather than a finished list, because records belong to a host and each case runs
    // on its own.
    std::function<RecordList(UnitPlot&)> build;
    Lines framed;
    // Division drops the fraction toward zero: height 12 adds 4 for 104 x 24, height 10 adds 3,
    // height 2 adds 0, and -7 adds -2, which shrinks the box to 98 x 18.
    int32_t width;
    int32_t height;
};

// Every frame measures 100 x 20 before the margin.
const FrameCase kFrameCases[] = {
    {"font and text", [](UnitPlot& u) { return u.list({u.font(12), u.text("ab")}); },
     {"BEGIN", "FONT h=12", "TEXT ab", "END"}, 104, 24},
    {"text without font", [](UnitPlot& u) { return u.list({u.text("ab")}); },
     {"BEGIN", "TEXT ab", "END"}, 100, 20},
    {"font height 10", [](UnitPlot& u) { return u.list({u.font(10), u.text("ab")}); },
     {"BEGIN", "FONT h=10", "TEXT ab", "END"}, 103, 23},
    {"font height 2", [](UnitPlot& u) { return u.list({u.font(2), u.text("ab")}); },
     {"BEGIN", "FONT h=2", "TEXT ab", "END"}, 100, 20},
    {"font height -7", [](UnitPlot& u) { return u.list({u.font(-7), u.text("ab")}); },
     {"BEGIN", "FONT h=-7", "TEXT ab", "END"}, 98, 18},
    {"already framed",
     [](UnitPlot& u) {
         // Both frame records are present, so none is added, and the font behind the opening still
         // gives its margin of 4.
         return u.list({u.record(REC_TEXT_BEGIN), u.font(12), u.text("ab"), u.record(REC_TEXT_END)});
     },
     {"BEGIN", "FONT h=12", "TEXT ab", "END"}, 104, 24},
    {"a lone opening", [](UnitPlot& u) { return u.list({u.record(REC_TEXT_BEGIN)}); },
     {"BEGIN", "END"}, 100, 20},
    {"font only in the second piece",
     [](UnitPlot& u) {
         // The margin looks only at the record right behind the opening. That is a text here, so
         // the font of 12 further on adds nothing and the size stays 100 x 20.
         return u.list({u.text("a"), u.record(REC_BREAK), u.font(12), u.text("b"),
                        u.record(REC_BREAK), u.text("c")});
     },
     {"BEGIN", "TEXT a", "BREAK", "FONT h=12", "TEXT b", "BREAK", "TEXT c", "END"}, 100, 20},
    {"a lone closing", [](UnitPlot& u) { return u.list({u.record(REC_TEXT_END)}); },
     {"BEGIN", "END"}, 100, 20},
};

TEST(FrameLabel, FramesMeasuresAndPadsByTheLeadingFont) {
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(c.name);
        UnitPlot u;
        u.host.setMeasurer(std::make_unique<modeltest::BoxMeasurer>(100, 20));
        RecordList list = c.build(u);
        // Fetched before the call, so that the record in front afterwards can be compared with it
        // by address.
        DisplayRecord* first = u.services()->recordAt(u.services(), list, 0)->record;
        int32_t width = -1, height = -1;
        ASSERT_EQ(dorna::frameLabel(u.plot(), &list, &width, &height), 1);
        EXPECT_EQ(u.describe(list), c.framed);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        DisplayRecord* begin = u.services()->recordAt(u.services(), list, 0)->record;
        // The flag is expected on every opening, including one that the list brought along.
        EXPECT_EQ(begin->as.frame.frameFlag, 1);
        if (first->kind == REC_TEXT_BEGIN) {
            EXPECT_EQ(begin, first) << "its own opening is used";
        }
        u.release(&list);
        EXPECT_TRUE(u.host.clean());
    }
}

TEST(FrameLabel, MeasuresWithTheChartsContext) {
    UnitPlot u;
    // The second switch logs service calls such as measureRecordList; the first, for the chart
    // host's callbacks, stays off.
    u.host.setLogging(false, true);
    RecordList list = u.list({u.font(10), u.text("abc")});
    int32_t width = 0, height = 0;
    ASSERT_EQ(dorna::frameLabel(u.plot(), &list, &width, &height), 1);
    // The fixed measurer: three characters of 6 units, a line of 10, margin 3.
    EXPECT_EQ(width, 18 + 3);
    EXPECT_EQ(height, 10 + 3);
    // The count of 4 is opening, font, text and closing: both frame records must be in the list
    // before it is measured.
    EXPECT_EQ(modeltest::logLines(u.host, {"measureRecordList"}),
              Lines{"measureRecordList(count=4)"});
    u.release(&list);
}

// A host whose measured box does not start at the origin: the reference
// host's measure, then the box moved to (-40, 300).
RenderServices* movedBoxServices = nullptr;
// The service table takes a plain function pointer, which can carry no state, so the replacement
// finds the original and the table in these globals.
int32_t (DORNA_CALL* originalMeasure)(void*, RecordList, int32_t) = nullptr;
int32_t DORNA_CALL measureAwayFromTheOrigin(void* context, RecordList list, int32_t reserved) {
    // A refused measurement is passed on before the box is touched.
    if (originalMeasure(context, list, reserved) == 0) return 0;
    // The measured box is stored in the opening record, which framing has put at index 0 by now.
    TextBeginFields& box = movedBoxServices->recordAt(movedBoxServices, list, 0)->record->as.frame;
    // Both edges of an axis move by the same amount, so their distance stays 100 and 20. A size
    // taken from one edge alone would be off by 40 or 300.
    box.left -= 40;
    box.right -= 40;
    box.bottom += 300;
    box.top += 300;
    return 1;
}

TEST(FrameLabel, TheSizeIsTheBoxsExtentWhereverTheHostPutsIt) {
    UnitPlot u;
    u.host.setMeasurer(std::make_unique<modeltest::BoxMeasurer>(100, 20));
    movedBoxServices = u.services();
    // Must be saved before the slot is overwritten, or the replacement would call itself without
    // end.
    originalMeasure = u.services()->measureRecordList;
    u.services()->measureRecordList = measureAwayFromTheOrigin;
    RecordList list = u.list({u.text("ab")});
    int32_t width = -1, height = -1;
    ASSERT_EQ(dorna::frameLabel(u.plot(), &list, &width, &height), 1);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 20);
    u.services()->measureRecordList = originalMeasure;
    u.release(&list);
    EXPECT_TRUE(u.host.clean());
}

// One failing service call and the state it leaves. Finished steps are not undone: the list keeps
// its opening when the closing fails, and it remains the caller's to release.
struct FrameFault {
    const char* name;
    refhost::FaultPlan plan;
    Lines left;          // the list after the failure
    // The size is written right after measuring and before the font lookup. The third recordAt
    // therefore fails with 100 x 20 already stored, without a margin, while earlier failures leave
    // both at -1.
    int32_t width;       // outputs after the failure (-1: not written)
    int32_t height;
};

// The list holds a font and a text; the failing call is named by its slot
// and its count within that slot.
const FrameFault kFrameFaults[] = {
    {"opening not made", refhost::FaultPlan::once(1, refhost::Slot::newRecord),
     {"FONT h=12", "TEXT ab"}, -1, -1},
    {"opening refused", refhost::FaultPlan::once(1, refhost::Slot::appendRecord),
     {"FONT h=12", "TEXT ab"}, -1, -1},
    {"closing not made", refhost::FaultPlan::once(2, refhost::Slot::newRecord),
     {"BEGIN", "FONT h=12", "TEXT ab"}, -1, -1},
    {"closing refused", refhost::FaultPlan::once(2, refhost::Slot::appendRecord),
     {"BEGIN", "FONT h=12", "TEXT ab"}, -1, -1},
    {"no first record", refhost::FaultPlan::once(1, refhost::Slot::recordAt),
     {"FONT h=12", "TEXT ab"}, -1, -1},
    {"no last record", refhost::FaultPlan::once(2, refhost::Slot::recordAt),
     {"BEGIN", "FONT h=12", "TEXT ab"}, -1, -1},
    {"measuring refused", refhost::FaultPlan::once(1, refhost::Slot::measureRecordList),
     {"BEGIN", "FONT h=12", "TEXT ab", "END"}, -1, -1},
    {"no second record", refhost::FaultPlan::once(3, refhost::Slot::recordAt),
     {"BEGIN", "FONT h=12", "TEXT ab", "END"}, 100, 20},
};

TEST(FrameLabel, FailuresKeepWhatWasAddedAndFreeWhatWasRefused) {
    for (const FrameFault& c : kFrameFaults) {
        SCOPED_TRACE(c.name);
        UnitPlot u;
        u.host.setMeasurer(std::make_unique<modeltest::BoxMeasurer>(100, 20));
        RecordList list = u.list({u.font(12), u.text("ab")});
        // Set after the list is built, so the first newRecord or appendRecord counted is the one
        // for the opening.
        u.host.setFaultPlan(c.plan);
        int32_t width = -1, height = -1;
        EXPECT_EQ(dorna::frameLabel(u.plot(), &list, &width, &height), 0);
        // Shows that the planned call was really reached and that the 0 did not come from some
        // other failure.
        EXPECT_EQ(u.host.faultsInjected(), 1);
        u.host.setFaultPlan(refhost::FaultPlan::none());
        EXPECT_EQ(u.describe(list), c.left);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        // Live records must equal the records in the list. One more would be a refused record that
        // nobody freed.
        EXPECT_EQ(u.host.live().records, static_cast<int64_t>(c.left.size()))
            << "a refused record is freed";
        u.release(&list);
        EXPECT_TRUE(u.host.clean());
    }
}

// With no first record to look at, the call gives up before it makes an opening, so the list stays
// null and the width unwritten.
TEST(FrameLabel, AnEmptyListFailsWithoutMakingAnything) {
    UnitPlot u;
    u.host.setLogging(false, true);
    RecordList list = nullptr;
    int32_t width = -1, height = -1;
    EXPECT_EQ(dorna::frameLabel(u.plot(), &list, &width, &height), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(width, -1);
    EXPECT_TRUE(modeltest::logLines(u.host, {"newRecord", "appendRecord"}).empty());
    EXPECT_TRUE(u.host.clean());
}

}  // namespace
