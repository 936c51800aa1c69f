// Outside labels in columns: the crowded charts check clean as drawn, every
// label's ink is in the picture where its frame is, column labels have
// leader lines radially out of their slice's rim and level into their near
// side, and an uncrowded pie keeps the plug-in's places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "check/chart_check.h"
#include "document/contrast.h"
#include "picture/pie_rooms.h"
#include "session/host_knowledge.h"
#include "session/host_records.h"
#include "session/record_tags.h"
#include "text/text_frames.h"
#include "testing/test_support.h"

namespace {

using pie_render::FrameKind;
using pie_render::PlacedFrame;


std::string example(const std::string& name) { return std::string(PIE_RENDER_EXAMPLES) + "/" + name + ".json"; }
std::string labelCase(const std::string& name) { return std::string(PIE_RENDER_LABEL_CASES) + "/" + name + ".json"; }

// A DocumentError from the reader passes straight through to the caller, which the test of an
// unknown label layout relies on.
std::unique_ptr<pie_render_test::ServedChart> served(const std::string& documentText) {
    return pie_render_test::serveChart(pie_render::readChartDocument(nlohmann::json::parse(documentText)));
}

// Reads the frames through the layout's edits rather than from the session alone, so boxes and
// texts are those after labels were moved, wrapped or shortened. Text that pie-render adds itself,
// such as the note under the pie, is not in these records.
std::vector<PlacedFrame> drawnFrames(const pie_render_test::ServedChart& chart) {
    const auto pies = pie_render::gatherFacts(chart.document.model, *chart.session);
    return pie_render::placedFrames(pie_render::chartRecords(*chart.session, *chart.layout), pies);
}

// The labels are drawn in pure red for the test: no slice, line or
// background is red, so red ink is label text.
bool red(uint32_t pixel) {
    // Antialiased edges mostly fail this test: on white, a red pixel half covered is about (255,
    // 128, 128), and green falls below 90 only when roughly two thirds of the pixel is covered.
    const int r = int(pixel >> 16) & 0xFF, g = int(pixel >> 8) & 0xFF, b = int(pixel) & 0xFF;
    return r > 160 && g < 90 && b < 90;
}

// Charts people make, each with the slices it may leave unlabelled at most
// (a slice is unlabelled when its name is drawn nowhere) and the outside
// labels it draws at least.
const struct {
    std::string document;
    std::size_t mostLeftOut;
    int leastOutside;
} kWholeCharts[] = {
    {labelCase("small-three-slices"), 0, 3},      {labelCase("small-five-slices"), 0, 5},
    {labelCase("two-pies-bottom-legend"), 0, 0},  {labelCase("months-3d-elevation-20"), 0, 12},
    {labelCase("countries-17"), 0, 17},           {labelCase("materials-20"), 0, 20},
    {labelCase("materials-20-3d"), 0, 20},
    {labelCase("grid-six-shared-legend"), 0, 0},  {labelCase("grid-three-titles-above"), 0, 18},
    {labelCase("six-long-names"), 0, 6},          {labelCase("household-budget-14-wide"), 0, 14},
    {labelCase("household-budget-14"), 0, 14},    {labelCase("long-tail-40-percent-outside"), 0, 40},
    {example("22-months-spread"), 0, 12},         {example("23-months-small"), 0, 8},
    {example("24-long-tail-40"), 0, 40},          {example("25-market-share-spread"), 0, 8},
    {example("26-market-share-3d"), 0, 8},
};

TEST(LabelSpread, WholeChartsCheckCleanLabelTheirSlicesAndDrawEveryLabelInsideThePicture) {
    for (const auto& chartCase : kWholeCharts) {
        const std::string& name = chartCase.document;
        const auto check = pie_render_test::runTool({"--check", name});
        EXPECT_EQ(check.exitStatus, 0) << name << "\n" << check.out;
        std::size_t leftOut = 0;
        for (std::size_t at = 0; (at = check.out.find("label left out:", at)) != std::string::npos; ++at) ++leftOut;
        EXPECT_LE(leftOut, chartCase.mostLeftOut) << name << "\n" << check.out;

        pie_render_test::ScratchFolder folder;
        auto redLabels = nlohmann::json::parse(pie_render_test::readFile(name));
        redLabels["labels"]["font"]["colour"] = "#ff0000";
        pie_render_test::writeFile(folder.file("c.json"), redLabels.dump());
        ASSERT_EQ(pie_render_test::runTool({folder.file("c.json"), "-o", folder.file("c.png")}).exitStatus, 0);
        const auto image = pie_render_test::readPng(folder.file("c.png"));
        const auto chart = pie_render_test::serveChart(pie_render::loadChartDocument(name));
        int outside = 0;
        for (const PlacedFrame& frame : drawnFrames(*chart)) {
            if (frame.kind != FrameKind::outsideLabel) continue;
            ++outside;
            // Inside the picture, and its text drawn there, not hidden.
            const int left = frame.box.left / 10, right = (frame.box.right + 9) / 10;
            const int top = image.height - (frame.box.top + 9) / 10, bottom = image.height - frame.box.bottom / 10;
            ASSERT_GE(left, 0) << name << " " << frame.text;
            ASSERT_LE(right, image.width) << name << " " << frame.text;
            ASSERT_GE(top, 0) << name << " " << frame.text;
            ASSERT_LE(bottom, image.height) << name << " " << frame.text;
            int ink = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x) ink += red(image.at(x, y));
            EXPECT_GE(ink, 3) << name << " " << frame.text;  // small fonts ink few pure-red pixels
        }
        EXPECT_GE(outside, chartCase.leastOutside) << name;
    }
}

