// The accessible SVG: a title and description for the chart, one group per
// slice titled with its series, category, value and share and holding that
// slice's shapes, labels and titles as text above every shape, each naming
// the group it belongs to.
#include <gtest/gtest.h>

#include <glib.h>
#include <libxml/parser.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <sstream>

#include "session/record_tags.h"
#include "paint/svg_number.h"
#include "paint/svg_writer.h"
#include "testing/test_support.h"

namespace {

using pie_render_test::runTool;

// Runs the tool on chart documents, parses the SVG it writes into a tree of Elements and checks
// that tree. parseSvg() builds the tree, Element::all() searches down it and enclosing() climbs
// it. The GallerySvg tests take each gallery document through draw(), which also keeps the loaded
// document and the record dump; expectedTitles() and shapeRecords() turn those into expectations
// that owe nothing to the SVG. The Svg tests take one feature each, on small documents, examples
// or hand-made records. The last test compares the writer's numbers with printf's.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;  // its own text, not its children's
    std::vector<std::unique_ptr<Element>> children;
    // A plain pointer is enough: the parent owns this element, and elements are held by pointer,
    // so they do not move when a list of children grows. It is null for the root.
    Element* parent = nullptr;

    // A missing attribute and an empty one both give "", so comparing with "" means either.
    std::string attribute(const std::string& key) const {
        const auto found = attributes.find(key);
        return found == attributes.end() ? "" : found->second;
    }
    // An element's own text comes first and its children's after it, which is not always reading
    // order: a, then a child holding b, then c gives "acb".
    std::string allText() const {
        std::string all = text;
        for (const auto& child : children) all += child->allText();
        return all;
    }
    const Element* firstChild() const { return children.empty() ? nullptr : children.front().get(); }
    // The element itself is considered before its children, so a search from a group can return
    // that group too.
    void collect(const std::string& elementName, std::vector<const Element*>& found) const {
        if (name == elementName || elementName.empty()) found.push_back(this);
        for (const auto& child : children) child->collect(elementName, found);
    }
    // Every element of that name (of any name for ""), in document order.
    std::vector<const Element*> all(const std::string& elementName) const {
        std::vector<const Element*> found;
        collect(elementName, found);
        return found;
    }
};

bool isSliceGroup(const Element* e) { return e->name == "g" && e->attribute("class") == "slice"; }
bool isLegendGroup(const Element* e) { return e->name == "g" && e->attribute("class") == "legend"; }
bool isLeaderGroup(const Element* e) { return e->name == "g" && e->attribute("class") == "leader-lines"; }
bool isPieGroup(const Element* e) { return e->name == "g" && e->attribute("class") == "pie"; }

// The climb starts at the parent, so an element never counts as enclosing itself. The nearest
// match wins.
const Element* enclosing(const Element* e, bool (*test)(const Element*)) {
    for (const Element* up = e->parent; up != nullptr; up = up->parent)
        if (test(up)) return up;
    return nullptr;
}

std::unique_ptr<Element> parseSvg(const std::string& text) {
    struct State {
        std::unique_ptr<Element> root;
        // The element now open. It is null before the root starts and again once the root has
        // closed.
        Element* current = nullptr;
    } state;
    GMarkupParser parser{};
    parser.start_element = [](GMarkupParseContext*, const gchar* name, const gchar** keys,
                              const gchar** values, gpointer data, GError**) {
        auto* s = static_cast<State*>(data);
        auto element = std::make_unique<Element>();
        element->name = name;
        // GMarkup passes names and values as two parallel arrays, with a null ending the names.
        for (int i = 0; keys[i] != nullptr; ++i) element->attributes[keys[i]] = values[i];
        element->parent = s->current;
        // The address is taken before ownership moves to the tree, since the unique_ptr is empty
        // afterwards.
        Element* made = element.get();
        if (s->current == nullptr) s->root = std::move(element);
        else s->current->children.push_back(std::move(element));
        s->current = made;
    };
    parser.end_element = [](GMarkupParseContext*, const gchar*, gpointer data, GError**) {
        auto* s = static_cast<State*>(data);
        s->current = s->current->parent;
    };
    parser.text = [](GMarkupParseContext*, const gchar* bytes, gsize length, gpointer data, GError**) {
        auto* s = static_cast<State*>(data);
        // Text is appended because it comes in pieces when child elements stand between. GMarkup
        // has already turned entities such as &amp; back into characters, so tests compare with
        // the plain text.
        if (s->current != nullptr) s->current->text.append(bytes, length);
    };
    GMarkupParseContext* context = g_markup_parse_context_new(&parser, G_MARKUP_PREFIX_ERROR_POSITION,
                                                              &state, nullptr);
    GError* error = nullptr;
    // The second call runs after a successful parse and reports elements left open at the end of
    // the text. On failure the test is marked as failed and whatever part of the tree exists is
    // returned, possibly null, which is why callers assert on it.
    const bool parsed = g_markup_parse_context_parse(context, text.data(), gssize(text.size()), &error) &&
                        g_markup_parse_context_end_parse(context, &error);
    EXPECT_TRUE(parsed) << (error ? error->message : "");
    if (error) g_error_free(error);
    g_markup_parse_context_free(context);
    return std::move(state.root);
}

