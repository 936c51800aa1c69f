// appendLabelPart on a hand-made plot: how a piece becomes records, and what
// each failing step frees.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/label_text.h"
#include "model_fixture.h"

namespace {

using modeltest::UnitPlot;
using Lines = std::vector<std::string>;

// A shown piece with every option off: no font, no ready-made text, no host format. The font
// height is filled in all the same, so a test only has to set hasFont, and a font record that
// appears without the flag would be noticed.
LabelSpec plainSpec(int32_t placement) {
    LabelSpec spec{};
    spec.shown = 1;
    spec.placement = placement;
    spec.font.height = 9;
    return spec;
}

// Tests append to the two lists of one slice through a shared plot. Whatever they leave there is
// released afterwards, also when an assertion ends a test early.
class AppendLabelPart : public ::testing::Test {
protected:
    void TearDown() override {
        u.release(&slice.insideList);
        u.release(&slice.outsideList);
        // Released apart from the slice's lists, because the piece code copies a ready-made text
        // and never takes it over.
        u.release(&rich);
        EXPECT_TRUE(u.host.clean());
        for (const std::string& v : u.host.violations()) ADD_FAILURE() << v;
    }

    int32_t append(const LabelSpec& spec, double number, int32_t percent) {
        return dorna::appendLabelPart(u.plot(), &spec, &slice, number, percent);
    }

