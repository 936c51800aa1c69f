#include "document/inside_label_colours.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "document/contrast.h"

namespace pie_render {

namespace {

// The order must match the name, value, percent order of the piece arrays in
// chooseInsideLabelColours, which use the same index.
const char* const kPieceKeys[] = {"name", "value", "percent"};

// A colour in the level's own font covers all three pieces, while one under a piece's key covers
// that piece alone. The contains() tests must come before the lookups, since operator[] on a const
// object requires the key to exist.
bool statesColour(const nlohmann::json& level, const char* pieceKey) {
    if (!level.is_object()) return false;
    const auto hasColour = [](const nlohmann::json& holder) {
        return holder.is_object() && holder.contains("font") && holder["font"].is_object() &&
               holder["font"].contains("colour");
    };
    return hasColour(level) || (level.contains(pieceKey) && hasColour(level[pieceKey]));
}

// The levels that apply to a slice: the chart's labels, the series', the slice's.
std::vector<const nlohmann::json*> levelsOf(const nlohmann::json& root, std::size_t pie,
                                            const std::string& sliceKey, int32_t slot) {
    // The pointers lead into root, so they are valid only while it stays alive and unchanged.
    std::vector<const nlohmann::json*> levels;
    if (root.contains("labels")) levels.push_back(&root["labels"]);
    const nlohmann::json& series = root["series"][pie];
    if (series.contains("labels")) levels.push_back(&series["labels"]);
    if (series.contains("sliceLabels")) {
        const nlohmann::json& own = series["sliceLabels"];
        if (own.is_object() && own.contains(sliceKey)) levels.push_back(&own[sliceKey]);
        // sliceLabels may also be an array indexed by slot. The other slice passes slot -1, which
        // skips this form and leaves it the keyed form alone.
        if (own.is_array() && slot >= 0 && std::size_t(slot) < own.size()) levels.push_back(&own[std::size_t(slot)]);
    }
    return levels;
}

void recolour(refhost::Piece& piece, const refhost::Rgba& colour) {
    if (!piece.font) return;  // no font record: the document asked for none
    // The old colour is saved before it is overwritten, because it identifies the runs that follow
    // the piece. If the piece was grey, its grey runs change with it and a red run stays red.
    const refhost::Rgba was = piece.font->colour;
    piece.font->colour = colour;
    if (!piece.richText) return;
    for (refhost::RichRun& run : *piece.richText)
        if (run.font && run.font->colour.r == was.r && run.font->colour.g == was.g &&
            run.font->colour.b == was.b && run.font->colour.a == was.a)
            run.font->colour = colour;
}

// Compares colours alone, which is enough for copies of the same labels. Two missing fonts are
// equal; a missing and a present one are not.
bool sameFont(const std::optional<refhost::Font>& a, const std::optional<refhost::Font>& b) {
    if (!a || !b) return !a && !b;
    const refhost::Rgba &x = a->colour, &y = b->colour;
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

// Run texts are not compared, just their number and their font colours in order.
bool sameRuns(const std::optional<refhost::RichText>& a, const std::optional<refhost::RichText>& b) {
    if (!a || !b) return !a && !b;
    if (a->size() != b->size()) return false;
    for (std::size_t i = 0; i < a->size(); ++i)
        if (!sameFont((*a)[i].font, (*b)[i].font)) return false;
    return true;
}

// Variants of the chart's labels differ only in their fonts' colours.
bool sameVariant(const refhost::Labels& a, const refhost::Labels& b) {
    const refhost::Piece* const x[] = {&a.name, &a.value, &a.percent};
    const refhost::Piece* const y[] = {&b.name, &b.value, &b.percent};
    for (std::size_t i = 0; i < 3; ++i)
        if (!sameFont(x[i]->font, y[i]->font) || !sameRuns(x[i]->richText, y[i]->richText)) return false;
    return true;
}

// A slice answered with a recoloured copy of the chart's labels shares it
// with every other slice recoloured alike.
void shareVariant(refhost::ChartModel& model, std::size_t pie, std::size_t slot, refhost::Labels labels) {
    // A linear search for an equal variant; if none is found, index ends at the size, which is the
    // position the new variant takes when appended.
    uint32_t index = 0;
    while (index < model.labelVariants.size() && !sameVariant(model.labelVariants[index], labels)) ++index;
    if (index == model.labelVariants.size()) model.labelVariants.push_back(std::move(labels));
    // The table and its rows are filled on first use. A row starts with kNoLabelVariant
    // throughout, so slices that were not recoloured stay marked as having no variant.
    if (model.variantOfSlice.size() <= pie) model.variantOfSlice.resize(model.series.size());
    std::vector<uint32_t>& ofPie = model.variantOfSlice[pie];
    if (ofPie.empty()) ofPie.assign(model.categories.size(), refhost::kNoLabelVariant);
    ofPie[slot] = index;
}

}  // namespace

int32_t otherSlotOf(const refhost::ChartModel& model, int32_t pie) {
    const refhost::Series& series = model.series[std::size_t(pie)];
    const int32_t count = int32_t(model.categories.size());
    int32_t n = 0;
    // The series' own number wins when it lies strictly between 0 and the category count.
    // Otherwise the chart's is tried under the same limits, so a series' 9 among 5 categories
    // falls back to the chart's.
    if (series.otherAfter > 0 && series.otherAfter < count) n = series.otherAfter;
    else if (model.otherAfter > 0 && model.otherAfter < count) n = model.otherAfter;
    if (n == 0) return -1;
    // n is a position in drawing order, not a slot. With an order of {3, 0, 1, 2} and n = 2, the
    // other slice is slot 1.
    return series.order ? (*series.order)[std::size_t(n)] : n;
}

refhost::Fill answeredFill(const refhost::ChartModel& model, int32_t pie, int32_t slot) {
    const auto own = model.sliceFills.find({pie, slot});
    if (own != model.sliceFills.end()) return own->second;
    if (slot == otherSlotOf(model, pie)) return model.otherFill;
    // Slots past the end wrap round: slot 7 in a palette of 5 takes entry 2.
    return model.palette[std::size_t(slot) % model.palette.size()];
}

void chooseInsideLabelColours(const nlohmann::json& root, refhost::ChartModel& model) {
    // The text colour for each distinct fill, judged once: the palette has
    // an entry per category, repeating a few fills.
    std::map<std::vector<uint32_t>, refhost::Rgba> textOnColours;
    const auto textOn = [&](int32_t pie, int32_t slot) {
        const refhost::Fill fill = answeredFill(model, pie, slot);
        std::vector<uint32_t> key;
        for (const refhost::Rgba& c : fillColours(fill, model.background))
            key.push_back(uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a);
        const auto known = textOnColours.find(key);
        if (known != textOnColours.end()) return known->second;
        return textOnColours[std::move(key)] = readableTextColour(fill, model.background);
    };
    for (std::size_t pie = 0; pie < model.series.size(); ++pie) {
        const int32_t other = otherSlotOf(model, int32_t(pie));
        for (int32_t slot = 0; slot < int32_t(model.categories.size()); ++slot) {
            const bool isOther = slot == other;
            const int32_t labelKey = isOther ? -2 : slot;
            const auto own = model.sliceLabels.find({int32_t(pie), labelKey});
            const refhost::Labels& current = own != model.sliceLabels.end() ? own->second : model.labels;
            // The pieces drawn inside; most charts have none to recolour.
            const refhost::Piece* const shown[] = {&current.name, &current.value, &current.percent};
            bool inside[3] = {};
            for (std::size_t i = 0; i < 3; ++i)
                inside[i] = shown[i]->shown && shown[i]->placement != 0 &&
                            shown[i]->placement != LABEL_PLACEMENT_OUTSIDE;
            if (!inside[0] && !inside[1] && !inside[2]) continue;
            const std::string sliceKey = isOther ? "other" : model.categories[std::size_t(slot)];
            const auto levels = levelsOf(root, pie, sliceKey, isOther ? -1 : slot);
            refhost::Labels labels = current;
            refhost::Piece* pieces[] = {&labels.name, &labels.value, &labels.percent};
            bool changed = false;
            for (std::size_t i = 0; i < 3; ++i) {
                bool fixed = false;
                for (const nlohmann::json* level : levels) fixed = fixed || statesColour(*level, kPieceKeys[i]);
                if (!inside[i] || fixed) continue;
                recolour(*pieces[i], textOn(int32_t(pie), slot));
                changed = true;
            }
            if (!changed) continue;
            if (own != model.sliceLabels.end()) own->second = std::move(labels);
            else if (isOther) model.sliceLabels[{int32_t(pie), labelKey}] = std::move(labels);
            else shareVariant(model, pie, std::size_t(slot), std::move(labels));
        }
    }
}

}  // namespace pie_render
