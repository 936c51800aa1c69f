#include "paint/row_deflate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <libdeflate.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pie_render {

namespace {

constexpr std::size_t kMaxMatch = 258;
constexpr std::size_t kMaxDistance = 32768;
// Tokens a block holds before its codes are made: enough that a header's
// cost is spread thin, few enough that codes follow the picture's regions.
constexpr std::size_t kTokensPerBlock = std::size_t{1} << 15;
// The window grows by this much before its oldest bytes are let go.
constexpr std::size_t kWindowStep = std::size_t{1} << 20;
constexpr int kHashBits = 14;
constexpr int kLiteralCodes = 286, kDistanceCodes = 30, kLengthCodes = 19;

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The order in which a block's header gives the code lengths' own lengths.
constexpr uint8_t kLengthOrder[kLengthCodes] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Each match length's code (0 to 28, before the 257 added).
const std::array<uint8_t, kMaxMatch + 1>& lengthCodes() {
    static const std::array<uint8_t, kMaxMatch + 1> codes = [] {
        std::array<uint8_t, kMaxMatch + 1> result{};
        for (int code = 0; code < 29; ++code)
            for (int length = kLengthBase[code]; length < (code == 28 ? 259 : kLengthBase[code + 1]); ++length)
                result[std::size_t(length)] = uint8_t(code);
        return result;
    }();
    return codes;
}

int distanceCode(unsigned distance) {
    const unsigned d = distance - 1;
    if (d < 4) return int(d);
    const int bit = 31 - __builtin_clz(d);
    return 2 * bit + int((d >> (bit - 1)) & 1u);
}

int distanceExtraBits(int code) { return code < 4 ? 0 : code / 2 - 1; }
unsigned distanceBase(int code) { return code < 4 ? unsigned(code) + 1 : ((2u + (code & 1)) << (code / 2 - 1)) + 1; }

// How many bytes from a and b agree, up to `limit`: sixteen or eight at a
// time.
std::size_t agreeing(const uint8_t* a, const uint8_t* b, std::size_t limit) {
    std::size_t n = 0;
#if defined(__SSE2__)
    for (; n + 16 <= limit; n += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + n));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + n));
        const unsigned differing = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFFu;
        if (differing != 0) return n + std::size_t(__builtin_ctz(differing));
    }
#endif
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; n + 8 <= limit; n += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y) return n + std::size_t(__builtin_ctzll(x ^ y) >> 3);
    }
#endif
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