// What each slice's title must say, worked out from the document alone,
// the numbers in the chart's formats (its labels' and legend's).
std::vector<std::string> expectedTitles(const pie_render::ChartDocument& document) {
    const refhost::ChartModel& model = document.model;
    const pie_render::LegendSpec& formats = document.extras.legend;
    const int32_t n = static_cast<int32_t>(model.categories.size());
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < model.series.size(); ++i) {
        const refhost::Series& s = model.series[i];
        const std::string name = s.name.empty() ? "Pie " + std::to_string(i + 1) : s.name;
        const double total = s.total ? *s.total : std::accumulate(s.values.begin(), s.values.end(), 0.0);
        const int32_t grouping = s.otherAfter > 0 && s.otherAfter < n           ? s.otherAfter
                                 : model.otherAfter > 0 && model.otherAfter < n ? model.otherAfter
                                                                                : 0;
        std::vector<int32_t> order(static_cast<std::size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        if (s.order) order = *s.order;
        const int32_t shown = grouping > 0 ? grouping : n;
        std::vector<std::pair<std::string, double>> slices;  // in the pie's order, the other slice last
        double shownSum = 0;
        for (int32_t k = 0; k < shown; ++k) {
            const std::size_t c = std::size_t(order[std::size_t(k)]);
            slices.emplace_back(model.categories[c], s.values[c]);
            shownSum += s.values[c];
        }
        if (grouping > 0) {
            std::string gathered;
            for (int32_t k = grouping; k < n; ++k)
                gathered += (k == grouping ? "" : ", ") + model.categories[std::size_t(order[std::size_t(k)])];
            slices.emplace_back("Other (" + gathered + ")", total - shownSum);
        }
        std::vector<double> fractions;
        for (const auto& slice : slices) fractions.push_back(slice.second / total);
        const std::vector<std::string> shares = refhost::formatShares(formats.percentFormat, fractions);
        for (std::size_t k = 0; k < slices.size(); ++k)
            titles.push_back(name + ": " + slices[k].first + ", " +
                             refhost::formatWithStyle(formats.valueFormat, slices[k].second) + " (" + shares[k] + ")");
    }
    std::sort(titles.begin(), titles.end());
    return titles;
}

struct Drawn {
    pie_render::ChartDocument document;
    std::unique_ptr<Element> svg;
    std::string dump;
};

// The tool runs twice on the same path, once for the SVG and once for the dump, and the document
// is loaded separately in this process. The error stream must be empty as well as the exit status
// 0, so a mere warning fails the test.
Drawn draw(const std::string& path) {
    pie_render_test::ScratchFolder folder;
    const std::string output = folder.file("chart.svg");
    const auto result = runTool({path, "-o", output});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return {pie_render::loadChartDocument(path), parseSvg(pie_render_test::readFile(output)),
            runTool({path, "--dump"}).out};
}

int shapeRecords(const std::string& dump) {
    int count = 0;
    std::istringstream in(dump);
    // Each record is one line that starts with its kind. The space after the name stops a longer
    // kind with the same beginning from being counted.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("PIE ", 0) == 0 || line.rfind("POLYGON ", 0) == 0) ++count;
    return count;
}

class GallerySvg : public ::testing::TestWithParam<std::string> {};

TEST_P(GallerySvg, TheChartIsTitledAndDescribed) {
    const Drawn drawn = draw(GetParam());
    ASSERT_TRUE(drawn.svg);
    const Element& root = *drawn.svg;
    EXPECT_EQ(root.name, "svg");
    EXPECT_EQ(root.attribute("role"), "img");
    EXPECT_EQ(root.attribute("aria-labelledby"), "chart-title chart-desc");
    ASSERT_GE(root.children.size(), 2u);
    const Element& title = *root.children[0];
    const Element& desc = *root.children[1];
    EXPECT_EQ(title.name, "title");
    EXPECT_EQ(title.attribute("id"), "chart-title");
    const auto& chartTitle = drawn.document.extras.title;
    if (chartTitle) {
        EXPECT_EQ(title.text, pie_render::plainText(*chartTitle));
    } else {
        // A chart without a title gets a made-up one. Its opening words are checked here and the
        // series names in it further down.
        EXPECT_EQ(title.text.rfind("Pie chart", 0), 0u) << title.text;
    }
    for (const auto* text : {&drawn.document.extras.subtitle, &drawn.document.extras.footnote})
        if (*text) {
            // Subtitle and footnote are drawn as text in the picture, but the description must
            // repeat them for readers who cannot see it.
            EXPECT_NE(desc.text.find(pie_render::plainText(**text)), std::string::npos);
        }
    EXPECT_EQ(desc.name, "desc");
    EXPECT_EQ(desc.attribute("id"), "chart-desc");
    // The document's own description has to come first, with the generated part after it. An empty
    // description matches any text.
    EXPECT_EQ(desc.text.rfind(drawn.document.description, 0), 0u) << desc.text;
    for (const refhost::Series& series : drawn.document.model.series) {
        if (!chartTitle) {
            EXPECT_NE(title.text.find(series.name), std::string::npos) << series.name;
        }
        EXPECT_NE(desc.text.find(series.name + ": "), std::string::npos) << series.name;
    }
}

