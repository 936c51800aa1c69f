// The kinds of finding --check reports, in one table: the report's text and
// JSON, --help, the C library (and through it Python) and the docs' table
// all read their names, whether they are faults, and their summaries here.
// A new kind is one enumerator and one row; a misspelt kind does not
// compile.
#ifndef PIE_RENDER_CHECK_KINDS_H
#define PIE_RENDER_CHECK_KINDS_H

#include <cstddef>
#include <optional>
#include <string_view>

namespace pie_render {

// In the order the report lists them.
enum class CheckKind {
    noRoom,
    thinSlice,
    emptySlice,
    otherSlice,
    sizeCompressed,
    outsideBounds,
    labelOverlap,
    labelOverPie,
    // From here on judged from the picture as drawn.
    textOutsidePicture,
    textTooSmall,
    textOnShapes,
    insideLabelTooWide,
    lineOverText,
    lineCrossing,
    piesTouch,
    labelLeftOut,
    labelLeftOutSilently,
    lowContrast,
    noteMiscounts,
    labelLeftOutBesideRoom,
    count,  // not a kind: how many there are
};

struct CheckKindRow {
    CheckKind kind;
    const char* name;      // in the JSON report, "no-room"
    const char* heading;   // the words each of its report lines starts with
    bool information;      // what the chart says rather than a fault on the page
    const char* summary;   // one line, for --help and the docs
};

inline constexpr CheckKindRow kCheckKinds[] = {
    {CheckKind::noRoom, "no-room", "no room", false, "a pie the layout gave no room (radius 0)"},
    {CheckKind::thinSlice, "thin-slice", "thin slice", false, "a slice whose rim arc is under a pixel"},
    {CheckKind::emptySlice, "empty-slice", "empty slice", true, "a slice of value 0: nothing to draw"},
    {CheckKind::otherSlice, "other-slice", "other slice", true, "an other slice and what it gathers"},
    {CheckKind::sizeCompressed, "size-compressed", "sizes compressed", true,
     "pie sizes compressed, not in their totals' ratio"},
    {CheckKind::outsideBounds, "outside-bounds", "outside bounds", false, "a label or title reaching past the plot"},
    {CheckKind::labelOverlap, "label-overlap", "label overlap", false, "two labels or titles sharing area"},
    {CheckKind::labelOverPie, "label-over-pie", "label over pie", false, "a label or title on another pie's face"},
    {CheckKind::textOutsidePicture, "text-outside-picture", "text outside picture", false,
     "text inked beyond the picture's edge"},
    {CheckKind::textTooSmall, "text-too-small", "text too small", false, "text drawn under 6 px"},
    {CheckKind::textOnShapes, "text-on-shapes", "text on shapes", false, "text on a pie's shapes"},
    {CheckKind::insideLabelTooWide, "inside-label-too-wide", "inside label too wide", false,
     "an inside label reaching past its slice's face"},
    {CheckKind::lineOverText, "line-over-text", "line over text", false, "a leader line through text"},
    {CheckKind::lineCrossing, "line-crossing", "line crossing", false, "two lines crossing or lying over each other"},
    {CheckKind::piesTouch, "pies-touch", "pies touch", false, "shapes of two pies less than a pixel apart"},
    {CheckKind::labelLeftOut, "label-left-out", "label left out", true, "a label the picture does not draw"},
    {CheckKind::labelLeftOutSilently, "label-left-out-silently", "label left out silently", false,
     "labels left out and no note saying so"},
    {CheckKind::lowContrast, "low-contrast", "low contrast", false,
     "text under 3:1 against what lies under it (4.5:1 below 18 px)"},
    {CheckKind::noteMiscounts, "note-miscounts", "note miscounts", false,
     "a note counting other than the labels left out"},
    {CheckKind::labelLeftOutBesideRoom, "label-left-out-beside-room", "label left out beside room", false,
     "a label left out where its side's column has room"},
};

inline constexpr std::size_t kCheckKindCount = sizeof kCheckKinds / sizeof kCheckKinds[0];

// Each row stands at its kind's place, so a kind is found by its number.
constexpr bool rowsInKindOrder() {
    for (std::size_t i = 0; i < kCheckKindCount; ++i)
        if (static_cast<std::size_t>(kCheckKinds[i].kind) != i) return false;
    return static_cast<std::size_t>(CheckKind::count) == kCheckKindCount;
}
static_assert(rowsInKindOrder(), "kCheckKinds holds one row per CheckKind, in its order");

constexpr const CheckKindRow& rowOf(CheckKind kind) { return kCheckKinds[static_cast<std::size_t>(kind)]; }
constexpr const char* kindName(CheckKind kind) { return rowOf(kind).name; }
constexpr bool isInformation(CheckKind kind) { return rowOf(kind).information; }

// The kind of a name as the JSON report writes it; none for another name.
std::optional<CheckKind> checkKindNamed(std::string_view name);

}  // namespace pie_render

#endif
