// Angles of many turns are brought into one turn in a few steps per binade;
// the result must stay, bit for bit, what one step of 2*pi at a time gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "draw/ellipse.h"

namespace {

using dorna::kTwoPi;

double oneStepAtATime(double a) {
    volatile double v = a;
    while (v < 0.0) v = v + kTwoPi;
    while (v >= kTwoPi) v = v - kTwoPi;
    return v;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::vector<double> anglesToCheck() {
    std::vector<double> angles;
    // Both sides of every binade edge from 32 to 2^20, where the step in
    // units changes, and [64, 128), where it rounds half-way.
    for (int k = 5; k <= 20; ++k) {
        const double edge = std::ldexp(1.0, k);
        double below = edge;
        double above = edge;
        for (int i = 0; i < 8; ++i) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 2.0 * edge);
            angles.insert(angles.end(), {below, above, edge + i * kTwoPi, edge - i * kTwoPi});
        }
        angles.push_back(edge);
    }
    std::mt19937_64 random(2024);
    std::uniform_real_distribution<double> exponent(0.0, 20.0);
    for (int i = 0; i < 2000; ++i) angles.push_back(std::pow(2.0, exponent(random)));
    return angles;
}

TEST(AngleSteps, ManyTurnsGiveWhatSingleStepsGive) {
    for (const double a : anglesToCheck()) {
        EXPECT_TRUE(sameBits(dorna::normalizeAngle(a), oneStepAtATime(a))) << a;
        EXPECT_TRUE(sameBits(dorna::normalizeAngle(-a), oneStepAtATime(-a))) << -a;
    }
}

// Far beyond the int32 degrees of a first slice angle, accumulated angles of
// values that overrun their total still take single steps' bits: a chart of
// values 1e8 and 1 reaches 6.3e8 radians.
TEST(AngleSteps, HundredsOfMillionsOfRadiansGiveWhatSingleStepsGive) {
    for (const double a : {4.0e7, 6.2831853e7, 1.0e8 + 0.25, 2.0e8 / 3.0}) {
        EXPECT_TRUE(sameBits(dorna::normalizeAngle(a), oneStepAtATime(a))) << a;
        EXPECT_TRUE(sameBits(dorna::normalizeAngle(-a), oneStepAtATime(-a))) << -a;
    }
}

// Up to 2^56 a step of 2*pi still changes the angle; from there single steps
// never end, and the remainder of a division stands in.
TEST(AngleSteps, StepsEndAtTheTopOfTheRange) {
    const double edge = std::ldexp(1.0, 56);
    // 2^56 itself steps down into the binade below; its neighbour above cannot.
    ASSERT_NE(edge - kTwoPi, edge);
    ASSERT_EQ(std::nextafter(edge, 1e300) - kTwoPi, std::nextafter(edge, 1e300));
    for (const double a : {std::ldexp(1.0, 55), std::nextafter(edge, 0.0), edge,
                           std::nextafter(edge, 1e300), 1e17, 1e300, 1.7976931348623157e308}) {
        for (const double signedA : {a, -a}) {
            const double n = dorna::normalizeAngle(signedA);
            EXPECT_GE(n, 0.0) << signedA;
            EXPECT_LT(n, kTwoPi) << signedA;
        }
    }
    EXPECT_TRUE(sameBits(dorna::normalizeAngle(1e300), std::fmod(1e300, kTwoPi)));
}

}  // namespace
