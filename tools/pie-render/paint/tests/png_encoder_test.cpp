// The PNG encoder against cairo's own writer: whatever the image, the band
// count or the colour type chosen, the file decodes to the same pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "paint/png_encoder.h"
#include "testing/test_support.h"

namespace {

using pie_render_test::Image;
using pie_render_test::ScratchFolder;

// Flat areas, an anti-aliased disc, a gradient and, unless `opaque`, a
// translucent band and fully transparent pixels: every path of the
// conversion.
cairo_surface_t* testImage(int width, int height, bool opaque) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    if (opaque) cairo_paint(cr);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width, height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.1, 0.4, 0.9);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.9, 0.5, 0.1);
    cairo_set_source(cr, gradient);
    cairo_rectangle(cr, 0, 0, width / 2.0, height);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgb(cr, 0.3, 0.6, 0.2);
    cairo_arc(cr, width * 0.6, height * 0.5, std::min(width, height) * 0.4, 0, 2 * M_PI);
    cairo_fill(cr);
    if (!opaque) {
        cairo_set_source_rgba(cr, 0.8, 0.1, 0.3, 0.37);
        cairo_rectangle(cr, 0, height * 0.7, width, height * 0.2);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    return surface;
}

Image encoded(cairo_surface_t* surface, int threads, const std::string& path) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    EXPECT_TRUE(pie_render::encodePng(surface, out, threads));
    EXPECT_EQ(std::fclose(out), 0);
    return pie_render_test::readPng(path);
}

TEST(PngEncoder, DecodesToTheSamePixelsAsCairosWriter) {
    struct Case {
        int width, height;
        bool opaque;
    };
    // One pixel; a strip shorter than the bands asked for; bands of uneven
    // heights; a picture big enough for every band.
    const Case cases[] = {{1, 1, true}, {1, 1, false}, {300, 3, true}, {257, 181, false},
                          {1200, 800, true}, {1200, 800, false}};
    ScratchFolder folder;
    for (const Case& c : cases) {
        cairo_surface_t* surface = testImage(c.width, c.height, c.opaque);
        const std::string reference = folder.file("cairo.png");
        ASSERT_EQ(cairo_surface_write_to_png(surface, reference.c_str()), CAIRO_STATUS_SUCCESS);
        const Image expected = pie_render_test::readPng(reference);
        for (int threads : {1, 3, 8}) {
            const Image image = encoded(surface, threads, folder.file("ours.png"));
            ASSERT_EQ(image.width, c.width);
            ASSERT_EQ(image.height, c.height);
            EXPECT_EQ(image.pixels, expected.pixels)
                << c.width << " x " << c.height << (c.opaque ? " opaque" : " translucent") << ", "
                << threads << " threads";
        }
        cairo_surface_destroy(surface);
    }
}

TEST(PngEncoder, ChoosesRgbOnlyForOpaquePictures) {
    ScratchFolder folder;
    for (bool opaque : {true, false}) {
        cairo_surface_t* surface = testImage(40, 30, opaque);
        encoded(surface, 1, folder.file("ours.png"));
        cairo_surface_destroy(surface);
        // The colour type is byte 25: the IHDR's data starts at 16.
        const std::string bytes = pie_render_test::readFile(folder.file("ours.png"));
        ASSERT_GT(bytes.size(), 26u);
        EXPECT_EQ(bytes[25], opaque ? 2 : 6);
    }
}

TEST(PngEncoder, RefusesWhatIsNotAnArgbImage) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4);
    std::FILE* out = std::tmpfile();
    EXPECT_FALSE(pie_render::encodePng(surface, out, 1));
    std::fclose(out);
    cairo_surface_destroy(surface);
}

}  // namespace