// The leader lines pie-render drew, each as its points.
std::vector<std::vector<PlotPoint>> leaderLines(const pie_render_test::ServedChart& chart, int32_t pie = 0) {
    // Collects the polylines of one pie. Their tag carries kLeaderLineTag where other records
    // carry a slice, so a line does not say which slice it belongs to; callers must find that from
    // its first point.
    std::vector<std::vector<PlotPoint>> lines;
    for (const DisplayRecord* record : chart.layout->records.records()) {
        const auto tag = pie_render::tagOf(*record);
        if (record->kind != pie_render::kHostPolylineRecord || tag.slice != pie_render::kLeaderLineTag || tag.pie != pie)
            continue;
        const PointList* points = record->as.polygon;
        lines.emplace_back(points->points, points->points + points->count);
    }
    return lines;
}

TEST(LabelSpread, ColumnLabelsAreFlushTowardThePieAndJoinedRadiallyThenLevel) {
    const auto chart = pie_render_test::serveChart(pie_render::loadChartDocument(example("22-months-spread")));
    const auto pies = pie_render::gatherFacts(chart->document.model, *chart->session);
    const auto& pie = pies[0];
    const auto lines = leaderLines(*chart);
    int columned = 0;
    std::set<int32_t> nearEdges[2];
    for (const PlacedFrame& frame : drawnFrames(*chart)) {
        if (frame.kind != FrameKind::outsideLabel) continue;
        // The slot is used directly as an index into the pie's slices, so the two must share one
        // numbering.
        const auto& slice = pie.slices[std::size_t(frame.slot)];
        const double c = std::cos(slice.mid), s = std::sin(slice.mid);
        const bool right = c > 0;
        const double rimX = slice.centre->x + pie.rx * c;
        // On the lower half of a 3D pie the visible rim is the bottom edge of the side, one depth
        // below the top face, so the line is expected to start there. A flat pie needs no such
        // shift when its depth is zero.
        const double rimY = slice.centre->y + pie.ry * s - (s < 0 ? pie.depth : 0);
        const double nearX = right ? frame.box.left : frame.box.right;
        const double middle = (frame.box.top + frame.box.bottom) / 2.0;
        // Indexed by the bool: set 0 gathers the right edges of labels left of the pie, set 1 the
        // left edges of those to its right.
        nearEdges[right].insert(right ? frame.box.left : frame.box.right);
        bool found = false;
        for (const auto& line : lines) {
            // Pairs a line with its slice by position: its first point must lie within 2 units of
            // the rim at the slice's middle angle.
            if (std::hypot(line.front().x - rimX, line.front().y - rimY) > 2) continue;
            found = true;
            ++columned;
            EXPECT_LE(line.size(), 3u) << frame.text << ": one bend at most";
            EXPECT_NEAR(line.back().x, nearX, 1) << frame.text;
            EXPECT_NEAR(line.back().y, middle, 1) << frame.text;
            if (line.size() == 3) {
                // Radially out: along (rx cos, ry sin), then level.
                const double dx = line[1].x - line[0].x, dy = line[1].y - line[0].y;
                // The direction is compared in the ellipse's own shape. With rx 1000, ry 500 and a
                // middle angle of 45 degrees, the line should leave at atan2(354, 707), about 27
                // degrees. The 0.08 radians, some 4.6 degrees, leave room for whole-unit points.
                EXPECT_NEAR(std::atan2(dy, dx), std::atan2(pie.ry * s, pie.rx * c), 0.08) << frame.text;
                EXPECT_NEAR(line[1].y, line[2].y, 12) << frame.text;
            }
            // The line must span at least 60 units, 6 pixels, from rim to label, so that it can be
            // seen as a line.
            EXPECT_GE(std::hypot(line.back().x - line.front().x, line.back().y - line.front().y), 60) << frame.text;
        }
        EXPECT_TRUE(found) << frame.text;
    }
    // Counts matches, not labels, so a line that fitted two slices, or a second line at the same
    // rim point, would push it past the chart's twelve.
    EXPECT_EQ(columned, 12);
    // One column a side: every label's near side on the same line.
    EXPECT_EQ(nearEdges[0].size(), 1u);
    EXPECT_EQ(nearEdges[1].size(), 1u);
    // Slice order kept on each side: down the left side, counter-clockwise.
    double lastTop = 1e9;
    // Going counter-clockwise, the left side is walked from top to bottom, so each label's top may
    // be no higher than the one before. This needs the order not to begin partway down that side.
    for (int32_t slot : pie.counterClockwise)
        for (const PlacedFrame& frame : drawnFrames(*chart))
            if (frame.slot == slot && frame.kind == FrameKind::outsideLabel && frame.box.right < pie.cx) {
                EXPECT_LE(frame.box.top, lastTop) << frame.text;
                lastTop = frame.box.top;
            }
}

