/*
 * Turns three optional members of the document's root into a LabelLayoutSpec. A member that is
 * absent leaves the struct's default in place, and an unknown word is reported through the cursor
 * it was read from.
 */
#include "document/label_layout_spec.h"

#include <cmath>
#include <string>
#include <utility>

#include "document/document_parts.h"

namespace pie_render {

LabelLayoutSpec readLabelLayout(const JsonCursor& root) {
    static const std::pair<const char*, bool> layouts[] = {{"spread", true}, {"placed", false}};
    LabelLayoutSpec spec;
    if (const auto layout = root.member("labelLayout")) {
        const std::string name = layout->string();
        bool known = false;
        for (const auto& [choice, spread] : layouts)
            if (name == choice) spec.spread = spread, known = true;
        if (!known) layout->fail("unknown label layout \"" + name + "\" (expected spread, placed)");
    }
    if (const auto fit = root.member("insideLabels")) {
        const std::string name = fit->string();
        if (name != "bestFit" && name != "asPlaced")
            fit->fail("unknown inside label fit \"" + name + "\" (expected bestFit, asPlaced)");
        // The check above lets just two words through, so a false here can only mean asPlaced.
        spec.bestFit = name == "bestFit";
    }
    if (const auto line = root.member("leaderLine")) {
        line->expectObject({"colour", "width"});
        if (const auto colour = line->member("colour")) spec.leaderColour = readColour(*colour);
        // Pixels become tenths of a pixel: 1.25 gives 12.5, rounded to 13, and the bounds 0.1 and
        // 20 give 1 and 200.
        if (const auto width = line->member("width"))
            spec.leaderWidth = int32_t(std::lround(width->numberIn(0.1, 20) * 10));
    }
    return spec;
}

}  // namespace pie_render