// Code lengths no longer than `limit` for symbols of these frequencies: a
// Huffman code, its longest codes shortened and the code kept complete.
// Every tree gets at least two symbols, so that each is a complete code.
void codeLengths(std::vector<uint32_t> frequencies, int limit, uint8_t* lengths) {
    const int count = int(frequencies.size());
    std::fill(lengths, lengths + count, uint8_t{0});
    int used = 0;
    for (uint32_t f : frequencies) used += f > 0;
    for (int s = 0; used < 2 && s < count; ++s)
        if (frequencies[std::size_t(s)] == 0) frequencies[std::size_t(s)] = 1, ++used;

    // Leaves in order of frequency, then inner nodes as they are made: two
    // queues that stay sorted.
    std::vector<int> order;
    for (int s = 0; s < count; ++s)
        if (frequencies[std::size_t(s)] > 0) order.push_back(s);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return frequencies[std::size_t(a)] < frequencies[std::size_t(b)]; });
    const int leaves = int(order.size());
    std::vector<uint64_t> weight(std::size_t(2 * leaves));
    std::vector<int> parent(std::size_t(2 * leaves), -1);
    for (int i = 0; i < leaves; ++i) weight[std::size_t(i)] = frequencies[std::size_t(order[std::size_t(i)])];
    int nextLeaf = 0, nextInner = leaves, made = leaves;
    auto take = [&] {
        if (nextLeaf < leaves && (nextInner >= made || weight[std::size_t(nextLeaf)] <= weight[std::size_t(nextInner)]))
            return nextLeaf++;
        return nextInner++;
    };
    while (made < 2 * leaves - 1) {
        const int a = take(), b = take();
        weight[std::size_t(made)] = weight[std::size_t(a)] + weight[std::size_t(b)];
        parent[std::size_t(a)] = parent[std::size_t(b)] = made;
        ++made;
    }
    std::vector<int> depth(std::size_t(made), 0);
    for (int node = made - 2; node >= 0; --node) depth[std::size_t(node)] = depth[std::size_t(parent[std::size_t(node)])] + 1;
    for (int i = 0; i < leaves; ++i)
        lengths[order[std::size_t(i)]] = uint8_t(std::min(depth[std::size_t(i)], limit));

    // Shortened codes overfill the code space: lengthen the longest codes
    // below the limit until it fits, then fill what is left, longest first.
    const uint64_t full = uint64_t{1} << limit;
    auto space = [&] {
        uint64_t sum = 0;
        for (int s = 0; s < count; ++s)
            if (lengths[s]) sum += uint64_t{1} << (limit - lengths[s]);
        return sum;
    };
    uint64_t filled = space();
    while (filled > full) {
        int pick = -1;
        for (int s = 0; s < count; ++s)
            if (lengths[s] && lengths[s] < limit && (pick < 0 || lengths[s] > lengths[pick])) pick = s;
        filled -= uint64_t{1} << (limit - lengths[pick] - 1);
        ++lengths[pick];
    }
    while (filled < full) {
        int pick = -1;
        for (int s = 0; s < count; ++s)
            if (lengths[s] > 1 && filled + (uint64_t{1} << (limit - lengths[s])) <= full &&
                (pick < 0 || lengths[s] > lengths[pick]))
                pick = s;
        filled += uint64_t{1} << (limit - lengths[pick]);
        --lengths[pick];
    }
}

// Canonical codes for the lengths, bit-reversed as deflate writes them.
void canonicalCodes(const uint8_t* lengths, int count, uint16_t* codes) {
    uint16_t perLength[16] = {}, next[16] = {};
    for (int s = 0; s < count; ++s) ++perLength[lengths[s]];
    perLength[0] = 0;
    for (int bits = 1, code = 0; bits < 16; ++bits) {
        code = (code + perLength[bits - 1]) << 1;
        next[bits] = uint16_t(code);
    }
    for (int s = 0; s < count; ++s) {
        const int length = lengths[s];
        if (length == 0) continue;
        unsigned code = next[length]++, reversed = 0;
        for (int b = 0; b < length; ++b) reversed |= ((code >> b) & 1u) << (length - 1 - b);
        codes[s] = uint16_t(reversed);
    }
}

}  // namespace

void RowDeflater::start(std::size_t rowBytes, std::size_t pixelBytes) {
    rowBytes_ = rowBytes;
    pixelBytes_ = pixelBytes;
    keep_ = std::max(kMaxDistance, rowBytes);
    window_.resize(keep_ + std::max(4 * rowBytes, kWindowStep));
    used_ = 0;
    base_ = 0;
    haveAbove_ = false;
    recent_.assign(std::size_t{1} << kHashBits, 0);
    tokens_.clear();
    tokens_.reserve(kTokensPerBlock + rowBytes);
    out_.clear();
    written_ = 0;
    bitBuffer_ = 0;
    bitCount_ = 0;
    adler_ = 1;
}

uint8_t* RowDeflater::nextRow() {
    if (used_ + rowBytes_ > window_.size()) {
        // Only the last 32 KB and the row above can still be matched.
        const std::size_t drop = used_ - keep_;
        std::memmove(window_.data(), window_.data() + drop, keep_);
        used_ = keep_;
        base_ += drop;
    }
    return window_.data() + used_;
}

void RowDeflater::skipRow() {
    used_ += rowBytes_;
    haveAbove_ = true;
}

