// Text and legend around the plug-in's chart, as pictures: the legend's
// swatches and the chart's titles stay inside the picture and off the
// pies, the plot shrinks to make room, the legend follows the slices, and
// a doughnut's centre text stays inside its hole.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "picture/centre_text.h"
#include "picture/text_fit.h"
#include "session/chart_facts.h"
#include "session/record_tags.h"
#include "testing/test_support.h"

namespace {

using nlohmann::json;
using pie_render_test::Image;

// Boxes that merely share an edge do not overlap, while a box touching the outer one's edge from
// within still counts as inside. A legend may therefore stand right against the plot or the
// picture's border.
struct Box {
    double left, bottom, right, top;  // logical units, y up
    bool overlaps(const Box& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
    bool inside(const Box& o) const {
        return left >= o.left && right <= o.right && bottom >= o.bottom && top <= o.top;
    }
};

Box boxOf(const TextBeginFields& f) { return {double(f.left), double(f.bottom), double(f.right), double(f.top)}; }

Box boxOf(const PointList& points) {
    // Starts inside out so that the first point sets every side. A list without points keeps these
    // values, and such a box overlaps nothing and passes as inside anything, so callers need
    // shapes with points.
    Box box{1e18, 1e18, -1e18, -1e18};
    for (int32_t i = 0; i < points.count; ++i) {
        box.left = std::min(box.left, double(points.points[i].x));
        box.right = std::max(box.right, double(points.points[i].x));
        box.bottom = std::min(box.bottom, double(points.points[i].y));
        box.top = std::max(box.top, double(points.points[i].y));
    }
    return box;
}

Box pictureBox(const pie_render::Picture& picture) {
    // Ten logical units to a pixel, with the origin at the picture's lower left corner.
    return {0, 0, picture.width * 10.0, picture.height * 10.0};
}

std::vector<pie_render::PieFacts> piesOf(const pie_render_test::ServedChart& served) {
    return pie_render::gatherFacts(served.document.model, *served.session);
}

// The box of every shape each pie drew.
std::vector<Box> pieBoxes(const pie_render_test::ServedChart& served) {
    std::vector<Box> boxes;
    for (const auto& pie : piesOf(served)) {
        // A pie that drew nothing has no extent and gets no box. The count below then fails, since
        // a missing pie would otherwise make the overlap and distance tests pass without testing
        // it.
        if (!pie.extent) continue;
        boxes.push_back({double(pie.extent->left), double(pie.extent->bottom),
                         double(pie.extent->right), double(pie.extent->top)});
    }
    EXPECT_EQ(boxes.size(), served.document.model.series.size());
    return boxes;
}

// pie-render's own records of one tag: the shapes' boxes and fills, the frames' boxes and texts.
struct Drawn {
    // The four lists are tied together by drawing order alone: shape, fill, frame and text number
    // i belong to one legend entry only if the entries were drawn one after another and each made
    // one of each.
    std::vector<Box> shapes;
    std::vector<refhost::Fill> fills;
    std::vector<Box> frames;
    std::vector<std::string> texts;
};

Drawn ownRecords(const pie_render_test::ServedChart& served, int32_t sliceTag) {
    Drawn drawn;
    std::vector<const DisplayRecord*> frame;
    std::vector<const DisplayRecord*> records = served.layout->records.records();
    for (const DisplayRecord* record : records) {
        // Records of other tags are skipped even between a begin and an end, so the runs and the
        // end record must carry the frame's own tag for its text to be gathered.
        if (pie_render::tagOf(*record).slice != sliceTag) continue;
        if (record->kind == REC_FILL) drawn.fills.push_back(refhost::decodeFill(record->as.fill));
        if (record->kind == REC_POLYGON) drawn.shapes.push_back(boxOf(*record->as.polygon));
        if (record->kind == REC_TEXT_BEGIN) {
            drawn.frames.push_back(boxOf(record->as.frame));
            // A new begin replaces any frame still open. Its box is stored at once but its text
            // only at the end record, so a frame that never closes would leave more boxes than
            // texts.
            frame = {record};
        } else if (!frame.empty()) {
            frame.push_back(record);
            if (record->kind == REC_TEXT_END) {
                drawn.texts.push_back(pie_render::frameText(frame, "\n"));
                frame.clear();
            }
        }
    }
    return drawn;
}

// Reads the document through the same reader as the tool, so a fault in a test's JSON shows up as
// a DocumentError.
std::unique_ptr<pie_render_test::ServedChart> serve(const json& document) {
    return pie_render_test::serveChart(pie_render::readChartDocument(document));
}

json chartOf(int categories, int pies, const json& extra) {
    json document = {{"width", 640}, {"height", 480}, {"categories", json::array()}, {"series", json::array()}};
    for (int k = 0; k < categories; ++k) document["categories"].push_back("Category " + std::to_string(k + 1));
    for (int p = 0; p < pies; ++p) {
        json values = json::array();
        // Gives values from 11 to 100, so every slice has a size above zero, and the pies differ
        // from each other. The first pie starts 100, 63, 26, 79 and the second 89, 52, 15, 68.
        for (int k = 0; k < categories; ++k) values.push_back(100 - (k * 37 + p * 11) % 90);
        document["series"].push_back({{"name", "Pie " + std::to_string(p + 1)}, {"values", values}});
    }
    // Top-level keys in `extra` replace the generated ones whole: a \"series\" given there drops
    // every series made above, and is not merged with them.
    document.update(extra);
    return document;
}

// Swatches and their texts lie inside the picture, clear of every pie and
// of the plot the plug-in was given, one swatch and one text per entry.
void expectLegendClear(const json& document, std::size_t entries) {
    const auto served = serve(document);
    const Drawn legend = ownRecords(*served, pie_render::kLegendTag);
    // A failed assertion leaves only this helper, so the calling test goes on with its next chart.
    // It must come before the loops, which would find nothing wrong with an empty legend.
    ASSERT_EQ(legend.shapes.size(), entries) << document.dump();
    ASSERT_EQ(legend.frames.size(), entries);
    const Box picture = pictureBox(served->document.picture);
    // The rectangle is the one the session was given, which may be smaller than the layout's plot
    // when room was made for labels.
    const PlotRect& plot = served->session->bounds();
    const Box plotBox{double(plot.left), double(plot.bottom), double(plot.left + plot.width),
                      double(plot.bottom + plot.height)};
    for (const std::vector<Box>* boxes : {&legend.shapes, &legend.frames})
        for (const Box& box : *boxes) {
            EXPECT_TRUE(box.inside(picture)) << document.dump();
            EXPECT_FALSE(box.overlaps(plotBox)) << document.dump();
            // The drawn shapes are tested as well as the plot, so the result does not rest on the
            // plug-in keeping within its rectangle.
            for (const Box& pie : pieBoxes(*served)) EXPECT_FALSE(box.overlaps(pie)) << document.dump();
        }
}

TEST(Legend, EveryPositionStaysInsideThePictureAndOffThePies) {
    // Each position is tried with one pie and with a row of three, first with a legend of 6
    // entries and then with one of 40.
    for (const char* position : {"right", "bottom", "left", "top"})
        for (int pies : {1, 3}) {
            expectLegendClear(chartOf(6, pies, {{"legend", {{"position", position}}}}), 6);
            // Many entries wrap into columns (right, left) or rows (top, bottom).
            expectLegendClear(chartOf(40, pies, {{"legend", {{"position", position}}}}), 40);
        }
    // A 3D pie has a side below its top face, so the legend underneath is the position where that
    // side could run into it.
    expectLegendClear(chartOf(6, 1, {{"kind", "3d"}, {"legend", {{"position", "bottom"}}}}), 6);
}

TEST(Legend, TextTooLongForThePictureEndsInAnEllipsis) {
    for (const char* position : {"right", "bottom"}) {
        json document = chartOf(3, 1, {{"width", 300}, {"height", 200}, {"legend", {{"position", position}}}});
        // Starts with two characters of three bytes each, so a cut made by bytes rather than
        // characters would be noticed. The rest has no space to break at.
        document["categories"][1] = "東京 " + std::string(120, 'x');
        expectLegendClear(document, 3);
        const Drawn legend = ownRecords(*serve(document), pie_render::kLegendTag);
        EXPECT_EQ(legend.texts[0], "Category 1");
        const std::string shortened = legend.texts[1];
        ASSERT_GE(shortened.size(), 3u);
        // Six bytes are the two leading characters, whole.
        EXPECT_EQ(shortened.substr(0, 6), "東京");
        EXPECT_EQ(shortened.substr(shortened.size() - 3), "\u2026") << shortened;
        // A cut through the middle of a character would leave bytes that are not valid UTF-8.
        EXPECT_TRUE(g_utf8_validate(shortened.data(), gssize(shortened.size()), nullptr));
        // The frame is as wide as the shortened text, which starts the name.
        const auto served = serve(document);
        std::optional<refhost::Font> font;
        for (const DisplayRecord* record : served->layout->records.records())
            if (!font && record->kind == REC_FONT &&
                pie_render::tagOf(*record).slice == pie_render::kLegendTag)
                font = refhost::decodeFont(record->as.font);
        ASSERT_TRUE(font);
        const std::string name = document["categories"][1];
        // Without the three bytes of the ellipsis, what is left must be the beginning of the
        // category's name.
        EXPECT_EQ(name.rfind(shortened.substr(0, shortened.size() - 3), 0), 0u);
        const Drawn drawn = ownRecords(*served, pie_render::kLegendTag);
        // The frame must fit the shortened text exactly, neither keeping the width of the full
        // name nor the limit it was cut to.
        EXPECT_EQ(pie_render::measureRuns(*served->text, {{*font, shortened}}).width,
                  drawn.frames[1].right - drawn.frames[1].left);
    }
}

// Names of the longest string a document may hold, in a large font: the
// legend's sizes pass 32 bits before the names are shortened, and each name
// is cut by halving (a character at a time took minutes).
TEST(Legend, NamesOfTheLongestStringInALargeFontAreShortenedToThePicture) {
    for (const char* position : {"right", "bottom"}) {
        json document = chartOf(22, 1, {{"legend", {{"position", position}, {"font", {{"size", 200}}}}}});
        for (int k = 0; k < 22; ++k)
            document["categories"][k] = std::string(65535, 'W') + char('a' + k);
        // The last letter, a to v, tells the 22 names apart, though it is far beyond what the
        // picture can show.
        const auto served = serve(document);
        const Drawn legend = ownRecords(*served, pie_render::kLegendTag);
        const Box picture = pictureBox(served->document.picture);
        ASSERT_FALSE(legend.frames.empty()) << position;
        for (std::size_t i = 0; i < legend.frames.size(); ++i) {
            // The picture's left edge is 0, so its right edge serves as its width here.
            EXPECT_LE(legend.frames[i].right - legend.frames[i].left, picture.right) << position;
            EXPECT_EQ(legend.texts[i].substr(legend.texts[i].size() - 3), "\u2026") << position;
        }
    }
}

TEST(Legend, WrapsIntoColumnsOrRowsWhenOneWillNotFit) {
    // Swatches in one column share their left edge and those in one row their top, so the number
    // of different edges is the number of columns or rows. Exact comparison works because the
    // coordinates come from whole units.
    auto distinct = [](const std::vector<Box>& boxes, bool byLeft) {
        std::set<double> edges;
        for (const Box& box : boxes) edges.insert(byLeft ? box.left : box.top);
        return edges.size();
    };
    const auto right = serve(chartOf(40, 1, {{"height", 300}, {"legend", {{"position", "right"}}}}));
    EXPECT_GE(distinct(ownRecords(*right, pie_render::kLegendTag).shapes, true), 2u);
    const auto bottom = serve(chartOf(40, 1, {{"legend", {{"position", "bottom"}}}}));
    EXPECT_GE(distinct(ownRecords(*bottom, pie_render::kLegendTag).shapes, false), 2u);
    // The counterpart: four entries fit in one column, so the legend must not split them.
    const auto few = serve(chartOf(4, 1, {{"legend", {{"position", "right"}}}}));
    EXPECT_EQ(distinct(ownRecords(*few, pie_render::kLegendTag).shapes, true), 1u);
}

TEST(Legend, ThePlotShrinksByTheLegend) {
    const auto without = serve(chartOf(6, 1, json::object()));
    for (const char* position : {"right", "left"}) {
        const auto with = serve(chartOf(6, 1, {{"legend", {{"position", position}}}}));
        const Drawn legend = ownRecords(*with, pie_render::kLegendTag);
        double left = 1e18, right = -1e18;
        // Measures the legend from the outermost edges of its texts and swatches together,
        // whichever of the two comes first on a line.
        for (const Box& box : legend.frames) left = std::min(left, box.left), right = std::max(right, box.right);
        for (const Box& box : legend.shapes) left = std::min(left, box.left), right = std::max(right, box.right);
        // The plot must lose at least the legend's own width. It may lose more, as the gap between
        // legend and plot is not part of the measured width.
        EXPECT_LE(with->session->bounds().width, without->session->bounds().width - (right - left)) << position;
        EXPECT_EQ(with->session->bounds().height, without->session->bounds().height);
    }
    const auto none = serve(chartOf(6, 1, {{"legend", {{"position", "none"}}}}));
    // Position \"none\" must take no room at all and match a document that names no legend.
    EXPECT_EQ(none->session->bounds().width, without->session->bounds().width);
    EXPECT_TRUE(ownRecords(*none, pie_render::kLegendTag).shapes.empty());
}

TEST(Legend, EntriesFollowTheSlicesInTheirFillsWithTheOtherSliceLast) {
    // The order is C, A, B, D, E and the first three stay slices of their own, so D and E merge
    // into 25 + 15 = 40. The values add up to 100, which makes each percentage equal its value. A
    // has a fill from its category and another from the series, and the series' must win.
    const json document = json::parse(R"({
      "otherAfter": 3, "otherFill": "#777777",
      "categories": [{"name": "A", "fill": "#aa0000"}, {"name": "B", "fill": "#00aa00"},
                     {"name": "C", "fill": {"type": "linear", "colours": ["#0000aa", "#000055"]}},
                     {"name": "D", "fill": "#aaaa00"}, {"name": "E", "fill": "#00aaaa"}],
      "legend": {"show": ["name", "value", "percent"]},
      "series": [{"values": [10, 20, 30, 25, 15], "order": ["C", "A", "B", "D", "E"],
                  "fills": {"A": "#ff00ff"}}]})");
    const auto served = serve(document);
    const Drawn legend = ownRecords(*served, pie_render::kLegendTag);
    const std::vector<std::string> texts = {"C  30 (30.0%)", "A  10 (10.0%)", "B  20 (20.0%)",
                                            "Other  40 (40.0%)"};
    EXPECT_EQ(legend.texts, texts);
    ASSERT_EQ(legend.fills.size(), 4u);
    EXPECT_EQ(legend.fills[0].kind, FILL_TWO_COLOUR);  // the gradient, as the slice has it
    EXPECT_TRUE(legend.fills[1].colour1 == (refhost::Rgba{0xff, 0x00, 0xff, 255}));  // the series' own
    EXPECT_TRUE(legend.fills[2].colour1 == (refhost::Rgba{0x00, 0xaa, 0x00, 255}));
    EXPECT_TRUE(legend.fills[3].colour1 == (refhost::Rgba{0x77, 0x77, 0x77, 255}));
    // Swatches top to bottom in that order, and drawn: each swatch's
    // middle pixel has its colour.
    for (std::size_t i = 1; i < legend.shapes.size(); ++i)
        EXPECT_LT(legend.shapes[i].top, legend.shapes[i - 1].top);
    pie_render_test::ScratchFolder folder;
    pie_render_test::writeFile(folder.file("chart.json"), document.dump());
    ASSERT_EQ(pie_render_test::runTool({folder.file("chart.json"), "-o", folder.file("chart.png")}).exitStatus, 0);
    const Image image = pie_render_test::readPng(folder.file("chart.png"));
    // The first entry is a gradient without a single colour to expect, so its 0 only holds the
    // place and the loop starts at 1.
    const uint32_t expected[] = {0, pie_render_test::opaque(0xff, 0, 0xff), pie_render_test::opaque(0, 0xaa, 0),
                                 pie_render_test::opaque(0x77, 0x77, 0x77)};
    for (std::size_t i = 1; i < 4; ++i) {
        const Box& swatch = legend.shapes[i];
        // Adding two edges and dividing by 20 takes the middle and turns units into pixels at
        // once: edges at 5000 and 5120 give column 506. The row is counted from the image's bottom
        // because y goes up.
        const int x = int((swatch.left + swatch.right) / 20), y = image.height - int((swatch.bottom + swatch.top) / 20);
        EXPECT_EQ(image.at(x, y), expected[i]) << i;
    }
}

TEST(Legend, NameLabelsGoInOneField) {
    auto frameCount = [](const json& legend) {
        // Only the session's records are counted, so the legend's own texts, which are in the
        // layout's records, do not add to the number.
        const auto served = serve(chartOf(5, 1, {{"labels", {{"percent", true}}}, {"legend", legend}}));
        int frames = 0;
        for (const DisplayRecord* record : served->session->records())
            if (record->kind == REC_TEXT_BEGIN) ++frames;
        return frames;
    };
    // Five slices with two labels each make 10 frames; without the names the percentages alone
    // make 5.
    EXPECT_EQ(frameCount({{"position", "right"}}), 10);  // a name outside and a percent inside each
    EXPECT_EQ(frameCount({{"position", "right"}, {"nameLabels", false}}), 5);
}

TEST(ChartTitles, StandAboveAndBelowThePiesInsideThePicture) {
    const json extra = {{"chartTitle", "A title for the whole picture"},
                        {"subtitle", {{"text", "and its subtitle"}, {"font", {{"italic", true}}}}},
                        {"footnote", "Source: a footnote"}};
    for (int pies : {1, 4}) {
        json document = chartOf(5, pies, extra);
        document["titles"] = "above";
        const auto served = serve(document);
        // The chart to compare with also has its pie titles above, so that the difference in plot
        // height comes from the picture's own texts alone.
        const auto without = serve(chartOf(5, pies, {{"titles", "above"}}));
        const Drawn titles = ownRecords(*served, pie_render::kPictureTextTag);
        ASSERT_EQ(titles.texts, (std::vector<std::string>{"A title for the whole picture",
                                                          "and its subtitle", "Source: a footnote"}));
        const PlotRect& plot = served->session->bounds();
        const PlotRect& full = without->session->bounds();
        // The span from the title's top to the subtitle's bottom includes the space between them.
        // The comparison is strict because the texts are also kept some way off the plot.
        EXPECT_LT(plot.height, full.height - (titles.frames[0].top - titles.frames[1].bottom) -
                                   (titles.frames[2].top - titles.frames[2].bottom));
        const Box picture = pictureBox(served->document.picture);
        for (const Box& frame : titles.frames) {
            EXPECT_TRUE(frame.inside(picture));
            for (const Box& pie : pieBoxes(*served)) EXPECT_FALSE(frame.overlaps(pie));
            // Nor any frame of the plug-in's (labels, pie titles).
            for (const DisplayRecord* record : served->session->records())
                if (record->kind == REC_TEXT_BEGIN) {
                    // Overlap with the plug-in's own text is tested apart from the pies, since
                    // labels and pie titles stand outside the shapes' boxes.
                    EXPECT_FALSE(frame.overlaps(boxOf(record->as.frame)));
                }
        }
        EXPECT_GT(titles.frames[0].bottom, titles.frames[1].top - 1);  // title above subtitle
    }
}

TEST(ChartTitles, ATitleWiderThanThePictureIsMadeSmallerToFit) {
    const auto served = serve(chartOf(3, 1, {{"width", 200}, {"height", 200},
                                             {"chartTitle", "A title far too long for a picture this narrow"}}));
    const Drawn titles = ownRecords(*served, pie_render::kPictureTextTag);
    ASSERT_EQ(titles.frames.size(), 1u);
    // The picture is 2000 units wide, so the frame must stay 160 units, 16 pixels, away from
    // either side.
    EXPECT_GE(titles.frames[0].left, 160);   // within the margin
    EXPECT_LE(titles.frames[0].right, 1840);
}

// A box lies inside an ellipse when its four corners do.
bool insideEllipse(const Box& box, double cx, double cy, double a, double b) {
    // Four corners are enough because an ellipse is convex: any point of the box lies between
    // them. A corner exactly on the ellipse still counts as inside.
    for (double x : {box.left, box.right})
        for (double y : {box.bottom, box.top})
            if ((x - cx) * (x - cx) / (a * a) + (y - cy) * (y - cy) / (b * b) > 1) return false;
    return true;
}

TEST(CentreText, StaysInsideTheHoleShrinkingOrLeftOut) {
    struct Case {
        const char* kind;
        int hole;
        const char* text;
        int size;
        bool drawn;
    };
    for (const Case& c : {Case{"flat", 50, "{total}", 20, true}, Case{"3d", 50, "{total}\nvisits", 20, true},
                          Case{"flat", 40, "Total", 60, true},  // at about half its size
                          Case{"flat", 30, "A long centre text", 40, false},  // far too small
                          Case{"flat", 5, "{total}", 20, false}}) {
        json document = chartOf(4, 2, {{"kind", c.kind}, {"hole", c.hole},
                                       {"centreText", {{"text", c.text}, {"font", {{"size", c.size}}}}}});
        const auto served = serve(document);
        const Drawn centre = ownRecords(*served, pie_render::kCentreTextTag);
        // Two pies give two texts or none: a text that does not fit may not appear on one pie
        // alone. The equal count also lets the loop below pair frame i with pie i.
        ASSERT_EQ(centre.frames.size(), c.drawn ? 2u : 0u) << c.kind << c.hole;
        const auto pies = piesOf(*served);
        for (std::size_t i = 0; i < centre.frames.size(); ++i) {
            const auto& pie = pies[i];
            // The hole has the pie's own proportions, so a 3D pie with a flattened ry gets an
            // equally flattened hole, and the text has less height to fit in.
            EXPECT_TRUE(insideEllipse(centre.frames[i], pie.cx, pie.cy, pie.rx * c.hole / 100.0,
                                      pie.ry * c.hole / 100.0))
                << c.kind << " " << c.text;
        }
    }
}

// Without a size of its own the centre text is about half as wide as the
// hole, in a large hole larger than its default 18 px; a stated size is
// kept (the 190 px hole's 18 px total no longer sits small in it).
TEST(CentreText, WithoutASizeItIsAboutHalfTheHolesWidth) {
    const struct {
        int hole;
        const char* text;
        std::optional<int> size;
        double least, most;  // the frame's width over the hole's
    } cases[] = {
        {60, "{total}", std::nullopt, 0.4, 0.55}, {80, "{total}", std::nullopt, 0.4, 0.55},
        {30, "{total}\nkWh", std::nullopt, 0.4, 0.55}, {60, "Total", std::nullopt, 0.4, 0.55},
        {80, "{total}", 18, 0.0, 0.25},
    };
    for (const auto& c : cases) {
        json centre = {{"text", c.text}};
        // Without this key the document states no size, which is what lets the text grow with the
        // hole.
        if (c.size) centre["font"] = {{"size", *c.size}};
        const auto served = serve(chartOf(3, 1, {{"hole", c.hole}, {"labels", {{"name", false}}}, {"centreText", centre}}));
        const Drawn drawn = ownRecords(*served, pie_render::kCentreTextTag);
        ASSERT_EQ(drawn.frames.size(), 1u) << c.hole << " " << c.text;
        const auto pie = piesOf(*served)[0];
        // The hole is a percentage of the radius: with rx 2000 and a hole of 60 it is 2400 units
        // wide, and a frame of 1200 gives a share of 0.5.
        const double share = (drawn.frames[0].right - drawn.frames[0].left) / (2.0 * pie.rx * c.hole / 100);
        EXPECT_GE(share, c.least) << c.hole << " " << c.text;
        EXPECT_LE(share, c.most) << c.hole << " " << c.text;
        EXPECT_TRUE(insideEllipse(drawn.frames[0], pie.cx, pie.cy, pie.rx * c.hole / 100.0, pie.ry * c.hole / 100.0));
    }
}

// The least distance between the boxes of any two pies' shapes, in pixels.
double nearestPies(const pie_render_test::ServedChart& served) {
    const std::vector<Box> boxes = pieBoxes(served);
    double nearest = 1e18;
    // With fewer than two boxes no pair is compared and the huge starting value comes back, which
    // would pass any lower bound.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            // The largest of the four signed distances is the gap along the axis that parts the
            // boxes most. Boxes side by side, one ending at 100 and the next starting at 130, give
            // 30; all four are negative when the boxes overlap. For pies set diagonally this is
            // less than the straight distance between them.
            nearest = std::min(nearest, std::max({b.left - a.right, a.left - b.right, b.bottom - a.top, a.bottom - b.top}));
        }
    return nearest / 10;
}

