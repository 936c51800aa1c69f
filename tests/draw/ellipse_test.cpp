// The two geometry helpers every drawing step rounds and wraps with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "draw/ellipse.h"

namespace {

using dorna::kTwoPi;
using dorna::normalizeAngle;
using dorna::pointOnEllipse;

struct RoundingCase {
    double product;
    int32_t expected;
};

// Angle 0 gives cos = 1 and sin = 0 exactly, so the radius is the product.
TEST(PointOnEllipse, AddsHalfAndTruncatesTowardZero) {
    const RoundingCase cases[] = {{2.5, 3},   {2.4, 2},   {-0.5, 0},  {-0.6, 0},
                                  {-3.7, -3}, {-3.2, -2}, {-3.5, -3}, {0.0, 0},
                                  {149.5, 150}};
    for (const RoundingCase& c : cases) {
        PlotPoint p{99, 99};
        pointOnEllipse(nullptr, 0.0, c.product, 7.0, &p);
        EXPECT_EQ(p.x, c.expected) << c.product;
        EXPECT_EQ(p.y, 0) << c.product;
        pointOnEllipse(nullptr, dorna::kHalfPi, 7.0, c.product, &p);
        EXPECT_EQ(p.y, c.expected) << c.product;
    }
}

TEST(PointOnEllipse, RimPointsOfAPieOfRadius150) {
    PlotPoint p{};
    pointOnEllipse(nullptr, dorna::kPi, 150.0, 150.0, &p);
    EXPECT_EQ(p.x, -149);  // -150 + 0.5 truncates toward zero
    EXPECT_EQ(p.y, 0);
    pointOnEllipse(nullptr, dorna::kThreeHalfPi, 150.0, 150.0, &p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, -149);
    pointOnEllipse(nullptr, dorna::kPi / 4.0, 1024.0, 1024.0, &p);
    EXPECT_EQ(p.y, 724);
    pointOnEllipse(nullptr, 5.0 * dorna::kPi / 4.0, 1024.0, 1024.0, &p);
    EXPECT_EQ(p.y, -723);
}

TEST(PointOnEllipse, AddsTheOriginAfterRounding) {
    const PlotPoint origin{200, 150};
    PlotPoint p{};
    pointOnEllipse(&origin, dorna::kPi / 4.0, 10.0, 10.0, &p);
    EXPECT_EQ(p.x, 207);
    EXPECT_EQ(p.y, 157);
    pointOnEllipse(&origin, dorna::kPi / 4.0, -10.0, -10.0, &p);
    EXPECT_EQ(p.x, 194);
    EXPECT_EQ(p.y, 144);
}

TEST(PointOnEllipse, HugeAndUndefinedGeometrySaturatesInsteadOfOverflowing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    PlotPoint p{};
    pointOnEllipse(nullptr, 0.0, 1e300, 1e300, &p);
    EXPECT_EQ(p.x, INT32_MAX);
    pointOnEllipse(nullptr, dorna::kPi, 1e300, 1e300, &p);
    EXPECT_EQ(p.x, INT32_MIN);
    pointOnEllipse(nullptr, nan, 100.0, 100.0, &p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    pointOnEllipse(nullptr, 0.0, nan, nan, &p);
    EXPECT_EQ(p.x, 0);

    const PlotPoint far{INT32_MAX - 5, INT32_MIN + 5};
    pointOnEllipse(&far, -dorna::kPi / 4.0, 1000.0, 1000.0, &p);
    EXPECT_EQ(p.x, INT32_MAX);
    EXPECT_EQ(p.y, INT32_MIN);
}

// Values the stepwise method gives in 64-bit doubles, computed step by step
// here; the store rounds each step also where an x87 unit would keep more.
double stepped(double a) {
    volatile double v = a;
    while (v < 0.0) v = v + kTwoPi;
    while (v >= kTwoPi) v = v - kTwoPi;
    return v;
}

TEST(NormalizeAngle, StepsByTwoPiForTheAnglesAChartMakes) {
    const double rad = dorna::kRadiansPerDegree;
    EXPECT_EQ(normalizeAngle(-90.0 * rad), -90.0 * rad + kTwoPi);
    EXPECT_EQ(normalizeAngle(450.0 * rad), 450.0 * rad - kTwoPi);
    EXPECT_EQ(normalizeAngle(kTwoPi), 0.0);
    EXPECT_EQ(normalizeAngle(0.0), 0.0);
    EXPECT_EQ(normalizeAngle(3.0), 3.0);
    // Bit for bit what repeated steps give, also for many turns.
    const double angles[] = {-30.0 * rad,  690.0 * rad,       12.5,
                             -1000.0,      36000.0 * rad,     -2147483648.0 * rad,
                             2147483647.0 * rad, 3.9e7};
    for (double a : angles) EXPECT_EQ(normalizeAngle(a), stepped(a)) << a;
}

TEST(NormalizeAngle, ATinyNegativeAngleLandsOnZeroNotOnTwoPi) {
    // -1e-20 + 2*pi rounds to 2*pi exactly, which is outside the range.
    ASSERT_EQ(-1e-20 + kTwoPi, kTwoPi);
    EXPECT_EQ(normalizeAngle(-1e-20), 0.0);
    EXPECT_EQ(normalizeAngle(-0.0), 0.0);
}

TEST(NormalizeAngle, ReturnsInRangeForHugeAndNonFiniteAngles) {
    const double inf = std::numeric_limits<double>::infinity();
    const double huge[] = {1e300, -1e300, 4e7, -4e7, 1e16, -1e16,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::lowest()};
    for (double a : huge) {
        const double n = normalizeAngle(a);
        EXPECT_GE(n, 0.0) << a;
        EXPECT_LT(n, kTwoPi) << a;
        // Where steps of 2*pi no longer change the angle (from 2^56), the
        // direction of the exact remainder; below, the steps' own rounding.
        if (std::fabs(a) < std::ldexp(1.0, 56)) continue;
        EXPECT_NEAR(std::cos(n), std::cos(std::fmod(a, kTwoPi)), 1e-12) << a;
        EXPECT_NEAR(std::sin(n), std::sin(std::fmod(a, kTwoPi)), 1e-12) << a;
    }
    EXPECT_EQ(normalizeAngle(inf), 0.0);
    EXPECT_EQ(normalizeAngle(-inf), 0.0);
    EXPECT_EQ(normalizeAngle(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

}  // namespace