void RowDeflater::addRow() {
    const std::size_t n = rowBytes_;
    uint8_t* const row = window_.data() + used_;
    const uint64_t rowStart = base_ + used_;
    const bool up = haveAbove_ && n <= kMaxDistance;
    std::size_t i = 0;
    while (i < n) {
        const std::size_t limit = std::min(kMaxMatch, n - i);
        // A repeat of the pixel to the left costs fewer bits than a copy of
        // the row above: taken when it is as long.
        const std::size_t left = i >= pixelBytes_ ? agreeing(row + i, row + i - pixelBytes_, limit) : 0;
        const std::size_t fromAbove = up && left < limit ? agreeing(row + i, row + i - n, limit) : 0;
        if (left >= 3 && left >= fromAbove) {
            tokens_.push_back({uint16_t(left), uint16_t(pixelBytes_)});
            i += left;
            continue;
        }
        if (fromAbove >= 3) {
            tokens_.push_back({uint16_t(fromAbove), uint16_t(n)});
            i += fromAbove;
            continue;
        }
        // Elsewhere (text, gradients) the last place these four bytes were.
        if (i + 4 <= n) {
            uint32_t word;
            std::memcpy(&word, row + i, 4);
            uint64_t& slot = recent_[(word * 2654435761u) >> (32 - kHashBits)];
            const uint64_t here = rowStart + i, there = slot;
            slot = here + 1;
            if (there > base_ && here - (there - 1) <= kMaxDistance) {
                const std::size_t length = agreeing(row + i, window_.data() + (there - 1 - base_), limit);
                if (length >= 4) {
                    tokens_.push_back({uint16_t(length), uint16_t(here - (there - 1))});
                    i += length;
                    continue;
                }
            }
        }
        tokens_.push_back({row[i], 0});
        ++i;
    }
    adler_ = libdeflate_adler32(adler_, row, n);
    used_ += n;
    haveAbove_ = true;
    if (tokens_.size() >= kTokensPerBlock) writeBlock(false);
}

void RowDeflater::finish(bool lastPart) {
    if (!tokens_.empty() || lastPart) writeBlock(lastPart);
    reserveOutput(16);
    if (!lastPart) {
        // An empty stored block: the part ends on a byte boundary.
        putBits(0, 3);
        alignToByte();
        static const uint8_t kEmptyStored[] = {0x00, 0x00, 0xFF, 0xFF};
        for (const uint8_t byte : kEmptyStored) out_[written_++] = byte;
    } else {
        alignToByte();
    }
    out_.resize(written_);
}

void RowDeflater::reserveOutput(std::size_t bytes) {
    if (out_.size() < written_ + bytes) out_.resize(std::max(2 * out_.size(), written_ + bytes));
}

// At most 32 bits at a time, into room reserved before.
inline void RowDeflater::putBits(uint64_t bits, unsigned count) {
    bitBuffer_ |= bits << bitCount_;
    bitCount_ += count;
    if (bitCount_ >= 32) {
        uint8_t* out = out_.data() + written_;
        out[0] = uint8_t(bitBuffer_), out[1] = uint8_t(bitBuffer_ >> 8);
        out[2] = uint8_t(bitBuffer_ >> 16), out[3] = uint8_t(bitBuffer_ >> 24);
        written_ += 4;
        bitBuffer_ >>= 32;
        bitCount_ -= 32;
    }
}

void RowDeflater::alignToByte() {
    for (; bitCount_ > 0; bitCount_ = bitCount_ > 8 ? bitCount_ - 8 : 0) {
        out_[written_++] = uint8_t(bitBuffer_);
        bitBuffer_ >>= 8;
    }
    bitBuffer_ = 0;
}

