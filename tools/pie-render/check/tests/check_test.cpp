// pie-render --check: each kind of finding on a chart made to show it, the
// exit statuses, the JSON form holding the same findings, and the gallery
// clean except the examples that exist to show a finding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "check/chart_check.h"
#include "check/check_report.h"
#include "check/drawn_geometry.h"
#include "picture/picture_layout.h"
#include "session/host_records.h"
#include "testing/test_support.h"

namespace {

using nlohmann::json;
using pie_render_test::runTool;
using pie_render_test::ScratchFolder;
using pie_render::CheckKind;

// A closing newline adds no empty last line, and empty output gives no lines, so the count equals
// the number of findings printed.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Both forms of one check. The exit status is that of the plain run; check() expects the --json
// run to end the same way.
struct CheckRun {
    int exitStatus = -1;
    std::vector<std::string> lines;  // the plain report
    json report;                     // the --json report
};

// Runs --check in both forms and holds them to the same findings.
CheckRun check(const std::string& documentText, const std::vector<std::string>& extra = {}) {
    ScratchFolder folder;
    const std::string document = folder.file("chart.json");
    pie_render_test::writeFile(document, documentText);
    std::vector<std::string> plain{"--check", document};
    plain.insert(plain.end(), extra.begin(), extra.end());
    std::vector<std::string> asJson = plain;
    asJson.push_back("--json");
    const auto text = runTool(plain);
    const auto structured = runTool(asJson);
    CheckRun run;
    run.exitStatus = text.exitStatus;
    run.lines = linesOf(text.out);
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(structured.err, "");
    EXPECT_EQ(structured.exitStatus, text.exitStatus);
    run.report = json::parse(structured.out);
    EXPECT_EQ(run.report["chart"], document);
    // Information is listed and marked; only faults count against the chart.
    bool faults = false;
    std::vector<std::string> texts;
    for (const json& finding : run.report["findings"]) {
        texts.push_back(finding["text"]);
        const bool information = finding["information"];
        const auto kind = pie_render::checkKindNamed(finding["kind"].get<std::string>());
        EXPECT_TRUE(kind) << finding["kind"];
        EXPECT_EQ(information, kind && pie_render::isInformation(*kind));
        EXPECT_EQ(information, finding["text"].get<std::string>().rfind("information: ", 0) == 0);
        faults = faults || !information;
    }
    EXPECT_EQ(texts, run.lines);
    EXPECT_EQ(run.report["clean"], !faults);
    EXPECT_EQ(run.exitStatus, faults ? 1 : 0);
    return run;
}

// Keeps the report's order. The closing "more not listed" entry carries the same kind, so it is
// counted too once a kind passes its limit.
std::vector<json> findingsOfKind(const CheckRun& run, const std::string& kind) {
    std::vector<json> found;
    for (const json& finding : run.report["findings"])
        if (finding["kind"] == kind) found.push_back(finding);
    return found;
}

// The same strict rule as the geometry code: boxes that share an edge have no area in common.
bool boxesShareArea(const json& a, const json& b) {
    return a["left"] < b["right"] && b["left"] < a["right"] && a["bottom"] < b["top"] &&
           b["bottom"] < a["top"];
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }


// The docs' table of kinds and --help list the table's kinds, in its order,
// each as a fault or information with its summary.
TEST(CheckKinds, TheDocsAndHelpListTheTable) {
    const std::string docs =
        pie_render_test::readFile(std::string(PIE_RENDER_EXAMPLES) + "/../docs/check-and-accessible-svg.md");
    std::vector<std::string> rows, expected;
    for (const std::string& line : linesOf(docs))
        if (line.rfind("| `", 0) == 0 && (contains(line, "| fault |") || contains(line, "| information |")))
            rows.push_back(line.substr(0, line.find(" |", line.find(" |", line.find(" |", 2) + 2) + 2) + 2));
    const std::string help = runTool({"--help"}).out;
    for (const pie_render::CheckKindRow& row : pie_render::kCheckKinds) {
        expected.push_back("| `" + std::string(row.name) + "` | " + (row.information ? "information" : "fault") +
                           " | " + row.summary + " |");
        EXPECT_TRUE(contains(help, std::string(row.name) + " ")) << row.name;
        EXPECT_TRUE(contains(help, row.summary)) << row.name;
    }
    EXPECT_EQ(rows, expected);
}

// Six equal slices take 60 degrees each, and text of size 30 inside them is large for a picture of
// 300 by 300. With asPlaced, labels that do not fit still stand, which gives the overlaps to find.
const char* const kCrowded = R"({"width": 300, "height": 300, "labelLayout": "placed", "insideLabels": "asPlaced",
  "categories": ["A", "B", "C", "D", "E", "F"],
  "labels": {"name": false, "percent": {"placement": "inside", "font": {"size": 30}}},
  "series": [{"name": "Crowded", "values": [1, 1, 1, 1, 1, 1]}]})";

TEST(Check, CrowdedLabelsOverlapAndReachOutsideThePlot) {
    const CheckRun run = check(kCrowded);
    EXPECT_EQ(run.exitStatus, 1);
    const auto overlaps = findingsOfKind(run, "label-overlap");
    // Must stop here when nothing was found, as the loop below would otherwise pass without
    // checking anything.
    ASSERT_FALSE(overlaps.empty());
    for (const json& finding : overlaps) {
        ASSERT_EQ(finding["frames"].size(), 2u);
        const json& a = finding["frames"][0];
        const json& b = finding["frames"][1];
        EXPECT_TRUE(boxesShareArea(a["box"], b["box"])) << finding["text"];
        EXPECT_EQ(a["frame"], "inside label");
        EXPECT_EQ(a["pie"]["series"], "Crowded");
        // Guards against a label being paired with itself, whose box would pass the area test
        // above.
        EXPECT_NE(a["slice"]["category"], b["slice"]["category"]);
    }
    // The top two labels (the slices either side of 12 o'clock) collide.
    bool topPair = false;
    // F is the last slice and A the first, so this pair shows that neighbours are also found where
    // the turn closes. One line has to name both, in this order.
    for (const std::string& line : run.lines)
        topPair = topPair || (contains(line, "label overlap: pie 0 \"Crowded\", slice \"F\": inside label") &&
                              contains(line, "overlaps pie 0 \"Crowded\", slice \"A\": inside label"));
    EXPECT_TRUE(topPair) << run.lines.front();

    const auto outside = findingsOfKind(run, "outside-bounds");
    ASSERT_EQ(outside.size(), 2u);
    for (const json& finding : outside) {
        const json& box = finding["frames"][0]["box"];
        const json& plot = finding["plot"];
        // The side is worked out again from the boxes in the report, so the listed side is tested
        // against the numbers beside it.
        const bool left = box["left"] < plot["left"], right = box["right"] > plot["right"];
        EXPECT_TRUE(left || right) << finding["text"];
        // The array has to hold exactly one side: a label that also passed the top or bottom would
        // fail.
        EXPECT_EQ(finding["sides"], json::array({left ? "left" : "right"}));
    }
}