TEST_P(GallerySvg, EverySliceIsAGroupTitledWithSeriesCategoryValueAndPercent) {
    const Drawn drawn = draw(GetParam());
    ASSERT_TRUE(drawn.svg);
    std::vector<std::string> titles;
    for (const Element* group : drawn.svg->all("g")) {
        if (!isSliceGroup(group)) continue;
        EXPECT_EQ(group->attribute("role"), "img");
        const Element* title = group->firstChild();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->name, "title");
        // The title child and the aria-label carry the same words, so browsers and screen readers
        // name the slice alike.
        EXPECT_EQ(title->text, group->attribute("aria-label"));
        EXPECT_FALSE(group->all("path").empty()) << title->text;
        titles.push_back(title->text);
    }
    std::sort(titles.begin(), titles.end());
    // Comparing whole lists catches a missing slice, an extra one and one drawn twice, which
    // checking the titles singly would not.
    EXPECT_EQ(titles, expectedTitles(drawn.document));
}

TEST_P(GallerySvg, EveryShapeIsDrawnInsideItsSlicesGroupAndTextIsText) {
    const Drawn drawn = draw(GetParam());
    ASSERT_TRUE(drawn.svg);
    const auto paths = drawn.svg->all("path");
    // The plug-in's shapes each in their slice's group; pie-render's legend
    // swatches and leader lines in their own.
    int legendSwatches = 0;
    for (const Element* path : paths) {
        if (enclosing(path, isLegendGroup) || enclosing(path, isLeaderGroup)) ++legendSwatches;
        else EXPECT_NE(enclosing(path, isSliceGroup), nullptr);
    }
    EXPECT_EQ(int(paths.size()) - legendSwatches, shapeRecords(drawn.dump));
    // No pie's group inside another's; leader lines directly in their pie's.
    for (const Element* group : drawn.svg->all("g")) {
        if (isPieGroup(group)) {
            EXPECT_EQ(enclosing(group, isPieGroup), nullptr) << group->attribute("aria-label");
        }
        if (isLeaderGroup(group)) {
            EXPECT_TRUE(isPieGroup(group->parent));
        }
    }
    // Text comes after every shape, so no shape hides it; a label names its
    // slice's group, a title its pie's.
    std::map<std::string, const Element*> groups;
    for (const Element* group : drawn.svg->all("g"))
        if (!group->attribute("id").empty()) groups[group->attribute("id")] = group;
    const auto texts = drawn.svg->all("text");
    EXPECT_FALSE(texts.empty());
    for (const Element* text : texts) {
        const Element* frame = text->parent;
        ASSERT_NE(frame, nullptr);
        const std::string kind = frame->attribute("class");
        EXPECT_FALSE(text->allText().empty());
        EXPECT_EQ(enclosing(text, isSliceGroup), nullptr) << text->allText();
        // The picture's own title, footnote and legend belong to no pie.
        if (kind == "chart-text" || kind == "legend") {
            EXPECT_EQ(frame->attribute("data-for"), "") << text->allText();
            continue;
        }
        EXPECT_TRUE(kind == "label" || kind == "title" || kind == "centre" || kind == "note") << kind;
        const auto owner = groups.find(frame->attribute("data-for"));
        ASSERT_NE(owner, groups.end()) << text->allText();
        EXPECT_EQ(owner->second->attribute("class"), kind == "label" ? "slice" : "pie") << text->allText();
    }
    bool textSeen = false;
    for (const Element* e : drawn.svg->all("")) {
        if (e->name == "text") textSeen = true;
        EXPECT_FALSE(textSeen && e->name == "path") << "a shape drawn after text";
    }
    // Every paint a shape names is defined.
    std::map<std::string, const Element*> ids;
    for (const char* kind : {"linearGradient", "radialGradient"})
        for (const Element* e : drawn.svg->all(kind)) ids[e->attribute("id")] = e;
    for (const Element* path : paths) {
        const std::string fill = path->attribute("fill");
        if (fill.rfind("url(#", 0) != 0) continue;
        EXPECT_EQ(ids.count(fill.substr(5, fill.size() - 6)), 1u) << fill;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so the hyphens and dots
// of a file name become underscores.
std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = pie_render_test::baseName(info.param);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Examples, GallerySvg, ::testing::ValuesIn(pie_render_test::galleryDocuments()),
                         testName);

// Two pies with leader lines: each pie's lines in a group of their own,
// inside that pie's group, the second pie's beside the first's.
TEST(Svg, EachPiesLeaderLinesAreInTheirOwnGroup) {
    pie_render_test::ScratchFolder folder;
    pie_render_test::writeFile(folder.file("two.json"), R"({"width": 800, "height": 400,
        "categories": ["Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta"],
        "labels": {"name": true, "percent": true},
        "series": [{"name": "One", "values": [40, 20, 10, 5, 3, 2, 1, 1]},
                   {"name": "Two", "values": [30, 25, 15, 5, 4, 2, 1, 1]}]})");
    const Drawn drawn = draw(folder.file("two.json"));
    ASSERT_TRUE(drawn.svg);
    std::vector<std::string> owners;
    for (const Element* group : drawn.svg->all("g")) {
        if (!isLeaderGroup(group)) continue;
        EXPECT_FALSE(group->all("path").empty());
        ASSERT_TRUE(isPieGroup(group->parent));
        EXPECT_EQ(enclosing(group->parent, isPieGroup), nullptr);
        owners.push_back(group->parent->attribute("aria-label").substr(0, 4));
    }
    EXPECT_EQ(owners, (std::vector<std::string>{"One:", "Two:"}));
}

