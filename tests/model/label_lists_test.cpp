// Slice labels as creation leaves them: which pieces go to which list, in
// what order, framed and measured, and what the host is asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_fixture.h"

namespace {

using modeltest::shownPiece;
using Lines = std::vector<std::string>;

// Placement 1 lands in the inside list as well, as the percent piece of the case "value outside"
// shows.
constexpr int32_t kInside = 2;
constexpr int32_t kOutside = LABEL_PLACEMENT_OUTSIDE;

// A label setting with the two lists expected from it. An empty vector stands for a list that got
// no piece and so no frame either.
struct ListCase {
    const char* name;
    refhost::Labels labels;
    Lines inside;
    Lines outside;
};

// The parameters follow the order in which creation appends the pieces: name, value, percent.
refhost::Labels labelsAt(int32_t name, int32_t value, int32_t percent) {
    refhost::Labels labels;
    labels.name = shownPiece(name);
    labels.value = shownPiece(value);
    labels.percent = shownPiece(percent);
    return labels;
}

// Two separate ways to hide a piece. Only the percent piece is left, and it must come without a
// break in front, since a break is made only when the list already holds a piece.
refhost::Labels hiddenButPlaced() {
    refhost::Labels labels = labelsAt(kInside, kInside, kInside);
    labels.name.placement = LABEL_PLACEMENT_NONE;  // shown, placed nowhere
    labels.value.shown = false;                    // placed, not shown
    return labels;
}

// Category 0 of a series {1, 3}: name "c0", value 1, share 25%.
const ListCase kListCases[] = {
    {"all inside", labelsAt(kInside, kInside, kInside),
     {"BEGIN", "TEXT c0", "BREAK", "TEXT 1", "BREAK", "TEXT 25%", "END"}, {}},
    {"name outside", labelsAt(kOutside, kInside, kInside),
     {"BEGIN", "TEXT 1", "BREAK", "TEXT 25%", "END"}, {"BEGIN", "TEXT c0", "END"}},
    {"value outside", labelsAt(kInside, kOutside, 1),
     {"BEGIN", "TEXT c0", "BREAK", "TEXT 25%", "END"}, {"BEGIN", "TEXT 1", "END"}},
    {"all outside", labelsAt(kOutside, kOutside, kOutside), {},
     {"BEGIN", "TEXT c0", "BREAK", "TEXT 1", "BREAK", "TEXT 25%", "END"}},
    {"nothing shown", refhost::Labels{}, {}, {}},
    {"hidden pieces make no break", hiddenButPlaced(), {"BEGIN", "TEXT 25%", "END"}, {}},
};

class LabelLists : public modeltest::PluginTest {};

TEST_F(LabelLists, PiecesGoToTheirListsWithBreaksBetween) {
    for (const ListCase& c : kListCases) {
        SCOPED_TRACE(c.name);
        // The share of the first slice is 1 / (1 + 3), which gives the 25% in the table.
        refhost::ChartModel model = modeltest::oneSeries({1.0, 3.0});
        model.labels = c.labels;
        refhost::Host host(model);
        PiePlot* plot = create(host);
        ASSERT_NE(plot, nullptr);
        const SliceInfo& slice = plot->pies[0].slices[0];
        EXPECT_EQ(modeltest::describeList(host.services(), slice.insideList), c.inside);
        EXPECT_EQ(modeltest::describeList(host.services(), slice.outsideList), c.outside);
        if (c.inside.empty()) {
            EXPECT_EQ(slice.insideW, 0) << "an empty list is not framed";
        }
        if (c.outside.empty()) {
            EXPECT_EQ(slice.outsideW, 0);
        }
        host.disposePlot(plot);
        EXPECT_TRUE(host.clean());
    }
}

TEST_F(LabelLists, FontsRichTextAndHostFormatsShapeThePieces) {
    refhost::ChartModel model = modeltest::oneSeries({1.0, 7.0});
    refhost::Font small;
    small.height = 9;
    refhost::Font big;
    big.height = 15;
    model.labels.name = shownPiece(kOutside);
    model.labels.name.font = small;  // the default name text is a rich run in this font
    // This text replaces the default name, so the font of 9 appears nowhere in the outside list.
    // The second run has no font and adds no font record, so it goes on in the 15 of the run
    // before it.
    model.labels.name.richText = refhost::RichText{{big, "Big"}, {std::nullopt, " tail"}};
    model.labels.value = shownPiece(kInside);
    model.labels.value.font = small;
    model.labels.percent = shownPiece(kInside);
    refhost::NumberStyle style;
    style.percent = true;
    // The share 1 / 8 is 0.125, and two decimals make it "12.50%" where the default text would be
    // "12.5%".
    style.decimals = 2;
    model.labels.percent.hostFormat = style;
    model.labels.percent.font = big;
    refhost::Host host(model);
    // Logs the chart host's callbacks, which include formatNumber, and leaves the services out.
    host.setLogging(true, false);
    PiePlot* plot = create(host);
    ASSERT_NE(plot, nullptr);
    const SliceInfo& slice = plot->pies[0].slices[0];
    EXPECT_EQ(modeltest::describeList(host.services(), slice.outsideList),
              (Lines{"BEGIN", "FONT h=15", "TEXT Big", "TEXT  tail", "END"}));
    EXPECT_EQ(modeltest::describeList(host.services(), slice.insideList),
              (Lines{"BEGIN", "FONT h=9", "TEXT 1", "BREAK", "FONT h=15", "TEXT 12.50%", "END"}));
    const Lines formats = modeltest::logLines(host, {"formatNumber"});
    // One call for each slice, with 1 / 8 and 7 / 8. The values are missing because their piece
    // has no host format and is written without asking the host.
    EXPECT_EQ(formats, (Lines{"formatNumber(number=0.125)", "formatNumber(number=0.875)"}));
    // Fixed measurer: the outside label is "Big tail" on one line of 15,
    // characters 9 wide, plus the margin 15 / 3.
    EXPECT_EQ(slice.outsideW, 8 * 9 + 5);
    EXPECT_EQ(slice.outsideH, 15 + 5);
    // Inside: "1" at 5 per character, a break, "12.50%" at 9; margin 9 / 3.
    EXPECT_EQ(slice.insideW, 6 * 9 + 3);
    EXPECT_EQ(slice.insideH, 9 + 15 + 3);
    host.disposePlot(plot);
    EXPECT_TRUE(host.clean());
}

// A name piece has no number of its own and passes 0. Slice 1 is checked because its value 6, its
// share 75% and its index all differ from 0, so "TEXT 0" can come from nothing else.
TEST_F(LabelLists, ARichTextFlagWithoutAListGivesTheNumber) {
    refhost::ChartModel model = modeltest::oneSeries({2.0, 6.0});
    model.labels.name = shownPiece(kInside);
    model.labels.name.richTextFlagOnly = true;
    refhost::Host host(model);
    PiePlot* plot = create(host);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(modeltest::describeList(host.services(), plot->pies[0].slices[1].insideList),
              (Lines{"BEGIN", "TEXT 0", "END"}));
    host.disposePlot(plot);
    EXPECT_TRUE(host.clean());
}

TEST_F(LabelLists, TheOtherSliceIsAskedAsMinusTwoWithItsOwnNumbers) {
    // The order shows category 2 with 3 and category 0 with 1. Categories 1 and 3 are merged into
    // 2 + 4 = 6 of a total of 10, hence "6" and "60%".
    refhost::ChartModel model = modeltest::oneSeries({1.0, 2.0, 3.0, 4.0}, {2, 0, 1, 3});
    model.series[0].otherAfter = 2;  // shows 2 and 0; slot 1 is the other slice
    model.labels.value = shownPiece(kInside);
    model.labels.percent = shownPiece(kInside);
    refhost::Host host(model);
    host.setLogging(true, false);
    PiePlot* plot = create(host);
    ASSERT_NE(plot, nullptr);
    // One question for the merged slice as a whole, not one for each category in it.
    EXPECT_EQ(modeltest::logLines(host, {"getNameLabel(pie=0, slice=-2)"}).size(), 1u);
    EXPECT_EQ(plot->pies[0].slices[1].categoryId, -2);
    EXPECT_EQ(modeltest::describeList(host.services(), plot->pies[0].slices[1].insideList),
              (Lines{"BEGIN", "TEXT 6", "BREAK", "TEXT 60%", "END"}));
    host.disposePlot(plot);
    EXPECT_TRUE(host.clean());
}

}  // namespace
