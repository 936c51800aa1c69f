// What the host knows of a chart, learnt from the boundary alone: the
// geometry it learns is the geometry the plug-in placed every label with,
// for every kind of chart; slices, shares, angles and the other slice follow
// the description; fills and frames are the slice's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "session/chart_facts.h"
#include "session/host_knowledge.h"
#include "testing/test_support.h"

namespace {

using pie_render::FrameKind;
using pie_render::KnownFrame;
using pie_render::PieFacts;
using pie_render::SliceFacts;

constexpr double kPi = 3.141592653589793;

std::unique_ptr<pie_render_test::ServedChart> serve(const std::string& text) {
    return pie_render_test::serveChart(pie_render::readChartDocument(nlohmann::json::parse(text)));
}

int32_t rounded(double v) { return static_cast<int32_t>(std::trunc(v + 0.5)); }

double normalized(double a) {
    while (a < 0) a += 2 * kPi;
    while (a >= 2 * kPi) a -= 2 * kPi;
    return a;
}

// An outside label stands by the rim point at its slice's mid angle: it
// starts there on the right, ends there on the left, is centred on it at the
// top and bottom; it stands on it above, is centred on it at the sides and
// hangs from the depth below it underneath.
void expectOutsideFrameAt(const KnownFrame& frame, const PieFacts& pie, const SliceFacts& slice) {
    const double a = normalized(slice.mid);
    const int32_t x = slice.centre->x + rounded(std::cos(a) * pie.rx);
    const int32_t y = slice.centre->y + rounded(std::sin(a) * pie.ry);
    const double degree = kPi / 180;
    const TextBeginFields& box = frame.box;
    const bool top = a > 80 * degree && a <= 100 * degree, bottom = a > 260 * degree && a <= 280 * degree;
    if (top || bottom) EXPECT_EQ(box.left + box.right, 2 * x) << slice.category;
    else if (a > 100 * degree && a <= 260 * degree) EXPECT_EQ(box.right, x) << slice.category;
    else EXPECT_EQ(box.left, x) << slice.category;
    if (a > 10 * degree && a <= 170 * degree) EXPECT_EQ(box.bottom, y) << slice.category;
    else if (a > 190 * degree && a <= 350 * degree) EXPECT_EQ(box.top, y - pie.depth) << slice.category;
    else EXPECT_EQ(box.top + box.bottom, 2 * y) << slice.category;
}

// An inside label is centred between the hole's edge (or 0.3 of the radius)
// and the rim.
void expectInsideFrameAt(const KnownFrame& frame, const PieFacts& pie, const SliceFacts& slice,
                         int32_t holePercent) {
    const double f = holePercent > 0 ? (holePercent + 100) * 0.005 : 0.7;
    const double a = normalized(slice.mid);
    const int32_t x = slice.centre->x + rounded(std::cos(a) * (f * pie.rx));
    const int32_t y = slice.centre->y + rounded(std::sin(a) * (f * pie.ry));
    EXPECT_EQ(frame.box.left + frame.box.right, 2 * x) << slice.category;
    EXPECT_EQ(frame.box.top + frame.box.bottom, 2 * y) << slice.category;
}

TEST(HostKnowledge, LearnsTheGeometryThePlugInPlacedEveryLabelWith) {
    struct Kind {
        const char* json;
        bool deep;  // has a side below its top face
    };
    const Kind kinds[] = {
        {R"("kind": "flat")", false},
        {R"("kind": "flat", "hole": 45)", false},
        {R"("kind": "3d", "elevation": 35, "depth": 25)", true},
        {R"("kind": "3d", "elevation": 50, "depth": 15, "hole": 40)", true},
        {R"("kind": "3d", "elevation": 90, "depth": 20)", false},  // seen from above
    };
    const char* const explosions[] = {"{}", R"({"B": 15})", R"({"A": 10, "B": 20, "C": 5, "D": 12, "E": 8})"};
    for (const Kind& kind : kinds) {
        for (const char* explode : explosions) {
            const std::string text = std::string(R"({"width": 700, "height": 500, "firstSliceAngle": 75, )") + kind.json +
                                     R"(, "categories": ["A", "B", "C", "D", "E"],
              "labels": {"name": {"placement": "outside"}, "percent": {"placement": "inside"}},
              "series": [{"name": "One", "values": [5, 3, 2, 4, 1], "explode": )" + explode + R"(},
                         {"name": "Two", "values": [1, 2, 3, 4, 5]}]})";
            const auto served = serve(text);
            const auto pies = pie_render::gatherFacts(served->document.model, *served->session);
            ASSERT_EQ(pies.size(), 2u) << text;
            for (const PieFacts& pie : pies) {
                SCOPED_TRACE(std::string(kind.json) + " " + explode + " " + pie.series);
                ASSERT_TRUE(pie.drawn);
                EXPECT_GT(pie.rx, 0);
                EXPECT_GT(pie.ry, 0);
                EXPECT_EQ(pie.depth > 0, kind.deep);
                ASSERT_TRUE(pie.topFace && pie.extent);
                EXPECT_EQ(pie.topFace->right - pie.topFace->left, 2 * pie.rx);
                for (const SliceFacts& slice : pie.slices) {
                    ASSERT_TRUE(slice.centre) << slice.category;
                    const double f = slice.explosion * 0.01;
                    EXPECT_EQ(slice.centre->x, pie.cx + (slice.explosion ? rounded(std::cos(slice.mid) * (pie.rx * f)) : 0));
                    EXPECT_EQ(slice.centre->y, pie.cy + (slice.explosion ? rounded(std::sin(slice.mid) * (pie.ry * f)) : 0));
                    ASSERT_EQ(slice.frames.size(), 2u) << slice.category;
                    EXPECT_EQ(slice.frames[0].kind, FrameKind::outsideLabel);
                    EXPECT_EQ(slice.frames[1].kind, FrameKind::insideLabel);
                    expectOutsideFrameAt(slice.frames[0], pie, slice);
                    expectInsideFrameAt(slice.frames[1], pie, slice, served->document.model.holePercent);
                    // Its shapes lie within the pie's.
                    ASSERT_TRUE(slice.shapeExtent);
                    EXPECT_GE(slice.shapeExtent->left, pie.extent->left);
                    EXPECT_LE(slice.shapeExtent->top, pie.extent->top);
                }
            }
        }
    }
}

