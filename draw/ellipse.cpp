#include "draw/ellipse.h"

#include <cmath>
#include <cstring>

#include "core/numeric.h"

namespace dorna {

namespace {

// From here down every step is taken on its own: in [64, 128) subtracting
// 2*pi rounds half-way, so each step there depends on the one before.
constexpr double kStepwiseBelow = 128.0;

// A positive finite double as 53 bits of significand (the leading bit
// included) times 2 to a binade exponent: it lies in [2^k, 2^(k+1)) with
// unit 2^(k-52).
struct Binade {
    int32_t exponent;      // the biased exponent field, k + 1023
    int64_t significand;   // the value in units, 2^52 to 2^53 - 1
};

constexpr int64_t kLeadingBit = int64_t{1} << 52;

Binade binadeOf(double a) {
    uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    return Binade{static_cast<int32_t>(bits >> 52),
                  static_cast<int64_t>(bits & (kLeadingBit - 1)) | kLeadingBit};
}

double fromBinade(Binade b) {
    const uint64_t bits = (static_cast<uint64_t>(b.exponent) << 52) |
                          static_cast<uint64_t>(b.significand - kLeadingBit);
    double a = 0.0;
    std::memcpy(&a, &bits, sizeof a);
    return a;
}

// 2*pi in the units of a binade [2^k, 2^(k+1)), k >= 7, rounded to the
// nearest whole unit (never half-way there): its significand shifted right.
// From 2^56 up it rounds to 0: a - 2*pi == a within the binade.
int64_t turnInUnits(int32_t exponent) {
    constexpr int64_t kTurnSignificand = 0x1921FB54442D18;  // 2*pi = this * 2^-50
    const int32_t shift = exponent - 1023 - 2;
    if (shift > 60) return 0;
    return (kTurnSignificand + (int64_t{1} << (shift - 1))) >> shift;
}

// Repeated a - 2*pi while a is at least 128, to the last bit as single steps
// leave it, in a few integer operations per binade: the accumulated angles of
// a pie whose values overrun its total reach millions of radians, and single
// steps would cost each slice time in proportion to its angle. Within a
// binade a step whose exact result stays above the binade's start subtracts
// 2*pi rounded to a whole number of units, so those steps are taken at once;
// the step into the next binade down is taken on its own.
//
// Where a step no longer changes the angle (from 2^56 up) single steps would
// never end and give no result; the remainder of a division by 2*pi, the
// angle's true direction, stands in.
double subtractTurnsDownTo128(double a) {
    while (a >= kStepwiseBelow) {
        Binade b = binadeOf(a);
        const int64_t step = turnInUnits(b.exponent);
        if (step == 0) {
            // Only a binade's first value can still step down, into the one below.
            const double stepped = a - kTwoPi;
            if (stepped == a) return std::fmod(a, kTwoPi);
            a = stepped;
            continue;
        }
        const int64_t inside = (b.significand - kLeadingBit - 1) / step;
        if (inside > 0) {
            b.significand -= inside * step;
            a = fromBinade(b);
        }
        a -= kTwoPi;
    }
    return a;
}

}  // namespace

void pointOnEllipse(const PlotPoint* origin, double angle, double rx, double ry,
                    PlotPoint* out) {
    int32_t x = roundHalfUp(std::cos(angle) * rx);
    int32_t y = roundHalfUp(std::sin(angle) * ry);
    if (origin != nullptr) {
        x = addInt32(origin->x, x);
        y = addInt32(origin->y, y);
    }
    out->x = x;
    out->y = y;
}

double normalizeAngle(double a) {
    // NaN and the infinities name no direction; the +x direction stands in.
    if (!std::isfinite(a)) return 0.0;
    // Adding 2*pi to a negative angle rounds as subtracting it from its size.
    if (a <= -kStepwiseBelow) a = -subtractTurnsDownTo128(-a);
    while (a < 0.0) a += kTwoPi;
    if (a >= kStepwiseBelow) a = subtractTurnsDownTo128(a);
    // A tiny negative angle plus 2*pi rounds to 2*pi itself, which the
    // second loop brings to 0.
    while (a >= kTwoPi) a -= kTwoPi;
    return a;
}

bool hasNoSweep(double start, double end) {
    return start == end || (end < start && start - end <= kNoSweepShortfall);
}

double sweepOf(double start, double end) {
    if (hasNoSweep(start, end)) return 0.0;
    const double sweep = end - start;
    return sweep < 0.0 ? normalizeAngle(sweep) : sweep;
}

bool isWholeTurn(double start, double end) {
    return sweepOf(start, end) >= kTwoPi - kWholeTurnTolerance;
}

}  // namespace dorna
