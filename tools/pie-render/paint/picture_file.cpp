#include "paint/picture_file.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "paint/png_encoder.h"
#include "paint/signal_cleanup.h"

namespace pie_render {

// Has external linkage only because the header declares it extern; a const at namespace scope
// would otherwise be private to this file.
const char* const kStandardStream = "-";

namespace {

std::string lowerCase(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The strict comparison rejects a text that is nothing but the tail: ".png" is 4 characters
// against 4 and fails, "a.png" has 5 and matches.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The process's file-creation mask, read once. Linux states it in
// /proc/self/status; elsewhere reading it means setting it, which must not
// happen while other threads create their files, so it is done only once.
mode_t processUmask() {
    // The language runs a static's initializer once even if several threads arrive together; the
    // others wait for it.
    static const mode_t mask = [] {
        if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
            char line[256];
            unsigned value = 0;
            bool found = false;
            // The value is octal, so "0022" is read as 18, and the blank in the pattern also
            // matches a tab.
            while (!found && std::fgets(line, sizeof line, status) != nullptr)
                found = std::sscanf(line, "Umask: %o", &value) == 1;
            std::fclose(status);
            if (found) return static_cast<mode_t>(value);
        }
        const mode_t current = umask(0);
        umask(current);
        return current;
    }();
    return mask;
}

std::string failure(const std::string& path, int error) {
    const std::string name = path == kStandardStream ? "standard output" : path;
    // A stream can fail without setting errno, so 0 is reported as a general input/output error.
    return "cannot write " + name + ": " + std::strerror(error != 0 ? error : EIO);
}

// What stands at the target already, when it is no regular file (nor a
// folder, which the rename refuses by itself): null for anything else.
const char* specialFileKind(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return nullptr;
    if (S_ISFIFO(status.st_mode)) return "fifo";
    if (S_ISCHR(status.st_mode)) return "character device";
    if (S_ISBLK(status.st_mode)) return "block device";
    if (S_ISSOCK(status.st_mode)) return "socket";
    return nullptr;
}

bool isStream(const char* kind) {
    return std::strcmp(kind, "fifo") == 0 || std::strcmp(kind, "character device") == 0;
}

// The longest name a file may have in the folder `folder` ("" the current one).
std::size_t longestName(const std::string& folder) {
    const long most = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return most > 0 ? std::size_t(most) : std::size_t{255};
}

// ".NAME.XXXXXX" beside `path`, NAME cut (at a character's end) so that the
// temporary fits wherever the target's name does.
std::string temporaryPattern(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string folder = path.substr(0, nameStart);
    std::string name = path.substr(nameStart);
    const std::size_t most = longestName(folder);
    if (name.size() > most) return {};
    constexpr std::size_t kAround = 8;  // "." and ".XXXXXX"
    if (name.size() + kAround > most) {
        std::size_t cut = most - kAround;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0u) == 0x80u) --cut;
        name.erase(cut);
    }
    return folder + "." + name + ".XXXXXX";
}

// Where the bytes go: standard output; a fifo or a character device that
// stands at the target, written in place (a stream cannot be replaced, and
// naming it asks for its reader); else a uniquely named, hidden file beside
// the target (the rename that publishes it then stays within one file
// system). Until published, the temporary is removed on failure and on the
// signals that end the process. A block device or a socket is refused.
class Destination {
public:
    explicit Destination(const std::string& path) : path_(path) {
        if (path == kStandardStream) {
            file_ = stdout;
            return;
        }
        if (const char* kind = specialFileKind(path)) {
            if (!isStream(kind))
                throw PictureError("cannot write " + path + ": it is a " + kind +
                                   " (pictures are written to files, fifos and character devices)");
            if (openInPlace()) return;
        }
        std::string temporary = temporaryPattern(path);
        if (temporary.empty()) throw PictureError(failure(path, ENAMETOOLONG));
        registered_ = std::make_unique<RegisteredTemporary>(temporary.data());
        const int fd = registered_->fd();
        if (fd < 0) {
            const int error = errno;
            registered_.reset();
            throw PictureError(failure(path, error));
        }
        temporary_ = std::move(temporary);
        // mkstemp makes the file private; a picture gets the usual permissions.
        fchmod(fd, 0666 & ~processUmask());
        file_ = fdopen(fd, "wb");
        if (file_ == nullptr) {
            const int error = errno;
            close(fd);
            discard();
            throw PictureError(failure(path, error));
        }
    }
    ~Destination() {
        if (file_ != nullptr && file_ != stdout) std::fclose(file_);
        discard();
    }
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    std::FILE* file() const { return file_; }
    // A write that failed for want of memory (the encoder's threads, a
    // buffer) is out of memory, not a fault of the file.
    [[noreturn]] void fail(int error) const {
        if (error == ENOMEM) throw std::bad_alloc();
        throw PictureError(failure(path_, error));
    }

