// What a document may hold: hostile ones are refused with their place and
// exit status 2, before they cost more than their bound; large ones within
// the bounds are drawn whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "testing/test_support.h"

namespace {

using pie_render_test::runTool;
using pie_render_test::ScratchFolder;

std::string oneSeries(const std::string& values) {
    return "{\"categories\": [\"A\", \"B\"],\n \"series\": [{\"values\": " + values + "}]}";
}

// Builds one series text and repeats it, so all series are alike and every value is 1.
// manySeries(2, 3) gives the categories c0, c1 and c2 and twice {"values": [1,1,1]}. The i tests
// put a comma before every item but the first.
std::string manySeries(int series, int categories) {
    std::string text = "{\"categories\": [";
    for (int i = 0; i < categories; ++i) text += (i ? ",\"c" : "\"c") + std::to_string(i) + "\"";
    text += "], \"series\": [";
    std::string values = "{\"values\": [";
    for (int i = 0; i < categories; ++i) values += i ? ",1" : "1";
    values += "]}";
    for (int i = 0; i < series; ++i) text += (i ? "," : "") + values;
    return text + "]}";
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// One refused document. The name only labels a failure; the message is compared as the start of
// what follows the path, so it may leave out the end of a longer one.
struct Hostile {
    const char* name;
    std::string text;
    std::string message;  // after "FILE"
};

std::vector<Hostile> hostileDocuments() {
    const std::string longName(70000, 'x');
    return {
        {"number_beyond_doubles", oneSeries("[1, 1e400]"),
         ":2:28: the number 1e400 is beyond the range of numbers"},
        {"nul_byte", oneSeries("[1, 2]") + std::string("\0{}", 3), ":2:33: a NUL byte"},
        {"nul_inside_a_string", std::string("{\"categories\": [\"A\0B\"]}", 23), ":1:19: a NUL byte"},
        {"long_string", "{\"categories\": [\"" + longName + "\"], \"series\": [{\"values\": [1]}]}",
         ":1:17: a string of more than 65536 bytes"},
        {"long_key", "{\"" + longName + "\": 1}", ":1:2: a string of more than 65536 bytes"},
        {"deep_nesting", "{\"categories\": " + std::string(200, '[') + std::string(200, ']') + "}",
         ":1:115: arrays and objects nested more than 100 deep"},
        {"too_many_slices", manySeries(1001, 1000),
         ": series: 1001 series of 1000 categories make more than the 1000000 slices"},
        {"separator_repeated_past_the_buffer",
         R"({"categories": ["A", "B"], "labels": {"value": {"format": {"decimals": 2,
            "thousands": "--------------------"}}}, "series": [{"values": [1, 2]}]})",
         ": labels.value.format.thousands: this format writes up to 119 characters (for 10^15); "
         "the plug-in takes at most 80"},
        // 9,362 "{total}" fill the string limit as written; in this format
        // each is 31 bytes written out.
        {"centre_text_past_the_limit_written_out",
         "{\"categories\": [\"A\", \"B\"], \"hole\": 50, \"series\": [{\"values\": [1, 2]}],"
         " \"centreText\": {\"text\": \"" + repeated("{total}", 9362) +
             "\", \"format\": {\"prefix\": \"" + std::string(30, 'p') + "\"}}}",
         ": centreText: with \"{total}\" written out, pie 1's centre text would hold 290222 bytes "
         "(at most 65536)"},
        // Values that may take several types name them all.
        {"title_type", R"({"categories": ["A"], "series": [{"values": [1], "title": 5}]})",
         ": series[0].title: expected a string or an array of runs, found a number"},
        {"category_type", R"({"categories": ["A", 5], "series": [{"values": [1, 2]}]})",
         ": categories[1]: expected a name or an object with \"name\", found a number"},
        {"fill_type", R"({"categories": ["A"], "palette": [7], "series": [{"values": [1]}]})",
         ": palette[0]: expected a colour string or a fill object, found a number"},
        {"explode_type", R"({"categories": ["A"], "series": [{"values": [1], "explode": "all"}]})",
         ": series[0].explode: expected a number, an object keyed by category name or an array, "
         "found a string"},
        {"thousands_type",
         R"({"categories": ["A"], "labels": {"value": {"format": {"thousands": 3}}}, "series": [{"values": [1]}]})",
         ": labels.value.format.thousands: expected true, false or a separator string, found a number"},
    };
}

