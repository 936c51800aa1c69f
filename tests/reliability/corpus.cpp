#include "corpus.h"

#include <optional>

namespace reltest {

namespace {

using refhost::ChartModel;
using refhost::Fill;
using refhost::Font;
using refhost::NumberStyle;
using refhost::Piece;
using refhost::RichText;
using refhost::Series;

// Coarse arcs keep the streams short; the shapes are what counts here.
constexpr double kCoarseArc = 30.0;

Piece piece(int32_t placement, std::optional<Font> font = std::nullopt) {
    Piece p;
    p.shown = true;
    p.placement = placement;
    p.font = font;
    return p;
}

Font font(int32_t height) {
    Font f;
    f.height = height;
    return f;
}

NumberStyle percentStyle(int32_t decimals, bool sumTo100) {
    NumberStyle style;
    style.percent = true;
    style.decimals = decimals;
    style.sumTo100 = sumTo100;
    return style;
}

Series series(const char* name, std::vector<double> values) {
    Series s;
    s.name = name;
    s.values = std::move(values);
    return s;
}

Fill gradient(int32_t kind) {
    Fill fill;
    fill.kind = kind;
    fill.colour1 = {200, 40, 40, 255};
    fill.colour2 = {40, 40, 200, 255};
    return fill;
}

Fill stops() {
    Fill fill;
    fill.kind = FILL_STOPS;
    fill.stops = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 128}};
    return fill;
}

// One flat pie: names outside, percentages inside, a title above.
CorpusChart flatLabelled() {
    ChartModel m;
    m.titleMode = 1;
    m.categories = {"north", "south", "east", "west"};
    m.series = {series("sales", {4, 3, 2, 1})};
    m.labels.name = piece(LABEL_PLACEMENT_OUTSIDE);
    m.labels.percent = piece(1);
    return {"flat pie, names outside, percents inside, title above", m,
            {0, 0, 0, 0, 400, 300}, {0, 0, 10, 20, 600, 500}, kCoarseArc};
}

// Two doughnuts, grouping by the series' count, host formats, titles below,
// an exploded slice.
CorpusChart flatDoughnuts() {
    ChartModel m;
    m.holePercent = 50;
    m.titleMode = 2;
    m.categories = {"a", "b", "c", "d"};
    Series first = series("first", {5, 3, 1, 1});
    first.otherAfter = 2;
    first.order = std::vector<int32_t>{1, 2, 0, 3};
    m.series = {first, series("second", {1, 2, 3, 4})};
    m.explosions[{0, 1}] = 20;
    m.labels.value = piece(LABEL_PLACEMENT_OUTSIDE);
    NumberStyle money;
    money.decimals = 2;
    money.prefix = "$";
    m.labels.value.hostFormat = money;
    m.labels.percent = piece(2);
    m.labels.percent.hostFormat = percentStyle(1, true);
    return {"flat doughnuts, grouped, host formats, titles below, explosion", m,
            {0, 0, 0, 0, 500, 300}, {0, 0, -50, -50, 300, 500}, kCoarseArc};
}

// Three 3D pies sized by area in a partial row, rich titles above, outward
// and inward explosions, gradient fills.
CorpusChart solidPiesByArea() {
    ChartModel m;
    m.chartKind = CHART_KIND_3D;
    m.elevation = 30;
    m.depthPercent = 25;
    m.sizeMode = SIZE_MODE_AREA;
    m.titleMode = 3;
    m.firstSliceAngle = 45;
    m.categories = {"x", "y", "z"};
    Series a = series("a", {1, 1, 2});
    a.title = RichText{{font(14), "Pie"}, {std::nullopt, " A"}};
    Series b = series("b", {2, 2, 4});
    Series c = series("c", {3, 1, 1});
    c.title = RichText{{std::nullopt, "C"}};
    m.series = {a, b, c};
    m.explosions[{0, 2}] = 25;
    m.explosions[{2, 0}] = -10;
    m.palette = {gradient(3), gradient(6), stops()};
    m.labels.name = piece(1, font(9));
    return {"3D pies sized by area, partial row, rich titles above, explosions", m,
            {0, 0, 0, 0, 600, 400}, {0, 0, 0, 0, 300, 600}, kCoarseArc};
}

// Two 3D doughnuts sized by depth, the chart's grouping count, every piece
// inside with fonts, one ready-made value piece.
CorpusChart solidDoughnutsByDepth() {
    ChartModel m;
    m.chartKind = CHART_KIND_3D;
    m.elevation = 50;
    m.depthPercent = 40;
    m.holePercent = 40;
    m.sizeMode = SIZE_MODE_DEPTH;
    m.otherAfter = 2;
    m.titleMode = 4;
    m.categories = {"p", "q", "r", "s"};
    m.series = {series("one", {2, 2, 1, 1}), series("two", {6, 1, 1, 1})};
    m.labels.name = piece(3, font(10));
    m.labels.value = piece(1, font(12));
    m.labels.percent = piece(1);
    refhost::Labels ready = m.labels;
    ready.value.richText = RichText{{font(11), "many"}, {std::nullopt, "!"}};
    m.sliceLabels[{1, 0}] = ready;
    m.explosions[{1, 0}] = 15;
    return {"3D doughnuts sized by depth, chart grouping, inside labels, rich value", m,
            {0, 0, 0, 0, 500, 400}, {0, 0, 0, 0, 800, 300}, kCoarseArc};
}

