// Shared by the pie-render tests: a scratch folder, running the tool, the
// gallery's documents, PNG pixels, and charts served in-process.
#ifndef PIE_RENDER_TEST_SUPPORT_H
#define PIE_RENDER_TEST_SUPPORT_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <cairo.h>

#include "document/chart_document.h"
#include "session/chart_session.h"
#include "picture/picture_layout.h"
#include "text/text_layout.h"

namespace pie_render_test {

// A fresh folder, removed with everything in it when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::vector<std::string> entries() const;  // names, sorted

private:
    std::string path_;
};

void writeFile(const std::string& path, const std::string& text);
// Fails the running test when the file cannot be opened (and returns "").
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

struct ToolResult {
    int exitStatus = -1;
    std::string out, err;
};
ToolResult runTool(const std::vector<std::string>& arguments);

// The gallery's documents (examples/*.json), sorted by name.
std::vector<std::string> galleryDocuments();
std::string baseName(const std::string& path);  // without folder and extension

// A PNG read back: pixels as 0xAARRGGBB, row 0 at the top.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};
Image readPng(const std::string& path);  // fails the running test when unreadable
Image imageOf(cairo_surface_t* surface);  // an ARGB32 image surface
uint32_t opaque(uint8_t r, uint8_t g, uint8_t b);

// A chart served to the plug-in in this process, as the tool serves it:
// the picture laid out around it, and the plug-in given what is left.
struct ServedChart {
    pie_render::ChartDocument document;
    std::unique_ptr<pie_render::TextEngine> text;
    std::unique_ptr<pie_render::PictureLayout> layout;
    std::unique_ptr<const refhost::ChartModel> ownModel;  // what the session answers from, if not the document
    std::unique_ptr<pie_render::ChartSession> session;
};
std::unique_ptr<ServedChart> serveChart(const pie_render::ChartDocument& document);

}  // namespace pie_render_test

#endif