// The texts of the frames that name the group as theirs, in order.
std::vector<const Element*> textsFor(const Element& svg, const Element& group) {
    // Follows the link backwards, from a group to the frames whose data-for names it. A group
    // without an id would match every frame that names none, so it should be called with groups
    // that have one.
    std::vector<const Element*> texts;
    for (const Element* frame : svg.all("g"))
        if (frame->attribute("data-for") == group.attribute("id"))
            for (const Element* text : frame->all("text")) texts.push_back(text);
    return texts;
}

// A slice's labels name its group: name outside, value and share inside;
// the other slice's label names the other slice's group.
TEST(Svg, EachSlicesLabelsNameItsGroup) {
    const Drawn labels = draw(std::string(PIE_RENDER_EXAMPLES) + "/11-labels-inside-outside.json");
    ASSERT_TRUE(labels.svg);
    const refhost::Series& series = labels.document.model.series[0];
    int groups = 0;
    for (const Element* group : labels.svg->all("g")) {
        if (!isSliceGroup(group)) continue;
        ++groups;
        std::vector<std::string> texts;
        for (const Element* text : textsFor(*labels.svg, *group)) texts.push_back(text->allText());
        ASSERT_EQ(texts.size(), 3u) << group->attribute("aria-label");
        const std::size_t c = std::size_t(std::find(labels.document.model.categories.begin(),
                                                    labels.document.model.categories.end(), texts[0]) -
                                          labels.document.model.categories.begin());
        ASSERT_LT(c, series.values.size()) << texts[0];
        // The description spells the numbers as the labels do.
        EXPECT_EQ(group->attribute("aria-label"),
                  "Drinks served: " + texts[0] + ", " + texts[1] + " (" + texts[2] + ")");
        EXPECT_EQ(texts[1], std::to_string(std::lround(series.values[c])) + " cups");
        EXPECT_EQ(texts[2].back(), '%');
    }
    EXPECT_EQ(groups, 5);

    const Drawn other = draw(std::string(PIE_RENDER_EXAMPLES) + "/03-other-slice.json");
    ASSERT_TRUE(other.svg);
    const Element* otherGroup = nullptr;
    for (const Element* group : other.svg->all("g"))
        if (isSliceGroup(group) && group->attribute("aria-label").find(": Other (") != std::string::npos)
            otherGroup = group;
    ASSERT_NE(otherGroup, nullptr);
    const auto texts = textsFor(*other.svg, *otherGroup);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0]->allText(), "Other (4 kinds)");
}

// Runs of text keep their fonts; characters XML gives meaning to stay text.
TEST(Svg, RunsKeepTheirFontsAndMarkupIsEscaped) {
    pie_render_test::ScratchFolder folder;
    const std::string document = folder.file("chart.json");
    pie_render_test::writeFile(document, R"({"titles": "above",
      "categories": ["Fish & <chips>", "Peas"],
      "series": [{"name": "Tom's \"menu\"", "values": [3, 1],
                  "title": [{"text": "Plain "}, {"text": "bold", "font": {"weight": "bold", "italic": true, "colour": "#ff000080"}}]}]})");
    const auto result = runTool({document, "-o", folder.file("chart.svg")});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto svg = parseSvg(pie_render_test::readFile(folder.file("chart.svg")));
    ASSERT_TRUE(svg);
    std::vector<std::string> titles;
    for (const Element* group : svg->all("g"))
        if (isSliceGroup(group)) titles.push_back(group->firstChild()->text);
    std::sort(titles.begin(), titles.end());
    // The expected strings hold bare ampersands, brackets and quotes because the parser has undone
    // the escaping. The shares are 3 / 4 and 1 / 4.
    EXPECT_EQ(titles, (std::vector<std::string>{"Tom's \"menu\": Fish & <chips>, 3 (75.0%)",
                                                "Tom's \"menu\": Peas, 1 (25.0%)"}));
    const Element* title = nullptr;
    for (const Element* group : svg->all("g"))
        if (group->attribute("class") == "title") title = group;
    ASSERT_NE(title, nullptr);
    const auto spans = title->all("tspan");
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0]->text, "Plain ");
    EXPECT_EQ(spans[1]->text, "bold");
    EXPECT_EQ(spans[1]->attribute("font-weight"), "700");
    EXPECT_EQ(spans[1]->attribute("font-style"), "italic");
    // The colour is split in two: #ff0000 as the fill and its last byte as the opacity. 0x80 is
    // 128 / 255 = 0.50196, which is written to two decimals and loses its trailing zero.
    EXPECT_EQ(spans[1]->attribute("fill"), "#ff0000");
    EXPECT_EQ(spans[1]->attribute("fill-opacity"), "0.5");
    // The viewBox has ten units to the pixel, so a size of 150 is 15 pixels.
    EXPECT_EQ(spans[0]->attribute("font-size"), "150");
}

