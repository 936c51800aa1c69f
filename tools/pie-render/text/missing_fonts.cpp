/*
 * Warns about font families a document asks for that this machine lacks, naming the family drawn
 * instead. The names asked for are gathered into a set, compared without regard to case with the
 * families pango lists, and each absent one is loaded through pango to learn its actual
 * substitute. Generic names are passed over, since a substitute is what they ask for.
 */
#include "text/missing_fonts.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "document/document_fonts.h"

namespace pie_render {

namespace {

std::string folded(std::string name) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which
    // non-ASCII bytes are where char is signed.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// Names fontconfig resolves to a configured family rather than a font.
bool isGenericFamily(const std::string& folded) {
    static const std::set<std::string> generic = {"sans", "sans-serif", "serif", "monospace",
                                                  "mono", "cursive", "fantasy", "system-ui",
                                                  "emoji", "math"};
    return generic.count(folded) != 0;
}

std::set<std::string> installedFamilies(PangoContext* context) {
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(pango_context_get_font_map(context), &families, &count);
    std::set<std::string> names;
    for (int i = 0; i < count; ++i) names.insert(folded(pango_font_family_get_name(families[i])));
    // Only the array is the caller's to free; the families belong to the font map.
    g_free(families);
    return names;
}

std::string familyDrawnFor(PangoContext* context, const std::string& family) {
    PangoFontDescription* asked = pango_font_description_new();
    pango_font_description_set_family(asked, family.c_str());
    pango_font_description_set_absolute_size(asked, 12 * double{PANGO_SCALE});
    std::string drawn = "an unknown font";
    if (PangoFont* font = pango_context_load_font(context, asked)) {
        PangoFontDescription* got = pango_font_describe(font);
        // The name belongs to `got`, so it is copied before that is freed; without a font or a
        // name the placeholder text stays.
        if (const char* name = pango_font_description_get_family(got)) drawn = name;
        pango_font_description_free(got);
        g_object_unref(font);
    }
    pango_font_description_free(asked);
    return drawn;
}

}  // namespace

std::vector<std::string> missingFontWarnings(const ChartDocument& document, const TextEngine& text) {
    // The set holds names as spelt, so a repeated name warns once, but two spellings differing in
    // case warn separately.
    std::set<std::string> asked;
    forEachFont(document, [&](const refhost::Font& font) { asked.insert(font.family); });
    const std::set<std::string> installed = installedFamilies(text.context());
    std::vector<std::string> warnings;
    for (const std::string& family : asked) {
        const std::string name = folded(family);
        if (installed.count(name) || isGenericFamily(name)) continue;
        warnings.push_back("no font of the family \"" + family + "\" on this machine; drawn in \"" +
                           familyDrawnFor(text.context(), family) + "\" instead");
    }
    return warnings;
}

}  // namespace pie_render
