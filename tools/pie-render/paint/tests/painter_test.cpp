// Drawing hand-made record streams: wedges, polygons, fills and text frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "session/pango_measurer.h"
#include "paint/record_painter.h"
#include "testing/test_support.h"

namespace {

using pie_render_test::Image;
using pie_render_test::opaque;

// Draws hand-made record streams and checks the pixels, sizes and line layouts that come out.
// Stream builds the records and owns all they point to; paint() runs them through one
// RecordPainter onto a white 200 by 200 surface, and at() or inkOf() reads the picture back in
// logical units. Text tests usually measure a frame whose box is all zeros, then give a frame of
// the measured size and draw it, so measuring and drawing are held to each other. The last test
// works from outside instead: it runs the whole tool on two chart documents and compares their
// pictures.
constexpr int kSide = 200;
// Tests compare pixels with these for exact equality, so an anti-aliased edge pixel counts as
// neither colour. Sample points therefore have to lie well inside or well outside a shape.
const uint32_t kWhite = opaque(255, 255, 255);
const uint32_t kRed = opaque(255, 0, 0);

// Records made by hand, as the plug-in would hand them out.
class Stream {
public:
    // The record is zeroed first, so fields a caller leaves alone read as 0. The returned pointer
    // stays good while more records are added, because each record has its own allocation and a
    // growing vector moves just the owning pointers. The text tests need this: they rewrite a
    // frame's box after later records have gone in.
    DisplayRecord* add(int32_t kind) {
        records_.push_back(std::make_unique<DisplayRecord>());
        std::memset(records_.back().get(), 0, sizeof(DisplayRecord));
        records_.back()->kind = kind;
        return records_.back().get();
    }
    void fill(const refhost::Fill& fill) { add(REC_FILL)->as.fill = refhost::encodeFill(fill); }
    void pie(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey, int32_t r) {
        // Start and end are offsets from the centre, not points of the picture: with centre (100,
        // 100), a start of (80, 0) lies at (180, 100).
        add(REC_PIE)->as.pie = PieFields{1, 0, cx, cy, sx, sy, ex, ey, r};
    }
    void polygon(const std::vector<PlotPoint>& points) {
        // One block holds the count and the points behind it. The record keeps a raw pointer into
        // this block, which survives growth of buffers_ because moving a vector hands over its
        // storage without copying it.
        buffers_.emplace_back(sizeof(int32_t) + points.size() * sizeof(PlotPoint));
        auto* list = reinterpret_cast<PointList*>(buffers_.back().data());
        list->count = static_cast<int32_t>(points.size());
        std::memcpy(list->points, points.data(), points.size() * sizeof(PlotPoint));
        add(REC_POLYGON)->as.polygon = list;
    }
    // The record is handed back so that a test can measure with one box and draw with another.
    // Frame fields other than the four edges stay 0 here; tests that need them assign a whole
    // TextBeginFields.
    DisplayRecord* begin(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        DisplayRecord* record = add(REC_TEXT_BEGIN);
        record->as.frame.left = left;
        record->as.frame.top = top;
        record->as.frame.right = right;
        record->as.frame.bottom = bottom;
        return record;
    }
    void font(const refhost::Font& font) { add(REC_FONT)->as.font = refhost::encodeFont(font); }
    void text(const std::string& text) {
        // Each string sits behind its own pointer because a short std::string keeps its characters
        // inside the object. Held by value, it would move when texts_ grew, and records made
        // earlier would point at freed memory.
        texts_.push_back(std::make_unique<std::string>(text));
        DisplayRecord* record = add(REC_TEXT);
        record->as.text.text = texts_.back()->data();
        // The length is in bytes of UTF-8, not in characters: one U+0301 counts as 2.
        record->as.text.length = static_cast<int32_t>(text.size());
    }
    void lineBreak() { add(REC_BREAK); }
    void end() { add(REC_TEXT_END); }

    // The pointers are borrowed from this stream, so the result must not outlive it.
    std::vector<const DisplayRecord*> all() const {
        std::vector<const DisplayRecord*> result;
        for (const auto& record : records_) result.push_back(record.get());
        return result;
    }

private:
    std::vector<std::unique_ptr<DisplayRecord>> records_;
    std::vector<std::vector<unsigned char>> buffers_;
    std::vector<std::unique_ptr<std::string>> texts_;
};

// One logical unit per pixel, y up, on white.
Image paint(const Stream& stream, const pie_render::TextEngine& text) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    pie_render::useLogicalSpace(cr, kSide, 1.0);
    const pie_render::PaintRules rules;
    pie_render::RecordPainter painter(cr, text, rules);
    for (const DisplayRecord* record : stream.all()) painter.paint(*record);
    painter.finish();
    cairo_destroy(cr);
    Image image = pie_render_test::imageOf(surface);
    cairo_surface_destroy(surface);
    return image;
}

