#include "paint/png_encoder.h"

#include "paint/row_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace pie_render {

namespace {

// A band is worth a thread from this many bytes of rows.
constexpr std::size_t kMinBandBytes = 256 * 1024;
constexpr int kMaxBands = 8;

struct Image {
    const unsigned char* data;
    int width, height, stride;
    bool opaque;
    std::size_t pixelBytes() const { return opaque ? 3 : 4; }
    std::size_t rowBytes() const { return 1 + std::size_t(width) * pixelBytes(); }
};

bool isOpaque(const Image& image) {
    for (int y = 0; y < image.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.data + std::ptrdiff_t(y) * image.stride);
        // Four pixels a step in independent lanes, which the compiler
        // keeps in one vector.
        uint32_t alpha[4] = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
        int x = 0;
        for (; x + 4 <= image.width; x += 4)
            for (int lane = 0; lane < 4; ++lane) alpha[lane] &= row[x + lane];
        for (; x < image.width; ++x) alpha[0] &= row[x];
        if ((alpha[0] & alpha[1] & alpha[2] & alpha[3]) != 0xFF000000u) return false;
    }
    return true;
}

uint8_t unpremultiplied(uint32_t channel, uint32_t alpha) {
    return static_cast<uint8_t>((channel * 255 + alpha / 2) / alpha);
}

// One surface row (premultiplied native-endian ARGB) as a PNG row: the
// filter byte (0, none) and the pixels.
void convertRow(const Image& image, int y, uint8_t* bytes) {
    const auto* pixels = reinterpret_cast<const uint32_t*>(image.data + std::ptrdiff_t(y) * image.stride);
    *bytes++ = 0;
    if (image.opaque) {
        int x = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // Four pixels as twelve bytes in two stores: a pixel's red, green
        // and blue are its value's bytes reversed, alpha shifted out.
        for (; x + 4 <= image.width; x += 4, bytes += 12) {
            const uint64_t p0 = __builtin_bswap32(pixels[x]) >> 8, p1 = __builtin_bswap32(pixels[x + 1]) >> 8;
            const uint64_t p2 = __builtin_bswap32(pixels[x + 2]) >> 8, p3 = __builtin_bswap32(pixels[x + 3]) >> 8;
            const uint64_t low = p0 | p1 << 24 | p2 << 48;
            const uint32_t high = uint32_t(p2 >> 16 | p3 << 8);
            std::memcpy(bytes, &low, 8);
            std::memcpy(bytes + 8, &high, 4);
        }
#endif
        for (; x < image.width; ++x, bytes += 3) {
            const uint32_t pixel = pixels[x];
            bytes[0] = uint8_t(pixel >> 16), bytes[1] = uint8_t(pixel >> 8), bytes[2] = uint8_t(pixel);
        }
        return;
    }
    for (int x = 0; x < image.width; ++x, bytes += 4) {
        const uint32_t pixel = pixels[x];
        const uint32_t a = pixel >> 24;
        if (a == 0) {
            bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0;
        } else {
            bytes[0] = unpremultiplied((pixel >> 16) & 0xFFu, a), bytes[1] = unpremultiplied((pixel >> 8) & 0xFFu, a);
            bytes[2] = unpremultiplied(pixel & 0xFFu, a), bytes[3] = uint8_t(a);
        }
    }
}

// Rows [first, last) as a part of one deflate stream (the last part ends
// it); each row converted straight into the deflater's window, while it is
// in cache, and matched from there.
struct Band {
    int first = 0, last = 0;
    bool isLast = false;
    RowDeflater* deflater = nullptr;
    bool ok = false;
};

void deflateBand(const Image& image, Band& band) {
    RowDeflater& deflater = *band.deflater;
    deflater.start(image.rowBytes(), image.pixelBytes());
    // The row above the band's first, which the band before holds: only to
    // be matched.
    if (band.first > 0) {
        convertRow(image, band.first - 1, deflater.nextRow());
        deflater.skipRow();
    }
    for (int y = band.first; y < band.last; ++y) {
        convertRow(image, y, deflater.nextRow());
        deflater.addRow();
    }
    deflater.finish(band.isLast);
    band.ok = true;
}

// A helper thread's band: what it cannot do leaves the band failed, since
// an exception leaving a thread would end the process.
void deflateBandOnHelper(const Image& image, Band& band) noexcept {
    try {
        deflateBand(image, band);
    } catch (...) {
        band.ok = false;
    }
}

// Helper threads joined however the encoding ends, a thread that cannot be
// started included.
struct Helpers {
    std::vector<std::thread> threads;
    ~Helpers() {
        for (std::thread& thread : threads) thread.join();
    }
};

