// The host's number formatting, and percent labels that add up to 100.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "refhost/ref_host.h"

namespace {

using refhost::NumberStyle;

// Sets only the two fields the tests vary and leaves the rest at their defaults. A negative count
// of decimals asks for the general form, which the cases below show with up to six significant
// digits.
NumberStyle styled(int32_t decimals, bool percent = false) {
    NumberStyle style;
    style.decimals = decimals;
    style.percent = percent;
    return style;
}

TEST(NumberStyles, FormatWithStyle) {
    NumberStyle grouped = styled(1);
    grouped.thousands = true;
    NumberStyle european = grouped;
    european.thousandsSeparator = ".";
    european.decimalPoint = ",";
    NumberStyle every = styled(refhost::kSignificantDigits);
    NumberStyle everyGrouped = every;
    everyGrouped.thousands = true;
    NumberStyle sixDigits = styled(refhost::kSignificantDigits, true);
    sixDigits.significantDigits = 6;
    NumberStyle money = styled(2);
    money.prefix = "$";
    money.suffix = " USD";
    struct Case {
        NumberStyle style;
        double number;
        const char* text;
    };
    const Case cases[] = {
        {styled(-1), 0.125, "0.125"},
        {styled(-1), 1.0 / 3.0, "0.333333"},
        {styled(-1), 1234567.0, "1.23457e+06"},
        {styled(-1), 42.0, "42"},
        {styled(2), 3.14159, "3.14"},
        {styled(0), 2.5, "2"},
        {styled(0), -0.001, "0"},
        {grouped, 1234567.891, "1,234,567.9"},
        {grouped, -999.0, "-999.0"},
        {european, 1234567.891, "1.234.567,9"},
        {styled(1, true), 0.125, "12.5%"},
        {styled(-1, true), 1.0 / 3.0, "33.3333%"},
        {money, 1234.5, "$1234.50 USD"},
        {styled(2), std::nan(""), "nan"},
        // Every significant digit up to 15, never an exponent.
        {every, 1234567.0, "1234567"},
        {every, 1e15, "1000000000000000"},
        {every, 999999999999999.0, "999999999999999"},
        {every, 0.1 + 0.2, "0.3"},
        {every, 412.35, "412.35"},
        {every, 1.0 / 3.0, "0.333333333333333"},
        {every, 0.00012, "0.00012"},
        {every, 1234567890123456789.0, "1234567890123460000"},
        {every, -0.0, "0"},
        {every, -2.5, "-2.5"},
        {every, 1e-25, "0"},
        {every, 1.5e-19, "0.00000000000000000015"},
        {everyGrouped, 1840000.0, "1,840,000"},
        {everyGrouped, -1234.5, "-1,234.5"},
        {sixDigits, 1.0 / 7.0, "14.2857%"},
        {sixDigits, 1e-9, "0.0000001%"},
        {styled(2), -0.0, "0.00"},
        {styled(-1), -std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refhost::formatWithStyle(c.style, c.number), c.text) << c.number;
}

class SumTo100 : public ::testing::Test {
protected:
    // The percent label of every slice, written by the host.
    std::vector<std::string> percents(refhost::ChartModel model, const std::vector<int32_t>& slices,
                                      int32_t capacity = 80, int32_t pie = 0) {
        refhost::Host host(model);
        ChartHost* h = host.chartHost();
        std::vector<std::string> texts;
        for (int32_t slice : slices) {
            LabelSpec spec{};
            EXPECT_EQ(h->getPercentLabel(h, host.chart(), pie, slice, &spec), 1);
            EXPECT_EQ(spec.useHostFormat, 1);
            char buffer[80];
            std::memset(buffer, '#', sizeof buffer);
            const int32_t n = h->formatNumber(h, &spec.numberFormat, 1.0 / 3.0, buffer, capacity);
            EXPECT_LE(n, capacity);
            for (int32_t i = std::max(n, 0); i < 80; ++i) EXPECT_EQ(buffer[i], '#') << "written past the text";
            texts.emplace_back(buffer, static_cast<size_t>(std::max(n, 0)));
        }
        EXPECT_TRUE(host.clean());
        return texts;
    }
    static refhost::ChartModel thirds(int32_t decimals, bool sumTo100) {
        refhost::ChartModel model;
        model.categories = {"a", "b", "c"};
        model.series = {{"s", {1, 1, 1}}};
        NumberStyle style = styled(decimals, true);
        style.sumTo100 = sumTo100;
        model.labels.percent.shown = true;
        model.labels.percent.placement = LABEL_PLACEMENT_OUTSIDE;
        model.labels.percent.hostFormat = style;
        return model;
    }
};

TEST_F(SumTo100, LargestRemainderGivesTheMissingUnitsInOrder) {
    // Each share is 33.33, which rounds down to 33 and leaves 1 of 100 missing. The remainders are
    // equal, so the first slice gets it.
    EXPECT_EQ(percents(thirds(0, true), {0, 1, 2}), (std::vector<std::string>{"34%", "33%", "33%"}));
    // The missing unit is one of the last decimal shown: 3 times 33.3 is 99.9, so 0.1 is handed
    // out.
    EXPECT_EQ(percents(thirds(1, true), {0, 1, 2}), (std::vector<std::string>{"33.4%", "33.3%", "33.3%"}));
    EXPECT_EQ(percents(thirds(0, false), {0, 1, 2}), (std::vector<std::string>{"33%", "33%", "33%"}));
    refhost::ChartModel reordered = thirds(0, true);
    // Equal remainders are settled by the order of the series, not by slice index: slice 2 comes
    // first here and gets the 34.
    reordered.series[0].order = std::vector<int32_t>{2, 0, 1};
    EXPECT_EQ(percents(reordered, {0, 1, 2}), (std::vector<std::string>{"33%", "33%", "34%"}));
    refhost::ChartModel uneven = thirds(0, true);
    // Rounded down these make 14 + 28 + 57 = 99, and the missing unit goes to 28.57, which has the
    // largest remainder.
    uneven.series[0].values = {1, 2, 4};  // 14.29, 28.57, 57.14
    EXPECT_EQ(percents(uneven, {0, 1, 2}), (std::vector<std::string>{"14%", "29%", "57%"}));
}

// Each request names its slice again when its number is written: asked out
// of order, twice, and between them a slice the chart does not have.
TEST_F(SumTo100, EveryRequestKeepsItsSlice) {
    refhost::ChartModel uneven = thirds(0, true);
    uneven.series[0].values = {1, 2, 4};
    // Slice 7 does not exist; its text at index 1 is left unchecked, but it must not disturb the
    // requests after it.
    const std::vector<std::string> texts = percents(uneven, {2, 7, 0, 1, 2, 0});
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0], "57%");
    EXPECT_EQ(texts[2], "14%");
    EXPECT_EQ(texts[3], "29%");
    EXPECT_EQ(texts[4], "57%");
    EXPECT_EQ(texts[5], "14%");
}