// The pixel under logical point (x, y).
uint32_t at(const Image& image, int x, int y) { return image.at(x, kSide - 1 - y); }
// A pixel is a 32-bit word with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. For
// 0xFFC80000 a shift of 16 gives 0xC8, which is 200.
int channel(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }
int red(uint32_t pixel) { return channel(pixel, 16); }
int green(uint32_t pixel) { return channel(pixel, 8); }
int blue(uint32_t pixel) { return channel(pixel, 0); }

refhost::Fill solid(refhost::Rgba colour) {
    refhost::Fill fill;
    fill.kind = FILL_SOLID;
    fill.colour1 = colour;
    return fill;
}

class Painter : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no test sees another's engine. Within a
    // test the measurer and the painter share this one, which lets measured sizes be compared with
    // drawn ones.
    pie_render::TextEngine text;
};

TEST_F(Painter, WedgesSweepCounterClockwiseFromStartToEnd) {
    struct Case {
        const char* what;
        PlotPoint start, end;
        bool upperRight, upperLeft, lowerLeft, lowerRight;
    } cases[] = {
        {"first quadrant", {80, 0}, {0, 80}, true, false, false, false},
        {"from the top round to the right", {0, 80}, {80, 0}, false, true, true, true},
        {"equal offsets: the whole circle", {80, 0}, {80, 0}, true, true, true, true},
        {"left half", {0, 80}, {0, -80}, false, true, true, false},
    };
    for (const Case& c : cases) {
        Stream stream;
        stream.fill(solid({255, 0, 0, 255}));
        stream.pie(100, 100, c.start.x, c.start.y, c.end.x, c.end.y, 80);
        const Image image = paint(stream, text);
        // The four samples lie 40 units out both ways, about 57 from the centre and so inside the
        // radius of 80, each in the middle of its quadrant. Comparing "is red" with the expected
        // flag checks the empty quadrants as strictly as the filled ones. From (0, 80) to (80, 0)
        // the sweep is 270 degrees and leaves out the upper right alone.
        EXPECT_EQ(at(image, 140, 140) == kRed, c.upperRight) << c.what;
        EXPECT_EQ(at(image, 60, 140) == kRed, c.upperLeft) << c.what;
        EXPECT_EQ(at(image, 60, 60) == kRed, c.lowerLeft) << c.what;
        EXPECT_EQ(at(image, 140, 60) == kRed, c.lowerRight) << c.what;
        EXPECT_EQ(at(image, 195, 195), kWhite) << c.what;  // beyond the radius
    }
}

TEST_F(Painter, PolygonsStandWithYUp) {
    Stream stream;
    stream.fill(solid({255, 0, 0, 255}));
    // The flat side is at y = 190 and the tip at y = 130. If y ran downwards the triangle would
    // cover rows 130 to 190 and pixel (50, 180) would be red, so the white check below is the one
    // that catches a flipped picture.
    stream.polygon({{20, 190}, {80, 190}, {50, 130}});
    const Image image = paint(stream, text);
    EXPECT_EQ(image.at(50, 20), kRed);  // near the top of the picture
    EXPECT_EQ(image.at(50, 180), kWhite);
    EXPECT_EQ(at(image, 50, 170), kRed);
}