TEST(Check, ALabelReachingIntoAnotherPieNamesThatPiesTopFace) {
    // The label of the thin slice at 3 o'clock of the left pie runs across
    // the right pie.
    const CheckRun run = check(R"({"width": 600, "height": 200, "firstSliceAngle": -20, "labelLayout": "placed",
      "categories": ["A label wide enough to cross the next pie", "Rest"],
      "labels": {"name": false},
      "series": [{"name": "West", "values": [40, 320],
                  "sliceLabels": {"A label wide enough to cross the next pie": {"name": true}}},
                 {"name": "East", "values": [1, 1]}]})");
    EXPECT_EQ(run.exitStatus, 1);
    // Its box reaches the other pie's top face, and its ink that pie's
    // shapes, where the dark text cannot be read on the dark slice.
    ASSERT_EQ(run.lines.size(), 3u);
    EXPECT_EQ(findingsOfKind(run, "text-on-shapes").size(), 1u);
    EXPECT_EQ(findingsOfKind(run, "low-contrast").size(), 1u);
    const auto found = findingsOfKind(run, "label-over-pie");
    ASSERT_EQ(found.size(), 1u);
    const json& face = found[0]["face"];
    const json& frame = found[0]["frames"][0];
    EXPECT_EQ(face["pie"]["series"], "East");
    EXPECT_EQ(frame["pie"]["series"], "West");
    EXPECT_EQ(frame["frame"], "outside label");
    EXPECT_EQ(frame["text"], "A label wide enough to cross the next pie");
    // The box's point nearest the face's centre lies inside the ellipse.
    auto nearest = [](double low, double high) { return std::min(std::max(0.0, low), high); };
    const json& box = frame["box"];
    const double x = nearest((double(box["left"]) - double(face["cx"])) / double(face["rx"]),
                             (double(box["right"]) - double(face["cx"])) / double(face["rx"]));
    const double y = nearest((double(box["bottom"]) - double(face["cy"])) / double(face["ry"]),
                             (double(box["top"]) - double(face["cy"])) / double(face["ry"]));
    EXPECT_LT(x * x + y * y, 1.0);
    EXPECT_TRUE(contains(run.lines[0], "overlaps the top face of pie 1 \"East\" ellipse=(")) << run.lines[0];
}

// The report's two-decimal measures read as "%.2f" does in the C locale,
// halves and near-halves included, whatever locale a host process sets.
TEST(Check, TwoDecimalMeasuresReadAsTheCLocaleWritesThem) {
    for (int i = 0; i < 200000; ++i) {
        for (const double value : {i / 1000.0, i / 1000.0 + 0.005, i * 0.37 / 7.0}) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "%.2f", value);
            ASSERT_EQ(pie_render::twoDecimals(value), expected) << value;
        }
    }
}

TEST(Check, SlicesUnderOnePixelOfRimAreTooThinToSee) {
    struct Case {
        const char* values;
        bool thin;
    };
    // The pie is about 2240 units in radius: 1 in 1001 of the turn is 14
    // units of rim, 1 in 3001 under 5. A value of 0 is not thin: see below.
    const Case cases[] = {{"[1000, 1]", false}, {"[3000, 1]", true}, {"[1000000, 1]", true}, {"[5, 0]", false}};
    for (const Case& c : cases) {
        const CheckRun run = check(std::string(R"({"categories": ["Everything", "Crumb"], "labels": {"name": false},
          "series": [{"name": "Sizes", "values": )") + c.values + "}]}");
        const auto thin = findingsOfKind(run, "thin-slice");
        // Nothing else in these charts is a fault, so the exit status follows from the thin slice
        // alone. It also shows that the slice of value 0 does not count against the chart.
        EXPECT_EQ(run.exitStatus, c.thin ? 1 : 0) << c.values;
        ASSERT_EQ(thin.size(), c.thin ? 1u : 0u) << c.values;
        if (!c.thin) continue;
        EXPECT_EQ(thin[0]["slice"]["category"], "Crumb");
        // Reads the measured arc and the limit from the report itself, so a reader of the JSON can
        // repeat the judgement.
        EXPECT_LT(thin[0]["rimArc"], thin[0]["threshold"]);
        EXPECT_EQ(thin[0]["threshold"], pie_render::kThinSliceArc);
        EXPECT_TRUE(contains(run.lines[0], "thin slice: pie 0 \"Sizes\", slice \"Crumb\": rim arc "))
            << run.lines[0];
    }
}

// A slice of value 0 draws nothing, truly: information, not a fault; an
// other slice of zeros alike. A positive crumb beside them is still thin.
TEST(Check, SlicesOfValueZeroAreInformationNotThin) {
    // In the second document otherAfter keeps A and gathers the two zeros, so one empty slice
    // named Other is expected in place of B and C.
    struct Case {
        const char* document;
        std::vector<std::string> empty;  // the categories listed as empty, in order
        int exitStatus;
    } cases[] = {
        {R"({"categories": ["A", "B"], "series": [{"name": "S", "values": [5, 0]}]})", {"B"}, 0},
        {R"({"otherAfter": 1, "categories": ["A", "B", "C"],
             "series": [{"name": "S", "values": [5, 0, 0]}]})", {"Other"}, 0},
        {R"({"categories": ["A", "B", "C"], "labels": {"name": false},
             "series": [{"name": "S", "values": [1000000, 0, 1]}]})", {"B"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        const CheckRun run = check(c.document);
        EXPECT_EQ(run.exitStatus, c.exitStatus);
        // Status 1 comes from the positive crumb in the last document, about a millionth of the
        // turn, so the status also tells how many thin slices to expect.
        EXPECT_EQ(findingsOfKind(run, "thin-slice").size(), c.exitStatus == 1 ? 1u : 0u);
        const auto empty = findingsOfKind(run, "empty-slice");
        // The sizes must match before the loop indexes both lists together.
        ASSERT_EQ(empty.size(), c.empty.size());
        for (std::size_t i = 0; i < empty.size(); ++i) {
            EXPECT_EQ(empty[i]["slice"]["category"], c.empty[i]);
            EXPECT_EQ(empty[i]["information"], true);
            EXPECT_EQ(empty[i]["text"], "information: empty slice: pie 0 \"S\", slice \"" + c.empty[i] +
                                            "\": value 0, nothing to draw");
        }
    }
}

