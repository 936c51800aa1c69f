#include "paint/png_encoder.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace pie_render {

namespace {

// Measured on the gallery and a 1200 x 800 six-pie chart: without row
// filters deflate finds the long runs of flat colour itself. On one thread
// libdeflate at level 1 is within 5% of libpng's defaults (adaptive filters,
// zlib level 6), smaller on most charts, in about a sixth of their time; zlib needs
// level 4 for that size at twice libdeflate's time, but its sync flush lets
// bands deflated on several threads join into one stream.
constexpr int kZlibLevel = 4;
constexpr int kLibdeflateLevel = 1;
// The whole image is converted before libdeflate compresses it at once;
// larger images go through zlib a few rows at a time.
constexpr std::size_t kMaxWholeImageBytes = std::size_t{64} << 20;
// A band is worth a thread from this many bytes of rows.
constexpr std::size_t kMinBandBytes = 256 * 1024;
constexpr int kMaxBands = 8;
// Rows converted at a time within a band: a few tens of KB stay in cache.
constexpr int kRowsPerStep = 16;

struct Image {
    const unsigned char* data;
    int width, height, stride;
    bool opaque;
    std::size_t rowBytes() const { return 1 + std::size_t(width) * (opaque ? 3 : 4); }
};

bool isOpaque(const Image& image) {
    for (int y = 0; y < image.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.data + std::ptrdiff_t(y) * image.stride);
        uint32_t alpha = 0xFF000000u;
        for (int x = 0; x < image.width; ++x) alpha &= row[x];
        if (alpha != 0xFF000000u) return false;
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
    for (int x = 0; x < image.width; ++x) {
        const uint32_t pixel = pixels[x];
        const uint32_t r = (pixel >> 16) & 0xFFu, g = (pixel >> 8) & 0xFFu, b = pixel & 0xFFu;
        if (image.opaque) {
            bytes[0] = uint8_t(r), bytes[1] = uint8_t(g), bytes[2] = uint8_t(b);
            bytes += 3;
            continue;
        }
        const uint32_t a = pixel >> 24;
        if (a == 0) {
            bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0;
        } else {
            bytes[0] = unpremultiplied(r, a), bytes[1] = unpremultiplied(g, a);
            bytes[2] = unpremultiplied(b, a), bytes[3] = uint8_t(a);
        }
        bytes += 4;
    }
}

// Rows [first, last) as raw deflate data that ends on a byte boundary (a
// sync flush), or ends the stream when the band is the last; with the
// Adler-32 of its uncompressed bytes, for combining.
struct Band {
    int first = 0, last = 0;
    bool isLast = false;
    std::vector<uint8_t> deflated;
    uLong adler = 1;
    bool ok = false;
};

void deflateBand(const Image& image, Band& band) {
    z_stream stream{};
    if (deflateInit2(&stream, kZlibLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    // Ended however the band ends, a buffer that cannot be had included.
    const std::unique_ptr<z_stream, decltype(&deflateEnd)> ending(&stream, deflateEnd);
    const std::size_t rowBytes = image.rowBytes();
    std::vector<uint8_t> rows(rowBytes * kRowsPerStep);
    band.deflated.resize(deflateBound(&stream, uLong(rowBytes * std::size_t(band.last - band.first))) + 64);
    stream.next_out = band.deflated.data();
    stream.avail_out = uInt(band.deflated.size());
    bool ok = true;
    for (int y = band.first; ok && y < band.last; y += kRowsPerStep) {
        const int count = std::min(kRowsPerStep, band.last - y);
        for (int i = 0; i < count; ++i) convertRow(image, y + i, rows.data() + std::size_t(i) * rowBytes);
        const uInt length = uInt(rowBytes * std::size_t(count));
        band.adler = adler32(band.adler, rows.data(), length);
        stream.next_in = rows.data();
        stream.avail_in = length;
        const bool end = y + count == band.last;
        const int flush = !end ? Z_NO_FLUSH : band.isLast ? Z_FINISH : Z_SYNC_FLUSH;
        const int result = deflate(&stream, flush);
        ok = stream.avail_in == 0 && (result == Z_OK || (result == Z_STREAM_END && flush == Z_FINISH));
    }
    band.deflated.resize(band.deflated.size() - stream.avail_out);
    band.ok = ok;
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

// What one thread keeps between pictures: a batch encodes thousands of the
// same size, and fresh buffers of a megabyte each cost page faults.
struct WholeImageScratch {
    std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor{
        libdeflate_alloc_compressor(kLibdeflateLevel), libdeflate_free_compressor};
    std::vector<uint8_t> rows, deflated;
};

// The whole image in one go, for one thread: every row converted, then
// compressed by libdeflate as one raw deflate stream.
void deflateWhole(const Image& image, Band& band) {
    thread_local WholeImageScratch scratch;
    if (!scratch.compressor) return;
    const std::size_t rowBytes = image.rowBytes();
    scratch.rows.resize(rowBytes * std::size_t(image.height));
    for (int y = 0; y < image.height; ++y)
        convertRow(image, y, scratch.rows.data() + std::size_t(y) * rowBytes);
    band.adler = adler32_z(1, scratch.rows.data(), scratch.rows.size());
    scratch.deflated.resize(libdeflate_deflate_compress_bound(scratch.compressor.get(), scratch.rows.size()));
    const std::size_t size =
        libdeflate_deflate_compress(scratch.compressor.get(), scratch.rows.data(), scratch.rows.size(),
                                    scratch.deflated.data(), scratch.deflated.size());
    band.deflated.assign(scratch.deflated.begin(), scratch.deflated.begin() + std::ptrdiff_t(size));
    band.ok = size > 0;
}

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

std::vector<Band> deflateInBands(const Image& image, int threads) {
    const std::size_t total = image.rowBytes() * std::size_t(image.height);
    const int byWork = int(std::min<std::size_t>(kMaxBands, std::max<std::size_t>(1, total / kMinBandBytes)));
    const int count = std::max(1, std::min({threads, byWork, image.height}));
    std::vector<Band> bands(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        bands[i].first = int(int64_t{image.height} * i / count);
        bands[i].last = int(int64_t{image.height} * (i + 1) / count);
        bands[i].isLast = i + 1 == count;
    }
    if (count == 1 && total <= kMaxWholeImageBytes) {
        deflateWhole(image, bands[0]);
        return bands;
    }
    {
        Helpers helpers;
        for (int i = 1; i < count; ++i)
            helpers.threads.emplace_back(deflateBandOnHelper, std::cref(image), std::ref(bands[i]));
        deflateBand(image, bands[0]);
    }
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
    std::vector<Band> bands = deflateInBands(image, threads);
    uLong adler = 1;
    for (const Band& band : bands) {
        if (!band.ok) {
            errno = ENOMEM;
            return false;
        }
        adler = adler32_combine(adler, band.adler,
                                z_off_t(image.rowBytes() * std::size_t(band.last - band.first)));
    }
    // The zlib wrapper around the bands' raw deflate data: a header (32K
    // window, no dictionary) before the first, the Adler-32 after the last.
    const uint8_t zlibHeader[] = {0x78, 0x5E};
    bands.front().deflated.insert(bands.front().deflated.begin(), zlibHeader, zlibHeader + 2);
    putBigEndian(bands.back().deflated, uint32_t(adler));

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
    for (const Band& band : bands)
        written = written && writeChunk(out, "IDAT", band.deflated.data(), band.deflated.size());
    written = written && writeChunk(out, "IEND", nullptr, 0);
    if (!written && errno == 0) errno = EIO;
    return written;
}

}  // namespace pie_render