TEST(HostileDocuments, AreRefusedWithTheirPlaceBeforeAnythingIsDrawn) {
    for (const Hostile& hostile : hostileDocuments()) {
        // A fresh folder for each case, so that a file left by one cannot show up in the listing
        // of the next.
        ScratchFolder folder;
        const std::string document = folder.file("chart.json");
        pie_render_test::writeFile(document, hostile.text);
        const auto result = runTool({document, "-o", folder.file("chart.png")});
        // EXPECT rather than ASSERT, so one failing case does not hide the ones after it.
        EXPECT_EQ(result.exitStatus, 2) << hostile.name;
        EXPECT_EQ(result.err.rfind(document + hostile.message, 0), 0u) << hostile.name << ": " << result.err;
        // Exactly one line break: the refusal is a single line, with no second error following
        // from the first.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // The document is still alone in its folder, so neither a picture nor a temporary file was
        // left.
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"chart.json"}) << hostile.name;
    }
}

// A small document's fonts follow a large picture: past what the font
// engine makes (65,535 logical units, 6,553 pixels at scale 1) the picture
// is refused with the size, for --check too, rather than drawn without its
// text.
TEST(HostileDocuments, FontsScaledPastTheEnginesLimitAreRefused) {
    ScratchFolder folder;
    const std::string document = folder.file("chart.json");
    pie_render_test::writeFile(document, R"({"width": 40, "height": 30, "margin": 0,
        "labels": {"name": {"font": {"size": 200}}}, "categories": ["North", "South"],
        "series": [{"values": [3, 2]}]})");
    const std::string labelled = folder.file("labelled.json");
    pie_render_test::writeFile(labelled, R"({"width": 320, "height": 240,
        "labels": {"name": {"placement": "outside", "font": {"size": 150}}}, "categories": ["A", "B"],
        "series": [{"values": [3, 1]}]})");
    struct Case {
        std::string document;
        std::vector<std::string> size;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {document, {"--width", "16384", "--height", "12288"}, "81920 pixels high, more than the 6553"},
        // Font 150 on 320 px at 16384 px: 7,680 pixels (drawn as nothing before, exit 0).
        {labelled, {"--width", "16384"}, "7680 pixels high, more than the 6553"},
        // A smaller scale draws fewer pixels of the same logical font.
        {labelled, {"--width", "15000", "--scale", "0.5"}, "3516 pixels high, more than the 3276"},
    };
    for (const Case& c : cases)
        for (const std::vector<std::string>& output :
             {std::vector<std::string>{"-o", folder.file("chart.png")}, {"-o", folder.file("chart.svg")}, {"--check"}}) {
            std::vector<std::string> arguments{c.document};
            arguments.insert(arguments.end(), c.size.begin(), c.size.end());
            arguments.insert(arguments.end(), output.begin(), output.end());
            const auto result = runTool(arguments);
            EXPECT_EQ(result.exitStatus, 2) << output[0];
            EXPECT_EQ(result.err.rfind("pie-render: at this size the largest font would be drawn " + c.expected +
                                           " text may have at this scale\n",
                                       0),
                      0u)
                << result.err;
        }
    // Within the limit the same documents are drawn, their text and all; the
    // labels' fonts leave their pie no room, which is said.
    for (const auto& [chart, width, height] :
         {std::tuple(document, "1200", "900"), std::tuple(labelled, "13900", "10425")}) {
        const auto drawn = runTool({chart, "--width", width, "-o", folder.file("chart.svg")});
        EXPECT_EQ(drawn.exitStatus, 0) << drawn.err;
        EXPECT_EQ(drawn.err, std::string("pie-render: warning: 1 of 1 pies have no room at ") + width + " x " +
                                 height + " and are not drawn (the first: pie 0); a larger picture, fewer pies or "
                                          "fewer labels and titles give them room\n");
    }
}

// A centre text the tool sizes to fill its hole is held to the largest
// font the engine makes: a hole of 5,400 logical pixels keeps its "8" (it
// vanished, drawn as nothing, when its font passed the engine's limit).
TEST(HostileDocuments, ACentreTextSizedToAHugeHoleIsDrawn) {
    ScratchFolder folder;
    const std::string document = folder.file("hole.json");
    pie_render_test::writeFile(document, R"({"width": 12000, "height": 12000, "scale": 0.1, "hole": 90,
        "centreText": {"text": "8"}, "categories": ["A", "B"], "series": [{"values": [3, 1]}]})");
    const auto result = runTool({document, "-o", folder.file("hole.png")});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const pie_render_test::Image image = pie_render_test::readPng(folder.file("hole.png"));
    // The 8's strokes cross the hole's middle column above and below its centre.
    int ink = 0;
    for (int y = 0; y < image.height; ++y) {
        const uint32_t pixel = image.at(image.width / 2, y);
        ink += ((pixel >> 16) & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80 ? 1 : 0;  // dark grey, not the blue ring
    }
    EXPECT_GT(ink, image.height / 8);
}