// One number is spelled alike on its slice, in the legend, in the centre
// text and in the slice's description, in the format stated or, with none,
// with every digit and never an exponent.
TEST(Svg, ANumberIsSpelledAlikeEverywhere) {
    const struct {
        const char* format;  // the value labels'; null: none stated
        std::vector<std::string> values, total;  // each value's text, then the total's
    } cases[] = {
        {"null", {"1840000", "1234567"}, {"3074567"}},
        {R"({"thousands": true})", {"1,840,000", "1,234,567"}, {"3,074,567"}},
        {R"({"thousands": true, "decimals": 2})", {"1,840,000.00", "1,234,567.00"}, {"3,074,567.00"}},
        {R"({"thousands": " ", "decimalPoint": ",", "decimals": 1})", {"1 840 000,0", "1 234 567,0"}, {"3 074 567,0"}},
    };
    for (const auto& c : cases) {
        pie_render_test::ScratchFolder folder;
        const std::string document = folder.file("chart.json");
        const std::string format = std::string(c.format) == "null" ? "" : std::string(", \"format\": ") + c.format;
        pie_render_test::writeFile(document, R"({"hole": 50, "centreText": "{total}", "width": 640, "height": 400,
          "legend": {"show": ["name", "value", "percent"]},
          "labels": {"name": false, "value": {"placement": "outside")" + format + R"(}},
          "categories": ["A", "B"], "series": [{"name": "S", "values": [1840000, 1234567]}]})");
        const auto result = runTool({document, "-o", folder.file("chart.svg")});
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        const std::string text = pie_render_test::readFile(folder.file("chart.svg"));
        const auto svg = parseSvg(text);
        ASSERT_TRUE(svg);
        std::vector<std::string> texts, descriptions;
        for (const Element* t : svg->all("text")) texts.push_back(t->allText());
        for (const Element* group : svg->all("g"))
            if (isSliceGroup(group)) descriptions.push_back(group->attribute("aria-label"));
        const auto has = [](const std::vector<std::string>& list, const std::string& wanted) {
            return std::find(list.begin(), list.end(), wanted) != list.end();
        };
        const char* const names[] = {"A", "B"};
        const char* const shares[] = {"59.8%", "40.2%"};
        for (std::size_t k = 0; k < 2; ++k) {
            const std::string& value = c.values[k];
            EXPECT_TRUE(has(texts, value)) << c.format << ": no label " << value;
            EXPECT_TRUE(has(texts, std::string(names[k]) + "  " + value + " (" + shares[k] + ")"))
                << c.format << ": legend of " << value;
            EXPECT_TRUE(has(descriptions, "S: " + std::string(names[k]) + ", " + value + " (" + shares[k] + ")"))
                << c.format << ": description of " << value;
        }
        EXPECT_TRUE(has(texts, c.total[0])) << c.format << ": centre text";
        EXPECT_EQ(text.find("e+"), std::string::npos) << c.format;
    }
}

// A value written -0 is 0 wherever it is told: legend, description, check.
TEST(Svg, MinusZeroIsWrittenZero) {
    pie_render_test::ScratchFolder folder;
    const std::string document = folder.file("chart.json");
    pie_render_test::writeFile(document, R"({"legend": {"show": ["name", "value", "percent"]},
      "categories": ["A", "B"], "series": [{"name": "S", "values": [3, -0.0]}]})");
    const auto result = runTool({document, "-o", folder.file("chart.svg")});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto svg = parseSvg(pie_render_test::readFile(folder.file("chart.svg")));
    ASSERT_TRUE(svg);
    std::string told = svg->allText();
    for (const Element* group : svg->all("g")) told += "\n" + group->attribute("aria-label");
    const auto check = runTool({document, "--check"});
    told += "\n" + check.out + "\n" + runTool({document, "--check", "--json"}).out;
    EXPECT_NE(told.find("B  0 (0.0%)"), std::string::npos) << told;
    EXPECT_NE(told.find("B 0 (0.0%)"), std::string::npos) << told;
    EXPECT_NE(check.out.find("value 0, nothing to draw"), std::string::npos) << check.out;
    EXPECT_EQ(told.find("-0"), std::string::npos) << told;
}

// Each family is named with the generic family of its kind after it, so a
// viewer that lacks the family (DejaVu is rare outside Linux) still draws
// sans-serif text rather than its serif default; quotes in a name stay CSS.
TEST(Svg, FontFamiliesFallBackToTheirGenericFamily) {
    pie_render_test::ScratchFolder folder;
    const std::string document = folder.file("chart.json");
    // In the raw string the two backslashes are JSON's escape for one, so the last family's name
    // is Tom's \Font. The first run gives no family and shows the default.
    pie_render_test::writeFile(document, R"({"titles": "above", "labels": {"name": false},
      "categories": ["A", "B"],
      "series": [{"name": "t", "values": [3, 1],
                  "title": [{"text": "a"}, {"text": "b", "font": {"family": "DejaVu Serif"}},
                            {"text": "c", "font": {"family": "DejaVu Sans Mono"}},
                            {"text": "d", "font": {"family": "Tom's \\Font"}}]}]})");
    const auto result = runTool({document, "-o", folder.file("chart.svg")});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto svg = parseSvg(pie_render_test::readFile(folder.file("chart.svg")));
    ASSERT_TRUE(svg);
    std::vector<std::string> families;
    for (const Element* group : svg->all("g"))
        if (group->attribute("class") == "title")
            for (const Element* span : group->all("tspan")) families.push_back(span->attribute("font-family"));
    // Inside CSS quotes an apostrophe and a backslash each need a backslash before them. The C++
    // literal doubles these again, so the attribute reads 'Tom\'s \\Font'. A family of no known
    // kind falls back to sans-serif.
    EXPECT_EQ(families, (std::vector<std::string>{"'DejaVu Sans', sans-serif", "'DejaVu Serif', serif",
                                                  "'DejaVu Sans Mono', monospace",
                                                  "'Tom\\'s \\\\Font', sans-serif"}));
}

