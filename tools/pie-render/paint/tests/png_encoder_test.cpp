// The PNG encoder against cairo's own writer: whatever the image, the band
// count or the colour type chosen, the file decodes to the same pixels; and
// libpng reads the resolution it states.
#include <gtest/gtest.h>

#include <png.h>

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

// What flat charts lack: a right half of noise (every byte a literal, codes
// of nearly even lengths) and a left half of a small noisy tile repeated
// (matches found only by hashing, at every distance), over the test image.
cairo_surface_t* texturedImage(int width, int height) {
    cairo_surface_t* surface = testImage(width, height, true);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    uint32_t state = 12345, tile[37 * 5];
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    for (uint32_t& pixel : tile) pixel = 0xFF000000u | (next() >> 8);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < width; ++x)
            if (x >= width / 2) row[x] = 0xFF000000u | (next() >> 8);
            else if ((y / 40) % 2 == 0) row[x] = tile[(x % 37) + (y % 5) * 37];
    }
    cairo_surface_mark_dirty(surface);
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
        bool opaque, textured;
    };
    // One pixel; a strip shorter than the bands asked for; bands of uneven
    // heights; a picture big enough for every band and for the deflater's
    // window to move on; rows too long for a match with the row above;
    // noise and repeats, in blocks of every kind of code.
    const Case cases[] = {{1, 1, true, false},      {1, 1, false, false},      {300, 3, true, false},
                          {257, 181, false, false}, {1200, 800, true, false},  {1200, 800, false, false},
                          {11000, 7, true, false},  {8200, 9, false, false},   {640, 480, true, true}};
    ScratchFolder folder;
    for (const Case& c : cases) {
        cairo_surface_t* surface = c.textured ? texturedImage(c.width, c.height) : testImage(c.width, c.height, c.opaque);
        const std::string reference = folder.file("cairo.png");
        ASSERT_EQ(cairo_surface_write_to_png(surface, reference.c_str()), CAIRO_STATUS_SUCCESS);
        const Image expected = pie_render_test::readPng(reference);
        for (int threads : {1, 3, 8}) {
            const Image image = encoded(surface, threads, folder.file("ours.png"));
            ASSERT_EQ(image.width, c.width);
            ASSERT_EQ(image.height, c.height);
            EXPECT_EQ(image.pixels, expected.pixels)
                << c.width << " x " << c.height << (c.opaque ? " opaque" : " translucent")
                << (c.textured ? " textured" : "") << ", "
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

// The physical resolution as libpng reads it: pixels per metre across and
// down, and whether the unit is the metre; all 0 when the file has none.
struct Resolution {
    png_uint_32 x = 0, y = 0;
    int unit = -1;
};
Resolution resolutionOf(const std::string& path) {
    Resolution resolution;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return resolution;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, in);
        png_read_info(png, info);
        if (!png_get_pHYs(png, info, &resolution.x, &resolution.y, &resolution.unit))
            resolution = Resolution{};
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(in);
    return resolution;
}

TEST(PngEncoder, StatesTheResolutionALibraryReads) {
    ScratchFolder folder;
    cairo_surface_t* surface = testImage(40, 30, true);
    // 96 dots per inch is 3779.5 per metre; 192 is 7559.1.
    for (const auto& [dpi, perMetre] : {std::pair{96.0, 3780u}, {192.0, 7559u}, {9.6, 378u}}) {
        std::FILE* out = std::fopen(folder.file("ours.png").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        EXPECT_TRUE(pie_render::encodePng(surface, out, 1, dpi));
        std::fclose(out);
        const Resolution resolution = resolutionOf(folder.file("ours.png"));
        EXPECT_EQ(resolution.x, perMetre) << dpi;
        EXPECT_EQ(resolution.y, perMetre) << dpi;
        EXPECT_EQ(resolution.unit, PNG_RESOLUTION_METER) << dpi;
    }
    cairo_surface_destroy(surface);
    // Drawn by the tool: 96 dpi times the scale, on one thread or several.
    pie_render_test::writeFile(folder.file("chart.json"), R"({"width": 900, "height": 600,
        "categories": ["A", "B"], "series": [{"values": [2, 1]}]})");
    for (const auto& [scale, perMetre] : {std::pair{"1", 3780u}, {"2", 7559u}, {"0.5", 1890u}}) {
        const auto result = pie_render_test::runTool(
            {folder.file("chart.json"), "-o", folder.file("chart.png"), "--scale", scale});
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(resolutionOf(folder.file("chart.png")).x, perMetre) << scale;
        EXPECT_EQ(resolutionOf(folder.file("chart.png")).y, perMetre) << scale;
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