    // Every byte flushed and closed, then the temporary renamed into place.
    void publish() {
        if (file_ == stdout) {
            if (std::fflush(stdout) != 0 || std::ferror(stdout)) fail(errno);
            return;
        }
        const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
        int error = errno;
        const bool closed = std::fclose(file_) == 0;
        if (flushed && !closed) error = errno;
        file_ = nullptr;
        if (!flushed || !closed) fail(error);
        if (temporary_.empty()) return;  // written in place
        const FatalSignalsHeld held;
        if (std::rename(temporary_.c_str(), path_.c_str()) != 0) fail(errno);
        temporary_.clear();
        registered_->forget();
    }

private:
    // The stream at the target opened for writing; false when what is
    // there turned out a regular file after all (replaced meanwhile).
    bool openInPlace() {
        const int fd = open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) fail(errno);
        struct stat status {};
        if (fstat(fd, &status) != 0 || S_ISREG(status.st_mode)) {
            close(fd);
            return false;
        }
        file_ = fdopen(fd, "wb");
        if (file_ == nullptr) {
            const int error = errno;
            close(fd);
            fail(error);
        }
        return true;
    }

    void discard() {
        if (temporary_.empty()) return;
        const FatalSignalsHeld held;
        std::remove(temporary_.c_str());
        temporary_.clear();
        registered_->forget();
    }

    std::string path_;
    std::string temporary_;  // empty once published or removed
    std::unique_ptr<RegisteredTemporary> registered_;
    std::FILE* file_ = nullptr;
};

// Bytes gathered in memory through a stream, so that every writer (cairo's
// and the PNG encoder) writes there as it would to a file.
class MemoryDestination {
public:
    MemoryDestination() : file_(open_memstream(&bytes_, &size_)) {
        if (file_ == nullptr) throw std::bad_alloc();
    }
    ~MemoryDestination() {
        if (file_ != nullptr) std::fclose(file_);
        std::free(bytes_);
    }
    MemoryDestination(const MemoryDestination&) = delete;
    MemoryDestination& operator=(const MemoryDestination&) = delete;

    std::FILE* file() const { return file_; }
    [[noreturn]] void fail(int error) const {
        if (error == ENOMEM || error == 0) throw std::bad_alloc();
        throw PictureError(std::string("cannot write the picture to memory: ") +
                           std::strerror(error));
    }
    std::string take() {
        // Closing brings bytes_ and size_ up to date, so they are read only afterwards. The buffer
        // outlives the stream and is freed by the destructor.
        const bool flushed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!flushed) fail(errno);
        // The explicit length keeps the zero bytes that a PNG contains.
        return std::string(bytes_, size_);
    }

private:
    // These two must stay above file_: members are initialized in declaration order, and their
    // initializers would otherwise wipe what open_memstream stored.
    char* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

// A short write is reported to cairo as a write error, which drawAndWrite later turns into the
// destination's own failure.
cairo_status_t writeToFile(void* closure, const unsigned char* data, unsigned int length) {
    return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length
               ? CAIRO_STATUS_SUCCESS
               : CAIRO_STATUS_WRITE_ERROR;
}

// A cleared ARGB image. Up to 16 MB its pixels live in a buffer each thread
// keeps for the next picture: a batch draws thousands of the same size, and a
// fresh buffer costs a page fault every 4 KB.
cairo_surface_t* createImage(int width, int height) {
    constexpr std::size_t kReusedBytes = std::size_t{16} << 20;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    const std::size_t bytes = std::size_t(stride) * std::size_t(height);
    // A stride of zero or less means cairo rejects the width, and its own constructor then returns
    // a surface carrying the error. The limit is inclusive: 2048 x 2048 at 4 bytes a pixel is
    // exactly 16 MB and uses the buffer.
    if (stride <= 0 || bytes > kReusedBytes)
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // The surface only borrows these pixels, so a thread can have one such image in use at a time.
    // The buffer grows and never shrinks.
    thread_local std::vector<unsigned char> pixels;
    if (pixels.size() < bytes) pixels.resize(bytes);
    // The buffer may still hold the previous picture.
    std::memset(pixels.data(), 0, bytes);
    return cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, width, height,
                                               stride);
}