// Information, listed but not counted: the chart is clean.
TEST(Check, AnOtherSliceSaysWhatItGathers) {
    // The order puts B and A first, and otherAfter 2 keeps those two. C and D are gathered: 2 + 1
    // = 3 out of 17, which is 17.6%.
    const CheckRun run = check(R"({"otherAfter": 2, "categories": ["A", "B", "C", "D"],
      "series": [{"name": "Kinds", "values": [5, 9, 2, 1], "order": ["B", "A", "C", "D"]}]})");
    EXPECT_EQ(run.exitStatus, 0);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0], "information: other slice: pie 0 \"Kinds\", slice \"Other\": gathers \"C\", "
                            "\"D\" (value 3, 17.6%)");
    // The finding is listed, yet the report still counts the chart as having no faults.
    EXPECT_EQ(run.report["clean"], true);
    const json& finding = run.report["findings"][0];
    EXPECT_EQ(finding["kind"], "other-slice");
    EXPECT_EQ(finding["gathers"], json::array({"C", "D"}));
    EXPECT_EQ(finding["slice"]["value"], 3);
}

// Sized pies follow their totals up to 5 to 1; past that the plug-in maps
// the totals onto 1 to 6, which is information, whatever the size mode.
TEST(Check, SizesCompressedPastFiveToOneAreInformation) {
    // The small pie's total is 10 and the large one's twice largeHalf. 25 gives 50, exactly 5 to 1
    // and still to scale; 25.25 gives 50.5, just past it; 200 gives 40 to 1. With "none" the pies
    // are not sized by their totals, so no ratio matters.
    struct Case {
        const char* sizeBy;
        const char* largeHalf;  // each of the large pie's two values; the small pie's total is 10
        bool compressed;
    } cases[] = {{"area", "25", false}, {"area", "25.25", true}, {"radius", "200", true},
                 {"depth", "200", true}, {"none", "200", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sizeBy) + " " + c.largeHalf);
        const CheckRun run = check(std::string(R"({"width": 900, "height": 500, "labels": {"name": false},
          "sizeBy": ")") + c.sizeBy + R"(", "categories": ["A", "B"],
          "series": [{"name": "Small", "values": [5, 5]}, {"name": "Large", "values": [)" +
                                   c.largeHalf + ", " + c.largeHalf + R"(]}]})");
        const auto found = findingsOfKind(run, "size-compressed");
        ASSERT_EQ(found.size(), c.compressed ? 1u : 0u);
        // Holds for compressed and uncompressed charts alike, since a compressed scale is
        // information.
        EXPECT_EQ(run.exitStatus, 0);
        if (!c.compressed) continue;
        EXPECT_EQ(found[0]["smallest"]["pie"]["series"], "Small");
        EXPECT_EQ(found[0]["smallest"]["total"], 10);
        EXPECT_EQ(found[0]["largest"]["pie"]["series"], "Large");
        // The smallest pie keeps factor 1 and the largest gets 6, whether the totals stand at 5.05
        // or 40 to 1.
        EXPECT_EQ(found[0]["factors"], json::array({1.0, 6.0}));
        // The expected text stops before the large total, which differs between the cases.
        EXPECT_EQ(run.lines[0].rfind("information: sizes compressed: the totals run from 10 (pie 0 \"Small\") to ", 0), 0u)
            << run.lines[0];
    }
}

// Drawing such a chart says so on standard error, naming both pies and the
// ratio; the picture is drawn all the same.
TEST(Check, DrawingSizesCompressedWarns) {
    ScratchFolder folder;
    // The first chart stands at 40 to 1 and must warn. The second is exactly 5 to 1 and must draw
    // in silence, which pins the limit from below.
    for (const auto& [largeHalf, warned] : {std::pair{"200", true}, {"25", false}}) {
        pie_render_test::writeFile(folder.file("chart.json"), std::string(R"({"sizeBy": "area",
          "categories": ["A", "B"], "series": [{"name": "Small", "values": [5, 5]},
          {"name": "Large", "values": [)") + largeHalf + ", " + largeHalf + "]}]}");
        const auto drawn = runTool({folder.file("chart.json"), "-o", folder.file("chart.png")});
        // A warning leaves the exit status at 0, so scripts that draw such charts keep working.
        EXPECT_EQ(drawn.exitStatus, 0) << drawn.err;
        if (!warned) {
            EXPECT_EQ(drawn.err, "");
            continue;
        }
        // The whole of standard error is compared, so a second warning or a stray line would fail
        // as well.
        EXPECT_EQ(drawn.err, "pie-render: warning: sizeBy: the totals run from 10 (pie 0 \"Small\") to 400 "
                             "(pie 1 \"Large\"), 40 to 1, more than 5 to 1: the plug-in compresses the scale, so "
                             "the pies' areas run from 1 to 6 times the smallest's, not in the totals' ratio\n");
        const auto batch = runTool({folder.file("chart.json"), "--out-dir", folder.file("out")});
        EXPECT_EQ(batch.exitStatus, 0);
        // With --out-dir the warning also names its document, as a batch can hold several. The
        // text is searched for rather than compared whole.
        EXPECT_NE(batch.err.find("warning: " + folder.file("chart.json") + ": sizeBy: the totals run from 10"),
                  std::string::npos) << batch.err;
    }
}

// A name's line breaks keep each finding on one line.
TEST(Check, NamesWithLineBreaksStayOnOneLine) {
    // The \n stays an escape inside the raw string, so it is the JSON parser that turns it into a
    // line break.
    const CheckRun run = check(R"({"categories": ["Big", "Nothing\nat all"], "labels": {"name": false},
      "series": [{"name": "Two\nlines", "values": [5, 0]}]})");
    // linesOf splits at line breaks, so a break left in a name would show up here as an extra
    // line.
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0].rfind("information: empty slice: pie 0 \"Two / lines\", slice \"Nothing / at all\": ", 0), 0u)
        << run.lines[0];
    // The JSON keeps the name as given; just the plain line has its breaks replaced.
    EXPECT_EQ(run.report["findings"][0]["pie"]["series"], "Two\nlines");
}

// Each of the two pies has 600 crumbs of 1 beside a slice of 1e9, far under a pixel of rim. That
// makes 1200 thin slices: 1000 are listed and 200 are summed up in one closing line.
TEST(Check, PastAThousandFindingsOfAKindTheRestAreCounted) {
    json document = {{"labels", {{"name", false}}}, {"categories", {"Big"}}};
    std::vector<double> values{1e9};
    for (int i = 1; i <= 600; ++i) {
        document["categories"].push_back("Crumb " + std::to_string(i));
        values.push_back(1);
    }
    // Both series share the same values, so the findings run on from one pie into the next and the
    // limit is seen to hold for the kind, not for each pie.
    document["series"] = {{{"name", "One"}, {"values", values}}, {{"name", "Two"}, {"values", values}}};
    const CheckRun run = check(document.dump());
    EXPECT_EQ(run.exitStatus, 1);
    ASSERT_EQ(run.lines.size(), pie_render::kMaxListedPerKind + 1);
    EXPECT_EQ(run.lines.back(), "thin slice: 200 more not listed");
    EXPECT_EQ(run.report["findings"].back()["notListed"], 200);
    // The closing entry keeps the kind it sums up, so a reader that filters by kind still finds
    // it.
    EXPECT_EQ(run.report["findings"].back()["kind"], "thin-slice");
}

