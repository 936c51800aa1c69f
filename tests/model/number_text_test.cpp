// The "%g" and "%g%%" texts of label numbers: the same bytes on every build
// and under any C locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "model/number_text.h"
#include "model_fixture.h"

namespace {

// percent is a flag: when set, number is a fraction to be written as a percentage, so 0.125 reads
// "12.5%".
struct NumberCase {
    double number;
    int32_t percent;
    const char* text;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Six significant digits decide most rows: 999999 still fits, while 999999.5 rounds up to seven
// digits and turns to "1e+06". Small numbers keep plain notation down to 0.0001 and take an
// exponent below it. The sign of a zero is kept, that of a NaN is dropped.
const NumberCase kNumberCases[] = {
    {0.125, 1, "12.5%"},
    {1.0 / 3.0, 1, "33.3333%"},
    {42.0, 0, "42"},
    {1e6, 0, "1e+06"},
    {1.5e-5, 0, "1.5e-05"},
    {999999.0, 0, "999999"},
    {999999.5, 0, "1e+06"},
    {1234567.0, 0, "1.23457e+06"},
    {0.0001, 0, "0.0001"},
    {0.00012345, 0, "0.00012345"},
    {2.5, 0, "2.5"},
    {-2.5, 0, "-2.5"},
    {-0.125, 1, "-12.5%"},
    {1.0, 1, "100%"},
    {0.0, 0, "0"},
    {0.0, 1, "0%"},
    {-0.0, 0, "-0"},
    {-1.7976931348623157e308, 0, "-1.79769e+308"},
    {4.9406564584124654e-324, 0, "4.94066e-324"},
    // Texts "%g" leaves to the C library, settled here.
    {kNaN, 0, "nan"},
    {-kNaN, 0, "nan"},
    {kInf, 0, "inf"},
    {-kInf, 0, "-inf"},
    // The share of a series whose total is 0 (0/0 or x/0), or one whose
    // percentage overflows, reads as its number does.
    {kNaN, 1, "nan%"},
    {kInf, 1, "inf%"},
    {-kInf, 1, "-inf%"},
    {1e307, 1, "inf%"},
};

// The result is built from the returned length, so the writer need not end its text with a zero
// byte. A return of 0 becomes an empty string, which matches no row of the table.
std::string textOf(double number, int32_t percent) {
    char buffer[80];
    const int32_t n = dorna::writeNumberText(number, percent, buffer, 80);
    return std::string(buffer, static_cast<size_t>(n > 0 ? n : 0));
}

void expectNumberTable() {
    for (const NumberCase& c : kNumberCases) {
        EXPECT_EQ(textOf(c.number, c.percent), c.text)
            << "number " << c.number << (c.percent ? " as percent" : "");
    }
}

TEST(NumberText, WritesGeneralFormatInTheCLocale) { expectNumberTable(); }

TEST(NumberText, ReportsABufferTooSmall) {
    char buffer[8];
    // The five bytes of "12.5%" fit a capacity of exactly 5, so no room is asked for a terminator.
    // One byte less gives 0, not a shortened text.
    EXPECT_EQ(dorna::writeNumberText(0.125, 1, buffer, 5), 5);
    EXPECT_EQ(std::string(buffer, 5), "12.5%");
    EXPECT_EQ(dorna::writeNumberText(0.125, 1, buffer, 4), 0);
    EXPECT_EQ(dorna::writeNumberText(1e6, 0, buffer, 4), 0);
    EXPECT_EQ(dorna::writeNumberText(42.0, 0, buffer, 0), 0);
}

// Sets a locale whose decimal point is a comma, if the machine has one, and
// puts the C locale back afterwards.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8",
                               "German_Germany.1252", "German", "French"};
        for (const char* name : names) {
            // A locale can be accepted and still use a point, so the decimal point itself is
            // checked. The first one with a comma stays in force for the test.
            if (std::setlocale(LC_ALL, name) != nullptr &&
                std::string(std::localeconv()->decimal_point) == ",") {
                return;
            }
        }
        // A name tried above may have been accepted without having a comma, so the C locale is put
        // back before skipping.
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no comma-decimal locale on this machine";
    }
    // The locale belongs to the whole process and would otherwise reach later tests.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(CommaLocale, LeavesTheTextsAlone) {
    char printed[16];
    // Proves that the comma is in force; without this the table could pass under a locale that
    // changes nothing.
    std::snprintf(printed, sizeof printed, "%g", 1.5);
    ASSERT_EQ(std::string(printed), "1,5") << "the locale is in force for printf";
    expectNumberTable();
}

TEST_F(CommaLocale, LeavesTheLoadedPluginsLabelsAlone) {
    refhost::PluginLibrary plugin;
    ASSERT_TRUE(plugin.loaded()) << plugin.error();
    refhost::ChartModel model = modeltest::oneSeries({1.0, 7.0});
    model.labels.value = modeltest::shownPiece(2);
    model.labels.percent = modeltest::shownPiece(2);
    // Both expected texts need a decimal point: 1.5 itself, and its share of the total 8, which is
    // 18.75%.
    model.series[0].values = {1.5, 6.5};
    refhost::Host host(model);
    int32_t status = 0;
    PiePlot* plot = plugin.createPiePlot()(host.chartHost(), host.chart(), &status);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(modeltest::describeList(host.services(), plot->pies[0].slices[0].insideList),
              (std::vector<std::string>{"BEGIN", "TEXT 1.5", "BREAK", "TEXT 18.75%", "END"}));
    host.disposePlot(plot);
    EXPECT_TRUE(host.clean());
}

}  // namespace