// Where the plug-in's place for an inside label is off its slice's face
// but the label fits nearer the middle, it moves there and stays inside:
// every percent of the six long names stands on its own slice.
TEST(LabelSpread, AnInsideLabelOffItsFaceMovesOntoItWhereItFits) {
    const auto chart = pie_render_test::serveChart(pie_render::loadChartDocument(labelCase("six-long-names")));
    const auto pies = pie_render::gatherFacts(chart->document.model, *chart->session);
    const auto& pie = pies[0];
    int inside = 0;
    for (const PlacedFrame& frame : drawnFrames(*chart)) {
        EXPECT_EQ(frame.kind == FrameKind::outsideLabel, frame.text.find('%') == std::string::npos) << frame.text;
        if (frame.kind != FrameKind::insideLabel) continue;
        ++inside;
        const auto& slice = pie.slices[std::size_t(frame.slot)];
        const double x = (frame.box.left + frame.box.right) / 2.0 - slice.centre->x;
        const double y = (frame.box.top + frame.box.bottom) / 2.0 - slice.centre->y;
        EXPECT_LT(std::hypot(x / pie.rx, y / pie.ry), 1) << frame.text;
        const double lo = std::min(slice.start, slice.end), span = std::abs(slice.end - slice.start);
        EXPECT_LE(std::fmod(std::fmod(std::atan2(y / pie.ry, x / pie.rx) - lo, 2 * M_PI) + 4 * M_PI, 2 * M_PI), span)
            << frame.text;
    }
    EXPECT_EQ(inside, 6);
}