TEST(HostKnowledge, SlicesSharesAnglesAndTheOtherSliceFollowTheDescription) {
    const auto served = serve(R"({"otherAfter": 2, "firstSliceAngle": -90,
      "categories": ["A", "B", "C", "D"], "labels": {"name": {"placement": "outside"}, "value": {"placement": "inside"}},
      "palette": ["#110000", "#220000", "#330000", "#440000"], "otherFill": "#999999",
      "series": [{"name": "Kinds", "values": [5, 9, 2, 1], "order": ["B", "A", "C", "D"]}]})");
    const auto pies = pie_render::gatherFacts(served->document.model, *served->session);
    ASSERT_EQ(pies.size(), 1u);
    const PieFacts& pie = pies[0];
    ASSERT_EQ(pie.slices.size(), 3u);
    EXPECT_EQ(pie.counterClockwise, (std::vector<int32_t>{1, 0, 2}));
    EXPECT_EQ(pie.otherSlot, 2);
    const SliceFacts& b = pie.slices[1];
    const SliceFacts& other = pie.slices[2];
    EXPECT_EQ(b.category, "B");
    EXPECT_DOUBLE_EQ(b.fraction, 9.0 / 17);
    EXPECT_TRUE(other.isOther);
    EXPECT_EQ(other.categoryId, -2);
    EXPECT_EQ(other.gathered, (std::vector<std::string>{"C", "D"}));
    EXPECT_DOUBLE_EQ(other.value, 3);
    // From 270 degrees round the turn, each slice where the one before ends.
    EXPECT_DOUBLE_EQ(b.start, 1.5 * kPi);
    EXPECT_DOUBLE_EQ(pie.slices[0].start, b.end);
    EXPECT_DOUBLE_EQ(other.start, pie.slices[0].end);
    EXPECT_DOUBLE_EQ(other.end, 3.5 * kPi);
    EXPECT_DOUBLE_EQ(b.mid, (b.start + b.end) / 2);
    // The fills as answered: the palette by slot, the other fill in its place.
    EXPECT_EQ(b.fill.colour1.r, 0x22);
    EXPECT_EQ(other.fill.colour1.r, 0x99);
    // Each frame's record indices span its records.
    const auto& records = served->session->records();
    for (const SliceFacts& slice : pie.slices) {
        ASSERT_EQ(slice.frames.size(), 2u) << slice.category;
        for (const KnownFrame& frame : slice.frames) {
            EXPECT_EQ(records[frame.begin]->kind, REC_TEXT_BEGIN);
            EXPECT_EQ(records[frame.end]->kind, REC_TEXT_END);
            EXPECT_EQ(frame.slot, slice.slot);
        }
        EXPECT_TRUE(slice.hasOutsideLabel && slice.hasInsideLabel);
    }
    EXPECT_FALSE(pie.hasTitle()) << "no titles asked for";
    EXPECT_TRUE(served->session->close().empty());
}