TEST(Check, APieTheLayoutLeftNoRoomIsReportedNotItsSlices) {
    // A title taller than the picture leaves the pie a radius of 0.
    const CheckRun run = check(R"({"width": 100, "height": 100, "margin": 0, "titles": "above",
      "titleFont": {"size": 150}, "categories": ["A", "B"], "labels": {"name": false},
      "series": [{"name": "Tall title", "values": [1, 2]}]})");
    EXPECT_EQ(run.exitStatus, 1);
    const auto noRoom = findingsOfKind(run, "no-room");
    ASSERT_EQ(noRoom.size(), 1u);
    // One radius at or below 0 is enough for a pie to have no room, hence the smaller of the two.
    EXPECT_LE(std::min(int(noRoom[0]["rx"]), int(noRoom[0]["ry"])), 0);
    EXPECT_EQ(noRoom[0]["pie"]["series"], "Tall title");
    EXPECT_EQ(run.lines[0].rfind("no room: pie 0 \"Tall title\": rx=", 0), 0u) << run.lines[0];
    // Without a radius every arc is 0 long, and each slice would be called thin. The pie is
    // reported once instead.
    EXPECT_TRUE(findingsOfKind(run, "thin-slice").empty());
    // Its title still stands, far outside the picture.
    const auto outside = findingsOfKind(run, "outside-bounds");
    // The title is judged even though its pie has no room, as its frame is still in the stream.
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_EQ(outside[0]["frames"][0]["frame"], "title");
    EXPECT_EQ(outside[0]["frames"][0]["text"], "Tall title");
}

TEST(Check, TheSizeGivenIsTheSizeChecked) {
    const std::string document =
        pie_render_test::readFile(std::string(PIE_RENDER_EXAMPLES) + "/11-labels-inside-outside.json");
    // The starting point: at its own size the example has no fault, so what follows comes from the
    // size and settings changed below.
    EXPECT_EQ(check(document).exitStatus, 0);
    // Fonts kept at their size crowd the small picture...
    json fixedFonts = json::parse(document);
    // Fixed font sizes and labels left where they are placed take away the means by which the
    // chart adapts to a small picture.
    fixedFonts["scaleFonts"] = false;
    fixedFonts["labelLayout"] = "placed";
    fixedFonts["insideLabels"] = "asPlaced";
    const CheckRun small = check(fixedFonts.dump(), {"--width", "120", "--height", "100"});
    EXPECT_EQ(small.exitStatus, 1);
    EXPECT_EQ(small.report["width"], 120);
    // Plot edges are in logical units, 10 to a pixel. The right edge stands 16 pixels short of the
    // 120 asked for, so it is 1040, which shows that --width reached the layout.
    EXPECT_EQ(small.report["plot"]["right"], (120 - 16) * 10);
    EXPECT_FALSE(findingsOfKind(small, "label-overlap").empty());
    // ...and shrink with it by default.
    EXPECT_TRUE(findingsOfKind(check(document, {"--width", "120", "--height", "100"}), "label-overlap")
                    .empty());
}

TEST(Check, ExitStatuses) {
    ScratchFolder folder;
    const std::string clean = folder.file("clean.json"), bad = folder.file("bad.json");
    pie_render_test::writeFile(clean, R"({"categories": ["A", "B"], "series": [{"values": [1, 1]}]})");
    // This document is valid JSON, but a value is text where a number belongs, so it is refused
    // when it is loaded.
    pie_render_test::writeFile(bad, R"({"categories": ["A"], "series": [{"values": ["x"]}]})");

    const auto cleanText = runTool({"--check", clean});
    EXPECT_EQ(cleanText.exitStatus, 0);
    // Without faults the plain form prints nothing at all, while the JSON form below still prints
    // a full report with an empty list.
    EXPECT_EQ(cleanText.out, "");
    const auto cleanJson = runTool({"--check", clean, "--json"});
    EXPECT_EQ(cleanJson.exitStatus, 0);
    const json report = json::parse(cleanJson.out);
    EXPECT_EQ(report["clean"], true);
    EXPECT_EQ(report["findings"], json::array());

    for (const auto& line : std::vector<std::vector<std::string>>{
             {"--check", bad},
             {"--check", bad, "--json"},
             {"--check", folder.file("absent.json")},
             {clean, "--json"},                                     // --json without --check
             {"--check", clean, "-o", folder.file("chart.png")},    // --check draws nothing
             {"--check", clean, "--dump"}}) {
        const auto result = runTool(line);
        // Status 2 covers unusable documents and options that do not go together. Each command has
        // at least two arguments, so line[1] exists for the message.
        EXPECT_EQ(result.exitStatus, 2) << line[1];
        // Standard output stays empty on a refusal, so a program reading the report cannot take an
        // error for one. The reason goes to standard error.
        EXPECT_EQ(result.out, "") << line[1];
        EXPECT_NE(result.err, "") << line[1];
    }
    // A check that cannot run is neither clean nor a finding.
    const auto unloadable = runTool({"--check", clean, "--plugin", folder.file("none.so")});
    // A plug-in that cannot be loaded has its own status, apart from 1 for faults and 2 for bad
    // input.
    EXPECT_EQ(unloadable.exitStatus, 3);
    EXPECT_EQ(unloadable.out, "");
    // The two input documents are still alone in the folder, so the refused -o command left no
    // picture behind.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"bad.json", "clean.json"}));
}

// The frames in a check are told apart by the stream's tags: a slice's
// first frame is its outside label, the next its inside label.
TEST(Check, FramesAreNamedByTheirSliceAndPlace) {
    const pie_render::ChartDocument document = pie_render::loadChartDocument(
        std::string(PIE_RENDER_EXAMPLES) + "/11-labels-inside-outside.json");
    const auto served = pie_render_test::serveChart(document);
    const auto pies = pie_render::gatherFacts(document.model, *served->session);
    const auto frames = pie_render::placedFrames(served->session->records(), pies);
    // Five slices with an outside and an inside label each, and one title: 11 frames.
    ASSERT_EQ(frames.size(), 5u * 2 + 1);
    std::map<std::string, std::string> texts;
    for (const auto& frame : frames) {
        // A slot below 0 marks the title, which has no category to look up, so it must be tested
        // before the index is used.
        const std::string owner = frame.slot < 0 ? "title" : document.model.categories[std::size_t(frame.slot)];
        const char* place = frame.kind == pie_render::FrameKind::outsideLabel ? " outside"
                            : frame.kind == pie_render::FrameKind::insideLabel ? " inside"
                                                                                : "";
        // Two frames with the same name and place would overwrite each other here, and the
        // expected texts below would then go missing.
        texts[owner + place] = frame.text;
    }
    // Indexing a map with an absent key adds an empty string, so a missing frame shows up as a
    // failed comparison and not as a crash.
    EXPECT_EQ(texts["title"], "Drinks served");
    EXPECT_EQ(texts["Coffee outside"], "Coffee");
    // An inside label of two lines comes back as one text, with " / " between them.
    EXPECT_EQ(texts["Coffee inside"], "412 cups / 34.7%");
    EXPECT_EQ(texts["Soda inside"], "98 cups / 8.3%");
    EXPECT_TRUE(served->session->close().empty());
}

