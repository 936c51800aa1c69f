// Whole charts drawn by the tool, read back as pictures: what a reader sees
// must be what the data says.
#include <gtest/gtest.h>

#include "document/chart_document.h"
#include "paint/record_painter.h"
#include "testing/test_support.h"
#include "text/text_frames.h"

namespace {

using pie_render_test::Image;

// The frame drawn alone on a clear picture of the chart's size, where the
// tool draws it.
Image frameAlone(const pie_render_test::ServedChart& served, const pie_render::TextFrames::Frame& frame) {
    const pie_render::Picture& picture = served.document.picture;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    cairo_t* cr = cairo_create(surface);
    pie_render::useLogicalSpace(cr, picture.height, 1.0 / pie_render::kUnitsPerPixel);
    served.text->draw(cr, served.text->layOut(frame), frame.front()->as.frame);
    cairo_destroy(cr);
    Image image = pie_render_test::imageOf(surface);
    cairo_surface_destroy(surface);
    return image;
}

std::string chartWithLabels(const std::string& chart, const std::string& values) {
    return R"({)" + chart + R"("categories": ["North", "East", "South"],
      "labels": {"name": {"placement": "outside"},
                 "percent": {"placement": "inside", "font": {"size": 16, "weight": "bold"},
                             "format": {"percent": true, "decimals": 1}}},
      "series": [{"values": )" + values + R"(}]})";
}

// A label's pixel p (premultiplied, coverage a) drawn over anything opaque
// gives p + (1 - a) * under in every channel; a shape drawn over it does not.
bool showsThrough(uint32_t label, uint32_t chart) {
    const int coverage = int(label >> 24);
    for (int shift = 0; shift < 24; shift += 8) {
        const int over = int((chart >> shift) & 0xFF) - int((label >> shift) & 0xFF);
        if (over < -1 || over > 255 - coverage + 1) return false;
    }
    return true;
}

// Every pixel a label inks (mostly) on its own shows that ink in the whole
// chart: no slice drawn later hides any part of it.
TEST(WholeChart, EveryLabelsInkIsUnobscured) {
    const struct {
        const char* what;
        std::string document;
    } cases[] = {
        {"flat, a thin slice between two wide ones", chartWithLabels("", "[60, 1.2, 38.8]")},
        {"3D", chartWithLabels(R"("kind": "3d", "elevation": 50,)", "[60, 1.2, 38.8]")},
        {"doughnut", chartWithLabels(R"("hole": 40,)", "[55, 2, 43]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pie_render_test::ScratchFolder folder;
        const std::string document = folder.file("chart.json"), output = folder.file("chart.png");
        pie_render_test::writeFile(document, c.document);
        const auto result = pie_render_test::runTool({document, "-o", output});
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        const Image chart = pie_render_test::readPng(output);

        const auto served = pie_render_test::serveChart(pie_render::loadChartDocument(document));
        // The frames as drawn (a percentage too wide for its slice joins the name outside).
        pie_render::TextFrames frames;
        for (const DisplayRecord* record : pie_render::chartRecords(*served->session, *served->layout)) frames.take(*record);
        ASSERT_GE(frames.all().size(), 3u) << "a name and a percentage for each slice";
        for (const pie_render::TextFrames::Frame& frame : frames.all()) {
            const std::string text = pie_render::frameText(frame, " ");
            const Image alone = frameAlone(*served, frame);
            int ink = 0, hidden = 0;
            for (int y = 0; y < alone.height; ++y)
                for (int x = 0; x < alone.width; ++x) {
                    const uint32_t pixel = alone.at(x, y);
                    if (pixel >> 24 < 0xC0) continue;
                    ++ink;
                    if (!showsThrough(pixel, chart.at(x, y))) ++hidden;
                }
            EXPECT_GT(ink, 20) << text;
            EXPECT_EQ(hidden, 0) << text << ": " << hidden << " of " << ink << " ink pixels hidden";
        }
        EXPECT_TRUE(served->session->close().empty());
    }
}

}  // namespace