// Pies of a grid without outside labels stand tangent in the plug-in's
// layout; by default they keep 6 px apart, or what "pieGap" says, through
// the explosion room alone (the grid and the pies' places do not move).
TEST(PieGap, PiesOfAGridKeepTheirGap) {
    const json noNames = {{"name", false}};
    const struct {
        const char* what;
        int pies;
        json extra;
        double least, most;  // the nearest two pies, in pixels
    } cases[] = {
        {"two flat", 2, {{"labels", noNames}}, 6, 12},
        // Height-bound: the plug-in already spreads them 21 px apart.
        {"three flat, wide", 3, {{"width", 900}, {"height", 300}, {"labels", noNames}}, 21, 22},
        {"four 3D", 4, {{"kind", "3d"}, {"labels", noNames}}, 6, 18},
        {"six by area", 6, {{"sizeBy", "area"}, {"labels", noNames}}, 6, 18},
        {"exploded", 2, {{"labels", noNames}, {"series", {{{"values", {5, 3, 2}}, {"explode", 10}}, {{"values", {4, 4, 2}}}}}}, 6, 18},
        {"gap 20", 2, {{"labels", noNames}, {"pieGap", 20}}, 20, 28},
        {"gap 0: tangent", 2, {{"labels", noNames}, {"pieGap", 0}}, -1, 1},
    };
    for (const auto& c : cases) {
        json document = chartOf(3, c.pies, c.extra);
        const auto served = serve(document);
        const double nearest = nearestPies(*served);
        // The upper bounds leave slack because the room is a whole percentage. For a radius of
        // 2000 units, going from 0 to 1 percent takes about 20 units off each pie, so one step
        // opens a gap by some 4 pixels.
        EXPECT_GE(nearest, c.least) << c.what;
        EXPECT_LE(nearest, c.most) << c.what;
        // Every pie keeps its centre: only the radii shrink in their cells.
        json tangent = document;
        // A gap of 0 asks for no extra explosion room, so this second chart shows the places the
        // plug-in chose by itself.
        tangent["pieGap"] = 0;
        const auto asLaidOut = serve(tangent);
        const auto spaced = piesOf(*served), laidOut = piesOf(*asLaidOut);
        ASSERT_EQ(spaced.size(), laidOut.size());
        for (std::size_t i = 0; i < spaced.size(); ++i) {
            // Compared exactly: a centre that moved by a single unit would mean that the grid was
            // laid out differently.
            EXPECT_EQ(spaced[i].cx, laidOut[i].cx) << c.what << " pie " << i;
            EXPECT_EQ(spaced[i].cy, laidOut[i].cy) << c.what << " pie " << i;
        }
    }
}