// One pixel of rim, wherever the slice stands on a flattened top face: a
// sweep is thin at the front (rim near the centre) and not at the side.
TEST(CheckRules, TheThinThresholdIsOnePixelOfRim) {
    const double pi = 3.141592653589793;
    struct Case {
        int32_t rx, ry;
        double start, sweep;
        bool thin;
    };
    const Case cases[] = {
        {400, 400, 0.3, 9.99 / 400, true},  {400, 400, 0.3, 10.01 / 400, false},
        {400, 400, 0.3, 2500.0 / 400, false}, {400, 100, -0.025, 0.05, true},  // about 5 units
        {400, 100, pi / 2 - 0.025, 0.05, false},                             // about 20 units
        {400, 100, 2.0, 0.0, true},  // a sliver: no sweep at all
    };
    for (const Case& c : cases) {
        pie_render::PieFacts pie;
        pie.drawn = true;
        pie.cx = pie.cy = 500;
        pie.rx = c.rx;
        pie.ry = c.ry;
        pie_render::SliceFacts slice;
        slice.category = "c";
        slice.value = 1;
        slice.start = c.start;
        slice.end = c.start + c.sweep;
        pie.slices.push_back(slice);
        pie.counterClockwise.push_back(0);
        const auto findings = pie_render::checkChart(refhost::ChartModel{}, {pie}, {}, PlotRect{0, 0, 0, 0, 1000, 1000});
        ASSERT_EQ(findings.size(), c.thin ? 1u : 0u) << c.rx << " " << c.ry << " " << c.start;
        if (!c.thin) continue;
        EXPECT_EQ(findings[0].kind, CheckKind::thinSlice);
        EXPECT_DOUBLE_EQ(findings[0].json["rimArc"].get<double>(),
                         pie_render::ellipseArcLength(c.rx, c.ry, slice.start, slice.end));
    }
}

// Frames scattered in and around the plot, some far outside it: every pair
// that shares area is reported once, touching ones are not.
TEST(CheckRules, EveryOverlappingPairOnceWhereverTheFramesStand) {
    constexpr int kFrames = 400;
    pie_render::PieFacts pie;  // no room: only the frames are looked at
    std::vector<std::unique_ptr<DisplayRecord>> owned;
    std::vector<const DisplayRecord*> records;
    std::vector<TextBeginFields> boxes;
    uint32_t seed = 12345;
    auto next = [&](int32_t range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(range));
    };
    for (int32_t k = 0; k < kFrames; ++k) {
        pie_render::SliceFacts slice;
        slice.slot = k;
        slice.category = "c" + std::to_string(k);
        slice.hasOutsideLabel = true;
        pie.slices.push_back(slice);
        TextBeginFields box{};
        box.left = next(1400) - 200;  // the plot is 0..1000 each way
        box.bottom = k == 7 ? -5000 : next(1400) - 200;
        box.right = box.left + (k % 50 == 0 ? 900 : next(60));
        box.top = box.bottom + next(40);
        if (k == 8) {  // touches frame 3 on its right
            box = boxes[3];
            box.left = box.right;
            box.right += 10;
        }
        boxes.push_back(box);
        for (int32_t kind : {REC_TEXT_BEGIN, REC_TEXT_END}) {
            owned.push_back(std::make_unique<DisplayRecord>());
            DisplayRecord* record = owned.back().get();
            std::memset(record, 0, sizeof *record);
            record->kind = kind;
            const int32_t tag[2] = {0, k};
            std::memcpy(record->host4 + 4, tag, sizeof tag);
            if (kind == REC_TEXT_BEGIN) record->as.frame = box;
            records.push_back(record);
        }
    }
    int expected = 0;
    for (int i = 0; i < kFrames; ++i)
        for (int j = i + 1; j < kFrames; ++j) {
            const TextBeginFields &a = boxes[std::size_t(i)], &b = boxes[std::size_t(j)];
            expected += a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
        }
    std::set<std::string> seen;
    int reported = 0;
    for (const auto& finding : pie_render::checkChart(refhost::ChartModel{}, {pie}, records, PlotRect{0, 0, 0, 0, 1000, 1000})) {
        if (finding.kind != CheckKind::labelOverlap) continue;
        ++reported;
        EXPECT_TRUE(seen.insert(finding.text).second) << finding.text;
    }
    EXPECT_GT(expected, 50);
    EXPECT_EQ(reported, expected);
}

// Labels piled on one spot: 600 frames make 179,700 overlapping pairs, and
// the pairing stops once 100,000 are found; the count then says "or more".
TEST(CheckRules, PairingStopsPastABoundOfOverlapsAndSaysSo) {
    pie_render::PieFacts pie;  // no room: only the frames are looked at
    std::vector<std::unique_ptr<DisplayRecord>> owned;
    std::vector<const DisplayRecord*> records;
    auto addFrames = [&](int32_t count) {
        for (int32_t k = 0; k < count; ++k) {
            pie_render::SliceFacts slice;
            slice.slot = k;
            slice.hasOutsideLabel = true;
            pie.slices.push_back(slice);
            for (int32_t kind : {REC_TEXT_BEGIN, REC_TEXT_END}) {
                owned.push_back(std::make_unique<DisplayRecord>());
                DisplayRecord* record = owned.back().get();
                std::memset(record, 0, sizeof *record);
                record->kind = kind;
                const int32_t tag[2] = {0, k};
                std::memcpy(record->host4 + 4, tag, sizeof tag);
                record->as.frame = TextBeginFields{100 + k % 7, 200, 300, 100 + k % 5, 0, 0, 0, 0};
                records.push_back(record);
            }
        }
    };
    auto overlapLines = [&] {
        std::vector<pie_render::Finding> lines;
        for (auto& finding : pie_render::checkChart(refhost::ChartModel{}, {pie}, records, PlotRect{0, 0, 0, 0, 1000, 1000}))
            if (finding.kind == CheckKind::labelOverlap) lines.push_back(std::move(finding));
        return lines;
    };
    addFrames(600);
    const auto piled = overlapLines();
    ASSERT_EQ(piled.size(), pie_render::kMaxListedPerKind + 1);
    EXPECT_EQ(piled.back().text, "label overlap: 99000 or more not listed (counting stopped)");
    EXPECT_EQ(piled.back().json["notListed"], 99000);
    EXPECT_EQ(piled.back().json["countingStopped"], true);

    // Under the bound the count is exact, as before: 100 frames, 4,950 pairs.
    pie.slices.clear();
    owned.clear();
    records.clear();
    addFrames(100);
    const auto few = overlapLines();
    EXPECT_EQ(few.back().text, "label overlap: 3950 more not listed");
    EXPECT_FALSE(few.back().json.contains("countingStopped"));
}

