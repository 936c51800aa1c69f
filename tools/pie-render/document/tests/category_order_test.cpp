// Sorting and grouping by value: the slices the plug-in draws, learnt from
// what crosses the boundary, come in value order and gather the smallest.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "paint/svg_writer.h"
#include "picture/legend.h"
#include "session/host_knowledge.h"
#include "testing/test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

const char* const kCategories = R"("categories": ["A", "B", "C", "D", "E", "F", "G"])";
// The values add up to 100, so each is also its slice's share in percent, and no two are equal, so
// the order by value is fixed: B 30, D 25, F 20, G 10, E 8, A 5, C 2. The expected lists below
// rest on both facts.
const char* const kValues = "[5, 30, 2, 25, 8, 20, 10]";

// The given fields are spliced in front of a comma, so they must hold at least one field and no
// trailing comma: empty text would give "{, ", which is not JSON. There is one series, so callers
// look at pies[0].
std::vector<pie_render::PieFacts> drawn(const std::string& fields) {
    const std::string text = "{" + fields + ", " + kCategories + ", \"series\": [{\"values\": " + kValues + "}]}";
    auto served = pie_render_test::serveChart(pie_render::readChartDocument(nlohmann::json::parse(text)));
    return pie_render::gatherFacts(served->document.model, *served->session);
}

std::vector<std::string> counterClockwise(const pie_render::PieFacts& pie) {
    std::vector<std::string> names;
    for (int32_t slot : pie.counterClockwise) names.push_back(pie.slices[std::size_t(slot)].category);
    return names;
}

// The result refers into the pie passed in, so it may be kept only while that pie lives. With a
// temporary pie, a field must be copied out within the same expression, as the gathered sum below
// does.
const pie_render::SliceFacts& sliceNamed(const pie_render::PieFacts& pie, const std::string& name) {
    for (const auto& slice : pie.slices)
        if (slice.category == name) return slice;
    throw std::runtime_error("no slice " + name);
}

// The remainder lies between -pi and pi, so two angles a whole turn apart differ by 0 and a tiny
// difference stays tiny on either side: 2 pi - 0.01 gives -0.01, where std::fmod would leave 2 pi
// - 0.01.
double turns(double radians) { return std::remainder(radians, 2 * kPi); }

TEST(CategoryOrder, SlicesFollowTheirValuesAndGroupingGathersTheSmallest) {
    using Names = std::vector<std::string>;
    // The lists are rings read counter-clockwise. Clockwise by value with three shown gives F, D,
    // B, Other: read backwards from B it runs B, D, F and then wraps round to Other, so the
    // largest still comes first and the other slice last. An empty gathered set means that no
    // other slice is expected.
    const struct {
        const char* fields;
        Names counterClockwise;
        std::set<std::string> gathered;
    } cases[] = {
        {R"("sort": "value")", {"B", "D", "F", "G", "E", "A", "C"}, {}},
        {R"("sort": "value", "direction": "clockwise")", {"C", "A", "E", "G", "F", "D", "B"}, {}},
        {R"("sort": "value", "otherAfter": 3)", {"B", "D", "F", "Other"}, {"G", "E", "A", "C"}},
        {R"("sort": "value", "direction": "clockwise", "otherAfter": 3)", {"F", "D", "B", "Other"},
         {"G", "E", "A", "C"}},
        // Clockwise alone: the data's order read clockwise, nothing renumbered.
        {R"("direction": "clockwise")", {"G", "F", "E", "D", "C", "B", "A"}, {}},
        {R"("direction": "clockwise", "otherAfter": 3)", {"C", "B", "A", "Other"}, {"D", "E", "F", "G"}},
        {R"("direction": "counterClockwise")", {"A", "B", "C", "D", "E", "F", "G"}, {}},
        // Below 9%: E, A and C gathered; without sort the shown keep the document's order.
        {R"("otherBelow": 9)", {"B", "D", "F", "G", "Other"}, {"E", "A", "C"}},
        {R"("otherBelow": 9, "sort": "value")", {"B", "D", "F", "G", "Other"}, {"E", "A", "C"}},
        // Only C is below 3%: one category is shown as itself, not as "Other".
        {R"("otherBelow": 3)", {"A", "B", "C", "D", "E", "F", "G"}, {}},
    };
    for (const auto& c : cases) {
        const auto pies = drawn(c.fields);
        ASSERT_EQ(pies.size(), 1u);
        EXPECT_EQ(counterClockwise(pies[0]), c.counterClockwise) << c.fields;
        // otherSlot is -1 when nothing is gathered. These cases must leave the loop body here,
        // because -1 cast to std::size_t below would index far outside the slices.
        if (c.gathered.empty()) {
            EXPECT_EQ(pies[0].otherSlot, -1) << c.fields;
            continue;
        }
        const auto& other = pies[0].slices[std::size_t(pies[0].otherSlot)];
        EXPECT_EQ(std::set<std::string>(other.gathered.begin(), other.gathered.end()), c.gathered) << c.fields;
        double gatheredSum = 0;
        // Gathered categories are not drawn on their own in this pie, so their values come from a
        // second, ungrouped chart that shows all seven. For "otherBelow" 9 this is 8 + 5 + 2 = 15.
        for (const std::string& name : c.gathered) gatheredSum += sliceNamed(drawn(R"("sort": "none")")[0], name).value;
        EXPECT_DOUBLE_EQ(other.value, gatheredSum) << c.fields;
    }
}