TEST_F(SumTo100, TheOtherSliceTakesPart) {
    refhost::ChartModel model = thirds(0, true);
    model.categories.push_back("d");
    model.series[0].values = {2, 2, 1, 1};  // a, b, then other = 2 of 6
    // The slices after the first two merge into one, asked for as index -2. All three shares are
    // then a third.
    model.otherAfter = 2;
    EXPECT_EQ(percents(model, {0, 1, -2}), (std::vector<std::string>{"34%", "33%", "33%"}));
}

// A pie is rounded once for each format its slices use: neither another
// pie's rounding nor another decimals' answers a slice.
TEST_F(SumTo100, EachPieAndFormatIsRoundedOnItsOwn) {
    refhost::ChartModel model = thirds(0, true);
    model.series = {{"uneven", {1, 2, 4}}, {"even", {1, 1, 1}}};
    refhost::Labels finer = model.labels;
    finer.percent.hostFormat->decimals = 1;
    model.sliceLabels[{0, 1}] = finer;
    EXPECT_EQ(percents(model, {0, 1, 2, 1, 0}), (std::vector<std::string>{"14%", "28.6%", "57%", "28.6%", "14%"}));
    EXPECT_EQ(percents(model, {0, 1, 2}, 80, 1), (std::vector<std::string>{"34%", "33%", "33%"}));
}

TEST_F(SumTo100, ATextThatDoesNotFitIsRefused) {
    // The text is exactly 5 bytes long, so a capacity equal to the length is enough.
    EXPECT_EQ(percents(thirds(1, true), {1}, 5), std::vector<std::string>{"33.3%"});
    // One byte short gives nothing at all, not a cut "33.3".
    EXPECT_EQ(percents(thirds(1, true), {1}, 4), std::vector<std::string>{""});
}

TEST(FormatNumber, RefusesFormatsItDidNotWrite) {
    refhost::Host host;
    ChartHost* h = host.chartHost();
    NumberFormat foreign;
    // A pattern the host never wrote into a format: the call must return 0 and record one
    // violation.
    std::memset(&foreign, 0xFF, sizeof foreign);
    char buffer[80];
    EXPECT_EQ(h->formatNumber(h, &foreign, 1.0, buffer, 80), 0);
    EXPECT_EQ(host.violations().size(), 1u);
}

}  // namespace