TEST(CheckRules, RimArcsFollowTheEllipse) {
    const double pi = 3.141592653589793;
    // A quarter of a circle of radius 100: 100 * pi / 2, or 50 * pi.
    EXPECT_NEAR(pie_render::ellipseArcLength(100, 100, 0.25, 0.25 + pi / 2), 50 * pi, 1e-9);
    // The end lies before the start, and the length still comes out positive: half a radian at
    // radius 100 is 50.
    EXPECT_NEAR(pie_render::ellipseArcLength(100, 100, 1.0, 0.5), 50, 1e-9);  // an overrun slice
    // A flattened top face: the whole rim by Ramanujan's formula, and a slice
    // at the side (steep) longer than the same sweep at the front (flat).
    const double a = 300, b = 100, h = (a - b) * (a - b) / ((a + b) * (a + b));
    // With a = 300 and b = 100, h is 0.25 and the rim about 1336.5. The tolerance is wider than
    // above because the formula is itself an approximation.
    EXPECT_NEAR(pie_render::ellipseArcLength(a, b, 0, 2 * pi),
                pi * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h))), 1e-3);
    // Both sweeps are 0.3 radians. Near a quarter turn the rim covers close to 300 units a radian,
    // about 90; near 0 it covers about 100, so 30. Twice leaves a margin below that threefold
    // difference.
    EXPECT_GT(pie_render::ellipseArcLength(a, b, 1.4, 1.7), pie_render::ellipseArcLength(a, b, -0.15, 0.15) * 2);
    // An ellipse without width gives a length of 0.
    EXPECT_EQ(pie_render::ellipseArcLength(0, 100, 0, 1), 0);
}

// Runs once for each gallery document; the parameter is its path.
class GalleryCheck : public ::testing::TestWithParam<std::string> {};

// Every example is clean; one that exists to show information says so in
// its description.
TEST_P(GalleryCheck, IsCleanAndListsOnlyTheInformationItShows) {
    const std::string& document = GetParam();
    const json source = json::parse(pie_render_test::readFile(document));
    // A description that mentions --check marks the example as one that shows information. A
    // document without a description counts as showing none.
    const bool showsInformation = contains(source.value("description", ""), "--check");
    const auto result = runTool({"--check", document});
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0) << result.out;
    // Works both ways: an unmarked example must print nothing, and a marked one must print
    // something.
    EXPECT_EQ(result.out.empty(), !showsInformation) << result.out;
}

// GoogleTest accepts just letters, digits and underscores in these names, so other characters are
// replaced. Files whose names differ in such a character alone would clash.
std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = pie_render_test::baseName(info.param);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Examples, GalleryCheck, ::testing::ValuesIn(pie_render_test::galleryDocuments()),
                         testName);

}  // namespace

namespace {

std::string labelCase(const std::string& name) { return std::string(PIE_RENDER_LABEL_CASES) + "/" + name + ".json"; }

std::vector<std::string> labelCases() {
    std::vector<std::string> cases;
    for (const char* name : {"energy-mix-sorted", "household-budget-14", "long-tail-40-percent-outside",
                             "parties-11-long-names", "slices-200", "survey-six-long-answers", "small-three-slices",
                             "small-five-slices", "countries-17",
                             "materials-20", "materials-20-3d", "grid-six-shared-legend", "grid-three-titles-above", "six-long-names",
                             "household-budget-14-wide"})
        cases.push_back(labelCase(name));
    for (const char* name : {"22-months-spread", "23-months-small", "24-long-tail-40", "25-market-share-spread",
                             "26-market-share-3d"})
        cases.push_back(std::string(PIE_RENDER_EXAMPLES) + "/" + name + ".json");
    return cases;
}

// A served chart as drawn, whose records a test may break on purpose.
using pie_render::HostRecords;
using pie_render::PieFacts;

struct DrawnRecords {
    std::unique_ptr<pie_render_test::ServedChart> chart;
    std::vector<PieFacts> pies;
    std::vector<const DisplayRecord*> plugIn, picture;  // the plug-in's as drawn; everything
    // A deque keeps its elements in place when one is added at the back, so pointers to earlier
    // copies stay valid.
    std::deque<DisplayRecord> copies;
    HostRecords extra;

    explicit DrawnRecords(const std::string& document)
        : chart(pie_render_test::serveChart(pie_render::loadChartDocument(document))),
          pies(pie_render::gatherFacts(chart->document.model, *chart->session)),
          plugIn(pie_render::chartRecords(*chart->session, *chart->layout)),
          picture(pie_render::pictureRecords(*chart->session, *chart->layout)) {}

    std::vector<pie_render::Finding> check() const {
        const auto& p = chart->document.picture;
        pie_render::DrawnChart drawn{&picture, &chart->session->records(), chart->text.get(),
                                     p.width * pie_render::kUnitsPerPixel, p.height * pie_render::kUnitsPerPixel};
        drawn.edits = &chart->layout->labels;
        return pie_render::checkChart(chart->document.model, pies, plugIn, chart->layout->plot, &drawn);
    }

    // The frame whose REC_TEXT_BEGIN is `begin` drawn with its box moved by (dx, dy).
    void moveFrame(const DisplayRecord* begin, int32_t dx, int32_t dy) {
        // The session's record is const and stays as it is; a moved copy takes its place and keeps
        // its tag.
        DisplayRecord& copy = copies.emplace_back(*begin);
        copy.as.frame.left += dx, copy.as.frame.right += dx, copy.as.frame.top += dy, copy.as.frame.bottom += dy;
        // Replaced in both lists, as boxes are judged from one and ink from the other, and the two
        // must agree on where the frame stands.
        for (auto* records : {&plugIn, &picture})
            std::replace(records->begin(), records->end(), begin, static_cast<const DisplayRecord*>(&copy));
    }

