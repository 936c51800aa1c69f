// Every label of the gallery fits the box the plug-in gives it: drawn alone
// at one pixel per logical unit, its ink stays within the box, give or take
// one unit.
#include <gtest/gtest.h>

#include "paint/record_painter.h"
#include "testing/test_support.h"

namespace {

constexpr int kPad = 40;  // room around the box, to see ink that strays

struct InkBox {
    int left, top, right, bottom;  // device pixels, y down; right and bottom exclusive
    bool empty;
};

// Draws one frame alone on a transparent surface and returns the bounds of whatever got painted.
// The frame must start with its text-begin record, whose box sizes the surface.
InkBox inkOfFrame(const pie_render::TextEngine& text, const std::vector<const DisplayRecord*>& frame) {
    const TextBeginFields& box = frame.front()->as.frame;
    const int width = box.right - box.left + 2 * kPad, height = box.top - box.bottom + 2 * kPad;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    pie_render::useLogicalSpace(cr, height, 1.0);
    // Puts the box's lower left corner kPad in from the left and bottom edges. As the surface is
    // the box plus kPad on every side, the box's top also lies kPad below the surface's top.
    cairo_translate(cr, -(box.left - kPad), -(box.bottom - kPad));
    text.draw(cr, text.layOut(frame), box);
    cairo_destroy(cr);
    const pie_render_test::Image image = pie_render_test::imageOf(surface);
    cairo_surface_destroy(surface);
    // Bounds start inside out, so the first inked pixel sets all four; `empty` stays true when no
    // pixel is found.
    InkBox ink{width, height, -1, -1, true};
    // The top byte is alpha, and any value above zero counts, so faint antialiased edges widen the
    // bounds too.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (image.at(x, y) >> 24) {
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                       std::max(ink.bottom, y + 1), false};
            }
    return ink;
}

class GalleryLabels : public ::testing::TestWithParam<std::string> {};

TEST_P(GalleryLabels, InkStaysInsideEachBox) {
    const auto served = pie_render_test::serveChart(pie_render::loadChartDocument(GetParam()));
    int frames = 0;
    std::vector<const DisplayRecord*> frame;
    for (const DisplayRecord* record : served->session->records()) {
        // A begin record drops whatever gathered since the last frame, such as records of shapes.
        // An end record whose gathered run does not start with a begin is passed over below.
        if (record->kind == REC_TEXT_BEGIN) frame.clear();
        frame.push_back(record);
        if (record->kind != REC_TEXT_END || frame.front()->kind != REC_TEXT_BEGIN) continue;
        ++frames;
        const TextBeginFields& box = frame.front()->as.frame;
        const int boxWidth = box.right - box.left, boxHeight = box.top - box.bottom;
        const InkBox ink = inkOfFrame(*served->text, frame);
        const std::string where = "frame " + std::to_string(frames) + " box (" + std::to_string(box.left) +
                                  ", " + std::to_string(box.top) + ", " + std::to_string(box.right) + ", " +
                                  std::to_string(box.bottom) + ")";
        ASSERT_FALSE(ink.empty) << where << ": nothing drawn";
        // With the padding at 40, ink for a box 300 units wide may run from column 39 to an
        // exclusive right edge of 341.
        EXPECT_GE(ink.left, kPad - 1) << where;
        EXPECT_LE(ink.right, kPad + boxWidth + 1) << where;
        EXPECT_GE(ink.top, kPad - 1) << where;
        EXPECT_LE(ink.bottom, kPad + boxHeight + 1) << where;
        frame.clear();
    }
    EXPECT_GT(frames, 0) << "the gallery's charts all have labels or titles";
    EXPECT_TRUE(served->session->close().empty());
}

// GoogleTest takes only letters, digits and underscores in a parameter's name, so a hyphen in a
// document's name becomes an underscore.
std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = pie_render_test::baseName(info.param);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Examples, GalleryLabels, ::testing::ValuesIn(pie_render_test::galleryDocuments()),
                         testName);

}  // namespace