void RowDeflater::writeBlock(bool final) {
    const auto& lengthCode = lengthCodes();
    std::vector<uint32_t> literalFrequency(kLiteralCodes), distanceFrequency(kDistanceCodes);
    for (const Token& t : tokens_) {
        if (t.distance == 0) {
            ++literalFrequency[t.length];
        } else {
            ++literalFrequency[257u + lengthCode[t.length]];
            ++distanceFrequency[std::size_t(distanceCode(t.distance))];
        }
    }
    literalFrequency[256] = 1;  // the block's end
    uint8_t lengths[kLiteralCodes + kDistanceCodes];
    uint8_t* literalLengths = lengths;
    uint8_t distanceLengths[kDistanceCodes];
    codeLengths(literalFrequency, 15, literalLengths);
    codeLengths(distanceFrequency, 15, distanceLengths);
    uint16_t literalCodes[kLiteralCodes] = {}, distanceCodes[kDistanceCodes] = {};
    canonicalCodes(literalLengths, kLiteralCodes, literalCodes);
    canonicalCodes(distanceLengths, kDistanceCodes, distanceCodes);

    int literalCount = kLiteralCodes, distanceCount = kDistanceCodes;
    while (literalCount > 257 && literalLengths[literalCount - 1] == 0) --literalCount;
    while (distanceCount > 1 && distanceLengths[distanceCount - 1] == 0) --distanceCount;
    std::memcpy(lengths + literalCount, distanceLengths, std::size_t(distanceCount));
    const int all = literalCount + distanceCount;

    // The lengths in run-length codes: 16 repeats the last length 3 to 6
    // times, 17 and 18 give 3 to 10 and 11 to 138 zeros.
    struct LengthSymbol {
        uint8_t symbol, extra;
    };
    std::vector<LengthSymbol> symbols;
    for (int i = 0; i < all;) {
        const uint8_t length = lengths[i];
        int run = 1;
        while (i + run < all && lengths[i + run] == length) ++run;
        i += run;
        if (length == 0) {
            for (; run >= 11; run -= std::min(run, 138)) symbols.push_back({18, uint8_t(std::min(run, 138) - 11)});
            if (run >= 3) symbols.push_back({17, uint8_t(run - 3)}), run = 0;
        } else {
            symbols.push_back({length, 0}), --run;
            for (; run >= 3; run -= std::min(run, 6)) symbols.push_back({16, uint8_t(std::min(run, 6) - 3)});
        }
        for (; run > 0; --run) symbols.push_back({length, 0});
    }
    std::vector<uint32_t> symbolFrequency(kLengthCodes);
    for (const LengthSymbol& s : symbols) ++symbolFrequency[s.symbol];
    uint8_t symbolLengths[kLengthCodes];
    uint16_t symbolCodes[kLengthCodes] = {};
    codeLengths(symbolFrequency, 7, symbolLengths);
    canonicalCodes(symbolLengths, kLengthCodes, symbolCodes);
    int orderCount = kLengthCodes;
    while (orderCount > 4 && symbolLengths[kLengthOrder[orderCount - 1]] == 0) --orderCount;

    // The header's lengths and every token, each at most 48 bits.
    reserveOutput(1024 + 6 * tokens_.size());
    putBits(final ? 1 : 0, 1);
    putBits(2, 2);  // Huffman codes of the block's own
    putBits(unsigned(literalCount - 257), 5);
    putBits(unsigned(distanceCount - 1), 5);
    putBits(unsigned(orderCount - 4), 4);
    for (int i = 0; i < orderCount; ++i) putBits(symbolLengths[kLengthOrder[i]], 3);
    static constexpr uint8_t kSymbolExtra[3] = {2, 3, 7};
    for (const LengthSymbol& s : symbols) {
        putBits(symbolCodes[s.symbol], symbolLengths[s.symbol]);
        if (s.symbol >= 16) putBits(s.extra, kSymbolExtra[s.symbol - 16]);
    }
    for (const Token& t : tokens_) {
        if (t.distance == 0) {
            putBits(literalCodes[t.length], literalLengths[t.length]);
            continue;
        }
        const int lc = lengthCode[t.length];
        putBits(literalCodes[257 + lc], literalLengths[257 + lc]);
        putBits(unsigned(t.length - kLengthBase[lc]), kLengthExtra[lc]);
        const int dc = distanceCode(t.distance);
        putBits(distanceCodes[dc], distanceLengths[dc]);
        putBits(t.distance - distanceBase(dc), unsigned(distanceExtraBits(dc)));
    }
    putBits(literalCodes[256], literalLengths[256]);
    tokens_.clear();
}

}  // namespace pie_render