void putBigEndian(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(value >> shift));
}

// A chunk: length, type, data, CRC of type and data.
bool writeChunk(std::FILE* out, const char* type, const uint8_t* data, std::size_t length) {
    std::vector<uint8_t> head;
    putBigEndian(head, uint32_t(length));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, head.data() + 4, 4);
    if (length > 0) crc = crc32(crc, data, uInt(length));
    std::vector<uint8_t> tail;
    putBigEndian(tail, uint32_t(crc));
    return std::fwrite(head.data(), 1, head.size(), out) == head.size() &&
           (length == 0 || std::fwrite(data, 1, length, out) == length) &&
           std::fwrite(tail.data(), 1, tail.size(), out) == tail.size();
}

// The image's rows as one deflate stream in up to `threads` bands. The
// calling thread's deflater is kept for its next picture: a batch encodes
// thousands of the same size, and fresh buffers of a megabyte each cost
// page faults.
std::vector<Band> deflateInBands(const Image& image, int threads, std::vector<RowDeflater>& helpers) {
    thread_local RowDeflater ownDeflater;
    const std::size_t total = image.rowBytes() * std::size_t(image.height);
    const int byWork = int(std::min<std::size_t>(kMaxBands, std::max<std::size_t>(1, total / kMinBandBytes)));
    const int count = std::max(1, std::min({threads, byWork, image.height}));
    helpers.resize(std::size_t(count - 1));
    std::vector<Band> bands(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        bands[i].first = int(int64_t{image.height} * i / count);
        bands[i].last = int(int64_t{image.height} * (i + 1) / count);
        bands[i].isLast = i + 1 == count;
        bands[i].deflater = i == 0 ? &ownDeflater : &helpers[std::size_t(i - 1)];
    }
    Helpers running;
    for (int i = 1; i < count; ++i)
        running.threads.emplace_back(deflateBandOnHelper, std::cref(image), std::ref(bands[i]));
    deflateBand(image, bands[0]);
    return bands;
}

}  // namespace

bool encodePng(cairo_surface_t* surface, std::FILE* out, int threads, double dotsPerInch) {
    cairo_surface_flush(surface);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        errno = EINVAL;
        return false;
    }
    Image image{cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface),
                false};
    if (image.data == nullptr || image.width <= 0 || image.height <= 0) {
        errno = EINVAL;
        return false;
    }
    image.opaque = isOpaque(image);
    std::vector<RowDeflater> helpers;
    std::vector<Band> bands = deflateInBands(image, threads, helpers);
    uLong adler = 1;
    for (const Band& band : bands) {
        if (!band.ok) {
            errno = ENOMEM;
            return false;
        }
        adler = adler32_combine(adler, band.deflater->adler(),
                                z_off_t(image.rowBytes() * std::size_t(band.last - band.first)));
    }
    // The zlib wrapper around the bands' raw deflate data: a header (32K
    // window, no dictionary, fastest) before the first, the Adler-32 after
    // the last.
    static const uint8_t kZlibHeader[] = {0x78, 0x01};
    std::vector<uint8_t>& first = bands.front().deflater->output();
    first.insert(first.begin(), kZlibHeader, kZlibHeader + 2);
    putBigEndian(bands.back().deflater->output(), uint32_t(adler));

    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBigEndian(header, uint32_t(image.width));
    putBigEndian(header, uint32_t(image.height));
    // 8 bits a channel, RGB or RGBA, deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, uint8_t(image.opaque ? 2 : 6), 0, 0, 0});
    // pHYs: pixels per metre across and down, unit 1 (the metre).
    std::vector<uint8_t> resolution;
    const auto perMetre = uint32_t(std::lround(std::clamp(dotsPerInch, 1.0, 1e6) / 0.0254));
    putBigEndian(resolution, perMetre);
    putBigEndian(resolution, perMetre);
    resolution.push_back(1);
    errno = 0;
    bool written = std::fwrite(kSignature, 1, sizeof kSignature, out) == sizeof kSignature &&
                   writeChunk(out, "IHDR", header.data(), header.size()) &&
                   writeChunk(out, "pHYs", resolution.data(), resolution.size());
    for (const Band& band : bands) {
        const std::vector<uint8_t>& data = band.deflater->output();
        written = written && writeChunk(out, "IDAT", data.data(), data.size());
    }
    written = written && writeChunk(out, "IEND", nullptr, 0);
    if (!written && errno == 0) errno = EIO;
    return written;
}

}  // namespace pie_render
