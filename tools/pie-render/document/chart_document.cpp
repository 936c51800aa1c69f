#include "document/chart_document.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "document/category_order.h"
#include "document/colour.h"
#include "document/document_parts.h"
#include "document/fields_without_effect.h"
#include "document/inside_label_colours.h"
#include "document/json_reader.h"
#include "document/palette.h"

namespace pie_render {

namespace {

// Reserved key for the other slice in per-slice objects. readCategories refuses a category of this
// name, so readPerSlice can test for the key before it looks up category names.
const char* const kOtherKey = "other";


// `names` and `fills` run in parallel by category index, and `indexByName` leads back from a name
// to that index. An empty entry in `fills` means the category takes its fill from the palette.
struct CategoryTable {
    std::vector<std::string> names;
    std::map<std::string, int32_t> indexByName;
    std::vector<std::optional<FillSpec>> fills;
};

// How "otherBelow" bears on a pie's other slice: as written no grouping is
// known yet, so what concerns the other slice is read but not placed; once
// the categories are renumbered a pie left without one ignores it.
enum class OtherByShare { none, notYetKnown, optional };

struct ChartSettings {
    int32_t categoryCount = 0;
    // The count as the document states it, not yet compared with the number of categories;
    // groupingCount decides whether it applies to a pie.
    int32_t chartOtherAfter = 0;
    OtherByShare otherByShare = OtherByShare::none;
    OutlineSpec outline;
    // Points into the JSON being read and owns nothing, so that JSON must outlive the reading of
    // the series. Null when the chart has no "labels".
    const nlohmann::json* chartLabels = nullptr;
};

// Walks the choices in order and collects the names passed over, so a miss can list them all:
// "kind": "round" fails with: unknown chart kind "round" (expected flat, 3d). The comparison is
// exact, including case.
template <typename Mapping>
int32_t readChoice(const JsonCursor& at, const Mapping& choices, const char* what) {
    const std::string name = at.string();
    std::string list;
    for (const auto& [known, value] : choices) {
        if (name == known) return value;
        list += (list.empty() ? "" : ", ") + std::string(known);
    }
    at.fail("unknown " + std::string(what) + " \"" + name + "\" (expected " + list + ")");
}

// The parse result is dereferenced without a test, so pass only colour constants known to parse,
// never text from a document.
FillSpec solid(const char* colour) {
    FillSpec spec;
    spec.fill.kind = FILL_SOLID;
    spec.fill.colour1 = *parseColour(colour);
    return spec;
}

// Fields left out keep the values `picture` came with. The margin is compared with the size only
// at the end, once both are settled, whether stated or not.
void readPicture(const JsonCursor& root, Picture& picture) {
    if (const auto width = root.member("width"))
        picture.width = width->wholeNumber(kMinPictureSide, kMaxPictureSide);
    if (const auto height = root.member("height"))
        picture.height = height->wholeNumber(kMinPictureSide, kMaxPictureSide);
    if (const auto margin = root.member("margin")) picture.margin = margin->wholeNumber(0, 1000);
    if (const auto scale = root.member("scale")) picture.scale = scale->numberIn(kMinScale, kMaxScale);
    if (const auto fonts = root.member("scaleFonts")) picture.scaleFonts = fonts->boolean();
    if (const auto gap = root.member("pieGap")) picture.pieGap = gap->wholeNumber(0, 100);
    // The margin is taken from both sides, so twice its width must stay below the shorter side. At
    // 400 x 300 a margin of 150 is refused (300 >= 300), while 149 leaves 2 pixels of height.
    // plotBounds relies on this for a positive width and height.
    if (2 * picture.margin >= std::min(picture.width, picture.height))
        root.fail("the margin leaves no room for the chart in a " + std::to_string(picture.width) +
                  " x " + std::to_string(picture.height) + " picture");
}

void readChartFields(const JsonCursor& root, refhost::ChartModel& model) {
    static const std::pair<const char*, int32_t> kinds[] = {{"flat", 0}, {"3d", CHART_KIND_3D}};
    static const std::pair<const char*, int32_t> sizes[] = {
        {"none", SIZE_MODE_NONE}, {"area", SIZE_MODE_AREA}, {"radius", 1}, {"depth", SIZE_MODE_DEPTH}};
    static const std::pair<const char*, int32_t> titles[] = {{"none", 0}, {"above", 1}, {"below", 2}};
    model.chartKind = 0;
    model.elevation = 30;
    model.depthPercent = 20;
    model.holePercent = 0;
    model.firstSliceAngle = 90;
    model.sizeMode = SIZE_MODE_NONE;
    model.titleMode = 0;
    if (const auto kind = root.member("kind")) model.chartKind = readChoice(*kind, kinds, "chart kind");
    if (const auto elevation = root.member("elevation")) model.elevation = elevation->wholeNumber(0, 90);
    if (const auto depth = root.member("depth")) model.depthPercent = depth->wholeNumber(0, 100);
    if (const auto hole = root.member("hole")) model.holePercent = hole->wholeNumber(0, 95);
    if (const auto angle = root.member("firstSliceAngle"))
        model.firstSliceAngle = angle->wholeNumber(-3600, 3600);
    if (const auto sizeBy = root.member("sizeBy")) model.sizeMode = readChoice(*sizeBy, sizes, "size mode");
    if (const auto titleMode = root.member("titles"))
        model.titleMode = readChoice(*titleMode, titles, "title mode");
    if (const auto background = root.member("background")) model.background = readColour(*background);
    // The default title font is derived from the background, so the background must be read first.
    // The document's own font is then read with that default as its base.
    model.titleFont = defaultTitleFont(model.background);
    if (const auto font = root.member("titleFont")) model.titleFont = readFont(*font, model.titleFont);
}

CategoryTable readCategories(const JsonCursor& root) {
    const auto list = root.member("categories");
    if (!list) root.fail("a chart needs \"categories\", the names of its categories");
    const std::size_t count = list->size();
    if (count == 0 || count > kMaxSlices)
        list->fail("expected 1 to " + std::to_string(kMaxSlices) + " categories, found " +
                   std::to_string(count));
    CategoryTable table;
    for (std::size_t i = 0; i < count; ++i) {
        const JsonCursor entry = list->at(i);
        std::optional<FillSpec> fill;
        std::string name;
        if (entry.isString()) {
            name = entry.string();
        } else {
            if (!entry.isObject()) entry.failExpecting("a name or an object with \"name\"");
            entry.expectObject({"name", "fill"});
            const auto nameField = entry.member("name");
            if (!nameField) entry.fail("a category needs \"name\"");
            name = nameField->string();
            if (const auto fillField = entry.member("fill")) fill = readFill(*fillField);
        }
        // A blank name would label its slice with nothing a reader can tell.
        if (name.find_first_not_of(" \t\n") == std::string::npos)
            entry.fail("a category needs a name: this one is blank (name it, or leave the row out)");
        if (name == kOtherKey) entry.fail("\"other\" names the other slice; choose another name");
        if (!table.indexByName.emplace(name, static_cast<int32_t>(i)).second)
            entry.fail("duplicate category name \"" + name + "\"");
        table.names.push_back(name);
        table.fills.push_back(fill);
    }
    return table;
}

std::vector<FillSpec> readPalette(const JsonCursor& root, const refhost::Rgba& background) {
    std::vector<FillSpec> palette;
    if (const auto list = root.member("palette")) {
        const std::size_t count = list->size();
        // An empty list cannot be used: categories pick their fill by index modulo the palette's
        // size.
        if (count == 0) list->fail("expected at least one fill");
        for (std::size_t i = 0; i < count; ++i) palette.push_back(readFill(list->at(i)));
    } else {
        for (const refhost::Rgba& colour : defaultPalette(background)) {
            FillSpec spec;
            spec.fill.kind = FILL_SOLID;
            spec.fill.colour1 = colour;
            palette.push_back(spec);
        }
    }
    return palette;
}

// The plug-in's grouping rule: the series' count when it lies strictly
// between 0 and the category count, else the chart's under the same rule.
int32_t groupingCount(int32_t seriesCount, int32_t chartCount, int32_t categoryCount) {
    // A series count of 0 does not switch off the chart's grouping, it falls through to it. With 5
    // categories, a series count of 5 and a chart count of 3 give 3; a series count of 0 and a
    // chart count of 5 give 0, no grouping.
    if (seriesCount > 0 && seriesCount < categoryCount) return seriesCount;
    if (chartCount > 0 && chartCount < categoryCount) return chartCount;
    return 0;
}

// The JSON type decides the meaning: the number 3 is an index, while the string "3" is looked up
// as a name. Indices run from 0 to the category count less one.
int32_t categoryIndex(const JsonCursor& at, const CategoryTable& categories) {
    if (at.isNumber())
        return at.wholeNumber(0, static_cast<int64_t>(categories.names.size()) - 1);
    if (!at.isString()) at.failExpecting("a category's name or index");
    const std::string name = at.string();
    const auto found = categories.indexByName.find(name);
    if (found == categories.indexByName.end()) at.fail("no category is named \"" + name + "\"");
    return found->second;
}

std::vector<double> readValues(const JsonCursor& series, int32_t categoryCount) {
    const auto list = series.member("values");
    if (!list) series.fail("a series needs \"values\", one per category");
    const std::size_t count = list->size();
    if (count != static_cast<std::size_t>(categoryCount))
        list->fail(std::to_string(count) + " values for " + std::to_string(categoryCount) +
                   " categories");
    std::vector<double> values;
    for (std::size_t i = 0; i < count; ++i) {
        const JsonCursor value = list->at(i);
        if (!value.isNumber())
            value.fail("expected a number, found " + describeJsonType(value.value()));
        // -0 is read as 0, so that nothing says "-0" (a report's JSON included).
        values.push_back(value.numberIn(0, kMaxSliceValue, kMaxSliceValueText) + 0.0);
    }
    return values;
}

double sumOf(const std::vector<double>& values) {
    double sum = 0;
    for (double value : values) sum += value;
    return sum;
}


// Sums are compared to one part in a billion, so rounding in the
// document's numbers does not count.
bool sameAsSum(double total, double sum) {
    // The tolerance grows with the larger of the two numbers: for a sum of 100 it is 0.0000001, so
    // 100.00000005 counts as equal and 100.001 does not. Two zeros compare equal, since the test
    // is <=.
    return std::abs(total - sum) <= 1e-9 * std::max(total, sum);
}

// The plug-in closes every pie with its last slice, so a total other than
// the values' sum would draw that slice at the wrong angle (or make slices
// vanish or overlap). With grouping the other slice takes the total less
// the slices shown, so a total at or above the sum stays true: the other
// slice then holds what no category lists too.
void checkTotal(const JsonCursor& at, const refhost::Series& series, bool grouped) {
    const double total = *series.total, sum = sumOf(series.values);
    const double slack = 1e-9 * std::max(total, sum);
    const std::string whose = "the values of series " +
                              (series.name.empty() ? std::string("without a name") : "\"" + series.name + "\"");
    if (grouped && total < sum - slack)
        at.fail("the total " + messageNumber(total) + " is below the sum of " + whose + ", " +
                messageNumber(sum) + ": the other slice would be drawn smaller than what it gathers");
    if (!grouped && !sameAsSum(total, sum))
        at.fail("the total " + messageNumber(total) + " differs from the sum of " + whose + ", " +
                messageNumber(sum) + ": the pie's last slice would be drawn at the wrong angle (leave "
                "\"total\" out, or group the pie with \"otherAfter\" to show a remainder)");
}

// `grouping` must come from groupingCount, which keeps it below the category count, so the check
// of the first grouping + 1 entries stays inside the list. With 5 categories grouped after 2, the
// order 2, 0, 1, 4, 3 passes, while 0, 3, 1, 2, 4 fails at its second entry, since 3 is above 2.
std::vector<int32_t> readOrder(const JsonCursor& at, const CategoryTable& categories,
                               int32_t grouping) {
    const std::size_t count = at.size();
    const std::size_t categoryCount = categories.names.size();
    if (count != categoryCount)
        at.fail(std::to_string(count) + " entries for " + std::to_string(categoryCount) +
                " categories (the order names every category once)");
    std::vector<int32_t> order;
    std::set<int32_t> seen;
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t index = categoryIndex(at.at(i), categories);
        // The length already equals the category count and each index is in range, so refusing
        // repeats is enough to make the order a full permutation; no search for missing categories
        // is needed.
        if (!seen.insert(index).second)
            at.at(i).fail("category \"" + categories.names[index] + "\" is named twice");
        order.push_back(index);
    }
    // With grouping the pie has grouping + 1 slices, indexed by category:
    // only the categories 0 .. grouping can take those places.
    for (int32_t i = 0; grouping > 0 && i <= grouping; ++i)
        if (order[i] > grouping)
            at.at(i).fail("with grouping after " + std::to_string(grouping) +
                          " categories, the first " + std::to_string(grouping + 1) +
                          " entries must be the categories 0 to " + std::to_string(grouping));
    return order;
}

// Per-slice settings keyed by category name (or index, in an array) and
// "other" for the other slice, which the host is asked for under its slot.
template <typename ReadOne>
void readPerSlice(const JsonCursor& at, const CategoryTable& categories, int32_t otherSlot,
                  OtherByShare otherByShare, ReadOne readOne,
                  const char* acceptedHere = "an object keyed by category name or an array") {
    // The array form goes by category index, and a null entry leaves that category without a
    // setting. It has no entry of its own for the other slice, which only the object form can
    // name.
    if (at.isArray()) {
        const std::size_t count = at.size();
        if (count != categories.names.size())
            at.fail(std::to_string(count) + " entries for " +
                    std::to_string(categories.names.size()) + " categories");
        for (std::size_t i = 0; i < count; ++i)
            if (!at.at(i).isNull()) readOne(at.at(i), static_cast<int32_t>(i), false);
        return;
    }
    if (!at.isObject()) at.failExpecting(acceptedHere);
    for (const auto& item : at.value().items()) {
        const JsonCursor entry(item.value(), at.path() + "." + item.key());
        if (item.key() == kOtherKey) {
            // Reached when the renumbered document is read and this pie ended up with nothing
            // gathered. The setting was already checked in the first reading, where the other
            // slice is given a slot, so passing over it hides no mistake.
            if (otherSlot < 0 && otherByShare == OtherByShare::optional) continue;
            if (otherSlot < 0) entry.fail("this series has no other slice (no grouping applies)");
            readOne(entry, otherSlot, true);
            continue;
        }
        const auto found = categories.indexByName.find(item.key());
        if (found == categories.indexByName.end())
            entry.fail("no category is named \"" + item.key() + "\"");
        readOne(entry, found->second, false);
    }
}

void readExplosions(const JsonCursor& at, const CategoryTable& categories, int32_t pie,
                    int32_t otherSlot, OtherByShare otherByShare, refhost::ChartModel& model) {
    // A single number covers every category index, and with it the other slice, whose slot is
    // itself one of those indices. The object and array forms write only the slots they mention.
    if (at.isNumber()) {
        const int32_t percent = at.wholeNumber(0, 100);
        for (int32_t slot = 0; slot < static_cast<int32_t>(categories.names.size()); ++slot)
            model.explosions[{pie, slot}] = percent;
        return;
    }
    readPerSlice(
        at, categories, otherSlot, otherByShare,
        [&](const JsonCursor& entry, int32_t slot, bool) {
            model.explosions[{pie, slot}] = entry.wholeNumber(0, 100);
        },
        "a number, an object keyed by category name or an array");
}

// Reads the pie's labels into the model; returns the slices (category
// index, -2 for the other slice) its sliceLabels name.
std::set<int32_t> readSeriesLabels(const JsonCursor& series, const CategoryTable& categories,
                                   const ChartSettings& chart, int32_t pie, bool hasOther,
                                   refhost::ChartModel& model) {
    const auto pieLabels = series.member("labels");
    const auto sliceLabels = series.member("sliceLabels");
    if (pieLabels) checkLabels(*pieLabels);
    // Levels run from the general to the particular: chart, then pie, then the single slice added
    // further down. The order matters to readMergedLabels, so keep it when adding a level.
    std::vector<const nlohmann::json*> levels;
    if (chart.chartLabels) levels.push_back(chart.chartLabels);
    if (pieLabels) levels.push_back(&pieLabels->value());
    const std::string piePath = pieLabels ? pieLabels->path() : series.path();
    // Labels set for the pie are written out for each of its slices: with three categories the
    // keys are -2, 0, 1 and 2, as -1 stands for no slice here. Without pie labels nothing is
    // written, and the chart's labels in the model remain the fallback. Entries from sliceLabels
    // replace these afterwards.
    if (pieLabels)
        for (int32_t slice = -2; slice < static_cast<int32_t>(categories.names.size()); ++slice)
            if (slice != -1) model.sliceLabels[{pie, slice}] = readMergedLabels(levels, piePath, model.background);
    std::set<int32_t> named;
    if (!sliceLabels) return named;
    // Keyed like the other per-slice settings, but the label callbacks name
    // the other slice -2, not its slot.
    readPerSlice(*sliceLabels, categories, hasOther ? 0 : -1, chart.otherByShare,
                 [&](const JsonCursor& entry, int32_t slot, bool isOther) {
                     checkLabels(entry);
                     // A fresh copy for each entry, so one slice's labels do not stay in the list
                     // when the next slice is merged.
                     std::vector<const nlohmann::json*> sliceLevels = levels;
                     sliceLevels.push_back(&entry.value());
                     named.insert(isOther ? -2 : slot);
                     model.sliceLabels[{pie, isOther ? -2 : slot}] =
                         readMergedLabels(sliceLevels, entry.path(), model.background);
                 });
    return named;
}

// A slice of value 0 has no wedge to carry its labels: they would print over
// its neighbours' labels. It is labelled only when its own sliceLabels ask.
void hideZeroSliceLabels(const refhost::Series& series, const std::vector<int32_t>& order,
                         int32_t grouping, int32_t pie, const std::set<int32_t>& named,
                         refhost::ChartModel& model) {
    // Starts from the labels the slice would have had, its own entry or else the chart's, and
    // turns off only the three text pieces. The slice then needs an entry of its own, because
    // changing the shared labels would affect other slices.
    auto hide = [&](int32_t slice) {
        if (named.count(slice)) return;
        const auto own = model.sliceLabels.find({pie, slice});
        refhost::Labels labels = own != model.sliceLabels.end() ? own->second : model.labels;
        for (refhost::Piece* piece : {&labels.name, &labels.value, &labels.percent}) piece->shown = false;
        model.sliceLabels[{pie, slice}] = labels;
    };
    // With grouping only the first `grouping` entries of the order are drawn as themselves;
    // gathered categories are not looked at one by one. For values 5, 0, 7, 0, order 2, 0, 1, 3
    // and grouping 2, the shown slices make 7 + 5 = 12 out of 12, which leaves the other slice at
    // 0 and hides its labels.
    const std::size_t shown = grouping > 0 ? std::size_t(grouping) : order.size();
    double shownSum = 0;
    for (std::size_t k = 0; k < shown; ++k) {
        const int32_t category = order[k];
        shownSum += series.values[std::size_t(category)];
        if (series.values[std::size_t(category)] == 0) hide(category);
    }
    if (grouping > 0 && series.total.value_or(sumOf(series.values)) - shownSum <= 0) hide(-2);
}

// The steps depend on each other: values and grouping come first, the order is checked against the
// grouping, and the order then fixes the other slice's slot for fills and explosions. `model` must
// already hold the chart's background, title font and labels.
refhost::Series readSeries(const JsonCursor& at, int32_t pie, const CategoryTable& categories,
                           const ChartSettings& chart, refhost::ChartModel& model) {
    at.expectObject({"name", "values", "order", "total", "otherAfter", "title", "fills", "explode",
                     "explosionRoom", "labels", "sliceLabels"});
    refhost::Series series;
    if (const auto name = at.member("name")) series.name = name->string();
    series.values = readValues(at, chart.categoryCount);
    if (const auto otherAfter = at.member("otherAfter"))
        series.otherAfter = otherAfter->wholeNumber(0, static_cast<int64_t>(kMaxSlices));
    const int32_t grouping = groupingCount(series.otherAfter, chart.chartOtherAfter, chart.categoryCount);
    std::vector<int32_t> order(categories.names.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
    if (const auto orderField = at.member("order")) {
        // The local order is always filled, with 0, 1, 2 and so on by default, because the slot
        // lookup needs it. series.order is set only when the document states an order.
        order = readOrder(*orderField, categories, grouping);
        series.order = order;
    }
    if (const auto total = at.member("total")) {
        series.total = total->number();
        // Written as a negation so that a NaN would be refused too. A stated total replaces the
        // test for a zero sum: in a grouped pie, values that are all 0 with a total of 50 are
        // accepted, and the whole pie goes to the other slice.
        if (!(*series.total > 0)) total->fail("the total must be above 0");
        // While grouping by share is undecided the pie counts as grouped, so a total above the sum
        // is let through. The second reading, which knows the real grouping, applies the strict
        // rule if the pie has none.
        checkTotal(*total, series, grouping > 0 || chart.otherByShare == OtherByShare::notYetKnown);
        // A total taken as the sum is handed over as the sum: what rounding
        // left between them would carry the closing slice past the turn.
        if (sameAsSum(*series.total, sumOf(series.values))) series.total = sumOf(series.values);
    } else if (!(sumOf(series.values) > 0)) {
        at.fail("the values add up to 0: a pie needs something to share out");
    }
    if (const auto title = at.member("title"))
        series.title = readRichText(*title, model.titleFont, model.background);
    // Not yet known: the other slice's settings are read into a slot of the
    // pie's, and this reading is not the one drawn.
    const bool otherPossible = grouping > 0 || chart.otherByShare == OtherByShare::notYetKnown;
    // The other slice takes the place right after the shown ones and is known by the category
    // index standing there. With order 2, 0, 1, 3 and grouping 2 its slot is 1. A slot of -1 means
    // the pie can have no other slice.
    const int32_t otherSlot = grouping > 0 ? order[grouping] : otherPossible ? 0 : -1;
    if (const auto fills = at.member("fills"))
        readPerSlice(*fills, categories, otherSlot, chart.otherByShare, [&](const JsonCursor& entry, int32_t slot, bool) {
            FillSpec spec = readFill(entry);
            applyOutline(chart.outline, spec);
            model.sliceFills[{pie, slot}] = spec.fill;
        });
    if (const auto explode = at.member("explode"))
        readExplosions(*explode, categories, pie, otherSlot, chart.otherByShare, model);
    if (const auto room = at.member("explosionRoom"))
        series.explosionAllowance = room->wholeNumber(0, 100);
    // Must run before hideZeroSliceLabels, which edits the label entries written here and spares
    // the slices returned as named.
    const std::set<int32_t> named = readSeriesLabels(at, categories, chart, pie, otherPossible, model);
    hideZeroSliceLabels(series, order, grouping, pie, named, model);
    return series;
}

// "sort", "direction" and "otherBelow" are checked here; the renumbering
// they ask for is done on a document that reads as written.
void checkCategoryOrder(const JsonCursor& at) {
    static const std::pair<const char*, int32_t> sorts[] = {{"none", 0}, {"value", 1}};
    static const std::pair<const char*, int32_t> directions[] = {{"counterClockwise", 0}, {"clockwise", 1}};
    // Only the check matters here: readChoice fails on an unknown word, and the number it returns
    // is dropped.
    if (const auto sort = at.member("sort")) readChoice(*sort, sorts, "sort");
    if (const auto direction = at.member("direction")) readChoice(*direction, directions, "direction");
    if (const auto below = at.member("otherBelow")) below->numberIn(0, 100);
    // Clockwise alone keeps a series' own order (read clockwise).
    if (!at.member("sort") && !at.member("otherBelow")) return;
    const auto seriesList = at.member("series");
    // A missing "series", or one that is not an array, is passed over quietly; the full reading
    // that follows takes up the field itself.
    for (std::size_t i = 0; seriesList && seriesList->isArray() && i < seriesList->size(); ++i)
        if (const auto order = seriesList->at(i).member("order"))
            order->fail("\"sort\" and \"otherBelow\" set the slices' order; leave \"order\" out");
}

ChartDocument readDocumentAsWritten(const nlohmann::json& root, OtherByShare otherByShare) {
    const JsonCursor at(root, "");
    at.expectObject({"description", "width", "height", "margin", "background", "kind", "elevation",
                     "depth", "hole", "firstSliceAngle", "sizeBy", "titles", "otherAfter",
                     "categories", "palette", "outline", "otherFill", "labels", "titleFont",
                     "series", "scale", "scaleFonts", "pieGap", "rimShading", "chartTitle", "subtitle", "footnote",
                     "legend", "centreText", "sort", "direction", "otherBelow", "labelLayout", "leaderLine",
                     "insideLabels"});
    checkCategoryOrder(at);
    ChartDocument document;
    refhost::ChartModel& model = document.model;
    if (const auto description = at.member("description")) document.description = description->string();
    if (const auto shading = at.member("rimShading")) document.rimShading = shading->boolean();
    readPicture(at, document.picture);
    document.labelLayout = readLabelLayout(at);
    readChartFields(at, model);

    const CategoryTable categories = readCategories(at);
    model.categories = categories.names;
    ChartSettings chart;
    chart.categoryCount = static_cast<int32_t>(categories.names.size());
    if (const auto otherAfter = at.member("otherAfter"))
        model.otherAfter = otherAfter->wholeNumber(0, static_cast<int64_t>(kMaxSlices));
    chart.chartOtherAfter = model.otherAfter;
    chart.otherByShare = otherByShare;
    if (const auto outline = at.member("outline")) chart.outline = readOutline(*outline);

    const std::vector<FillSpec> palette = readPalette(at, model.background);
    for (std::size_t k = 0; k < categories.names.size(); ++k) {
        FillSpec spec = categories.fills[k] ? *categories.fills[k] : palette[k % palette.size()];
        applyOutline(chart.outline, spec);
        model.palette.push_back(spec.fill);
    }
    FillSpec other = solid(kDefaultOtherFill);
    if (const auto otherFill = at.member("otherFill")) other = readFill(*otherFill);
    applyOutline(chart.outline, other);
    model.otherFill = other.fill;

    model.labels = defaultLabels(model.background);
    if (const auto labels = at.member("labels")) {
        checkLabels(*labels);
        chart.chartLabels = &labels->value();
        model.labels = readMergedLabels({chart.chartLabels}, labels->path(), model.background);
    }

    const auto seriesList = at.member("series");
    if (!seriesList) at.fail("a chart needs \"series\", one pie each");
    const std::size_t count = seriesList->size();
    if (count == 0) seriesList->fail("expected at least one series");
    if (count > kMaxPies)
        seriesList->fail(std::to_string(count) + " series make more than the " + std::to_string(kMaxPies) +
                         " pies a chart may have");
    if (count > kMaxSlices / categories.names.size())
        seriesList->fail(std::to_string(count) + " series of " +
                         std::to_string(categories.names.size()) + " categories make more than the " +
                         std::to_string(kMaxSlices) + " slices a chart may have");
    for (std::size_t i = 0; i < count; ++i)
        model.series.push_back(
            readSeries(seriesList->at(i), static_cast<int32_t>(i), categories, chart, model));
    chooseInsideLabelColours(root, model);
    readPictureExtras(at, document.extras, model);
    return document;
}

}  // namespace

ChartDocument readChartDocument(const nlohmann::json& root) {
    // The first reading always takes place, even if its result is replaced. It reports mistakes
    // with the positions the author of the document wrote, and withCategoriesByValue requires a
    // document that has passed it.
    const bool byShare = root.is_object() && root.contains("otherBelow");
    ChartDocument document =
        readDocumentAsWritten(root, byShare ? OtherByShare::notYetKnown : OtherByShare::none);
    if (ordersCategories(root)) {
        document = readDocumentAsWritten(withCategoriesByValue(root),
                                         byShare ? OtherByShare::optional : OtherByShare::none);
        // Set after the second reading, whose assignment replaces the whole document. The first
        // reading has already ensured that "direction", if present, is one of the known strings;
        // if absent, the empty default compares unequal.
        document.clockwise = root.value("direction", std::string()) == "clockwise";
    }
    // Taken from the document as written, not from the renumbered copy, so the warnings concern
    // fields its author knows.
    document.warnings = fieldsWithoutEffect(root);
    return document;
}

namespace {

// Shared by the file reader and the parser so that both refuse with the same words. The shift by
// 20 turns bytes into MiB: 3145728 >> 20 is 3.
[[noreturn]] void refuseLargeDocument(const std::string& name) {
    throw DocumentError(name + ": the document is larger than " +
                        std::to_string(kMaxDocumentBytes >> 20) +
                        " MiB (the most a chart document may hold)");
}

}  // namespace

std::string documentName(const std::string& fileName) {
    return fileName == "-" ? "standard input" : shownText(fileName);
}

// The whole text of the file (standard input for "-"), refused once it
// passes kMaxDocumentBytes: a device that never ends (/dev/zero) costs one
// bound's worth of memory, not all there is.
std::string readDocumentText(const std::string& fileName) {
    const std::string name = documentName(fileName);
    const bool standardInput = fileName == "-";
    struct stat status {};
    // On Linux fopen can open a directory for reading and only the read fails, so directories are
    // turned away first with a clearer message. If stat itself fails, nothing is said here and
    // fopen reports the reason.
    if (!standardInput && stat(fileName.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        throw DocumentError(name + ": is a directory, not a chart document");
    std::FILE* in = standardInput ? stdin : std::fopen(fileName.c_str(), "rb");
    if (in == nullptr) throw DocumentError(name + ": cannot read: " + std::strerror(errno));
    std::string text;
    std::vector<char> chunk(1 << 16);
    // Cleared so that an error left over from an earlier call is not blamed on this read. If the
    // read fails without setting errno, the message falls back to EIO.
    errno = 0;
    for (;;) {
        const std::size_t count = std::fread(chunk.data(), 1, chunk.size(), in);
        text.append(chunk.data(), count);
        // The bound is tested after each chunk, so the text can pass it by at most one chunk of
        // 65536 bytes before reading stops.
        if (text.size() > kMaxDocumentBytes) break;
        // A short count means either the end of the input or an error; ferror tells them apart
        // below.
        if (count < chunk.size()) break;
    }
    // Both results are saved before the file is closed: the stream may not be used after fclose,
    // and fclose can change errno. Standard input is left open, as it was not opened here.
    const bool failed = std::ferror(in) != 0;
    const int error = errno;
    if (!standardInput) std::fclose(in);
    if (failed) throw DocumentError(name + ": cannot read: " + std::strerror(error ? error : EIO));
    if (text.size() > kMaxDocumentBytes) refuseLargeDocument(name);
    return text;
}

ChartDocument parseChartDocument(const std::string& text, const std::string& name) {
    // Callers may pass text that did not come through readDocumentText, so the bound is tested
    // here too. It stands outside the try because this error already carries the name, which the
    // handler would otherwise add again.
    if (text.size() > kMaxDocumentBytes) refuseLargeDocument(name);
    try {
        return readChartDocument(parseDocument(text));
    } catch (const DocumentError& error) {
        throw error.named(name);
    }
}

ChartDocument loadChartDocument(const std::string& fileName) {
    // The text is read before parseChartDocument is entered, so read errors, which already include
    // the name, bypass the handler that adds it.
    return parseChartDocument(readDocumentText(fileName), documentName(fileName));
}

// Converts the area inside the margins from pixels to the plug-in's units. A 400 x 300 picture
// with a margin of 20 gives 360 by 260 pixels, each side then multiplied by kUnitsPerPixel. The
// picture should have passed the margin check in readPicture, or a side could come out zero or
// negative.
PlotRect plotBounds(const Picture& picture) {
    PlotRect rect{};
    rect.left = picture.margin * kUnitsPerPixel;
    rect.bottom = picture.margin * kUnitsPerPixel;
    rect.width = (picture.width - 2 * picture.margin) * kUnitsPerPixel;
    rect.height = (picture.height - 2 * picture.margin) * kUnitsPerPixel;
    return rect;
}

}  // namespace pie_render