TEST(LabelSpread, AnUncrowdedPieKeepsThePlugInsPlaces) {
    const auto chart = served(R"({"width": 640, "height": 480, "categories": ["North", "East", "South"],
        "series": [{"values": [5, 3, 2]}]})");
    // The lists hold pointers, so equality means that the very same records are drawn: a frame
    // replaced by an edited copy with equal contents would still fail.
    EXPECT_EQ(pie_render::chartRecords(*chart->session, *chart->layout), chart->session->records());
    EXPECT_TRUE(leaderLines(*chart).empty());
}

// 300 slices of nearly one size: a larger slice's label that cannot stand
// where its column is full is passed over, and a smaller one kept elsewhere.
std::string nearlyEvenSlices() {
    // A null JSON value turns into an array on push_back or on indexing with a number, which is
    // how categories and series come into being here.
    nlohmann::json document = {{"width", 1200}, {"height", 900}, {"labels", {{"percent", true}}}};
    for (int i = 0; i < 300; ++i) {
        document["categories"].push_back("c" + std::to_string(i));
        // Spreads the sizes over 1 to 97 without an order: the first three are 1, 63 and 28. The
        // pattern repeats after 97 slices, so many sizes occur more than once.
        document["series"][0]["values"].push_back(1 + (i * 7919) % 97);
    }
    return document.dump();
}

// The fourteen-category budget on a picture too small for all its labels.
std::string smallBudget() {
    auto document = nlohmann::json::parse(pie_render_test::readFile(labelCase("household-budget-14")));
    document["width"] = 300;
    document["height"] = 220;
    return document.dump();
}

// Sixty slices with white percents inside and no names: most labels join
// the columns or are left out, and the note must not take their white;
// strict size order would keep a quarter of them, so labels are passed over.
std::string whitePercentsInside() {
    nlohmann::json document = {{"width", 400}, {"height", 300},
                               {"labels", {{"name", false}, {"percent", {{"placement", "inside"}, {"font", {{"colour", "#ffffff"}}}}}}}};
    for (int i = 0; i < 60; ++i) {
        document["categories"].push_back("c" + std::to_string(i));
        document["series"][0]["values"].push_back(1 + (i * 37) % 23);
    }
    return document.dump();
}

TEST(LabelSpread, WhatTheColumnsCannotHoldIsLeftOutAndNamedInANoteUnderThePie) {
    // The note calls the slices left out smaller only when every one of
    // them is at most as large as every labelled one.
    const struct {
        const char* name;
        std::string document;
        bool smaller;
    } cases[] = {{"household-budget-14 at 300 x 220", smallBudget(), true},
                 {"300 nearly even slices", nearlyEvenSlices(), false},
                 {"60 white percents inside", whitePercentsInside(), false}};
    for (const auto& c : cases) {
        const auto chart = served(c.document);
        const auto pies = pie_render::gatherFacts(chart->document.model, *chart->session);
        std::set<int32_t> labelled;
        for (const PlacedFrame& frame : drawnFrames(*chart)) labelled.insert(frame.slot);
        const std::size_t leftOut = pies[0].slices.size() - labelled.size();
        EXPECT_EQ(chart->layout->labelsShort.leftOut, leftOut) << c.name;
        ASSERT_GT(leftOut, 0u) << c.name;
        double smallestLabelled = 1e9, largestUnlabelled = 0;
        for (const auto& slice : pies[0].slices)
            (labelled.count(slice.slot) ? smallestLabelled : largestUnlabelled) =
                labelled.count(slice.slot) ? std::min(smallestLabelled, slice.value) : std::max(largestUnlabelled, slice.value);
        EXPECT_EQ(largestUnlabelled <= smallestLabelled, c.smaller) << c.name;
        std::string note;
        pie_render::TextFrames frames;
        for (const DisplayRecord* record : chart->layout->records.records()) frames.take(*record);
        for (const auto& frame : frames.all()) {
            if (pie_render::tagOf(*frame.front()).slice != pie_render::kLabelNoteTag) continue;
            note = pie_render::frameText(frame, " ");
            // Readable on the ground, directly under its pie, on no label.
            const TextBeginFields& box = frame.front()->as.frame;
            for (const DisplayRecord* record : frame)
                if (record->kind == REC_FONT) {
                    const refhost::Rgba colour = refhost::decodeFont(record->as.font).colour;
                    const refhost::Rgba& ground = chart->document.model.background;
                    EXPECT_GE(pie_render::contrastRatio(colour, ground, ground), pie_render::kReadableContrast) << c.name;
                }
            EXPECT_LE(box.top, pies[0].cy - pies[0].ry - pies[0].depth) << c.name;
            EXPECT_GE(box.bottom, chart->layout->plot.bottom) << c.name;
            EXPECT_LT(std::abs((box.left + box.right) / 2.0 - pies[0].cx), 10) << c.name;
            for (const PlacedFrame& label : drawnFrames(*chart))
                EXPECT_FALSE(label.box.left < box.right && box.left < label.box.right && label.box.bottom < box.top &&
                             box.bottom < label.box.top)
                    << c.name << ": " << label.text;
        }
        const std::string words = std::to_string(leftOut) + (c.smaller ? " smaller" : "") + (leftOut == 1 ? " slice" : " slices");
        EXPECT_EQ(note.rfind(words + " not labelled (", 0), 0u) << c.name << ": " << note;
    }
}