    // A sliceTag of 0 means any tag, so it cannot be used to ask for records tagged 0 alone.
    std::vector<const DisplayRecord*> ofKind(int32_t kind, int32_t sliceTag) const {
        std::vector<const DisplayRecord*> found;
        for (const DisplayRecord* record : picture)
            if (record->kind == kind && (sliceTag == 0 || pie_render::tagOf(*record).slice == sliceTag)) found.push_back(record);
        return found;
    }
};

std::set<CheckKind> faultKinds(const std::vector<pie_render::Finding>& findings) {
    std::set<CheckKind> kinds;
    for (const auto& finding : findings)
        if (!finding.information) kinds.insert(finding.kind);
    return kinds;
}

// The check judges the picture from its records and ink alone: the layout
// broken on purpose, in each way, is caught.
TEST(CheckDrawing, ALayoutBrokenOnPurposeIsCaught) {
    const std::string months = std::string(PIE_RENDER_EXAMPLES) + "/22-months-spread.json";
    {
        const DrawnRecords clean(months);
        EXPECT_TRUE(faultKinds(clean.check()).empty());
    }
    const struct {
        const char* what;
        CheckKind kind;
        std::function<void(DrawnRecords&)> breakIt;
    } cases[] = {
        {"a label moved onto its pie", CheckKind::textOnShapes,
         [](DrawnRecords& d) {
             const DisplayRecord* label = d.ofKind(REC_TEXT_BEGIN, 0).front();
             const auto& box = label->as.frame;
             d.moveFrame(label, d.pies[0].cx - (box.left + box.right) / 2, d.pies[0].cy - (box.top + box.bottom) / 2);
         }},
        {"a label moved across another's leader line", CheckKind::lineOverText,
         [](DrawnRecords& d) {
             const auto lines = d.ofKind(pie_render::kHostPolylineRecord, pie_render::kLeaderLineTag);
             const PointList* line = lines.back()->as.polygon;
             const PlotPoint a = line->points[line->count - 2], b = line->points[line->count - 1];
             const DisplayRecord* label = d.ofKind(REC_TEXT_BEGIN, 0).front();
             const auto& box = label->as.frame;
             d.moveFrame(label, (a.x + b.x) / 2 - (box.left + box.right) / 2, (a.y + b.y) / 2 - (box.top + box.bottom) / 2);
         }},
        {"a line drawn across the leader lines", CheckKind::lineCrossing,
         [](DrawnRecords& d) {
             // Upright, just short of the right column: through every level part there.
             int32_t column = 0;
             for (const DisplayRecord* line : d.ofKind(pie_render::kHostPolylineRecord, pie_render::kLeaderLineTag))
                 column = std::max(column, line->as.polygon->points[line->as.polygon->count - 1].x);
             d.extra.setTag({0, pie_render::kLeaderLineTag});
             d.extra.polyline({{column - 30, 0}, {column - 30, d.chart->document.picture.height * 10}});
             d.picture.push_back(d.extra.records().back());
         }},
        {"a label moved beyond the picture", CheckKind::textOutsidePicture,
         [](DrawnRecords& d) {
             const DisplayRecord* label = d.ofKind(REC_TEXT_BEGIN, 0).front();
             d.moveFrame(label, -label->as.frame.right - 50, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DrawnRecords drawn(months);
        c.breakIt(drawn);
        EXPECT_EQ(faultKinds(drawn.check()).count(c.kind), 1u);
    }
}

TEST(CheckDrawing, LabelsLeftOutAreInformationAndAFaultWithoutTheirNote) {
    DrawnRecords drawn(labelCase("slices-200"));
    const auto findings = drawn.check();
    std::size_t leftOut = 0;
    for (const auto& finding : findings) leftOut += finding.kind == CheckKind::labelLeftOut && finding.information;
    EXPECT_EQ(leftOut, drawn.chart->layout->labelsShort.leftOut);
    EXPECT_GT(leftOut, 0u);
    EXPECT_TRUE(faultKinds(findings).empty());
    // The note under the pie taken away, the labels are left out silently.
    auto& records = drawn.picture;
    bool inNote = false;
    records.erase(std::remove_if(records.begin(), records.end(), [&](const DisplayRecord* r) {
                      if (r->kind == REC_TEXT_BEGIN) inNote = pie_render::tagOf(*r).slice == pie_render::kLabelNoteTag;
                      return inNote;
                  }),
                  records.end());
    EXPECT_EQ(faultKinds(drawn.check()), std::set<CheckKind>{CheckKind::labelLeftOutSilently});
}

TEST(CheckDrawing, InsideLabelsWiderThanTheirSliceAndTinyTextAreFaults) {
    json budget = json::parse(pie_render_test::readFile(labelCase("household-budget-14")));
    // The same document is checked under two settings, so the difference in findings is due to the
    // placing of inside labels alone.
    budget["insideLabels"] = "asPlaced";
    const CheckRun asPlaced = check(budget.dump());
    EXPECT_FALSE(findingsOfKind(asPlaced, "inside-label-too-wide").empty());
    budget["insideLabels"] = "bestFit";
    EXPECT_TRUE(findingsOfKind(check(budget.dump()), "inside-label-too-wide").empty());

    json tiny = json::parse(pie_render_test::readFile(std::string(PIE_RENDER_EXAMPLES) + "/01-flat-pie.json"));
    // Replaces the whole name setting. Size 5 becomes a font height of 50 logical units, under the
    // limit of 60.
    tiny["labels"]["name"] = {{"placement", "outside"}, {"font", {{"size", 5}}}};
    const auto small = findingsOfKind(check(tiny.dump()), "text-too-small");
    ASSERT_FALSE(small.empty());
    // The report gives the height in logical units, not the size written in the document.
    EXPECT_EQ(small[0]["fontHeight"], 50);
}

TEST(CheckDrawing, PiesOfAGridThatTouchAreAFault) {
    // With the grid's gap, pies stand apart; with none, they touch and the check says so.
    const std::string pies = R"("width": 900, "height": 500, "labels": {"name": false}, "categories": ["A", "B"],
      "series": [{"name": "Left", "values": [5, 5]}, {"name": "Right", "values": [5, 5]}]})";
    // The shared text lacks its opening brace, so each check can put its own settings in front.
    EXPECT_TRUE(findingsOfKind(check("{" + pies), "pies-touch").empty());
    const CheckRun touching = check(R"({"pieGap": 0, )" + pies);
    ASSERT_EQ(findingsOfKind(touching, "pies-touch").size(), 1u);
    // Kinds are reported in a fixed order and pies-touch comes late in it, so its line is expected
    // last.
    EXPECT_EQ(touching.lines.back(), "pies touch: pie 0 \"Left\" and pie 1 \"Right\" have shapes less than a pixel apart");
}

// Every case of crowded, long and many labels checks clean, and, judged
// here pair by pair apart from the check's grids, no leader line crosses
// any text's ink or another line.
class LabelCase : public ::testing::TestWithParam<std::string> {};

// Judges each picture twice: by the tool's own check, and by comparing segments directly with ink
// and with one another. A search that skipped a pair would pass the first and fail the second.
TEST_P(LabelCase, ChecksCleanAndNoLineCrossesTextOrAnotherLine) {
    const auto result = runTool({"--check", GetParam()});
    // Status 0 still allows information, such as labels left out and named in a note.
    EXPECT_EQ(result.exitStatus, 0) << result.out;
    const DrawnRecords drawn(GetParam());
    const pie_render::DrawnPicture picture = pie_render::drawnPicture(drawn.picture, *drawn.chart->text);
    std::size_t segments = 0;
    // Later lines alone are compared with line l, so each pair is tried once, and a line is not
    // compared with itself, where its own segments meet at the corners.
    for (std::size_t l = 0; l < picture.lines.size(); ++l)
        for (const pie_render::Segment& s : picture.lines[l].segments) {
            // Counted so that a picture without leader lines fails below instead of passing with
            // nothing compared.
            ++segments;
            for (const pie_render::DrawnText& text : picture.texts)
                for (const pie_render::Rect& ink : text.ink) EXPECT_FALSE(pie_render::crosses(s, ink)) << text.text;
            for (std::size_t m = l + 1; m < picture.lines.size(); ++m)
                for (const pie_render::Segment& t : picture.lines[m].segments)
                    EXPECT_FALSE(pie_render::crosses(s, t)) << "lines " << l << " and " << m;
        }
    EXPECT_GT(segments, 0u);
    // Every text inside the picture, and the lines too.
    for (const pie_render::DrawnText& text : picture.texts)
        for (const pie_render::Rect& ink : text.ink) {
            // The picture runs from 0 to its size in logical units, and ink may reach the very
            // edge. The boxes are of ink and not of frames, so blank margins of a frame may stick
            // out.
            EXPECT_GE(ink.left, 0) << text.text;
            EXPECT_GE(ink.bottom, 0) << text.text;
            EXPECT_LE(ink.right, drawn.chart->document.picture.width * pie_render::kUnitsPerPixel) << text.text;
            EXPECT_LE(ink.top, drawn.chart->document.picture.height * pie_render::kUnitsPerPixel) << text.text;
        }
}

// Shares testName with the gallery tests; the prefix Cases and the other test class keep the full
// names apart.
INSTANTIATE_TEST_SUITE_P(Cases, LabelCase, ::testing::ValuesIn(labelCases()), testName);

}  // namespace

namespace {

// Text is held to 4.5:1 against what lies under it below 18 px, 3:1 from
// 18 px: on the background, on its slice's face, in each way a document can
// colour it.
TEST(CheckContrast, TextFaintOnWhatLiesUnderItIsAFault) {
    const json flat = json::parse(pie_render_test::readFile(std::string(PIE_RENDER_EXAMPLES) + "/01-flat-pie.json"));
    const struct {
        const char* what;
        json labels;
        bool fault;
        const char* under;
    } cases[] = {
        {"names in white on the white ground", {{"name", {{"placement", "outside"}, {"font", {{"colour", "#ffffff"}}}}}}, true,
         "on the background"},
        {"percents in the slices' own colour", {{"percent", {{"placement", "inside"}, {"font", {{"colour", "#4e79a7"}}}}}},
         true, "on its slice's face"},
        {"names in mid grey (3.5:1) at 12 px", {{"name", {{"placement", "outside"}, {"font", {{"colour", "#888888"}}}}}},
         true, "on the background"},
        {"names in mid grey (3.5:1) at 20 px",
         {{"name", {{"placement", "outside"}, {"font", {{"colour", "#888888"}, {"size", 20}}}}}}, false, ""},
        {"names in dark grey", {{"name", {{"placement", "outside"}, {"font", {{"colour", "#555555"}}}}}}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json document = flat;
        document["labels"] = c.labels;
        const CheckRun run = check(document.dump());
        const auto faint = findingsOfKind(run, "low-contrast");
        EXPECT_EQ(!faint.empty(), c.fault);
        for (const json& finding : faint) {
            EXPECT_LT(finding["contrast"].get<double>(), finding["threshold"].get<double>());
            EXPECT_TRUE(contains(finding["text"], c.under)) << finding["text"];
        }
    }
}

// The note under a pie says how many slices are not labelled; a note that
// says another number, or notes none are left out, is caught, and the
// labels of a column taken away where it had them leave room the check finds.
TEST(CheckDrawing, ANoteMiscountingAndLabelsLeftOutBesideRoomAreFaults) {
    {
        DrawnRecords drawn(labelCase("slices-200"));
        std::string said;
        bool inNote = false;
        for (const DisplayRecord* record : drawn.picture) {
            if (record->kind == REC_TEXT_BEGIN) inNote = pie_render::tagOf(*record).slice == pie_render::kLabelNoteTag;
            if (record->kind != REC_TEXT || !inNote) continue;
            said.assign(record->as.text.text, std::size_t(record->as.text.length));
            DisplayRecord& copy = drawn.copies.emplace_back(*record);
            static std::string wrong;
            wrong = "99" + said.substr(said.find(' '));
            copy.as.text.text = wrong.data();
            copy.as.text.length = int32_t(wrong.size());
            std::replace(drawn.picture.begin(), drawn.picture.end(), record, static_cast<const DisplayRecord*>(&copy));
            break;
        }
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(faultKinds(drawn.check()), std::set<CheckKind>{CheckKind::noteMiscounts});
    }
    {
        // Three labels of the right column taken out of the picture, as if
        // left out: the stretch they stood in is free.
        DrawnRecords drawn(std::string(PIE_RENDER_EXAMPLES) + "/22-months-spread.json");
        std::set<int32_t> removed;
        for (const PieFacts& pie : drawn.pies)
            for (const auto& slice : pie.slices)
                if (std::cos(slice.mid) > 0.5 && removed.size() < 3) removed.insert(slice.slot);
        ASSERT_EQ(removed.size(), 3u);
        bool inRemoved = false;
        for (auto* records : {&drawn.plugIn, &drawn.picture})
            records->erase(std::remove_if(records->begin(), records->end(), [&](const DisplayRecord* r) {
                               if (r->kind == REC_TEXT_BEGIN) {
                                   const auto tag = pie_render::tagOf(*r);
                                   inRemoved = tag.pie == 0 && removed.count(drawn.pies[0].slotOfTag(tag.slice)) > 0;
                               }
                               const bool gone = inRemoved;
                               if (r->kind == REC_TEXT_END) inRemoved = false;
                               return gone;
                           }),
                           records->end());
        const auto kinds = faultKinds(drawn.check());
        EXPECT_EQ(kinds.count(CheckKind::labelLeftOutBesideRoom), 1u);
        EXPECT_EQ(kinds.count(CheckKind::labelLeftOutSilently), 1u);
    }
}

}  // namespace