TEST_F(Painter, FillKinds) {
    // The band fills the lower half of the picture, 200 wide and 100 high. Gradients are sampled
    // two or three units in from its edges, clear of edge blending.
    const std::vector<PlotPoint> band{{0, 0}, {200, 0}, {200, 100}, {0, 100}};
    {
        refhost::Fill fill;
        fill.kind = FILL_TWO_COLOUR;
        fill.colour1 = {0, 0, 0, 255};
        fill.colour2 = {255, 255, 255, 255};
        Stream stream;
        stream.fill(fill);
        stream.polygon(band);
        const Image image = paint(stream, text);
        // Black to white across 200 units gives a red value of about 3 at x = 2, 128 at x = 100
        // and 252 at x = 197. The limits leave room for rounding and for gradient interpolation.
        EXPECT_LT(red(at(image, 2, 50)), 20);
        EXPECT_GT(red(at(image, 197, 50)), 235);
        EXPECT_NEAR(red(at(image, 100, 50)), 128, 12);
    }
    {
        refhost::Fill fill;  // kinds 7 to 28 are two-colour too; angle 90 runs bottom to top
        fill.kind = 12;
        fill.colour1 = {0, 0, 0, 255};
        fill.colour2 = {255, 255, 255, 255};
        fill.gradientAngle = 90;
        Stream stream;
        stream.fill(fill);
        stream.polygon(band);
        const Image image = paint(stream, text);
        // The same ramp now spans the band's height of 100, so y = 2 comes out near 6 and y = 97
        // near 249.
        EXPECT_LT(red(at(image, 100, 2)), 20);
        EXPECT_GT(red(at(image, 100, 97)), 235);
    }
    {
        refhost::Fill fill;
        fill.kind = FILL_TWO_COLOUR_FIRST;  // radial, from the wedge's centre
        fill.colour1 = {255, 0, 0, 255};
        fill.colour2 = {0, 0, 255, 255};
        Stream stream;
        stream.fill(fill);
        // Equal start and end offsets give the whole circle. The blue samples are 87 units from
        // the centre on a radius of 90, one above and one to the left, so a gradient running in a
        // straight line would fail one of them.
        stream.pie(100, 100, 90, 0, 90, 0, 90);
        const Image image = paint(stream, text);
        EXPECT_GT(red(at(image, 100, 100)), 240);
        EXPECT_GT(blue(at(image, 100, 187)), 230);
        EXPECT_GT(blue(at(image, 13, 100)), 230);
    }
    {
        refhost::Fill fill;
        fill.kind = FILL_STOPS;
        // No positions are given, and the checks expect the stops evenly spread: the second of
        // three falls at the middle of the band, x = 100.
        fill.stops = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
        Stream stream;
        stream.fill(fill);
        stream.polygon(band);
        const Image image = paint(stream, text);
        EXPECT_GT(red(at(image, 1, 50)), 240);
        EXPECT_GT(green(at(image, 100, 50)), 240);
        EXPECT_GT(blue(at(image, 198, 50)), 240);
    }
    {
        refhost::Fill fill;  // an outline alone
        fill.kind = 0;
        fill.outline = true;
        fill.outlineColour = {0, 0, 255, 255};
        fill.outlineWidth = 6;
        Stream stream;
        stream.fill(fill);
        stream.polygon({{20, 20}, {180, 20}, {180, 180}, {20, 180}});
        const Image image = paint(stream, text);
        EXPECT_EQ(at(image, 100, 100), kWhite);
        EXPECT_EQ(at(image, 20, 100), opaque(0, 0, 255));
    }
    {
        Stream stream;  // the fourth byte is opacity
        stream.fill(solid({0, 0, 0, 128}));
        stream.polygon(band);
        // Black at 128/255 over white leaves 255 - 128 = 127.
        EXPECT_NEAR(red(at(paint(stream, text), 100, 50)), 127, 2);
    }
}

// The ink of a picture: the bounding box of pixels that are not white, in
// logical units (y up).
struct Ink {
    // These starting values stand for no ink at all: any pixel inside the picture beats all four.
    // A blank picture keeps left at 200 and right at -1, so right > left tells whether anything
    // was drawn.
    int left = kSide, right = -1, bottom = kSide, top = -1;
};
Ink inkOf(const Image& image) {
    Ink ink;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (image.at(x, y) != kWhite) {
                // Row 0 is the top of the image, which is logical y = 199.
                const int logicalY = kSide - 1 - y;
                ink.left = std::min(ink.left, x);
                // Right and top are edges, one past the last inked pixel, so that they compare
                // directly with box edges. A single inked pixel in column 50 gives left 50, right
                // 51 and a width of 1.
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::min(ink.bottom, logicalY);
                ink.top = std::max(ink.top, logicalY + 1);
            }
    return ink;
}