TEST(LabelSpread, PlacedKeepsThePlugInsPositionsAndLeaderLinesTakeTheirColour) {
    const std::string months = pie_render_test::readFile(example("22-months-spread"));
    auto document = nlohmann::json::parse(months);
    document["labelLayout"] = "placed";
    const auto placed = served(document.dump());
    // Pointer equality again: with this layout no frame of the plug-in's may be replaced.
    EXPECT_EQ(pie_render::chartRecords(*placed->session, *placed->layout), placed->session->records());
    // Placed as the plug-in places them, the winter labels overlap: --check says so.
    const auto pies = pie_render::gatherFacts(placed->document.model, *placed->session);
    const auto findings = pie_render::checkChart(placed->document.model, pies, placed->session->records(),
                                                 placed->session->bounds());
    EXPECT_TRUE(pie_render::hasProblems(findings));

    document["labelLayout"] = "spread";
    document["leaderLine"] = {{"colour", "#ff0000"}, {"width", 2}};
    const auto spread = served(document.dump());
    // This counter hides the function of the same name for the rest of the test.
    int red = 0;
    for (const DisplayRecord* record : spread->layout->records.records())
        if (record->kind == REC_FILL && pie_render::tagOf(*record).slice == pie_render::kLeaderLineTag) {
            const refhost::Fill fill = refhost::decodeFill(record->as.fill);
            // The stated width of 2 pixels must arrive as 20 logical units. Red and green are
            // enough to tell the wanted colour from a grey or a white.
            red += fill.outline && fill.outlineColour.r == 255 && fill.outlineColour.g == 0 && fill.outlineWidth == 20;
        }
    EXPECT_GT(red, 0);
    // A layout name the reader does not know must be refused, not treated as one of the known
    // ones.
    document["labelLayout"] = "scattered";
    EXPECT_THROW(served(document.dump()), pie_render::DocumentError);
}

TEST(LabelSpread, ARowOfCrowdedPiesChecksCleanAndLabelsMeetingAtTheTopMoveApart) {
    auto document = nlohmann::json::parse(pie_render_test::readFile(example("22-months-spread")));
    const auto values = document["series"][0]["values"];
    auto reversed = values;
    // The second pie has the same values in the opposite order, so the small slices that crowd the
    // labels fall in different places on the two pies.
    std::reverse(reversed.begin(), reversed.end());
    document["width"] = 900;
    document["height"] = 400;
    document["titles"] = "above";
    document["series"] = {{{"name", "A"}, {"values", values}}, {{"name", "B"}, {"values", reversed}}};
    const auto chart = served(document.dump());
    const auto pies = pie_render::gatherFacts(chart->document.model, *chart->session);
    const auto findings = pie_render::checkChart(chart->document.model, pies,
                                                 pie_render::chartRecords(*chart->session, *chart->layout),
                                                 chart->session->bounds());
    // Each finding becomes a failure with its own text, so one run shows them all and even a
    // remark that is not a problem fails the test.
    for (const auto& finding : findings) ADD_FAILURE() << finding.text;
}