    UnitPlot u;
    // Both lists start out null, so the first piece appended to either gets no break.
    SliceInfo slice{};
    RecordList rich = nullptr;  // stands in for the host's ready-made piece
};

TEST_F(AppendLabelPart, WritesTheNumberWithoutTerminator) {
    u.host.setLogging(false, true);
    ASSERT_EQ(append(plainSpec(2), 42.0, 0), 1);
    EXPECT_EQ(u.describe(slice.insideList), (Lines{"TEXT 42"}));
    EXPECT_EQ(slice.outsideList, nullptr);
    const DisplayRecord* text = u.services()->recordAt(u.services(), slice.insideList, 0)->record;
    // The two bytes of "42" are all that is allocated. There is no ending zero, so a reader must
    // go by the length.
    EXPECT_EQ(text->as.text.length, 2);
    EXPECT_EQ(modeltest::logLines(u.host, {"allocMemory"}), Lines{"allocMemory(bytes=2)"});
}

TEST_F(AppendLabelPart, PercentPiecesAndNamePiecesAreNumbersToo) {
    ASSERT_EQ(append(plainSpec(LABEL_PLACEMENT_OUTSIDE), 0.125, 1), 1);
    // This 0 stands for a name piece, which is formatted like any other number. In the call
    // before, the percent flag turned the fraction 0.125 into "12.5%".
    ASSERT_EQ(append(plainSpec(LABEL_PLACEMENT_OUTSIDE), 0.0, 0), 1);
    EXPECT_EQ(u.describe(slice.outsideList), (Lines{"TEXT 12.5%", "BREAK", "TEXT 0"}));
    EXPECT_EQ(slice.insideList, nullptr);
}

TEST_F(AppendLabelPart, AFontComesBeforeTheText) {
    LabelSpec spec = plainSpec(1);
    spec.hasFont = 1;
    ASSERT_EQ(append(spec, 1.0 / 3.0, 1), 1);
    EXPECT_EQ(u.describe(slice.insideList), (Lines{"FONT h=9", "TEXT 33.3333%"}));
    const DisplayRecord* font = u.services()->recordAt(u.services(), slice.insideList, 0)->record;
    // The description shows only the height, so the remaining font fields are compared byte by
    // byte.
    EXPECT_EQ(std::memcmp(&font->as.font, &spec.font, sizeof(FontBlock)), 0) << "the whole block";
}

TEST_F(AppendLabelPart, ARichTextIsCopiedAsItComes) {
    rich = u.list({u.text("r1"), u.font(8), u.text("r2")});
    LabelSpec spec = plainSpec(2);
    spec.hasFont = 1;  // ignored for a ready-made piece
    spec.hasRichText = 1;
    spec.richText = rich;
    // The three records are copied in order. Neither the number 42 nor the spec's font of 9 shows
    // up in the result.
    ASSERT_EQ(append(spec, 42.0, 0), 1);
    EXPECT_EQ(u.describe(slice.insideList), (Lines{"TEXT r1", "FONT h=8", "TEXT r2"}));
    EXPECT_EQ(u.describe(rich), (Lines{"TEXT r1", "FONT h=8", "TEXT r2"})) << "left to its owner";
}

// The flag alone is not enough: with a null list the piece falls back to its number instead of
// failing.
TEST_F(AppendLabelPart, ARichTextFlagWithoutAListFormatsTheNumber) {
    LabelSpec spec = plainSpec(2);
    spec.hasRichText = 1;
    ASSERT_EQ(append(spec, 42.0, 0), 1);
    EXPECT_EQ(u.describe(slice.insideList), (Lines{"TEXT 42"}));
}

// Hiding a piece counts as success, hence the 1. Both conditions are tested before any service or
// callback is used, which is why the log of both kinds stays empty.
TEST_F(AppendLabelPart, AHiddenPieceMakesNothing) {
    u.host.setLogging(true, true);
    LabelSpec placedNowhere = plainSpec(LABEL_PLACEMENT_NONE);
    LabelSpec notShown = plainSpec(2);
    notShown.shown = 0;
    EXPECT_EQ(append(placedNowhere, 1.0, 0), 1);
    EXPECT_EQ(append(notShown, 1.0, 0), 1);
    EXPECT_EQ(slice.insideList, nullptr);
    EXPECT_EQ(slice.outsideList, nullptr);
    EXPECT_TRUE(u.host.callLog().empty());
}

TEST_F(AppendLabelPart, PiecesInOneListAreSeparatedByBreaks) {
    rich = u.list({u.text("name")});
    LabelSpec name = plainSpec(LABEL_PLACEMENT_OUTSIDE);
    name.hasRichText = 1;
    name.richText = rich;
    ASSERT_EQ(append(name, 0.0, 0), 1);
    // An inside piece placed between two outside ones. The break depends on the target list alone,
    // so this piece gets none, while the next outside piece does.
    ASSERT_EQ(append(plainSpec(2), 5.0, 0), 1);
    ASSERT_EQ(append(plainSpec(LABEL_PLACEMENT_OUTSIDE), 0.5, 1), 1);
    EXPECT_EQ(u.describe(slice.outsideList), (Lines{"TEXT name", "BREAK", "TEXT 50%"}));
    EXPECT_EQ(u.describe(slice.insideList), (Lines{"TEXT 5"}));
}

// The host's formatting, with a number format the reference host filled.
TEST_F(AppendLabelPart, TheHostFormatReceivesTheFractionItself) {
    refhost::ChartModel model = modeltest::oneSeries({1.0, 7.0});
    refhost::Piece percent = modeltest::shownPiece(2);
    refhost::NumberStyle style;
    style.decimals = 1;
    style.percent = true;
    percent.hostFormat = style;
    model.labels.percent = percent;
    UnitPlot hosted(model);
    LabelSpec spec{};
    ChartHost* host = hosted.host.chartHost();
    // The reference host fills the spec, so the number format is one that its own formatNumber can
    // read.
    ASSERT_EQ(host->getPercentLabel(host, hosted.host.chart(), 0, 0, &spec), 1);
    // Switched on after the spec is filled, so the log holds nothing but the formatting call.
    hosted.host.setLogging(true, false);
    SliceInfo own{};
    // The fraction goes out as 0.125 and the host turns it into "12.5%". Scaling it before the
    // call as well would show 1250%.
    ASSERT_EQ(dorna::appendLabelPart(hosted.plot(), &spec, &own, 0.125, 1), 1);
    EXPECT_EQ(hosted.host.callLog(), Lines{"formatNumber(number=0.125)"});
    EXPECT_EQ(hosted.describe(own.insideList), (Lines{"TEXT 12.5%"}));
    hosted.release(&own.insideList);
    EXPECT_TRUE(hosted.host.clean());
}

// A host whose formatNumber reports the count it is told to.
struct CountingHost {
    static int32_t reported;
    // Fills the whole buffer without an ending zero, so the length of the text can come only from
    // the reported count. Nothing is written past the capacity, even when the count claims more.
    static int32_t DORNA_CALL formatNumber(ChartHost*, const NumberFormat*, double, char* buffer,
                                           int32_t capacity) {
        std::memset(buffer, '7', static_cast<size_t>(capacity));
        return reported;
    }
};
int32_t CountingHost::reported = 0;

TEST_F(AppendLabelPart, AHostCountBeyondTheBufferIsRefused) {
    // A copy with one entry replaced; the reference host's own table stays as it is.
    ChartHost table = *u.host.chartHost();
    table.formatNumber = CountingHost::formatNumber;
    u.plot()->host = &table;
    LabelSpec spec = plainSpec(2);
    spec.useHostFormat = 1;

    // One more than the 80 characters that fit. Taking this count would read past the buffer, so
    // the piece must fail before it makes a record.
    CountingHost::reported = 81;
    EXPECT_EQ(append(spec, 1.0, 0), 0);
    // A count of 0 is the host's failure answer and is not taken as an empty text.
    CountingHost::reported = 0;
    EXPECT_EQ(append(spec, 1.0, 0), 0);
    EXPECT_EQ(slice.insideList, nullptr);
    EXPECT_EQ(u.host.live().records, 0);

    // The upper limit itself is accepted: a completely full buffer gives a text of 80 characters.
    CountingHost::reported = 80;
    ASSERT_EQ(append(spec, 1.0, 0), 1);
    EXPECT_EQ(u.describe(slice.insideList), (Lines{"TEXT " + std::string(80, '7')}));
}

// One failing step of a piece. The piece is built in a list of its own and joined to the slice's
// list in the last step, so up to then a failure has only that list, and perhaps one refused
// record, to free.
struct PieceFault {
    const char* name;
    bool font;        // hasFont on a text piece
    bool readyMade;   // a rich-text piece
    // A held target calls for a break, which goes into the piece's own list: font, text and break
    // make the count of 3 freed when the join is refused.
    bool targetHeld;  // the target list already holds a piece
    // The same step has a different count with and without a font: the text is the second
    // appendRecord after a font, but the first without one.
    refhost::FaultPlan plan;
    // A refused record belongs to no list and is freed by itself first, then the list. Ready-made
    // pieces show a count of 2, the copied font and text.
    Lines freed;      // the release calls the failure makes, in order
};

using refhost::FaultPlan;
using refhost::Slot;

// Counts within a slot start after the setup: the first newRecord of the
// piece is call 1.
const PieceFault kPieceFaults[] = {
    {"copy refused", false, true, false, FaultPlan::once(1, Slot::copyRecordList), {}},
    {"font not made", true, false, false, FaultPlan::once(1, Slot::newRecord),
     {"freeRecordList(count=0)"}},
    {"font refused", true, false, false, FaultPlan::once(1, Slot::appendRecord),
     {"freeRecord(kind=39)", "freeRecordList(count=0)"}},
    {"text not made", true, false, false, FaultPlan::once(2, Slot::newRecord),
     {"freeRecordList(count=1)"}},
    {"text bytes not given", true, false, false, FaultPlan::once(1, Slot::allocMemory),
     {"freeRecord(kind=40)", "freeRecordList(count=1)"}},
    {"text refused", true, false, false, FaultPlan::once(2, Slot::appendRecord),
     {"freeRecord(kind=40)", "freeRecordList(count=1)"}},
    {"text refused, no font", false, false, false, FaultPlan::once(1, Slot::appendRecord),
     {"freeRecord(kind=40)", "freeRecordList(count=0)"}},
    {"break not made", true, false, true, FaultPlan::once(3, Slot::newRecord),
     {"freeRecordList(count=2)"}},
    {"break refused", true, false, true, FaultPlan::once(3, Slot::appendRecord),
     {"freeRecord(kind=46)", "freeRecordList(count=2)"}},
    {"piece refused", true, false, true, FaultPlan::once(1, Slot::appendRecordList),
     {"freeRecordList(count=3)"}},
    {"piece refused, no break", false, false, false, FaultPlan::once(1, Slot::appendRecordList),
     {"freeRecordList(count=1)"}},
    {"ready-made break not made", false, true, true, FaultPlan::once(1, Slot::newRecord),
     {"freeRecordList(count=2)"}},
    {"ready-made break refused", false, true, true, FaultPlan::once(1, Slot::appendRecord),
     {"freeRecord(kind=46)", "freeRecordList(count=2)"}},
    {"ready-made piece refused", false, true, false, FaultPlan::once(1, Slot::appendRecordList),
     {"freeRecordList(count=2)"}},
};

TEST_F(AppendLabelPart, EachFailingStepFreesWhatThePieceMade) {
    for (const PieceFault& c : kPieceFaults) {
        SCOPED_TRACE(c.name);
        UnitPlot local;
        SliceInfo own{};
        // Built for every case, used or not, so it is part of the live counts taken before the
        // call and must still be there afterwards.
        RecordList ready = local.list({local.font(8), local.text("r")});
        if (c.targetHeld) {
            own.outsideList = local.list({local.record(REC_TEXT_BEGIN), local.text("held")});
        }
        LabelSpec spec = plainSpec(LABEL_PLACEMENT_OUTSIDE);
        spec.hasFont = c.font ? 1 : 0;
        if (c.readyMade) {
            spec.hasRichText = 1;
            spec.richText = ready;
        }
        const Lines before = local.describe(own.outsideList);
        // Taken when the setup is complete, so any difference later comes from the failed piece.
        const refhost::Counts liveBefore = local.host.live();

        local.host.setLogging(false, true);
        // The setup has already made records, so the plan is set only now and its first newRecord
        // is the piece's own.
        local.host.setFaultPlan(c.plan);
        EXPECT_EQ(dorna::appendLabelPart(local.plot(), &spec, &own, 42.0, 0), 0);
        EXPECT_EQ(local.host.faultsInjected(), 1);
        local.host.setFaultPlan(FaultPlan::none());
        // The filter "free" matches both freeRecord and freeRecordList. It is read before the test
        // releases its own lists, which would add lines of the same kind.
        EXPECT_EQ(modeltest::logLines(local.host, {"free"}), c.freed);
        local.host.setLogging(false, false);

        EXPECT_EQ(local.describe(own.outsideList), before) << "the slice's list is as it was";
        EXPECT_EQ(own.insideList, nullptr);
        // The held list and the ready-made one are still alive, so the counts must equal the
        // earlier ones rather than zero.
        EXPECT_TRUE(local.host.live() == liveBefore) << modeltest::printCounts(local.host.live());
        local.release(&own.outsideList);
        local.release(&ready);
        EXPECT_TRUE(local.host.clean());
        for (const std::string& v : local.host.violations()) ADD_FAILURE() << v;
    }
}

// The number is formatted before the piece's list or any record exists, so a failing host leaves
// nothing to free.
TEST_F(AppendLabelPart, AFailingHostFormatFreesNothing) {
    refhost::ChartModel model = modeltest::oneSeries({1.0});
    refhost::Piece value = modeltest::shownPiece(2);
    // A default style is enough to make the spec ask for the host's formatting.
    value.hostFormat = refhost::NumberStyle{};
    model.labels.value = value;
    UnitPlot hosted(model);
    LabelSpec spec{};
    ChartHost* host = hosted.host.chartHost();
    ASSERT_EQ(host->getValueLabel(host, hosted.host.chart(), 0, 0, &spec), 1);
    // Only services are logged. The failing formatNumber is a callback and does not appear, so an
    // empty log means that no record, memory or list was asked for.
    hosted.host.setLogging(false, true);
    hosted.host.setFaultPlan(FaultPlan::once(1, Slot::formatNumber));
    SliceInfo own{};
    EXPECT_EQ(dorna::appendLabelPart(hosted.plot(), &spec, &own, 1.0, 0), 0);
    EXPECT_EQ(hosted.host.faultsInjected(), 1);
    EXPECT_TRUE(hosted.host.callLog().empty()) << "no service was called";
    EXPECT_EQ(own.insideList, nullptr);
    EXPECT_TRUE(hosted.host.clean());
}

}  // namespace