TEST_F(Painter, TextFramesAreMeasuredAndDrawnCentredInTheirBox) {
    refhost::Font font;
    font.family = "DejaVu Sans";
    font.height = 24;
    font.colour = {200, 0, 0, 255};
    pie_render::PangoMeasurer measurer(text);

    Stream stream;
    // The box is all zeros while measuring, so the size found cannot come from it. The pointer is
    // kept to put the real box into this same record before drawing.
    DisplayRecord* begin = stream.begin(0, 0, 0, 0);
    stream.font(font);
    stream.text("Hello, pie");
    stream.end();
    int32_t width = 0, height = 0;
    // This asserts instead of expecting, because the box below is built from the two results.
    ASSERT_TRUE(measurer.measure(stream.all(), &width, &height));
    EXPECT_GT(width, 60);
    EXPECT_GE(height, 24);
    // A box 20 units larger each way: the text stands in its middle.
    begin->as.frame = TextBeginFields{30, 150 + height + 20, 30 + width + 20, 150, 0, 4, 0, 1};
    const Image image = paint(stream, text);
    const Ink ink = inkOf(image);
    // A box 20 larger than the text leaves 10 on every side. The extra unit allows for
    // anti-aliasing that spills into a neighbouring pixel.
    EXPECT_GE(ink.left, 30 + 10 - 1);
    EXPECT_LE(ink.right, 30 + 10 + width + 1);
    EXPECT_GE(ink.bottom, 150 + 10 - 1);
    EXPECT_LE(ink.top, 150 + 10 + height + 1);
    // The gap left of the ink must match the gap right of it. They may differ a little because the
    // first and last letters have their own blank margins inside the measured width.
    EXPECT_NEAR(ink.left - 30, 30 + width + 20 - ink.right, 3);
    // The font's colour.
    bool reddish = false;
    // Edge pixels blend towards white, so the test looks for one that is mostly covered. White
    // itself fails on its green value of 255.
    for (uint32_t pixel : image.pixels) reddish = reddish || (red(pixel) > 150 && green(pixel) < 60);
    EXPECT_TRUE(reddish);
}

// A frame the stream hands out before a shape that covers it is still
// drawn above it: no shape hides a label.
TEST_F(Painter, TextFramesAreDrawnAboveShapesThatComeAfterThem) {
    refhost::Font font;
    font.family = "DejaVu Sans";
    font.height = 24;
    font.colour = {0, 0, 0, 255};
    Stream stream;
    stream.begin(20, 130, 180, 70);
    stream.font(font);
    stream.text("Hello, pie");
    stream.end();
    stream.fill(solid({0, 0, 255, 255}));
    stream.pie(100, 100, 80, 0, 80, 0, 150);  // the whole picture
    const Image image = paint(stream, text);
    int dark = 0;
    for (uint32_t pixel : image.pixels) dark += red(pixel) < 60 && green(pixel) < 60 && blue(pixel) < 60;
    EXPECT_GT(dark, 50);
    EXPECT_EQ(at(image, 5, 5), 0xFF0000FFu);  // the wedge is drawn
}

TEST_F(Painter, BreaksMakeLinesAndFontsSizeTheText) {
    pie_render::PangoMeasurer measurer(text);
    // Measures one frame with a break record between neighbouring pieces, each piece in a font of
    // the given height.
    auto measure = [&](const std::vector<std::pair<int32_t, std::string>>& pieces, int32_t weight) {
        Stream stream;
        stream.begin(0, 0, 0, 0);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0) stream.lineBreak();
            refhost::Font font;
            font.height = pieces[i].first;
            font.weight = weight;
            stream.font(font);
            stream.text(pieces[i].second);
        }
        stream.end();
        std::pair<int32_t, int32_t> size;
        // EXPECT is used since a fatal ASSERT would need a function that returns nothing. If
        // measuring fails, the pair still holds the zeros it started with or whatever was written
        // to it.
        EXPECT_TRUE(measurer.measure(stream.all(), &size.first, &size.second));
        return size;
    };
    const auto one = measure({{20, "Rent"}}, 400);
    const auto two = measure({{20, "Rent"}, {20, "7"}}, 400);
    const auto wide = measure({{20, "Rent"}, {20, "Groceries"}}, 400);
    const auto large = measure({{40, "Rent"}}, 400);
    const auto bold = measure({{20, "Rent"}}, 700);
    // Two lines of equal height double the height, give or take a unit of rounding. The width is
    // that of the widest line: "7" is narrower than "Rent" and changes nothing, while "Groceries"
    // widens the frame.
    EXPECT_NEAR(two.second, 2 * one.second, 1);
    EXPECT_EQ(two.first, one.first);
    EXPECT_GT(wide.first, one.first);
    EXPECT_NEAR(double(large.first) / one.first, 2.0, 0.1);
    EXPECT_GT(bold.first, one.first);
}

