#include "testing/test_support.h"

#include <gtest/gtest.h>

#include "engine/chart_render.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "session/pango_measurer.h"

// POSIX leaves this declaration to the program; posix_spawn passes it on so the child gets this
// process's environment.
extern char** environ;

namespace pie_render_test {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "pie-render-test.XXXXXX").string();
    // mkdtemp overwrites the X's in place with a unique name, so it needs the string's own
    // writable buffer.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file a test expected and nothing wrote must fail it, not read as "".
    if (!in) {
        ADD_FAILURE() << "cannot open " << path;
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool fileExists(const std::string& path) { return fs::exists(path); }

ToolResult runTool(const std::vector<std::string>& arguments) {
    ScratchFolder streams;
    // With files instead of pipes the child can write any amount without blocking while the parent
    // sits in waitpid.
    const std::string outPath = streams.file("out"), errPath = streams.file("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words{PIE_RENDER_EXE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of `words`, which must therefore be complete by now and
    // stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ToolResult result;
    // If the spawn fails, exitStatus keeps its -1 and both texts come back empty.
    if (posix_spawn(&pid, PIE_RENDER_EXE, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A death by signal is reported as shells do: signal 11 gives 139.
        result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

std::vector<std::string> galleryDocuments() {
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(PIE_RENDER_EXAMPLES))
        if (entry.path().extension() == ".json") paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string baseName(const std::string& path) { return fs::path(path).stem().string(); }

Image imageOf(cairo_surface_t* surface) {
    // Pending drawing must reach the memory before the pixels are read directly.
    cairo_surface_flush(surface);
    Image image;
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < image.height; ++y) {
        // Rows lie `stride` bytes apart, which may be more than width * 4, so each is copied alone
        // and the result is packed as Image::at expects.
        const auto* row = reinterpret_cast<const uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        image.pixels.insert(image.pixels.end(), row, row + image.width);
    }
    return image;
}

Image readPng(const std::string& path) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    Image image;
    if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
        // Whatever format the file had, compare pixels as ARGB32.
        cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                                           cairo_image_surface_get_width(png),
                                                           cairo_image_surface_get_height(png));
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, png, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        image = imageOf(argb);
        cairo_surface_destroy(argb);
    } else {
        ADD_FAILURE() << "cannot read the PNG " << path << ": "
                      << cairo_status_to_string(cairo_surface_status(png));
    }
    cairo_surface_destroy(png);
    return image;
}

uint32_t opaque(uint8_t r, uint8_t g, uint8_t b) {
    return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

std::unique_ptr<ServedChart> serveChart(const pie_render::ChartDocument& document) {
    // Loaded at the first call and kept for the process, so the plug-in's code outlives the charts
    // that tests hold.
    static refhost::PluginLibrary plugin;
    if (!plugin.loaded()) throw std::runtime_error("cannot load the plug-in: " + plugin.error());
    auto served = std::make_unique<ServedChart>();
    // Serving works from the copy and text engine that the result owns, not from the caller's
    // document, which may go away sooner.
    served->document = document;
    served->text = std::make_unique<pie_render::TextEngine>();
    // As the tool serves it: pies drawn smaller where labels need the room.
    pie_render::ServedDocument made = pie_render::serveDocument(served->document, plugin.createPiePlot(), *served->text);
    served->layout = std::make_unique<pie_render::PictureLayout>(std::move(made.layout));
    // The session may answer from this model, so both move together; members are destroyed in
    // reverse order, the session first.
    served->ownModel = std::move(made.ownModel);
    served->session = std::move(made.session);
    return served;
}

}  // namespace pie_render_test