// Parsed by a strict XML parser (no recovery, no network): empty when the
// text is well-formed XML, else the parser's complaint.
std::string xmlComplaint(const std::string& text) {
    // The flags keep libxml2 from printing its complaints, so failure shows as a null document and
    // the reason is fetched from the last error.
    xmlDocPtr document = xmlReadMemory(text.data(), int(text.size()), "chart.svg", nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (document != nullptr) {
        xmlFreeDoc(document);
        return "";
    }
    const xmlError* error = xmlGetLastError();
    return error && error->message ? error->message : "not well-formed";
}

// Gives the text as a complete JSON string, quotes and escapes included, ready to be set into a
// document made from raw literals.
std::string quotedJson(const std::string& text) { return nlohmann::json(text).dump(); }

// Strings XML gives meaning to, or that stretch its rules, in every place a
// document's text reaches the SVG: each picture parses as XML.
TEST(Svg, HostileStringsStillMakeWellFormedXml) {
    // Each string has its own danger: the end of a CDATA section, a comment, an entity for a
    // forbidden character, an XML declaration in mid-text, a character beyond 16 bits, a change of
    // writing direction, and breaks in the middle and at the end.
    const std::vector<std::string> hostile = {
        "Fish & <chips>", "]]> <!-- -->", "\"quoted\" 'apostrophes'", "&#1; &amp; &lt;",
        "<?xml version=\"1.0\"?>", "Line\none", "\xF0\x9F\x8D\xB0 cake \xE2\x80\xAE right-to-left",
        "\xEF\xBF\xBD replacement", "trailing break\n"};
    for (const std::string& s : hostile) {
        SCOPED_TRACE(s);
        pie_render_test::ScratchFolder folder;
        const std::string document = folder.file("chart.json");
        // The same string goes into the description, a category, a value's prefix, the series'
        // name and its title, so it lands in both element text and attributes.
        pie_render_test::writeFile(document, R"({"titles": "above", "description": )" + quotedJson(s) + R"(,
          "categories": [)" + quotedJson(s) + R"(, "Plain"],
          "labels": {"value": {"format": {"prefix": )" + quotedJson(s) + R"(}}, "percent": true},
          "series": [{"name": )" + quotedJson(s) + R"(, "values": [2, 1],
                      "title": [{"text": )" + quotedJson(s) + R"(}]}]})");
        const auto result = runTool({document, "-o", folder.file("chart.svg")});
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(xmlComplaint(pie_render_test::readFile(folder.file("chart.svg"))), "");
    }
}

// Text from a plug-in is not the document's: characters XML cannot hold are
// dropped from it, so the file still parses.
TEST(Svg, ControlCharactersFromThePluginAreDropped) {
    // The pieces are joined with + because a hexadecimal escape runs on through every hex digit
    // after it: "\x01b" would be one character, not two. Besides the control characters, the
    // string holds 0x7F and the noncharacter U+FFFE, and all of them must go.
    std::string nasty = std::string("a\x01") + "b\x1f" + "c\x7f" + "d\xEF\xBF\xBE" + "e\x0b" + "f";
    DisplayRecord begin{}, text{}, end{};
    begin.kind = REC_TEXT_BEGIN;
    begin.as.frame = TextBeginFields{100, 3000, 2000, 2000, 0, 4, 0, 1};
    text.kind = REC_TEXT;
    text.as.text.text = nasty.data();
    text.as.text.length = int32_t(nasty.size());
    end.kind = REC_TEXT_END;
    pie_render::ChartDocument document;
    pie_render::TextEngine engine;
    // Calls the writer directly with three records of its own making, without running the tool.
    // The records and the string must outlive the call, since they are passed by pointer.
    const std::string svg = pie_render::writeSvg(document, {}, {&begin, &text, &end}, engine,
                                                    pie_render::SvgUnit::px);
    EXPECT_EQ(xmlComplaint(svg), "");
    const auto parsed = parseSvg(svg);
    ASSERT_TRUE(parsed);
    const auto texts = parsed->all("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->allText(), "abcdef");
}

// A line break in a name is a line of its own in the SVG too: one text
// element per line, as the cairo pictures draw it.
TEST(Svg, LineBreaksInNamesAreLines) {
    pie_render_test::ScratchFolder folder;
    const std::string document = folder.file("chart.json");
    pie_render_test::writeFile(document, R"({"categories": ["Two\nlines", "One"], "series": [{"values": [1, 1]}]})");
    ASSERT_EQ(runTool({document, "-o", folder.file("chart.svg")}).exitStatus, 0);
    const auto svg = parseSvg(pie_render_test::readFile(folder.file("chart.svg")));
    ASSERT_TRUE(svg);
    std::vector<std::string> lines;
    // Picks the label frames with exactly two text elements. "One" has a single line and is passed
    // over, and if the break were not split the list would come out empty.
    for (const Element* frame : svg->all("g"))
        if (frame->attribute("class") == "label" && frame->all("text").size() == 2)
            for (const Element* text : frame->all("text")) lines.push_back(text->allText());
    EXPECT_EQ(lines, (std::vector<std::string>{"Two", "lines"}));
}

// An SVG is sized in px by default, so a browser shows it at the PNG's size;
// pt, the PDF's size, on request.
TEST(Svg, SizedInPixelsUnlessPointsAreAskedFor) {
    pie_render_test::ScratchFolder folder;
    const std::string document = folder.file("chart.json");
    pie_render_test::writeFile(document, R"({"width": 300, "height": 200, "categories": ["A"], "series": [{"values": [1]}]})");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "px"}, {{"--svg-units", "px"}, "px"}, {{"--svg-units", "pt"}, "pt"}};
    for (const auto& [extra, unit] : cases) {
        std::vector<std::string> line{document, "-o", folder.file("chart.svg")};
        line.insert(line.end(), extra.begin(), extra.end());
        ASSERT_EQ(runTool(line).exitStatus, 0);
        const auto svg = parseSvg(pie_render_test::readFile(folder.file("chart.svg")));
        ASSERT_TRUE(svg);
        EXPECT_EQ(svg->attribute("width"), "300" + unit);
        EXPECT_EQ(svg->attribute("height"), "200" + unit);
        // The unit changes the size of the picture but not its coordinates: the viewBox stays at
        // ten units for each px or pt.
        EXPECT_EQ(svg->attribute("viewBox"), "0 0 3000 2000");
    }
    // Two ways to misuse the option: a unit that does not exist, and a unit for a PNG. Both must
    // end with status 2 and an error that names the option.
    for (const auto& line : std::vector<std::vector<std::string>>{
             {document, "-o", folder.file("chart.svg"), "--svg-units", "mm"},
             {document, "-o", folder.file("chart.png"), "--svg-units", "px"}}) {
        const auto result = runTool(line);
        EXPECT_EQ(result.exitStatus, 2) << line.back();
        EXPECT_NE(result.err.find("--svg-units"), std::string::npos) << result.err;
    }
}