// Four flat pies sized by radius; titles supplied but not shown; a name piece
// flagged as rich text without a list, a piece with placement 0 and one not
// shown.
CorpusChart flatPiesByRadius() {
    ChartModel m;
    m.sizeMode = 1;
    m.titleMode = 0;
    m.categories = {"u", "v"};
    m.series = {series("1", {1, 1}), series("2", {2, 1}), series("3", {1, 3}),
                series("4", {4, 4})};
    m.labels.name = piece(LABEL_PLACEMENT_OUTSIDE);
    m.labels.name.richTextFlagOnly = true;
    m.labels.value = piece(LABEL_PLACEMENT_NONE);
    m.labels.percent = piece(1);
    m.labels.percent.shown = false;
    return {"four flat pies by radius, titles off, flagged and hidden pieces", m,
            {0, 0, 0, 0, 400, 400}, {0, 0, 0, 0, 900, 200}, kCoarseArc};
}

// A 3D pie of one slice seen edge on, and one seen from above, from -90
// degrees; the outside label of the whole pie.
CorpusChart solidWholePies() {
    ChartModel m;
    m.chartKind = CHART_KIND_3D;
    m.elevation = 0;
    m.depthPercent = 60;
    m.firstSliceAngle = -90;
    m.titleMode = 5;
    m.categories = {"all"};
    m.series = {series("edge", {7})};
    m.labels.name = piece(LABEL_PLACEMENT_OUTSIDE, font(12));
    m.labels.value = piece(LABEL_PLACEMENT_OUTSIDE);
    return {"3D pie of one slice, nearly edge on, name and value outside", m,
            {0, 0, 0, 0, 300, 300}, {0, 0, 0, 0, 200, 400}, kCoarseArc};
}

// A zero-valued slice and a negative one, every piece outside with a font,
// percent by the plug-in and by the host.
CorpusChart flatOddValues() {
    ChartModel m;
    m.titleMode = 7;
    m.firstSliceAngle = 100;
    m.categories = {"zero", "minus", "plus", "more"};
    Series s = series("odd", {0, -1, 3, 2});
    m.series = {s, series("even", {1, 1, 1, 1})};
    m.labels.name = piece(LABEL_PLACEMENT_OUTSIDE, font(8));
    m.labels.value = piece(LABEL_PLACEMENT_OUTSIDE, font(10));
    m.labels.percent = piece(LABEL_PLACEMENT_OUTSIDE, font(12));
    refhost::Labels hostPercent = m.labels;
    hostPercent.percent.hostFormat = percentStyle(0, false);
    m.sliceLabels[{1, 2}] = hostPercent;
    return {"flat pies with zero and negative values, every piece outside", m,
            {0, 0, 0, 0, 400, 300}, {0, 0, 0, 0, 500, 250}, kCoarseArc};
}

// A 3D doughnut whose other slice has labels of its own and an explosion
// under its slot, gradient and stop fills darkened for the sides.
CorpusChart solidDoughnutOther() {
    ChartModel m;
    m.chartKind = CHART_KIND_3D;
    m.elevation = 70;
    m.holePercent = 30;
    m.firstSliceAngle = 200;
    m.titleMode = 1;
    m.categories = {"k", "l", "m", "n"};
    Series s = series("grouped", {3, 2, 1, 1});
    s.otherAfter = 2;
    s.order = std::vector<int32_t>{2, 0, 1, 3};
    s.title = RichText{{font(16), "Big"}};
    m.series = {s};
    m.palette = {stops(), gradient(28)};
    m.otherFill = gradient(7);
    m.labels.percent = piece(LABEL_PLACEMENT_OUTSIDE);
    refhost::Labels other;
    other.name = piece(1, font(10));
    other.value = piece(LABEL_PLACEMENT_OUTSIDE);
    m.sliceLabels[{0, -2}] = other;
    m.explosions[{0, 1}] = 30;
    return {"3D doughnut, other slice with its own labels, exploded, stop fills", m,
            {0, 0, 0, 0, 400, 400}, {0, 0, 100, 100, 350, 300}, kCoarseArc};
}

// No categories: the pies are their titles alone.
CorpusChart titlesOnly() {
    ChartModel m;
    m.titleMode = 1;
    m.series = {series("only", {}), series("titles", {})};
    return {"no categories, titles only", m, {0, 0, 0, 0, 400, 300},
            {0, 0, 0, 0, 200, 200}, kCoarseArc};
}

}  // namespace

std::vector<CorpusChart> sweepCorpus() {
    return {flatLabelled(),     flatDoughnuts(),     solidPiesByArea(),
            solidDoughnutsByDepth(), flatPiesByRadius(), solidWholePies(),
            flatOddValues(),    solidDoughnutOther(), titlesOnly()};
}

}  // namespace reltest