// A line break inside a text record breaks the line as a REC_BREAK does:
// the same lines, each centred in the box, in every format (the SVG writer
// takes its lines from the same layout).
TEST_F(Painter, LineBreaksInTextAreLinesCentredLikePieces) {
    // Builds the same frame in two ways: with break records between the texts, or with the texts
    // alone, so that any break has to come from a newline inside one of them.
    auto frame = [&](const std::vector<std::string>& texts, bool breakRecords) {
        auto stream = std::make_unique<Stream>();
        stream->begin(10, 190, 190, 10);
        refhost::Font font;
        font.height = 20;
        font.colour = {0, 0, 0, 255};
        stream->font(font);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i > 0 && breakRecords) stream->lineBreak();
            stream->text(texts[i]);
        }
        stream->end();
        return stream;
    };
    const auto inText = frame({"A much wider line\nab"}, false);
    const auto asPieces = frame({"A much wider line", "ab"}, true);
    const pie_render::FrameLayout layout = text.layOut(inText->all());
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(pie_render::frameText(inText->all(), "|"), "A much wider line|ab");
    const Image image = paint(*inText, text);
    // The pictures must agree in every pixel, so even a shift by a fraction of a unit, which would
    // alter the anti-aliasing, fails here.
    EXPECT_EQ(image.pixels, paint(*asPieces, text).pixels);
    // Each line's ink is centred on the box's middle (x = 100).
    Ink upper, lower;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            if (image.at(x, y) == kWhite) continue;
            // The box runs from y = 10 to 190, so its two equal lines meet at the middle of the
            // picture and row 100 separates them.
            Ink& ink = y < kSide / 2 ? upper : lower;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x + 1);
        }
    // Left plus right is twice the middle: ink from 60 to 140 adds up to 200.
    EXPECT_NEAR(upper.left + upper.right, 200, 3);
    EXPECT_NEAR(lower.left + lower.right, 200, 3);
    // The short line has to start well to the right of the long one. Lines set flush left within a
    // centred block would fail this.
    EXPECT_LT(upper.left + 40, lower.left);
}

// Shaping costs the square of a run of combining marks: after 30
// non-starters in a row a grapheme joiner (U+034F) and a no-break space go
// in, the count running on across runs of another font and starting again
// at a starter or a new line.
TEST_F(Painter, RunsOfCombiningMarksAreBoundedBeforeShaping) {
    auto marks = [](int n) {
        std::string run;
        for (int i = 0; i < n; ++i) run += "\u0301";
        return run;
    };
    const std::string joiner = "\u034f\u00a0";
    // Traced through the third case: 95 marks split as 30 + 30 + 30 + 5, with three joiners
    // between. In the fourth, the first text brings the count to 20, so the joiner goes in after
    // 10 marks of the second. In the last, six mixed marks and 24 more make 30, and the one left
    // over follows a joiner.
    const struct {
        std::vector<std::string> texts;  // each in a font of its own size
        std::string expected;
    } cases[] = {
        {{"a" + marks(30)}, "a" + marks(30)},
        {{"a" + marks(31)}, "a" + marks(30) + joiner + marks(1)},
        {{"a" + marks(95)}, "a" + marks(30) + joiner + marks(30) + joiner + marks(30) + joiner + marks(5)},
        {{"a" + marks(20), marks(20)}, "a" + marks(20) + marks(10) + joiner + marks(10)},
        {{"a" + marks(20) + "b" + marks(20)}, "a" + marks(20) + "b" + marks(20)},
        {{"a" + marks(20) + "\n" + marks(20)}, "a" + marks(20) + "|" + marks(20)},
        // U+0308 over U+0323: both non-starters, of two classes.
        {{"e" + std::string("\u0308\u0323\u0308\u0323\u0308\u0323") + marks(25)},
         "e" + std::string("\u0308\u0323\u0308\u0323\u0308\u0323") + marks(24) + joiner + marks(1)},
    };
    for (const auto& c : cases) {
        Stream stream;
        stream.begin(0, 0, 0, 0);
        refhost::Font font;
        font.colour = {0, 0, 0, 255};
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            // Heights of 20, 21 and so on keep the texts apart as separate runs; with equal fonts
            // they would be joined into one and the count across fonts would go untested.
            font.height = 20 + int32_t(i);
            stream.font(font);
            stream.text(c.texts[i]);
        }
        stream.end();
        EXPECT_EQ(pie_render::frameText(stream.all(), "|"), c.expected) << c.texts.front().size();
        const pie_render::FrameLayout layout = text.layOut(stream.all());
        std::string laidOut;
        for (const auto& line : layout.lines) {
            if (!laidOut.empty()) laidOut += "|";
            // This is the text Pango itself holds for the line, so it shows that the joiners are
            // in place in what gets shaped as well as in what frameText() reports.
            laidOut += pango_layout_get_text(line.layout.get());
        }
        EXPECT_EQ(laidOut, c.expected);
    }
}