// Numbers are printf's %.2f with its trailing zeros cut, whatever the value:
// exact halves of a hundredth (which round to even), values a hair either
// side of a half, small negatives (printf's "-0.00"), and values too big for
// whole hundredths in 64 bits.
TEST(SvgNumbers, AreTheHundredthsPrintfWrites) {
    const auto printfText = [](double value) {
        if (!std::isfinite(value)) return std::string("0");
        // The largest double has 309 digits before the point. With a sign, two decimals and the
        // closing zero byte that is 314 characters, so 400 hold any value.
        std::vector<char> text(400);
        std::snprintf(text.data(), text.size(), "%.2f", value);
        std::string s = text.data();
        while (s.back() == '0') s.pop_back();
        // Cutting zeros stops at the point, which protects the digits before it: "100.00" becomes
        // "100." and then "100". A small negative goes from "-0.00" to "-0" and so to "0".
        if (s.back() == '.') s.pop_back();
        return s == "-0" ? std::string("0") : s;
    };
    std::vector<double> values = {0.0, -0.0, 0.005, 0.015, 0.125, -0.125, 2.675, 1.005, -0.004, -0.005,
                                  99.995, 1e-300, 9.5e11, 1e12, 1e15, -1e20, 1e300,
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity()};
    // A xorshift generator with a fixed start gives the same values on every run, so a failure can
    // be repeated. The start must not be 0, or every later number would be 0 too.
    uint64_t seed = 88172645463325252u;
    const auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (int i = 0; i < 200000; ++i) {
        // The top 53 bits, as many as a double's mantissa holds, divided by 2^53 give an exact
        // fraction below 1.
        const double unit = double(next() >> 11) / double(uint64_t{1} << 53);  // [0, 1)
        const double magnitude = std::pow(10.0, double(int(next() % 21)) - 3);  // 1e-3 to 1e17
        const double value = (next() & 1 ? -1 : 1) * unit * magnitude;
        values.push_back(value);
        // The next multiple of 0.005 above the value: 0.012 gives floor(2.4) + 1 = 3, and 3 / 200
        // = 0.015. Odd multiples are the halves where rounding is hardest, even ones are whole
        // hundredths. The nearest doubles on either side are added too, as they may round
        // differently.
        const double half = (std::floor(value * 200) + 1) / 200;  // a half-hundredth near it
        values.push_back(half);
        values.push_back(std::nextafter(half, 0.0));
        values.push_back(std::nextafter(half, 1e300));
    }
    for (double value : values) {
        std::string text;
        pie_render::appendSvgNumber(text, value);
        // Stops at the first mismatch instead of reporting thousands. Seventeen digits are enough
        // to identify the exact double that failed.
        ASSERT_EQ(text, printfText(value)) << std::setprecision(17) << value;
    }
}

// A 3D slice larger than half its pie is drawn in parts among its
// neighbours. Every part must still be credited to it: each slice group holds
// only its own slice's shapes (its fill, or its shaded sides'), its inside
// label stays inside it, and --check finds nothing wrong, from every first
// angle, pies and doughnuts, exploded or not.
struct Colour {
    int r, g, b;
};

