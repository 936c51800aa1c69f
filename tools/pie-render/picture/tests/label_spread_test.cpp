// Outside labels spread apart: the crowded charts check clean as drawn, every
// label's ink is in the picture where its frame is, moved labels have leader
// lines from their slice's rim, and the rest stay where the plug-in put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "check/chart_check.h"
#include "session/host_knowledge.h"
#include "session/record_tags.h"
#include "testing/test_support.h"

namespace {

using pie_render::FrameKind;
using pie_render::PlacedFrame;

const char* const kCrowded[] = {"22-months-spread", "23-months-small", "24-long-tail-40",
                                "25-market-share-spread", "26-market-share-3d"};

std::string example(const std::string& name) { return std::string(PIE_RENDER_EXAMPLES) + "/" + name + ".json"; }

std::unique_ptr<pie_render_test::ServedChart> served(const std::string& documentText) {
    return pie_render_test::serveChart(pie_render::readChartDocument(nlohmann::json::parse(documentText)));
}

std::vector<PlacedFrame> drawnFrames(const pie_render_test::ServedChart& chart) {
    const auto pies = pie_render::gatherFacts(chart.document.model, *chart.session);
    return pie_render::placedFrames(pie_render::chartRecords(*chart.session, *chart.layout), pies);
}

// The labels are drawn in pure red for the test: no slice, line or
// background is red, so red ink is label text.
bool red(uint32_t pixel) {
    const int r = int(pixel >> 16) & 0xFF, g = int(pixel >> 8) & 0xFF, b = int(pixel) & 0xFF;
    return r > 160 && g < 90 && b < 90;
}

TEST(LabelSpread, CrowdedChartsCheckCleanAndEveryLabelIsDrawnInsideThePicture) {
    for (const char* name : kCrowded) {
        const auto check = pie_render_test::runTool({"--check", example(name)});
        EXPECT_EQ(check.exitStatus, 0) << name << "\n" << check.out;
        EXPECT_EQ(check.out, "") << name;

        pie_render_test::ScratchFolder folder;
        auto redLabels = nlohmann::json::parse(pie_render_test::readFile(example(name)));
        redLabels["labels"]["font"]["colour"] = "#ff0000";
        pie_render_test::writeFile(folder.file("c.json"), redLabels.dump());
        ASSERT_EQ(pie_render_test::runTool({folder.file("c.json"), "-o", folder.file("c.png")}).exitStatus, 0);
        const auto image = pie_render_test::readPng(folder.file("c.png"));
        const auto chart = pie_render_test::serveChart(pie_render::loadChartDocument(example(name)));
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
            EXPECT_GT(ink, 5) << name << " " << frame.text;
        }
        EXPECT_GE(outside, 8) << name;
    }
}

TEST(LabelSpread, MovedLabelsGetLeaderLinesFromTheirRimAndTheOthersStayPut) {
    const auto chart = pie_render_test::serveChart(pie_render::loadChartDocument(example("22-months-spread")));
    const auto pies = pie_render::gatherFacts(chart->document.model, *chart->session);
    const auto drawn = drawnFrames(*chart);
    const auto placed = pie_render::placedFrames(chart->session->records(), pies);
    ASSERT_EQ(drawn.size(), placed.size());
    std::vector<const DisplayRecord*> leaders;
    for (const DisplayRecord* record : chart->layout->records.records())
        if (record->kind == REC_POLYGON && pie_render::tagOf(*record).slice == pie_render::kLeaderLineTag)
            leaders.push_back(record);
    int moved = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const auto &now = drawn[i].box, &was = placed[i].box;
        const bool same = now.left == was.left && now.top == was.top && now.right - now.left == was.right - was.left;
        if (drawn[i].kind != FrameKind::outsideLabel) {
            EXPECT_TRUE(same) << drawn[i].text;
            continue;
        }
        if (same) continue;
        ++moved;
        // Some leader ends on the label's box and starts on the rim at the slice's mid angle.
        const auto& slice = pies[0].slices[std::size_t(drawn[i].slot)];
        const double rimX = slice.centre->x + pies[0].rx * std::cos(slice.mid);
        const double rimY = slice.centre->y + pies[0].ry * std::sin(slice.mid);
        bool found = false;
        for (const DisplayRecord* line : leaders) {
            const PlotPoint* p = line->as.polygon->points;
            const double sx = (p[0].x + p[3].x) / 2.0, sy = (p[0].y + p[3].y) / 2.0;
            const double ex = (p[1].x + p[2].x) / 2.0, ey = (p[1].y + p[2].y) / 2.0;
            const bool onBox = ex >= now.left - 2 && ex <= now.right + 2 && ey >= now.bottom - 2 && ey <= now.top + 2;
            found = found || (onBox && std::hypot(sx - rimX, sy - rimY) < 3);
        }
        EXPECT_TRUE(found) << drawn[i].text;
    }
    EXPECT_GE(moved, 2);  // the crowded winter months
    EXPECT_LT(moved, 12);  // the roomy summer ones stay
    EXPECT_EQ(int(leaders.size()), moved);
    // Slice order kept on each side: down the left side, counter-clockwise.
    double lastTop = 1e9;
    for (int32_t slot : pies[0].counterClockwise) {
        for (const PlacedFrame& frame : drawn)
            if (frame.slot == slot && frame.kind == FrameKind::outsideLabel &&
                (frame.box.left + frame.box.right) / 2 < pies[0].cx) {
                EXPECT_LE(frame.box.top, lastTop) << frame.text;
                lastTop = frame.box.top;
            }
    }
}