TEST_F(Painter, RunsThatLookAlikeAreOneRunAndEachColourIsDrawn) {
    refhost::Font inRed, inBlue;
    inRed.height = inBlue.height = 30;
    inRed.colour = {255, 0, 0, 255};
    inBlue.colour = {0, 0, 255, 255};
    Stream stream;
    DisplayRecord* begin = stream.begin(0, 0, 0, 0);
    // Each letter comes with its own font record, yet the fonts are equal, so the three must end
    // up as a single run "MMM".
    for (const char* piece : {"M", "M", "M"}) {
        stream.font(inRed);
        stream.text(piece);
    }
    stream.font(inBlue);
    stream.text("MM");
    stream.end();
    const pie_render::FrameLayout layout = text.layOut(stream.all());
    ASSERT_EQ(layout.lines.size(), 1u);
    ASSERT_EQ(layout.lines[0].runs.size(), 2u);
    EXPECT_EQ(layout.lines[0].runs[0].text, "MMM");
    EXPECT_FALSE(layout.lines[0].colour);  // two colours: drawn run by run
    begin->as.frame = TextBeginFields{10, 150, 190, 50, 0, 4, 0, 1};
    const Image image = paint(stream, text);
    int reds = 0, blues = 0;
    for (uint32_t pixel : image.pixels) {
        // Each comparison adds 0 or 1. The thresholds count strongly coloured pixels and pass over
        // the pale edges.
        reds += red(pixel) > 200 && blue(pixel) < 60;
        blues += blue(pixel) > 200 && red(pixel) < 60;
    }
    // Three letters red, two blue.
    EXPECT_GT(reds, 0);
    EXPECT_GT(blues, 0);
    // The letter and size are the same throughout, so ink grows with the number of letters: 3 / 2
    // = 1.5.
    EXPECT_NEAR(double(reds) / blues, 1.5, 0.3);
}

// Pango counts in 32-bit integers of 1/1024 unit: 1,100 W at 2,000 units
// pass 2^31 of them. Such lines are measured in full, and drawn where
// measured.
TEST_F(Painter, LinesBeyondPangosIntegerRangeAreMeasuredAndDrawnInFull) {
    pie_render::PangoMeasurer measurer(text);
    auto measure = [&](const std::string& line, int32_t height) {
        Stream stream;
        stream.begin(0, 0, 0, 0);
        refhost::Font font;
        font.height = height;
        stream.font(font);
        stream.text(line);
        stream.end();
        int32_t width = 0, lineHeight = 0;
        EXPECT_TRUE(measurer.measure(stream.all(), &width, &lineHeight));
        return width;
    };
    const double one = measure("W", 2000);
    // 2^31 / 1024 is 2,097,152 units, which 1,100 letters pass once each is wider than about
    // 1,907. A hundred stay far below that and 20,000 go many times over it, so the cases lie on
    // both sides of the limit.
    for (const std::size_t count : {100, 1100, 20000}) {
        const double many = measure(std::string(count, 'W'), 2000);
        EXPECT_NEAR(many / (double(count) * one), 1.0, 0.02) << count;
    }

    // A W between 150,000 spaces each side, in a box of its measured width
    // centred on x = 100: the W stands in the middle, as it does alone.
    auto inkOfCentred = [&](const std::string& line) {
        const int32_t width = measure(line, 24);
        Stream stream;
        // The right edge is taken from the left one, so the box is exactly as wide as measured
        // even when halving drops a unit: a width of 25 gives 88 to 113. For the long line nearly
        // all of the box lies outside the picture.
        stream.begin(100 - width / 2, 130, 100 - width / 2 + width, 70);
        refhost::Font font;
        font.height = 24;
        stream.font(font);
        stream.text(line);
        stream.end();
        return inkOf(paint(stream, text));
    };
    const std::string spaces(150000, ' ');
    const Ink wide = inkOfCentred(spaces + "W" + spaces);
    const Ink alone = inkOfCentred("W");
    // Two blank pictures would have equal ink boxes and pass the comparisons below, so ink is
    // first shown to exist.
    EXPECT_GT(alone.right, alone.left);
    EXPECT_NEAR(wide.left, alone.left, 3);
    EXPECT_NEAR(wide.right, alone.right, 3);
    EXPECT_NEAR(wide.bottom, alone.bottom, 2);
}

}  // namespace

