// Every gallery document renders to PNG, SVG and PDF: exit 0, nothing said,
// and a valid file of the picture's size (each format states it).
#include <gtest/gtest.h>

#include <glib.h>

#include <cctype>

#include "document/picture_size.h"
#include "testing/test_support.h"

namespace {

using pie_render_test::readFile;
using pie_render_test::runTool;

// With a start position of 0, rfind tries index 0 alone, so the cost stays that of the head
// however long the rendered bytes are.
bool startsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// The SVG must be well-formed XML with an <svg> root; `size` gets the
// root's width and height ("640px 480px").
std::string xmlProblem(const std::string& text, std::string* size) {
    struct State {
        int depth = 0;
        std::string root, width, height;
    } state;
    GMarkupParser parser{};
    parser.start_element = [](GMarkupParseContext*, const gchar* name, const gchar** keys, const gchar** values,
                              gpointer data, GError**) {
        auto* s = static_cast<State*>(data);
        if (s->depth++ != 0) return;
        s->root = name;
        for (int i = 0; keys[i] != nullptr; ++i) {
            if (std::string(keys[i]) == "width") s->width = values[i];
            if (std::string(keys[i]) == "height") s->height = values[i];
        }
    };
    parser.end_element = [](GMarkupParseContext*, const gchar*, gpointer data, GError**) {
        --static_cast<State*>(data)->depth;
    };
    GMarkupParseContext* context = g_markup_parse_context_new(&parser, G_MARKUP_PREFIX_ERROR_POSITION,
                                                              &state, nullptr);
    GError* error = nullptr;
    const bool parsed = g_markup_parse_context_parse(context, text.data(), gssize(text.size()), &error) &&
                        g_markup_parse_context_end_parse(context, &error);
    std::string problem;
    if (!parsed) problem = error ? error->message : "unparsable";
    else if (state.root != "svg") problem = "root element is <" + state.root + ">";
    if (error) g_error_free(error);
    g_markup_parse_context_free(context);
    *size = state.width + " " + state.height;
    return problem;
}

TEST(Gallery, HasADocumentPerFeature) {
    // The parameterised tests run once per listed document, so a short list would quietly test
    // less. The count is a floor: new documents need no change here.
    const std::vector<std::string> documents = pie_render_test::galleryDocuments();
    EXPECT_GE(documents.size(), 13u);
}

class GalleryDocument : public ::testing::TestWithParam<std::string> {};

TEST_P(GalleryDocument, RendersToPngSvgAndPdf) {
    const std::string& document = GetParam();
    const pie_render::ChartDocument chart = pie_render::loadChartDocument(document);
    // Pixels for the PNG and the SVG, points for the PDF.
    const int width = pie_render::deviceWidth(chart.picture), height = pie_render::deviceHeight(chart.picture);
    pie_render_test::ScratchFolder folder;
    for (const char* extension : {"png", "svg", "pdf"}) {
        const std::string output = folder.file(pie_render_test::baseName(document) + "." + extension);
        const auto result = runTool({document, "-o", output});
        ASSERT_EQ(result.exitStatus, 0) << extension << ": " << result.err;
        EXPECT_EQ(result.err, "");
        const std::string bytes = readFile(output);
        ASSERT_FALSE(bytes.empty()) << extension;
        if (std::string(extension) == "png") {
            EXPECT_TRUE(startsWith(bytes, "\x89PNG\r\n\x1a\n"));
            const pie_render_test::Image image = pie_render_test::readPng(output);
            EXPECT_EQ(image.width, width);
            EXPECT_EQ(image.height, height);
        } else if (std::string(extension) == "pdf") {
            EXPECT_TRUE(startsWith(bytes, "%PDF-"));
            EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
            EXPECT_NE(bytes.find("/MediaBox [ 0 0 " + std::to_string(width) + " " + std::to_string(height) + " ]"),
                      std::string::npos);
        } else {
            std::string size;
            EXPECT_EQ(xmlProblem(bytes, &size), "");
            EXPECT_EQ(size, std::to_string(width) + "px " + std::to_string(height) + "px");
        }
    }
    // Nothing but the three pictures: no temporary file is left behind.
    EXPECT_EQ(folder.entries().size(), 3u);
}

TEST_P(GalleryDocument, DumpsOneLinePerRecordEndingWithEnd) {
    const auto result = runTool({GetParam(), "--dump"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // With fewer than four bytes, size() - 4 would wrap round and substr would throw.
    ASSERT_GE(result.out.size(), 4u);
    EXPECT_EQ(result.out.substr(result.out.size() - 4), "END\n");
    EXPECT_NE(result.out.find("FILL kind="), std::string::npos);
    EXPECT_NE(result.out.find("TEXT_BEGIN"), std::string::npos);
}

// GoogleTest wants unique names of letters, digits and underscores. Base names that differ only in
// punctuation would clash: a-b and a.b both give a_b.
std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = pie_render_test::baseName(info.param);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Examples, GalleryDocument,
                         ::testing::ValuesIn(pie_render_test::galleryDocuments()), testName);

}  // namespace
