/*
 * Turns a drawing callback or ready text into a picture file. writePicture and writePictureText
 * each hand publish a function that fills a file; publish runs it on a temporary next to the
 * target, then renames the result over the path, and removes the temporary when the function
 * throws or the rename fails.
 */
#include "picture_file.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pie_render {

namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool endsWith(const std::string& text, const std::string& tail) {
    // The text must be strictly longer than the tail, so ".png" alone does not match.
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// An empty, uniquely named file beside the target: the rename that
// publishes it then stays within one file system.
std::string makeTemporaryBeside(const std::string& path) {
    // The slash stays with the directory: "out/pie.svg" gives the pattern "out/.pie.svg.XXXXXX",
    // and a bare "pie.svg" stays in the current directory.
    const std::size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string pattern = directory + "." + name + ".XXXXXX";
    // mkstemp overwrites the six X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkstemp(buffer.data());
    if (fd < 0)
        throw PictureError("cannot create a file beside " + path + ": " + std::strerror(errno));
    // mkstemp makes the file private; a picture gets the usual permissions.
    const mode_t mask = umask(0);
    // umask reports the mask only by replacing it, so the old one is put back at once; a mask of
    // 022 gives the file mode 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    return buffer.data();
}

// SVG and PDF surfaces are bound to the file from the start; the PNG one is pixels in memory and
// ignores it.
cairo_surface_t* createSurface(PictureFormat format, const std::string& file, int width, int height) {
    switch (format) {
        case PictureFormat::png: return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        case PictureFormat::svg: return cairo_svg_surface_create(file.c_str(), width, height);
        case PictureFormat::pdf: return cairo_pdf_surface_create(file.c_str(), width, height);
    }
    return nullptr;
}

void drawAndWrite(PictureFormat format, const std::string& file, int width, int height,
                  const std::function<void(cairo_t*)>& draw) {
    cairo_surface_t* surface = createSurface(format, file, width, height);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    // An error sticks to the context, so one read after draw covers the calls made on it; it must
    // come before the context is destroyed.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (status == CAIRO_STATUS_SUCCESS && format == PictureFormat::png)
        status = cairo_surface_write_to_png(surface, file.c_str());
    // Finishing writes out what an SVG or PDF surface still holds, so the surface's status is read
    // only afterwards.
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw PictureError(std::string("cannot draw the picture: ") + cairo_status_to_string(status));
}

// Writes the temporary with `write`, then renames it into place.
void publish(const std::string& path, const std::function<void(const std::string&)>& write) {
    const std::string temporary = makeTemporaryBeside(path);
    try {
        write(temporary);
    } catch (...) {
        std::remove(temporary.c_str());
        throw;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // Copied first, since remove may change errno.
        const std::string reason = std::strerror(errno);
        std::remove(temporary.c_str());
        throw PictureError("cannot write " + path + ": " + reason);
    }
}

void writeText(const std::string& file, const std::string& text) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) throw PictureError("cannot write " + file + ": " + std::strerror(errno));
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose flushes buffered bytes, so a full disk may show only here.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) throw PictureError("cannot write " + file + ": " + std::strerror(errno));
}

}  // namespace

std::optional<PictureFormat> formatForPath(const std::string& path) {
    const std::string lower = lowerCase(path);
    if (endsWith(lower, ".png")) return PictureFormat::png;
    if (endsWith(lower, ".svg")) return PictureFormat::svg;
    if (endsWith(lower, ".pdf")) return PictureFormat::pdf;
    return std::nullopt;
}

void writePicture(const std::string& path, PictureFormat format, int width, int height,
                  const std::function<void(cairo_t*)>& draw) {
    // The temporary's name ends in mkstemp's letters, not the picture's extension, so the format
    // is passed along.
    publish(path, [&](const std::string& temporary) {
        drawAndWrite(format, temporary, width, height, draw);
    });
}

void writePictureText(const std::string& path, const std::string& text) {
    publish(path, [&](const std::string& temporary) { writeText(temporary, text); });
}

}  // namespace pie_render
