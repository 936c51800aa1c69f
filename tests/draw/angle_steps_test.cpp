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

}  // namespace