std::string hexOf(Colour c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// The corners of a path of straight edges (M, L and Z only).
std::vector<std::pair<double, double>> cornersOf(const std::string& d) {
    std::vector<std::pair<double, double>> corners;
    EXPECT_EQ(d.find_first_not_of("0123456789.-MLZ "), std::string::npos) << d;
    std::vector<double> numbers;
    std::string token;
    for (const char c : d + " ") {
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-') {
            token += c;
        } else if (!token.empty()) {
            numbers.push_back(std::stod(token));
            token.clear();
        }
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) corners.emplace_back(numbers[i], numbers[i + 1]);
    return corners;
}

// The charts of the sweep: every value set from every first angle, pie and
// doughnut, exploded or not; the largest slice is named "big".
struct PartsChart {
    std::vector<double> values;
    std::size_t big;
    std::string name;  // its document's, without the extension
    nlohmann::json document;
};

const Colour kPartsColours[] = {{204, 51, 17}, {0, 119, 187}, {238, 119, 51}, {51, 187, 238}};

std::string partsCategory(const PartsChart& c, std::size_t i) { return i == c.big ? "big" : "c" + std::to_string(i); }

std::vector<PartsChart> partsCharts() {
    const std::vector<double> valueSets[] = {{3, 1}, {6, 1, 1}, {1, 4, 1, 0}};
    std::vector<PartsChart> charts;
    for (const std::vector<double>& values : valueSets) {
        for (int first = 0; first < 360; first += 15) {
            for (const int hole : {0, 50}) {
                for (const bool exploded : {false, true}) {
                    PartsChart c{values, std::size_t(std::max_element(values.begin(), values.end()) - values.begin()),
                                 "chart" + std::to_string(charts.size()), {}};
                    nlohmann::json categories = nlohmann::json::array();
                    nlohmann::json explode = nlohmann::json::object();
                    for (std::size_t i = 0; i < values.size(); ++i) {
                        categories.push_back({{"name", partsCategory(c, i)}, {"fill", hexOf(kPartsColours[i])}});
                        if (exploded) explode[partsCategory(c, i)] = 15;
                    }
                    c.document = {{"width", 400}, {"height", 300}, {"kind", "3d"}, {"firstSliceAngle", first},
                                  {"hole", hole}, {"categories", categories},
                                  {"labels", {{"percent", {{"placement", "inside"}}}}},
                                  {"series", {{{"name", "s"}, {"values", values}, {"explode", explode}}}}};
                    charts.push_back(std::move(c));
                }
            }
        }
    }
    return charts;
}

// Each group's shapes in its slice's colour or its shade; the big slice's
// percent label within the extent of its shapes.
void expectPartsCreditedToTheirSlice(const PartsChart& c, const Element& svg) {
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    std::string bigGroup;
    for (const Element* group : svg.all("g")) {
        if (!isSliceGroup(group)) continue;
        const std::string label = group->attribute("aria-label");
        std::size_t slot = c.values.size();
        for (std::size_t i = 0; i < c.values.size(); ++i)
            if (label.rfind("s: " + partsCategory(c, i) + ", ", 0) == 0) slot = i;
        ASSERT_LT(slot, c.values.size()) << label;
        const Colour own = kPartsColours[slot];
        const Colour shade{own.r * 2 / 3, own.g * 2 / 3, own.b * 2 / 3};
        for (const Element* path : group->all("path")) {
            const std::string fill = path->attribute("fill");
            EXPECT_TRUE(fill == hexOf(own) || fill == hexOf(shade)) << label << " holds a shape filled " << fill;
            if (slot != c.big) continue;
            for (const auto& [x, y] : cornersOf(path->attribute("d"))) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        if (slot == c.big && !group->attribute("id").empty()) bigGroup = group->attribute("id");
    }
    ASSERT_FALSE(bigGroup.empty());
    int percentLabels = 0;
    for (const Element* frame : svg.all("g")) {
        if (frame->attribute("data-for") != bigGroup) continue;
        for (const Element* text : frame->all("text")) {
            if (text->allText().back() != '%') continue;
            ++percentLabels;
            const double x = std::stod(text->attribute("x"));
            const double y = std::stod(text->attribute("y"));
            EXPECT_TRUE(x > left && x < right && y > top && y < bottom)
                << text->allText() << " at (" << x << ", " << y << ") outside its slice";
        }
    }
    EXPECT_EQ(percentLabels, 1);
}

TEST(Svg, ASliceDrawnInPartsKeepsItsShapesItsInsideLabelAndACleanCheck) {
    const std::vector<PartsChart> charts = partsCharts();
    pie_render_test::ScratchFolder folder;
    std::vector<std::string> batch;
    for (const PartsChart& c : charts) {
        batch.push_back(folder.file(c.name + ".json"));
        pie_render_test::writeFile(batch.back(), c.document.dump());
    }
    const std::string pictures = folder.file("svg");
    batch.insert(batch.end(), {"--out-dir", pictures, "--format", "svg"});
    const auto drawn = runTool(batch);
    ASSERT_EQ(drawn.exitStatus, 0) << drawn.err;
    for (const PartsChart& c : charts) {
        SCOPED_TRACE(c.document.dump());
        const std::unique_ptr<Element> svg = parseSvg(pie_render_test::readFile(pictures + "/" + c.name + ".svg"));
        ASSERT_TRUE(svg);
        expectPartsCreditedToTheirSlice(c, *svg);
        const auto check = runTool({"--check", folder.file(c.name + ".json")});
        EXPECT_EQ(check.exitStatus, 0) << check.out;
    }
}

}  // namespace

