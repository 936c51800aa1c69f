// A label's text laid out again for the room beside its pie: each piece's
// line wrapped at spaces into at most a few lines no wider than the room,
// fonts made smaller on request, and "…" only where one word (or what the
// last line must hold) is wider than the room. Widths are measured once per
// distinct text and font, so a chart-wide text costs one measuring however
// many slices carry it.
#ifndef PIE_RENDER_LABEL_TEXT_H
#define PIE_RENDER_LABEL_TEXT_H

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "refhost/ref_host.h"
#include "text/text_layout.h"

namespace pie_render {

// Advance widths of texts in fonts, measured once each.
class TextWidths {
public:
    explicit TextWidths(const TextEngine& engine) : engine_(engine) {}
    double of(const refhost::Font& font, const std::string& text);
    // The frame laid out, once per distinct content (frameContentKey).
    const FrameLayout& layoutOf(const std::vector<const DisplayRecord*>& frame);
    const TextEngine& engine() const { return engine_; }

private:
    const TextEngine& engine_;
    std::map<std::string, FrameLayout> layouts_;
    std::map<std::tuple<std::string, int32_t, int32_t, bool, std::string>, double> widths_;
};

struct RelaidText {
    refhost::RichText runs;  // every run with its font; "\n" between lines
    double width = 0;        // the widest line, as measured
    bool shortened = false;  // some line ends in "…"
    bool bare = false;       // some line kept nothing but "…"
};

// The lines (one per piece) wrapped to `room` in at most `maxLines` lines
// each, every font times `scale` (at least one unit).
RelaidText relaidText(const std::vector<TextLine>& lines, double room, std::size_t maxLines, double scale,
                      TextWidths& widths);

}  // namespace pie_render

#endif