namespace {

// A weighted sum of the stored bytes, from 0 for black to 255 for white, with no gamma correction.
// The palette colour #4e79a7 comes to about 115.
double lightness(uint32_t pixel) {
    return 0.2126 * ((pixel >> 16) & 0xFF) + 0.7152 * ((pixel >> 8) & 0xFF) + 0.0722 * (pixel & 0xFF);
}

// "rimShading": the 3D rim walls lighter where they face the light (front,
// a little left) and darker toward the sides than the flat wall colour;
// the top faces and the plug-in's records are untouched.
TEST(RimShading, WallsLightTowardTheLightAndDarkAtTheSides) {
    const std::string flat = R"({"width": 400, "height": 300, "kind": "3d", "depth": 30, "labels": {"name": false},
        "palette": ["#4e79a7"], "categories": ["A"], "series": [{"values": [1]}]})";
    std::string shaded = flat;
    shaded.insert(1, "\"rimShading\": true, ");
    pie_render_test::ScratchFolder folder;
    pie_render_test::writeFile(folder.file("flat.json"), flat);
    pie_render_test::writeFile(folder.file("shaded.json"), shaded);
    for (const char* name : {"flat", "shaded"})
        ASSERT_EQ(pie_render_test::runTool({folder.file(std::string(name) + ".json"), "-o",
                                            folder.file(std::string(name) + ".png")}).exitStatus, 0);
    const Image plain = pie_render_test::readPng(folder.file("flat.png"));
    const Image lit = pie_render_test::readPng(folder.file("shaded.png"));
    auto served = pie_render_test::serveChart(pie_render::readChartDocument(nlohmann::json::parse(flat)));
    const auto pie = pie_render::gatherFacts(served->document.model, *served->session)[0];
    ASSERT_GT(pie.depth, 0);
    // Half way down the wall at an angle of the front rim (radians).
    auto wallPixel = [&](const Image& image, double angle) {
        const double x = pie.cx + pie.rx * std::cos(angle), y = pie.cy + pie.ry * std::sin(angle) - pie.depth / 2.0;
        return image.at(int(x / 10), 300 - int(y / 10));
    };
    const double facing = 1.35 * M_PI, side = 1.95 * M_PI;
    EXPECT_EQ(wallPixel(plain, facing), wallPixel(plain, side));  // one flat colour
    EXPECT_GT(lightness(wallPixel(lit, facing)), lightness(wallPixel(plain, facing)) + 20);
    EXPECT_LT(lightness(wallPixel(lit, side)), lightness(wallPixel(plain, side)) - 15);
    // The top face keeps its colour.
    EXPECT_EQ(lit.at(pie.cx / 10, 300 - pie.cy / 10), plain.at(pie.cx / 10, 300 - pie.cy / 10));
    // The SVG shades the same walls with a gradient; the records do not change.
    for (const char* name : {"flat", "shaded"})
        ASSERT_EQ(pie_render_test::runTool({folder.file(std::string(name) + ".json"), "-o",
                                            folder.file(std::string(name) + ".svg")}).exitStatus, 0);
    EXPECT_NE(pie_render_test::readFile(folder.file("shaded.svg")).find("<linearGradient"), std::string::npos);
    EXPECT_EQ(pie_render_test::readFile(folder.file("flat.svg")).find("<linearGradient"), std::string::npos);
    const std::string flatRecords = pie_render_test::runTool({folder.file("flat.json"), "--dump"}).out;
    EXPECT_NE(flatRecords.find("POLYGON "), std::string::npos);
    EXPECT_EQ(flatRecords, pie_render_test::runTool({folder.file("shaded.json"), "--dump"}).out);
}

}  // namespace