cairo_surface_t* createSurface(PictureFormat format, std::FILE* file, int width, int height) {
    switch (format) {
        case PictureFormat::png: return createImage(width, height);
        case PictureFormat::svg:
            return cairo_svg_surface_create_for_stream(writeToFile, file, width, height);
        case PictureFormat::pdf:
            return cairo_pdf_surface_create_for_stream(writeToFile, file, width, height);
    }
    return nullptr;
}

template <class Out>
void drawAndWrite(PictureFormat format, const Out& destination, int width, int height,
                  const std::function<void(cairo_t*)>& draw, int threads, double dotsPerInch) {
    // A surface cairo could not create carries its error into the context, so the status read
    // after drawing covers that too.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        createSurface(format, destination.file(), width, height), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    draw(cr.get());
    cairo_status_t status = cairo_status(cr.get());
    cr.reset();
    if (status == CAIRO_STATUS_SUCCESS && format == PictureFormat::png) {
        // Cleared so that an encoder failure which sets no errno is not blamed on an older error.
        errno = 0;
        if (!encodePng(surface.get(), destination.file(), threads, dotsPerInch)) destination.fail(errno);
    }
    // Finishing writes out what an SVG or PDF surface still holds, so a write error may first show
    // here. The surface's status is consulted only if drawing succeeded, which keeps the earlier
    // error.
    cairo_surface_finish(surface.get());
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
    if (status == CAIRO_STATUS_WRITE_ERROR) destination.fail(errno);
    if (status != CAIRO_STATUS_SUCCESS)
        throw PictureError(std::string("cannot draw the picture: ") + cairo_status_to_string(status),
                           status == CAIRO_STATUS_NO_MEMORY ? PictureError::Cause::memory
                                                            : PictureError::Cause::drawing);
}

}  // namespace

std::optional<PictureFormat> formatForPath(const std::string& path) {
    const std::string lower = lowerCase(path);
    // The dot is part of the match, so "mypng" has no format. A new format must be added to this
    // list, to the one in formatNamed and to both switches.
    for (PictureFormat format : {PictureFormat::png, PictureFormat::svg, PictureFormat::pdf})
        if (endsWith(lower, std::string(".") + extensionOf(format))) return format;
    return std::nullopt;
}

std::optional<PictureFormat> formatNamed(const std::string& name) {
    // Unlike the path lookup this is case-sensitive: "PNG" gives nothing.
    for (PictureFormat format : {PictureFormat::png, PictureFormat::svg, PictureFormat::pdf})
        if (name == extensionOf(format)) return format;
    return std::nullopt;
}

const char* extensionOf(PictureFormat format) {
    switch (format) {
        case PictureFormat::png: return "png";
        case PictureFormat::svg: return "svg";
        case PictureFormat::pdf: return "pdf";
    }
    return "";
}

std::string pictureSizeProblem(PictureFormat format, int width, int height) {
    // Widened before multiplying, since 65536 x 65536 would overflow an int. The limit itself is
    // allowed: 16384 x 16384 passes, 16384 x 16385 does not.
    if (format != PictureFormat::png || int64_t{width} * height <= kMaxPngPixels) return {};
    return "a " + std::to_string(width) + " x " + std::to_string(height) +
           " PNG would need more than the " + std::to_string(kMaxPngPixels) +
           " pixels (16384 x 16384) a picture may have";
}

void writePicture(const std::string& path, PictureFormat format, int width, int height,
                  const std::function<void(cairo_t*)>& draw, int threads, double dotsPerInch) {
    // Checked before the destination exists, so a refused picture creates no temporary.
    const std::string problem = pictureSizeProblem(format, width, height);
    if (!problem.empty()) throw PictureError(problem);
    Destination destination(path);
    drawAndWrite(format, destination, width, height, draw, threads, dotsPerInch);
    destination.publish();
}

std::string drawPicture(PictureFormat format, int width, int height,
                        const std::function<void(cairo_t*)>& draw, int threads,
                        double dotsPerInch) {
    const std::string problem = pictureSizeProblem(format, width, height);
    if (!problem.empty()) throw PictureError(problem);
    MemoryDestination destination;
    drawAndWrite(format, destination, width, height, draw, threads, dotsPerInch);
    return destination.take();
}

void writePictureText(const std::string& path, std::initializer_list<std::string_view> pieces) {
    Destination destination(path);
    // An empty piece writes 0 of 0 bytes and counts as success.
    for (const std::string_view piece : pieces)
        if (std::fwrite(piece.data(), 1, piece.size(), destination.file()) != piece.size())
            destination.fail(errno);
    destination.publish();
}

}  // namespace pie_render
