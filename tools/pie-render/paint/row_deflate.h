// Deflate made for rows of chart pixels (PNG rows, filter "none"): a match is
// first sought where charts have them, as a repeat of the pixel to the left
// or a stretch equal to the row above, by comparing words; elsewhere (text,
// gradients) at the last place the same four bytes were. Huffman codes are
// made per block from what the block holds.
#ifndef PIE_RENDER_ROW_DEFLATE_H
#define PIE_RENDER_ROW_DEFLATE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pie_render {

// Deflates rows one at a time into a raw deflate stream. A stream may be cut
// into parts that join: a part ends on a byte boundary (an empty stored
// block), and its first row may match the row before it, which the part
// before holds.
class RowDeflater {
public:
    // A new stream (or part) of rows of `rowBytes` bytes whose pixels are
    // `pixelBytes` wide; the buffers of the last are kept for it.
    void start(std::size_t rowBytes, std::size_t pixelBytes);
    // Where the next row is to be written, rowBytes bytes; then either
    // addRow() deflates it, or skipRow() keeps it only to be matched (the
    // row before a part's first, which the part before holds).
    uint8_t* nextRow();
    void addRow();
    void skipRow();
    // Ends the part: the last part ends the stream, any other ends on a
    // byte boundary so that the next part can follow it.
    void finish(bool lastPart);
    std::vector<uint8_t>& output() { return out_; }
    // The Adler-32 of the rows deflated.
    uint32_t adler() const { return adler_; }

private:
    struct Token {
        uint16_t length;    // a literal's byte, or a match's length (3 to 258)
        uint16_t distance;  // 0 for a literal
    };
    void writeBlock(bool final);
    void reserveOutput(std::size_t bytes);
    void putBits(uint64_t bits, unsigned count);
    void alignToByte();

    std::size_t rowBytes_ = 0, pixelBytes_ = 0;
    std::size_t keep_ = 0;         // bytes of the window still within reach
    std::vector<uint8_t> window_;  // the latest rows
    std::size_t used_ = 0;         // bytes of the window holding rows
    uint64_t base_ = 0;            // where in the stream the window starts
    bool haveAbove_ = false;
    std::vector<uint64_t> recent_;  // by hash of four bytes: where in the stream they were, plus 1
    std::vector<Token> tokens_;
    std::vector<uint8_t> out_;  // written_ bytes of it, until finish()
    std::size_t written_ = 0;
    uint64_t bitBuffer_ = 0;
    unsigned bitCount_ = 0;
    uint32_t adler_ = 1;
};

}  // namespace pie_render

#endif