TEST(LabelSpread, PlacedKeepsThePlugInsPositionsAndLeaderLinesTakeTheirColour) {
    const std::string months = pie_render_test::readFile(example("22-months-spread"));
    auto document = nlohmann::json::parse(months);
    document["labelLayout"] = "placed";
    const auto placed = served(document.dump());
    EXPECT_EQ(pie_render::chartRecords(*placed->session, *placed->layout), placed->session->records());
    // Placed as the plug-in places them, the winter labels overlap: --check says so.
    const auto pies = pie_render::gatherFacts(placed->document.model, *placed->session);
    const auto findings = pie_render::checkChart(placed->document.model, pies, placed->session->records(),
                                                 placed->session->bounds());
    EXPECT_TRUE(pie_render::hasProblems(findings));

    document["labelLayout"] = "spread";
    document["leaderLine"] = {{"colour", "#ff0000"}, {"width", 2}};
    const auto spread = served(document.dump());
    int red = 0;
    for (const DisplayRecord* record : spread->layout->records.records())
        if (record->kind == REC_FILL && pie_render::tagOf(*record).slice == pie_render::kLeaderLineTag) {
            const refhost::Fill fill = refhost::decodeFill(record->as.fill);
            red += fill.colour1.r == 255 && fill.colour1.g == 0;
        }
    EXPECT_GT(red, 0);
    document["labelLayout"] = "scattered";
    EXPECT_THROW(served(document.dump()), pie_render::DocumentError);
}

TEST(LabelSpread, ARowOfCrowdedPiesChecksCleanAndLabelsMeetingAtTheTopMoveApart) {
    auto document = nlohmann::json::parse(pie_render_test::readFile(example("22-months-spread")));
    const auto values = document["series"][0]["values"];
    auto reversed = values;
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
    for (const auto& finding : findings) ADD_FAILURE() << finding.text;
}

TEST(LabelSpread, ALabelTooWideForThePictureEndsInAnEllipsis) {
    const auto chart = served(R"({"width": 200, "height": 160, "margin": 4,
        "categories": ["A remarkably long category name", "B"], "series": [{"values": [1, 3]}]})");
    bool shortened = false;
    for (const PlacedFrame& frame : drawnFrames(*chart)) {
        if (frame.kind != FrameKind::outsideLabel) continue;
        EXPECT_GE(frame.box.left, chart->session->bounds().left) << frame.text;
        EXPECT_LE(frame.box.right, chart->session->bounds().left + chart->session->bounds().width) << frame.text;
        if (frame.text.rfind("\xE2\x80\xA6") == frame.text.size() - 3) {
            shortened = true;
            EXPECT_EQ(frame.text.rfind("A rem", 0), 0u) << frame.text;
        }
    }
    EXPECT_TRUE(shortened);
}


// Whether (x, y) is more than 2 px inside a slice's top face, or the 3D side
// under it: a leader line there would hide data and point at the wrong slice.
bool insideSomeSlice(const pie_render::PieFacts& pie, double x, double y) {
    for (const auto& slice : pie.slices) {
        if (!slice.centre) continue;
        for (int k = 0; k <= 8; ++k) {
            const double dx = x - slice.centre->x, dy = y + pie.depth * k / 8.0 - slice.centre->y;
            if (std::hypot(dx / (pie.rx - 20), dy / (pie.ry - 20)) >= 1) continue;
            const double a = std::atan2(dy / pie.ry, dx / pie.rx);
            const double lo = std::min(slice.start, slice.end), span = std::abs(slice.end - slice.start);
            if (std::fmod(std::fmod(a - lo, 2 * M_PI) + 4 * M_PI, 2 * M_PI) <= span) return true;
        }
    }
    return false;
}

TEST(LabelSpread, NoLeaderLineRunsOverASlice) {
    for (const char* name : kCrowded) {
        const auto chart = pie_render_test::serveChart(pie_render::loadChartDocument(example(name)));
        const auto pies = pie_render::gatherFacts(chart->document.model, *chart->session);
        int lines = 0;
        for (const DisplayRecord* record : chart->layout->records.records()) {
            const auto tag = pie_render::tagOf(*record);
            if (record->kind != REC_POLYGON || tag.slice != pie_render::kLeaderLineTag) continue;
            ++lines;
            const PlotPoint* p = record->as.polygon->points;
            const double sx = (p[0].x + p[3].x) / 2.0, sy = (p[0].y + p[3].y) / 2.0;
            const double ex = (p[1].x + p[2].x) / 2.0, ey = (p[1].y + p[2].y) / 2.0;
            for (int s = 0; s <= 200; ++s) {
                const double x = sx + (ex - sx) * s / 200, y = sy + (ey - sy) * s / 200;
                ASSERT_FALSE(insideSomeSlice(pies[std::size_t(tag.pie)], x, y)) << name << " at " << x << "," << y;
            }
        }
        EXPECT_GT(lines, 0) << name;
    }
}

}  // namespace