TEST(HostileDocuments, AnEndlessDeviceIsReadOnlyUpToTheBound) {
    ScratchFolder folder;
    // The device never reports an end of file, so a reader that waited for one would not return.
    // Its bytes are all NUL, yet the size is what gets reported: the length bound is applied
    // before the check for NUL bytes.
    const auto result = runTool({"/dev/zero", "-o", folder.file("chart.png")});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err, "/dev/zero: the document is larger than 64 MiB (the most a chart document may hold)\n");
    EXPECT_TRUE(folder.entries().empty());
}

TEST(HostileDocuments, APngWhosePixelsPassTheBoundIsRefusedOthersAreNot) {
    ScratchFolder folder;
    const std::string document = folder.file("chart.json");
    // 20000 x 20000 is 400,000,000 pixels, above 268,435,456. Each side is allowed by itself, as
    // the SVG below shows; it is the product that the PNG is refused for.
    pie_render_test::writeFile(document, R"({"width": 20000, "height": 20000,
        "categories": ["A", "B"], "series": [{"values": [1, 2]}]})");
    const auto png = runTool({document, "-o", folder.file("chart.png")});
    EXPECT_EQ(png.exitStatus, 2);
    EXPECT_EQ(png.err, document + ": a 20000 x 20000 PNG would need more than the 268435456 pixels "
                                  "(16384 x 16384) a picture may have\n");
    // No pixel buffer behind an SVG: the same size is drawn.
    const auto svg = runTool({document, "-o", folder.file("chart.svg")});
    EXPECT_EQ(svg.exitStatus, 0) << svg.err;
    EXPECT_TRUE(pie_render_test::fileExists(folder.file("chart.svg")));
}

// 2,000 slices, beyond any count the reader once allowed: every slice is in
// the SVG (a titled group each) and the PNG's disc has no hole.
TEST(LargeCharts, TwoThousandSlicesAreDrawnWhole) {
    // With equal values each slice spans 360 / 2000 = 0.18 degrees, about half a pixel wide 150
    // pixels from the centre, so edges share pixels nearly everywhere in the area tested below.
    constexpr int kSlices = 2000;
    std::string categories, values;
    for (int i = 0; i < kSlices; ++i) {
        categories += (i ? ",\"s" : "\"s") + std::to_string(i) + "\"";
        values += i ? ",1" : "1";
    }
    ScratchFolder folder;
    const std::string document = folder.file("chart.json");
    // The series name S and the category names s0, s1 and so on give the titles their "S: s"
    // start, which the count below searches for; renaming either breaks it.
    pie_render_test::writeFile(document, "{\"width\": 800, \"height\": 800, \"labels\": {\"name\": false},"
                                         " \"categories\": [" + categories + "], \"series\": [{\"name\": \"S\","
                                         " \"values\": [" + values + "]}]}");
    const auto svg = runTool({document, "-o", folder.file("chart.svg")});
    ASSERT_EQ(svg.exitStatus, 0) << svg.err;
    const std::string text = pie_render_test::readFile(folder.file("chart.svg"));
    std::size_t groups = 0;
    // Each search resumes one character after the last hit, so every title is counted once.
    for (std::size_t at = text.find("<title>S: s"); at != std::string::npos; at = text.find("<title>S: s", at + 1))
        ++groups;
    EXPECT_EQ(groups, std::size_t(kSlices));

    const auto png = runTool({document, "-o", folder.file("chart.png")});
    ASSERT_EQ(png.exitStatus, 0) << png.err;
    const pie_render_test::Image image = pie_render_test::readPng(folder.file("chart.png"));
    // Checked before the loop, which reads columns up to 599.
    ASSERT_EQ(image.width, 800);
    // A pixel near the corner serves as the background colour, far outside the circle of radius
    // 150 around (400, 400) that is examined.
    const uint32_t background = image.at(2, 2);
    int uncovered = 0;
    for (int y = 200; y < 600; ++y)
        for (int x = 200; x < 600; ++x)
            if (std::hypot(x - 400.0, y - 400.0) < 150 && image.at(x, y) == background) ++uncovered;
    EXPECT_EQ(uncovered, 0);
}

}  // namespace