// One compact format reaches every number the host writes: value labels
// (beside their percentages), the legend's values and a centre total.
TEST(CompactNumbers, ValuesLegendAndCentreTotal) {
    const json compact = {{"compact", true}};
    const json document = {
        {"hole", 50}, {"categories", {"Coal", "Gas", "Wind"}},
        {"labels", {{"name", false}, {"value", {{"placement", "inside"}, {"format", compact}}},
                    {"percent", {{"placement", "inside"}}}}},
        {"legend", {{"show", {"name", "value", "percent"}}, {"valueFormat", compact}}},
        {"centreText", {{"text", "{total}"}, {"format", compact}}},
        {"series", {{{"values", {1.2e12, 2.6e11, 12500}}}}}};
    const auto served = serve(document);
    std::vector<std::string> labels;
    std::vector<const DisplayRecord*> frame;
    for (const DisplayRecord* record : served->session->records()) {
        // Drops the records since the last frame, so each text is read from its own begin record
        // onward.
        if (record->kind == REC_TEXT_BEGIN) frame.clear();
        frame.push_back(record);
        if (record->kind == REC_TEXT_END) labels.push_back(pie_render::frameText(frame, "\n"));
    }
    // The total is 1.4600000125e12, so the shares are 82.19 and 17.81 percent, and the last slice
    // is so small that its share is written as 0.0%. Searching the list leaves the order of the
    // labels open.
    for (const char* value : {"1.2 tn\n82.2%", "260 bn\n17.8%", "12.5 k\n0.0%"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), value), labels.end()) << value;
    const Drawn legend = ownRecords(*served, pie_render::kLegendTag);
    EXPECT_EQ(legend.texts, (std::vector<std::string>{"Coal  1.2 tn (82.2%)", "Gas  260 bn (17.8%)", "Wind  12.5 k (0.0%)"}));
    const Drawn centre = ownRecords(*served, pie_render::kCentreTextTag);
    // The total rounds to 1.46 tn, with one decimal more than the labels show: digits are kept as
    // the number needs them, not to a fixed count.
    EXPECT_EQ(centre.texts, (std::vector<std::string>{"1.46 tn"}));
}