// What concerns the other slice is read with "otherBelow" as with
// "otherAfter" (the values add up to 100); a pie left without an other
// slice ignores it, and a total above the sum always makes one.
TEST(CategoryOrder, TheOtherSlicesSettingsHoldWithOtherBelow) {
    // With a total of 120 the other slice also takes the 20 that the values leave open. At 9% it
    // gathers E, A, C and G, 8 + 5 + 2 + 10, and so holds 45; at 3% only C (2 of 120 is about
    // 1.7%), and so 22. At 1% no share is small enough, yet the remainder still pulls in C.
    const struct {
        int below;
        const char* seriesFields;
        std::set<std::string> gathered;
        double otherValue;
        // One channel is enough to tell the two fills apart: 0xaa comes from the chart's
        // otherFill, 0x12 from the series' own fill for "other", which wins where both are given.
        uint8_t otherRed;  // of its fill
        int otherExplosion;
        bool otherLabelled;  // its own sliceLabels
    } cases[] = {
        {9, R"("fills": {"other": "#123456"})", {"E", "A", "C"}, 15, 0x12, 0, false},
        {9, R"("explode": {"other": 20})", {"E", "A", "C"}, 15, 0xaa, 20, false},
        {9, R"("sliceLabels": {"other": {"name": {"text": "The rest"}}})", {"E", "A", "C"}, 15, 0xaa, 0, true},
        // Shares are of the total: G's 10 of 120 is under 9% too.
        {9, R"("total": 120)", {"E", "A", "C", "G"}, 45, 0xaa, 0, false},
        // Only C under 3%: shown as itself, the other slice's fill unused...
        {3, R"("fills": {"other": "#123456"})", {}, 0, 0, 0, false},
        // ...unless a remainder needs the other slice; none under 1%: the last is gathered.
        {3, R"("total": 120)", {"C"}, 22, 0xaa, 0, false},
        {1, R"("total": 120, "fills": {"other": "#123456"})", {"C"}, 22, 0x12, 0, false},
    };
    for (const auto& c : cases) {
        const std::string text = "{\"otherBelow\": " + std::to_string(c.below) +
                                 R"(, "otherFill": "#aabbcc", )" + kCategories +
                                 ", \"series\": [{\"values\": " + kValues + ", " + c.seriesFields + "}]}";
        auto served = pie_render_test::serveChart(pie_render::readChartDocument(nlohmann::json::parse(text)));
        const auto pies = pie_render::gatherFacts(served->document.model, *served->session);
        ASSERT_EQ(pies.size(), 1u);
        if (c.gathered.empty()) {
            EXPECT_EQ(pies[0].otherSlot, -1) << c.seriesFields;
            EXPECT_EQ(pies[0].slices.size(), 7u) << c.seriesFields;
            continue;
        }
        ASSERT_GE(pies[0].otherSlot, 0) << c.seriesFields;
        const auto& other = pies[0].slices[std::size_t(pies[0].otherSlot)];
        EXPECT_EQ(std::set<std::string>(other.gathered.begin(), other.gathered.end()), c.gathered)
            << c.seriesFields;
        EXPECT_DOUBLE_EQ(other.value, c.otherValue) << c.seriesFields;
        EXPECT_EQ(other.fill.colour1.r, c.otherRed) << c.seriesFields;
        EXPECT_EQ(other.explosion, c.otherExplosion) << c.seriesFields;
        EXPECT_EQ(served->document.model.sliceLabels.count({0, -2}) > 0, c.otherLabelled) << c.seriesFields;
    }
}

// Slices keep a counter-clockwise start and end even when laid out clockwise, so the first one
// ends at the first angle. B takes 30%, or 108 degrees, and runs from -18 to 90; D and F follow
// down to -180, and the other slice's 25% fills -270 to -180, so it starts where B ends.
TEST(CategoryOrder, ClockwiseStartsWithTheLargestAtTheFirstAngleAndEndsWithTheOther) {
    for (const char* grouping : {"", R"(, "otherAfter": 3)"}) {
        const auto pies = drawn(std::string(R"("sort": "value", "direction": "clockwise", "firstSliceAngle": 90)") + grouping);
        const auto& largest = sliceNamed(pies[0], "B");
        // The largest slice ends (counter-clockwise) at 12 o'clock, to the degree.
        EXPECT_NEAR(turns(largest.end - kPi / 2), 0, kPi / 180) << grouping;
        if (*grouping) {
            const auto& other = pies[0].slices[std::size_t(pies[0].otherSlot)];
            // ...and the other slice closes the clockwise turn there.
            EXPECT_NEAR(turns(other.start - largest.end), 0, 1e-9);
        }
    }
}

// Without a sort the largest value has no say: A, first in the data, must end at 90 degrees. Its
// 5% is 18 degrees, so it runs from 72 to 90, with or without an other slice.
TEST(CategoryOrder, ClockwiseAloneStartsWithTheFirstCategoryAtTheFirstAngle) {
    for (const char* grouping : {"", R"(, "otherAfter": 3)"}) {
        const auto pies = drawn(std::string(R"("direction": "clockwise", "firstSliceAngle": 90)") + grouping);
        EXPECT_NEAR(turns(sliceNamed(pies[0], "A").end - kPi / 2), 0, kPi / 180) << grouping;
    }
    // A series' own order is read clockwise too.
    const std::string text = std::string(R"({"direction": "clockwise", )") + kCategories +
                             R"(, "series": [{"values": )" + kValues + R"(, "order": ["C", "A", "B", "D", "E", "F", "G"]}]})";
    auto served = pie_render_test::serveChart(pie_render::readChartDocument(nlohmann::json::parse(text)));
    const auto pies = pie_render::gatherFacts(served->document.model, *served->session);
    EXPECT_EQ(counterClockwise(pies[0]), (std::vector<std::string>{"G", "F", "E", "D", "B", "A", "C"}));
}

// The legend and the SVG's description list the slices as the pie reads
// from its first angle: clockwise and sorted, the largest first, the other
// slice last.
TEST(CategoryOrder, LegendAndDescriptionFollowThePiesReadingOrder) {
    using Names = std::vector<std::string>;
    const struct {
        const char* fields;
        Names reading;
    } cases[] = {
        {R"("sort": "value")", {"B", "D", "F", "G", "E", "A", "C"}},
        {R"("sort": "value", "direction": "clockwise")", {"B", "D", "F", "G", "E", "A", "C"}},
        {R"("sort": "value", "direction": "clockwise", "otherAfter": 3)", {"B", "D", "F", "Other"}},
        {R"("direction": "clockwise")", {"A", "B", "C", "D", "E", "F", "G"}},
        {R"("direction": "clockwise", "otherAfter": 3)", {"A", "B", "C", "Other"}},
        {R"("otherAfter": 3)", {"A", "B", "C", "Other"}},
    };
    for (const auto& c : cases) {
        const std::string text = "{" + std::string(c.fields) + R"(, "legend": {"position": "right"}, )" +
                                 kCategories + ", \"series\": [{\"name\": \"S\", \"values\": " + kValues + "}]}";
        const auto document = pie_render::readChartDocument(nlohmann::json::parse(text));
        Names legend;
        for (const auto& entry : pie_render::legendEntries(document.model, document.extras.legend, document.clockwise))
            legend.push_back(entry.text);
        EXPECT_EQ(legend, c.reading) << c.fields;
        auto served = pie_render_test::serveChart(document);
        const auto pies = pie_render::gatherFacts(served->document.model, *served->session);
        const std::string description = pie_render::chartDescription("", pies, document);
        std::size_t at = 0;
        for (const std::string& name : c.reading) {
            const std::size_t found = description.find(name + (name == "Other" ? " (" : " "), at);
            ASSERT_NE(found, std::string::npos) << c.fields << ": " << name << " after " << at << " in " << description;
            at = found + 1;
        }
    }
}

// B is the largest and takes the first rank, so it uses up #112233 even though its own fill
// replaces it. D, the second largest, therefore gets the second palette colour and not the first.
TEST(CategoryOrder, OwnFillsFollowTheirCategoryAndThePaletteTheRank) {
    const std::string fields =
        R"("palette": ["#112233", "#445566", "#778899"], "sort": "value", "otherAfter": 3)";
    const std::string text = "{" + fields + R"(, "categories": ["A", {"name": "B", "fill": "#ff0000"}, "C", "D", "E", "F", "G"],
        "series": [{"values": )" + kValues + "}]}";
    auto served = pie_render_test::serveChart(pie_render::readChartDocument(nlohmann::json::parse(text)));
    const auto pies = pie_render::gatherFacts(served->document.model, *served->session);
    const auto colourOf = [&](const char* name) {
        const auto& c = sliceNamed(pies[0], name).fill.colour1;
        return std::vector<int>{c.r, c.g, c.b};
    };
    EXPECT_EQ(colourOf("B"), (std::vector<int>{0xff, 0, 0}));
    EXPECT_EQ(colourOf("D"), (std::vector<int>{0x44, 0x55, 0x66}));  // second largest
    EXPECT_EQ(colourOf("F"), (std::vector<int>{0x77, 0x88, 0x99}));
}

// The array follows the categories as written, so its last entry belongs to G. By value G is
// fourth and C last; had the entries been applied after sorting, C would have moved out instead.
TEST(CategoryOrder, ExplosionsByIndexFollowTheirCategory) {
    const std::string text = std::string(R"({"sort": "value", )") + kCategories +
                             R"(, "series": [{"values": )" + kValues + R"(, "explode": [0, 0, 0, 0, 0, 0, 15]}]})";
    auto served = pie_render_test::serveChart(pie_render::readChartDocument(nlohmann::json::parse(text)));
    const auto pies = pie_render::gatherFacts(served->document.model, *served->session);
    for (const auto& slice : pies[0].slices)
        EXPECT_EQ(slice.explosion, slice.category == "G" ? 15 : 0) << slice.category;
}

TEST(CategoryOrder, BadFieldsAreNamed) {
    const struct {
        const char* fields;
        const char* message;
    } cases[] = {
        {R"("sort": "size")", "unknown sort \"size\""},
        {R"("sort": "value", "direction": "up")", "unknown direction \"up\""},
        {R"("otherBelow": 120)", "otherBelow"},
    };
    for (const auto& c : cases) {
        const std::string text = "{" + std::string(c.fields) + ", " + kCategories + ", \"series\": [{\"values\": " + kValues + "}]}";
        try {
            pie_render::readChartDocument(nlohmann::json::parse(text));
            ADD_FAILURE() << c.fields;
        } catch (const pie_render::DocumentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // A series may fix its own order, as in the clockwise test above, but not together with a sort
    // by value: the two would contradict each other, so the document is refused.
    const std::string withOrder = std::string(R"({"sort": "value", )") + kCategories +
                                  R"(, "series": [{"values": )" + kValues + R"(, "order": [0, 1, 2, 3, 4, 5, 6]}]})";
    EXPECT_THROW(pie_render::readChartDocument(nlohmann::json::parse(withOrder)), pie_render::DocumentError);
}

}  // namespace
