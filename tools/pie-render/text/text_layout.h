// Text frames laid out with pango. The same layout measures a frame for the
// plug-in and draws it, so the text drawn is exactly as large as measured.
#ifndef PIE_RENDER_TEXT_LAYOUT_H
#define PIE_RENDER_TEXT_LAYOUT_H

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "refhost/ref_host.h"

namespace pie_render {

// A rectangle in logical units, y growing downwards (pango's sense).
struct TextBox {
    double x = 0, y = 0, width = 0, height = 0;
};

// A run of text in one font.
struct TextRun {
    refhost::Font font;
    std::string text;  // valid UTF-8
};

// One line of a frame: a label piece, or what lies between two REC_BREAKs
// or line breaks ("\n") in its text.
struct TextLine {
    std::shared_ptr<PangoLayout> layout;
    TextBox extent;  // ink and logical extents together, in the layout's coordinates
    std::vector<TextRun> runs;  // a run differs in look from the one before
    double baseline = 0;  // below the layout's top
    // The layout is in fonts 1/scale of their size (a power of two, 1 unless
    // the line is very wide); extent and baseline are in full size.
    double scale = 1;
    // The colour of every run, when they share one; otherwise each run is
    // drawn in its own.
    std::optional<refhost::Rgba> colour;
    std::vector<std::size_t> runStarts;  // each run's first byte in the layout's text
};

// A frame's size in whole logical units: what the plug-in and pie-render's
// own placing are told.
struct TextSize {
    int32_t width = 0, height = 0;  // rounded up
};

struct FrameLayout {
    std::vector<TextLine> lines;
    double width = 0;   // widest line
    double height = 0;  // lines stacked
};

// How a frame's lines stand in its box, by the frameMode of its
// REC_TEXT_BEGIN: the plug-in's frames (mode 4) and any other mode centre
// every line; pie-render's own copies of moved labels may stand their lines
// flush left or right, toward their pie.
constexpr int32_t kFrameLinesFlushLeft = 1001;
constexpr int32_t kFrameLinesFlushRight = 1002;

// Where each line's layout has its top left corner, in a y-down space from
// the box's top left: the lines stacked and each centred in the box (or
// flush, as above).
struct LinePlace {
    double x = 0, y = 0;
};
std::vector<LinePlace> placeLines(const FrameLayout& layout, const TextBeginFields& box);

// The font of text that comes without a REC_FONT.
refhost::Font defaultFrameFont();

// The text of a frame's records (REC_TEXT_BEGIN first), its lines joined
// by `lineSeparator`, as valid UTF-8.
std::string frameText(const std::vector<const DisplayRecord*>& frame,
                      const std::string& lineSeparator);

// What decides a frame's layout, as a key: its pieces' fonts, texts and
// breaks, in order (the box aside). Frames with equal keys lay out alike.
std::string frameContentKey(const std::vector<const DisplayRecord*>& frame);

// The font map and context are made at the engine's first use, not before:
// a chart that measures no text never waits for the fonts. An engine is used
// by one thread at a time.
class TextEngine {
public:
    // `beforeFirstUse`, when given, runs once before the font map is made
    // (the fonts' configuration may still be loading elsewhere).
    explicit TextEngine(std::function<void()> beforeFirstUse = {});
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // The records of one frame, REC_TEXT_BEGIN first; a REC_TEXT_END, if
    // present, ends it.
    FrameLayout layOut(const std::vector<const DisplayRecord*>& frame) const;

    // The frame's size, a little below a whole unit taken as that unit.
    // Frames of equal content (frameContentKey) are laid out once until
    // forgetSizes(): every measuring of one chart, the plug-in's, the
    // labels', the legend's and the titles', shares one set of sizes.
    TextSize measure(const std::vector<const DisplayRecord*>& frame) const;
    // Each chart starts with no sizes kept: a thread's engine serves one
    // chart after another, and their texts would pile up.
    void forgetSizes() { sizes_.clear(); }
    // How many frames this engine has laid out, measured or drawn: what a
    // chart's text costs.
    std::size_t framesLaidOut() const { return framesLaidOut_; }

    // Draws a laid-out frame centred in its box (left, top, right, bottom, y
    // up), in a cairo context whose user space is the logical one (y up).
    void draw(cairo_t* cr, const FrameLayout& layout, const TextBeginFields& box) const;

    // The context every layout is made in (its font map decides fallbacks).
    PangoContext* context() const;
    // Whether the font map is made yet.
    bool ready() const { return context_ != nullptr; }

private:
    std::function<void()> beforeFirstUse_;
    mutable PangoFontMap* fontMap_ = nullptr;
    mutable PangoContext* context_ = nullptr;
    mutable std::unordered_map<std::string, TextSize> sizes_;
    mutable std::size_t framesLaidOut_ = 0;
};

}  // namespace pie_render

#endif
