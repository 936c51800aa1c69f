// The slices as creation leaves them: grouping, the other slice, values,
// fractions and the percent text of a series whose total is 0.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "model_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Inherits create() from the base fixture. Every test here follows the same path: build a model,
// give it to a host, create the plot, read its slices, then dispose the plot through the same host
// before asking whether that host is clean.
class SliceModel : public modeltest::PluginTest {};

// One row: three inputs, then the slice count and other-slice flag they must give. A row's
// sliceCount includes the other slice, so 3 shown categories plus the rest read as 4.
struct GroupingCase {
    int32_t categories;
    int32_t seriesCount;  // the series' otherAfter
    int32_t chartCount;   // the chart's otherAfter
    int32_t sliceCount;
    int32_t hasOther;
};

// A count n applies only when 0 < n < categories, and it then gives n + 1 slices. The series'
// count is tried first and the chart's second. In {5, 9, 2, 3, 1} the 9 is not below 5, so the
// chart's 2 applies and gives 3 slices; in {5, -2, 7, 5, 0} both fail and all 5 categories are
// shown.
const GroupingCase kGroupingCases[] = {
    {7, 3, 0, 4, 1},    // the series' count
    {5, 4, 0, 5, 1},    // the last category alone becomes the other slice
    {5, 1, 3, 2, 1},    // the series' count wins over the chart's
    {5, 0, 2, 3, 1},    // the chart's count when the series' is 0...
    {5, -1, 2, 3, 1},   // ...negative...
    {5, 5, 2, 3, 1},    // ...equal to the categories...
    {5, 9, 2, 3, 1},    // ...or beyond them
    {5, 0, 0, 5, 0},    // neither applies
    {5, 5, 5, 5, 0},
    {5, -2, 7, 5, 0},
    {1, 1, 1, 1, 0},
    {0, 0, 0, 0, 0},    // no categories: no slices
    {0, 3, 3, 0, 0},
};

TEST_F(SliceModel, GroupingCountsDecideTheSlices) {
    for (const GroupingCase& c : kGroupingCases) {
        SCOPED_TRACE("categories " + std::to_string(c.categories) + " series count " +
                     std::to_string(c.seriesCount) + " chart count " + std::to_string(c.chartCount));
        // Every value is 1.0, so the total equals the number of categories and the other slice's
        // value can be worked out from counts alone.
        refhost::ChartModel model = modeltest::oneSeries(std::vector<double>(c.categories, 1.0));
        model.series[0].otherAfter = c.seriesCount;
        model.otherAfter = c.chartCount;
        refhost::Host host(model);
        // Logs the callbacks but not the render services. It must be on before create(), since
        // that is when the labels are asked for.
        host.setLogging(true, false);
        PiePlot* plot = create(host);
        ASSERT_NE(plot, nullptr);
        const PieInfo& pie = plot->pies[0];
        EXPECT_EQ(pie.sliceCount, c.sliceCount);
        EXPECT_EQ(pie.hasOther, c.hasOther);
        EXPECT_NE(pie.slices, nullptr) << "even an array of no slices is requested";
        // The first prefix also matches the title request, which is getNameLabel with slice -1,
        // hence the 1 taken off. Four slices log 13 lines and leave 12, three for each slice. With
        // no slices the title line is still expected; without it the unsigned subtraction would
        // wrap.
        const size_t labelCalls =
            modeltest::logLines(host, {"getNameLabel(pie=0, slice=", "getValueLabel",
                                       "getPercentLabel"}).size() - 1;  // less the title
        EXPECT_EQ(labelCalls, static_cast<size_t>(3 * c.sliceCount));
        if (c.hasOther) {
            EXPECT_EQ(pie.slices[c.sliceCount - 1].categoryId, -2);
            // The other slice comes last because the default order is the category order. For {7,
            // 3, 0, 4, 1} its value is 7 - (4 - 1) = 4.
            EXPECT_DOUBLE_EQ(pie.slices[c.sliceCount - 1].value, c.categories - (c.sliceCount - 1));
        }
        // The plot goes first, because whatever it still holds from the host counts as live when
        // clean() is asked.
        host.disposePlot(plot);
        EXPECT_TRUE(host.clean());
    }
}

TEST_F(SliceModel, SlicesSitAtTheirCategoryIndexWithValueAndFraction) {
    // The order is deliberately not 0, 1, 2, 3: slot k must hold category k, not the category that
    // comes k-th in the drawing order.
    refhost::ChartModel model = modeltest::oneSeries({2.0, -1.0, 5.0, 4.0}, {3, 1, 0, 2});
    model.series[0].total = 10.0;
    refhost::Host host(model);
    PiePlot* plot = create(host);
    ASSERT_NE(plot, nullptr);
    const PieInfo& pie = plot->pies[0];
    ASSERT_EQ(pie.sliceCount, 4);
    EXPECT_EQ(pie.hasOther, 0);
    const double values[] = {2.0, -1.0, 5.0, 4.0};
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(pie.slices[k].categoryId, k);
        EXPECT_EQ(pie.slices[k].value, values[k]);
        EXPECT_EQ(pie.slices[k].fraction, values[k] / 10.0) << "the host's total, not the sum";
    }
    host.disposePlot(plot);
    EXPECT_TRUE(host.clean());
}