TEST(CentreText, WritesThePiesTotalInItsFormat) {
    pie_render::CentreTextSpec spec;
    spec.text = "{total} in all, {total}";
    spec.format.thousands = true;
    // Every occurrence of the placeholder must be replaced, not just the first.
    EXPECT_EQ(pie_render::centreTextFor(spec, 12345), "12,345 in all, 12,345");
    const auto served = serve(chartOf(3, 2, {{"hole", 50}, {"centreText", "{total}"}}));
    const Drawn centre = ownRecords(*served, pie_render::kCentreTextTag);
    ASSERT_EQ(centre.texts.size(), 2u);
    for (std::size_t p = 0; p < 2; ++p) {
        double total = 0;
        // Adds the series' values as read from the document, so each text is checked against its
        // own pie's total and the two pies cannot be swapped unnoticed.
        for (double value : served->document.model.series[p].values) total += value;
        EXPECT_EQ(centre.texts[p], pie_render::formatValue(total));
    }
}

TEST(PictureExtras, FaultsAreNamed) {
    // Each document has one fault and a part of the message it should bring. Only that part is
    // looked for, so the wording around it may change.
    const std::pair<json, const char*> cases[] = {
        {chartOf(3, 2, {{"legend", {{"show", {"value"}}}}}), "legend.show: values and percentages need a single pie"},
        {chartOf(3, 1, {{"legend", {{"position", "middle"}}}}), "unknown legend position \"middle\""},
        {chartOf(3, 1, {{"legend", {{"show", {"colour"}}}}}), "unknown piece \"colour\""},
        {chartOf(3, 1, {{"legend", {{"percentFormat", {{"sumTo100", true}, {"percent", true}}}}}}), "sumTo100"},
        {chartOf(3, 1, {{"centreText", "{total}"}}), "centreText: a centre text needs a doughnut"},
        {chartOf(3, 1, {{"chartTitle", {{"font", {{"size", 10}}}}}}), "chartTitle: needs \"text\""},
    };
    for (const auto& [document, message] : cases) {
        try {
            pie_render::readChartDocument(document);
            // Reached only when the reader threw nothing. An exception of another type is not
            // caught here and fails the test by itself.
            ADD_FAILURE() << "accepted: " << message;
        } catch (const pie_render::DocumentError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