TEST(LabelSpread, ANameTooWideForTheRoomWrapsAtSpacesBeforeAnyEllipsis) {
    const std::string name = "A remarkably long category name";
    const auto chart = served(R"({"width": 360, "height": 240, "margin": 4,
        "categories": [")" + name + R"(", "B"], "series": [{"values": [1, 3]}]})");
    bool wrapped = false;
    for (const PlacedFrame& frame : drawnFrames(*chart)) {
        if (frame.kind != FrameKind::outsideLabel || frame.slot != 0) continue;
        EXPECT_GE(frame.box.left, chart->layout->plot.left) << frame.text;
        EXPECT_LE(frame.box.right, chart->layout->plot.left + chart->layout->plot.width) << frame.text;
        EXPECT_EQ(frame.text.find("\xE2\x80\xA6"), std::string::npos) << frame.text;
        std::string joined = frame.text;
        // The frame's text joins its lines with a slash between spaces. Turning each back into a
        // space must restore the whole name, which shows that lines broke at spaces and lost
        // nothing; any replacement at all proves that the label wrapped.
        for (std::size_t at; (at = joined.find(" / ")) != std::string::npos;) joined.replace(at, 3, " "), wrapped = true;
        EXPECT_EQ(joined, name);
    }
    EXPECT_TRUE(wrapped);
}

TEST(LabelSpread, AWordWiderThanTheRoomEndsInAnEllipsis) {
    const auto chart = served(R"({"width": 200, "height": 160, "margin": 4,
        "categories": ["Supercalifragilisticexpialidocious", "B"], "series": [{"values": [1, 3]}]})");
    bool shortened = false;
    for (const PlacedFrame& frame : drawnFrames(*chart)) {
        if (frame.kind != FrameKind::outsideLabel || frame.slot != 0) continue;
        EXPECT_GE(frame.box.left, chart->layout->plot.left) << frame.text;
        EXPECT_LE(frame.box.right, chart->layout->plot.left + chart->layout->plot.width) << frame.text;
        // The ellipsis takes three bytes in UTF-8, so it must start at size - 3 to be the very
        // end. Asking for \"Super\" at the front also rules out a two-byte text, for which size -
        // 3 would wrap round to npos and match a failed search.
        shortened = frame.text.rfind("\xE2\x80\xA6") == frame.text.size() - 3 && frame.text.rfind("Super", 0) == 0;
    }
    EXPECT_TRUE(shortened);
}

// Whether (x, y) is more than 2 px inside a slice's top face, or the 3D side
// under it: a leader line there would hide data and point at the wrong slice.
bool insideSomeSlice(const pie_render::PieFacts& pie, double x, double y) {
    for (const auto& slice : pie.slices) {
        // A slice without a centre has no place to measure from.
        if (!slice.centre) continue;
        // Tests nine levels from the top face down to the full depth. Raising the point by a part
        // of the depth and comparing it with the top face is the same as lowering the face onto
        // the point.
        for (int k = 0; k <= 8; ++k) {
            const double dx = x - slice.centre->x, dy = y + pie.depth * k / 8.0 - slice.centre->y;
            // The radii are 20 units short because a leader line starts on the rim itself and
            // would otherwise count as inside.
            if (std::hypot(dx / (pie.rx - 20), dy / (pie.ry - 20)) >= 1) continue;
            const double a = std::atan2(dy / pie.ry, dx / pie.rx);
            // Taking the lower end and the absolute span makes the test the same for slices that
            // run clockwise and counter-clockwise.
            const double lo = std::min(slice.start, slice.end), span = std::abs(slice.end - slice.start);
            // Brings the angle from the slice's start into 0 to 2 pi, as fmod keeps the sign of a
            // negative difference. With a = -3 and lo = 1 the difference of -4 becomes 8.57 and
            // then 2.28, which is compared with the span.
            if (std::fmod(std::fmod(a - lo, 2 * M_PI) + 4 * M_PI, 2 * M_PI) <= span) return true;
        }
    }
    return false;
}