TEST(HostKnowledge, APieWithoutRoomIsDescribedButHasNoGeometry) {
    const auto served = serve(R"({"width": 100, "height": 100, "margin": 0, "titles": "above",
      "titleFont": {"size": 150}, "categories": ["A", "B"], "labels": {"name": {"placement": "outside"}},
      "series": [{"name": "Tall title", "values": [1, 2]}]})");
    const auto pies = pie_render::gatherFacts(served->document.model, *served->session);
    ASSERT_EQ(pies.size(), 1u);
    EXPECT_FALSE(pies[0].drawn);
    EXPECT_FALSE(pies[0].hasRoom());
    EXPECT_FALSE(pies[0].topFace);
    ASSERT_EQ(pies[0].slices.size(), 2u);
    EXPECT_DOUBLE_EQ(pies[0].slices[1].fraction, 2.0 / 3);
    EXPECT_FALSE(pies[0].slices[1].centre);
    EXPECT_EQ(pies[0].slices[1].frames.size(), 1u);
    EXPECT_TRUE(pies[0].title);
}


// A value as stated and a share to a tenth are what printf's %.15g and %.1f
// write, on every build.
TEST(ChartFacts, ValuesAndSharesAreWrittenAsPrintfWritesThemWithoutExponentOrMinusZero) {
    std::vector<double> values = {0.0, -0.0, 1200, 0.25, 1.0 / 3, 2.0 / 3, 0.00005, 0.00015, 0.99995,
                                  1e15, 123456789012345678.0, 1e-300, -1e300, 1, -7, 999999999999999.0,
                                  -999999999999999.0, 4503599627370496.0, -0.25, -0.0004, 1e10 + 0.5,
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    uint64_t seed = 2463534242u;
    for (int i = 0; i < 100000; ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        const double unit = double(seed >> 11) / double(uint64_t{1} << 53);
        values.push_back(unit);
        values.push_back(unit * std::pow(10.0, double(int(seed % 40)) - 20));
        values.push_back((std::floor(unit * 2000) + 1) / 2000);  // a half of a tenth of a percent
        values.push_back(std::floor(unit * std::pow(10.0, double(int(seed % 17)))) * (seed % 3 == 0 ? -1 : 1));
    }
    // printf's text, but never "-0" and never an exponent: a number printf
    // writes with one reads back as the same, to its 15 digits (to 20
    // decimals for the smallest).
    const auto unsigned0 = [](std::string text) {
        if (text[0] == '-' && text.find_first_not_of("0.%", 1) == std::string::npos) text.erase(0, 1);
        return text;
    };
    for (double value : values) {
        std::vector<char> text(400);
        std::snprintf(text.data(), text.size(), "%.15g", value);
        const std::string printed = unsigned0(text.data()), written = pie_render::formatValue(value);
        if (printed.find('e') == std::string::npos) {
            ASSERT_EQ(written, printed) << value;
        } else {
            ASSERT_EQ(written.find('e'), std::string::npos) << value;
            // Read wider than a double: 15 digits of the largest one round past it.
            const long double read = std::strtold(written.c_str(), nullptr),
                              meant = std::strtold(printed.c_str(), nullptr);
            ASSERT_LE(std::fabs(read - meant), std::max(std::fabs(meant) * 1e-15L, 1e-20L)) << value << " " << written;
        }
        std::snprintf(text.data(), text.size(), "%.1f%%", value * 100);
        ASSERT_EQ(pie_render::formatPercent(value), unsigned0(text.data())) << value;
    }
}

}  // namespace