TEST_F(SliceModel, TheOtherSliceTakesWhatTheShownOnesLeave) {
    // Seven categories, three shown; the other slice in the slot order[3] names.
    refhost::ChartModel model =
        modeltest::oneSeries({1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}, {2, 0, 3, 1, 4, 5, 6});
    // With 3 shown, the order gives categories 2, 0 and 3 their own slices, and order[3] = 1 names
    // the slot of the other slice. Categories 1, 4, 5 and 6 are merged into it.
    model.series[0].otherAfter = 3;
    model.series[0].total = 20.0;
    refhost::Host host(model);
    PiePlot* plot = create(host);
    ASSERT_NE(plot, nullptr);
    const PieInfo& pie = plot->pies[0];
    ASSERT_EQ(pie.sliceCount, 4);
    EXPECT_EQ(pie.hasOther, 1);
    const SliceInfo& other = pie.slices[1];
    EXPECT_EQ(other.categoryId, -2);
    // The value is the total less the shown values, 20 - 8 = 12. The merged values themselves add
    // up to 2 + 5 + 6 + 7 = 20, so summing them would give a different answer.
    EXPECT_EQ(other.value, 20.0 - (3.0 + 1.0 + 4.0));
    EXPECT_EQ(other.fraction, 12.0 / 20.0);
    // Category 3 keeps slot 3 although it comes third in the order, after the other slice's slot
    // by index.
    EXPECT_EQ(pie.slices[3].value, 4.0);
    host.disposePlot(plot);
    EXPECT_TRUE(host.clean());
}

TEST_F(SliceModel, ShownValuesBeyondTheTotalGiveANegativeOtherSlice) {
    // The two shown values add up to 13 against a total of 10, so the remainder is -3. It is
    // neither clamped to 0 nor made positive.
    refhost::ChartModel model = modeltest::oneSeries({6.0, 7.0, 1.0});
    model.series[0].otherAfter = 2;
    model.series[0].total = 10.0;
    // Both pieces use placement 1, so they share the inside list, with a BREAK between the value
    // and the percent.
    model.labels.value = modeltest::shownPiece(1);
    model.labels.percent = modeltest::shownPiece(1);
    refhost::Host host(model);
    PiePlot* plot = create(host);
    ASSERT_NE(plot, nullptr);
    const SliceInfo& other = plot->pies[0].slices[2];
    EXPECT_EQ(other.value, -3.0);
    // Exact comparison works here: -3.0 / 10.0 is rounded to the double nearest -0.3, which is
    // also what the literal stands for.
    EXPECT_EQ(other.fraction, -0.3);
    EXPECT_EQ(modeltest::describeList(host.services(), other.insideList),
              (Lines{"BEGIN", "TEXT -3", "BREAK", "TEXT -30%", "END"}));
    host.disposePlot(plot);
    EXPECT_TRUE(host.clean());
}

// A total of 0 is divided by as it stands; the percent text of the share
// that gives reads as the number does ("nan%", "inf%", "-inf%").
TEST_F(SliceModel, AZeroTotalKeepsItsDivisionAndItsPercentReadsAsTheShare) {
    refhost::ChartModel model = modeltest::oneSeries({0.0, 3.0, -2.0});
    // Set explicitly, because the values add up to 1. The zero is positive, so the sign of each
    // infinity is that of the value: 3 / 0 is inf and -2 / 0 is -inf, while 0 / 0 is NaN.
    model.series[0].total = 0.0;
    model.labels.value = modeltest::shownPiece(1);
    // The percent goes outside and the value inside, so each list holds a single text and can be
    // compared by itself.
    model.labels.percent = modeltest::shownPiece(LABEL_PLACEMENT_OUTSIDE);
    refhost::Host host(model);
    PiePlot* plot = create(host);
    ASSERT_NE(plot, nullptr);
    const SliceInfo* slices = plot->pies[0].slices;
    // NaN is unequal even to itself, so this one cannot use EXPECT_EQ like the two below.
    EXPECT_TRUE(std::isnan(slices[0].fraction));
    EXPECT_EQ(slices[1].fraction, INFINITY);
    EXPECT_EQ(slices[2].fraction, -INFINITY);
    const char* values[] = {"TEXT 0", "TEXT 3", "TEXT -2"};
    const char* percents[] = {"TEXT nan%", "TEXT inf%", "TEXT -inf%"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(modeltest::describeList(host.services(), slices[k].insideList),
                  (Lines{"BEGIN", values[k], "END"}));
        EXPECT_EQ(modeltest::describeList(host.services(), slices[k].outsideList),
                  (Lines{"BEGIN", percents[k], "END"}));
    }
    host.disposePlot(plot);
    EXPECT_TRUE(host.clean());
}

TEST_F(SliceModel, AHundredThousandSlicesInReverseOrder) {
    const int32_t n = 100000;
    std::vector<double> values(n);
    std::iota(values.begin(), values.end(), 1.0);
    std::vector<int32_t> order(n);
    // Runs the order backwards, so the first category drawn is n - 1 and the last is 0. Slots must
    // still follow the category index.
    for (int32_t i = 0; i < n; ++i) order[i] = n - 1 - i;
    refhost::ChartModel model = modeltest::oneSeries(values, order);
    refhost::Host host(model);
    PiePlot* plot = create(host);
    ASSERT_NE(plot, nullptr);
    const PieInfo& pie = plot->pies[0];
    ASSERT_EQ(pie.sliceCount, n);
    // Misplaced slices are counted and checked once; an expectation for each slice could print a
    // hundred thousand failures. The values run from 1 to n, so slot k must hold exactly k + 1.0.
    int32_t misplaced = 0;
    for (int32_t k = 0; k < n; ++k) {
        if (pie.slices[k].categoryId != k || pie.slices[k].value != k + 1.0) ++misplaced;
    }
    EXPECT_EQ(misplaced, 0);
    host.disposePlot(plot);
    EXPECT_TRUE(host.clean());
}

}  // namespace