TEST(LabelSpread, NoLeaderLineRunsOverASlice) {
    for (const auto& chartCase : kWholeCharts) {
        const std::string& name = chartCase.document;
        const auto chart = pie_render_test::serveChart(pie_render::loadChartDocument(name));
        const auto pies = pie_render::gatherFacts(chart->document.model, *chart->session);
        const auto lines = leaderLines(*chart);
        for (const auto& line : lines)
            for (std::size_t i = 0; i + 1 < line.size(); ++i)
                for (int s = 0; s <= 200; ++s) {
                    const double x = line[i].x + (line[i + 1].x - line[i].x) * s / 200.0;
                    const double y = line[i].y + (line[i + 1].y - line[i].y) * s / 200.0;
                    ASSERT_FALSE(insideSomeSlice(pies[0], x, y)) << name << " at " << x << "," << y;
                }
    }
}

}  // namespace

namespace {

// Each pie's room in a grid of pies, titles above, against the room every
// pair of pies gives: half the way to the nearest pie beside, above or
// below it, inside the plot and under its own title.
TEST(PieRooms, AreHalfTheWayToTheNearestPieOfEachSide) {
    nlohmann::json document = {{"width", 900}, {"height", 700}, {"titles", "above"}, {"categories", {"A", "B"}}};
    for (int i = 0; i < 7; ++i) document["series"].push_back({{"name", "P" + std::to_string(i)}, {"values", {1 + i, 3}}});
    const auto chart = served(document.dump());
    const auto pies = pie_render::gatherFacts(chart->document.model, *chart->session);
    const PlotRect& bounds = chart->session->bounds();
    const pie_render::PieRooms rooms(pies, bounds);
    int narrowed = 0;  // sides a neighbour narrows
    for (std::size_t p = 0; p < pies.size(); ++p) {
        const auto [top, bottom] = pie_render::pieSpan(pies[p]);
        const auto [left, right] = pie_render::pieReach(pies[p]);
        pie_render::Rect want{double(bounds.left), double(bounds.bottom), double(bounds.left) + bounds.width,
                             std::min(double(bounds.bottom) + bounds.height, double(pies[p].title->box.bottom) - 10)};
        for (std::size_t o = 0; o < pies.size(); ++o) {
            if (o == p) continue;
            const auto [oTop, oBottom] = pie_render::pieSpan(pies[o]);
            const auto [oLeft, oRight] = pie_render::pieReach(pies[o]);
            const bool row = oBottom < top && bottom < oTop, column = oLeft < right && left < oRight;
            if (row && oLeft >= right) want.right = std::min(want.right, (oLeft + right) / 2);
            if (row && oRight <= left) want.left = std::max(want.left, (oRight + left) / 2);
            if (column && oTop <= bottom) want.bottom = std::max(want.bottom, (oTop + bottom) / 2);
            if (column && oBottom >= top) want.top = std::min(want.top, (oBottom + top) / 2);
        }
        const pie_render::Rect room = rooms.roomOf(p);
        narrowed += (want.right < bounds.left + bounds.width) + (want.left > bounds.left) + (want.bottom > bounds.bottom);
        EXPECT_DOUBLE_EQ(room.left, want.left) << p;
        EXPECT_DOUBLE_EQ(room.right, want.right) << p;
        EXPECT_DOUBLE_EQ(room.bottom, want.bottom) << p;
        EXPECT_DOUBLE_EQ(room.top, want.top) << p;
    }
    EXPECT_GE(narrowed, 8);
}

}  // namespace
