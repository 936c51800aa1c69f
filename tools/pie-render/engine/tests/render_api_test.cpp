// The C interface against pie-render itself: the gallery drawn from strings
// gives pie-render's pictures and reports, every kind of failure comes back
// with its status and place, and calls on several threads at once give what
// one thread gives.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "check/chart_check.h"
#include "engine/dorna_render.h"
#include "testing/test_support.h"

namespace {

using pie_render_test::readFile;
using pie_render_test::ScratchFolder;

// Releases the result when a Result goes out of scope, also when an ASSERT leaves the test early.
// unique_ptr does not call it for a null pointer.
struct ResultFree {
    void operator()(dorna_render_result* result) const { dorna_render_result_free(result); }
};
using Result = std::unique_ptr<dorna_render_result, ResultFree>;

// `name` must outlive the calls made with the options.
dorna_render_options optionsFor(dorna_render_format format, const char* name = "document") {
    dorna_render_options options;
    dorna_render_options_init(&options);
    options.format = format;
    // The struct holds the bare pointer, so a temporary string's c_str() would dangle by the time
    // of the call.
    options.document_name = name;
    return options;
}

// Hands over the string's own length, so the empty text arrives as length 0 with a pointer that is
// not null.
Result draw(const std::string& json, const dorna_render_options& options) {
    return Result(dorna_render_document(json.data(), json.size(), &options));
}

// Copies the bytes out, so dataOf(draw(...)) stays valid after the temporary result is freed. The
// string is built with its size because PNG and PDF bytes may contain NULs. No data gives the
// empty string, which the tests compare with "" after a failure.
std::string dataOf(const Result& result) {
    std::size_t size = 0;
    const unsigned char* data = dorna_render_result_data(result.get(), &size);
    return data == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

std::vector<std::string> warningsOf(const Result& result) {
    std::vector<std::string> warnings;
    for (std::size_t i = 0; i < dorna_render_result_warning_count(result.get()); ++i)
        warnings.push_back(dorna_render_result_warning(result.get(), i));
    // The index one past the last has to answer NULL; this is checked for each result whose
    // warnings are read.
    EXPECT_EQ(dorna_render_result_warning(result.get(), warnings.size()), nullptr);
    return warnings;
}

// The warnings pie-render printed, without its prefix.
std::vector<std::string> toolWarnings(const std::string& err) {
    std::vector<std::string> warnings;
    const std::string prefix = "pie-render: warning: ";
    std::size_t start = 0;
    // Takes one warning per line that ends in a newline; with no newline left, find answers npos
    // and the loop ends. Empty output therefore gives an empty list, equal to warningsOf for a
    // call without warnings.
    for (std::size_t end; (end = err.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = err.substr(start, end - start);
        // Anything else the tool prints on standard error fails the test here instead of passing
        // for a warning.
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        warnings.push_back(line.substr(prefix.size()));
    }
    return warnings;
}

// The PNG reader takes a path, so the bytes go through a file. Each call with the same folder
// overwrites decoded.png and leaves it there, which matters to a test that lists the folder's
// entries.
pie_render_test::Image decodedPng(const std::string& bytes, const ScratchFolder& folder) {
    const std::string path = folder.file("decoded.png");
    pie_render_test::writeFile(path, bytes);
    return pie_render_test::readPng(path);
}

// The parameter is the path of one gallery document.
class GalleryFromStrings : public ::testing::TestWithParam<std::string> {};

// The same document through pie-render and through the interface, from its
// text: the same pixels, the same SVG, the same check report and warnings.
TEST_P(GalleryFromStrings, GivesPieRendersPicturesAndReport) {
    const std::string document = GetParam();
    const std::string json = readFile(document);
    ScratchFolder folder;

    const auto png = pie_render_test::runTool({document, "-o", folder.file("tool.png")});
    ASSERT_EQ(png.exitStatus, 0) << png.err;
    const Result drawn = draw(json, optionsFor(DORNA_RENDER_FORMAT_PNG, document.c_str()));
    ASSERT_EQ(dorna_render_result_status(drawn.get()), DORNA_RENDER_OK)
        << dorna_render_result_message(drawn.get());
    EXPECT_STREQ(dorna_render_result_message(drawn.get()), "");
    const auto expected = pie_render_test::readPng(folder.file("tool.png"));
    const auto actual = decodedPng(dataOf(drawn), folder);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
    EXPECT_TRUE(actual.pixels == expected.pixels);
    EXPECT_EQ(warningsOf(drawn), toolWarnings(png.err));

    const auto svg = pie_render_test::runTool({document, "-o", folder.file("tool.svg")});
    ASSERT_EQ(svg.exitStatus, 0) << svg.err;
    const Result svgDrawn = draw(json, optionsFor(DORNA_RENDER_FORMAT_SVG, document.c_str()));
    ASSERT_EQ(dorna_render_result_status(svgDrawn.get()), DORNA_RENDER_OK);
    EXPECT_TRUE(dataOf(svgDrawn) == readFile(folder.file("tool.svg")));

    const auto check = pie_render_test::runTool({document, "--check", "--json"});
    const dorna_render_options checkOptions = optionsFor(DORNA_RENDER_FORMAT_PNG, document.c_str());
    const Result checked(dorna_check_document(json.data(), json.size(), &checkOptions));
    ASSERT_EQ(dorna_render_result_status(checked.get()), DORNA_RENDER_OK);
    EXPECT_TRUE(dataOf(checked) == check.out);
    EXPECT_EQ(warningsOf(checked), toolWarnings(check.err));
    int faults = 0;
    const auto report = nlohmann::json::parse(dataOf(checked));
    for (const auto& finding : report["findings"])
        faults += pie_render::isInformation(*pie_render::checkKindNamed(finding["kind"].get<std::string>())) ? 0 : 1;
    EXPECT_EQ(dorna_render_result_fault_count(checked.get()), faults);
    EXPECT_EQ(check.exitStatus, faults > 0 ? 1 : 0);
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so "two-rings"
// becomes "two_rings". Names must also be unique: two documents whose base names differ only in
// punctuation would clash.
std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = pie_render_test::baseName(info.param);
    // isalnum is undefined for negative values, which a plain char can have for bytes outside
    // ASCII; hence the cast.
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// Makes one test of each gallery document, named by testName, so a failure names its document.
INSTANTIATE_TEST_SUITE_P(Gallery, GalleryFromStrings,
                         ::testing::ValuesIn(pie_render_test::galleryDocuments()), testName);

// Its size, 320 by 240, is what the expected numbers below are worked out from: the PDF's page,
// the scaled PNG's width and the width under NULL options. It has no title, so the PDF takes its
// title from the document's name.
const std::string kSmall =
    R"({"width": 320, "height": 240, "categories": ["Tea", "Coffee", "Water"],
        "series": [{"name": "Drinks", "values": [3, 2, 1]}]})";

TEST(RenderApi, AFileHoldsWhatMemoryHolds) {
    ScratchFolder folder;
    for (const auto format : {DORNA_RENDER_FORMAT_PNG, DORNA_RENDER_FORMAT_SVG}) {
        const dorna_render_options options = optionsFor(format);
        const std::string path = folder.file(format == DORNA_RENDER_FORMAT_PNG ? "a.png" : "a.svg");
        const Result written(dorna_render_document_to_file(kSmall.data(), kSmall.size(), &options,
                                                           path.c_str()));
        ASSERT_EQ(dorna_render_result_status(written.get()), DORNA_RENDER_OK)
            << dorna_render_result_message(written.get());
        // The file took the picture, so the result holds no bytes although the call succeeded.
        EXPECT_EQ(dataOf(written), "");
        // The memory side comes from a second call with the same options, so this also needs two
        // calls to give the same bytes.
        EXPECT_TRUE(readFile(path) == dataOf(draw(kSmall, options)));
    }
    // A PDF of the document's size, one page, titled by the document's name.
    const dorna_render_options pdfOptions = optionsFor(DORNA_RENDER_FORMAT_PDF, "drinks.json");
    const std::string pdf = dataOf(draw(kSmall, pdfOptions));
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    // One picture pixel becomes one PDF point, so 320 by 240 pixels give this page box. These
    // searches read the raw file and so rely on the page entries and the title being stored
    // uncompressed.
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 320 240 ]"), std::string::npos);
    EXPECT_NE(pdf.find("/Count 1"), std::string::npos);
    // PDF writes a literal string in parentheses; this is the title.
    EXPECT_NE(pdf.find("(drinks.json)"), std::string::npos);
    // Two files were asked for and two are there: the other name a picture is written under before
    // its renaming must not stay behind. The PDF was made in memory and adds nothing.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"a.png", "a.svg"}));
}

TEST(RenderApi, SizeAndScaleOptionsAreTheCommandLines) {
    ScratchFolder folder;
    pie_render_test::writeFile(folder.file("small.json"), kSmall);
    const auto tool = pie_render_test::runTool({folder.file("small.json"), "--width", "400", "--scale",
                                                "1.5", "-o", folder.file("tool.png")});
    ASSERT_EQ(tool.exitStatus, 0) << tool.err;
    dorna_render_options options = optionsFor(DORNA_RENDER_FORMAT_PNG);
    options.width = 400;
    options.scale = 1.5;
    // Set on this side alone: the number of encoding threads must not change a pixel.
    options.encode_threads = 4;
    const auto image = decodedPng(dataOf(draw(kSmall, options)), folder);
    const auto expected = pie_render_test::readPng(folder.file("tool.png"));
    // 400 wide at scale 1.5 gives 600. The height was not given, so it follows the document's
    // aspect ratio: 240 * 400 / 320 = 300, and 450 after scaling.
    EXPECT_EQ(image.width, 600);
    EXPECT_EQ(image.width, expected.width);
    EXPECT_EQ(image.height, expected.height);
    EXPECT_TRUE(image.pixels == expected.pixels);
}

// A document and the fault it must give. Text that does not parse has a line and column from 1 and
// an empty path; a refused field has a path and 0, 0. A fault of the whole document has neither.
// Only the start of the message is fixed, so its end may be reworded freely.
struct FaultCase {
    const char* what;
    std::string json;
    dorna_render_status status;
    int line, column;
    const char* path;
    const char* messageStart;
};

TEST(RenderApi, DocumentFaultsComeBackWithTheirPlaces) {
    const FaultCase cases[] = {
        {"not JSON", "{\n  \"width\": 300,\n  \"series\": [1,]\n}", DORNA_RENDER_DOCUMENT_ERROR, 3, 16,
         "", "document:3:16: syntax error"},
        {"columns in characters", "{\"categories\": [\"é\"] x}", DORNA_RENDER_DOCUMENT_ERROR, 1, 22, "",
         "document:1:22: "},
        {"a key twice", "{\"width\": 300,\n \"width\": 200}", DORNA_RENDER_DOCUMENT_ERROR, 2, 2, "",
         "document:2:2: duplicate key \"width\" (first given at 1:2)"},
        {"the empty text", "", DORNA_RENDER_DOCUMENT_ERROR, 1, 1, "", "document:1:1: "},
        {"a field the schema refuses",
         R"({"categories": ["A", "B"], "series": [{"values": [1, "two"]}]})",
         DORNA_RENDER_DOCUMENT_ERROR, 0, 0, "series[0].values[1]",
         "document: series[0].values[1]: expected a number"},
        {"an unknown field", R"({"colour": 1, "categories": ["A"], "series": [{"values": [1]}]})",
         DORNA_RENDER_DOCUMENT_ERROR, 0, 0, "colour", "document: colour: unknown field"},
        {"the whole document", "[1]", DORNA_RENDER_DOCUMENT_ERROR, 0, 0, "",
         "document: expected an object"},
        {"a PNG too large", R"({"width": 30000, "height": 30000, "categories": ["A"], "series": [{"values": [1]}]})",
         DORNA_RENDER_DOCUMENT_ERROR, 0, 0, "", "document: a 30000 x 30000 PNG would need"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The default name "document" is what the expected messages begin with.
        const Result result = draw(c.json, optionsFor(DORNA_RENDER_FORMAT_PNG));
        EXPECT_EQ(dorna_render_result_status(result.get()), c.status);
        EXPECT_EQ(dorna_render_result_line(result.get()), c.line);
        EXPECT_EQ(dorna_render_result_column(result.get()), c.column);
        EXPECT_STREQ(dorna_render_result_path(result.get()), c.path);
        const std::string message = dorna_render_result_message(result.get());
        // rfind with position 0 can match only at the start, so it answers 0 for a message with
        // this beginning and npos otherwise.
        EXPECT_EQ(message.rfind(c.messageStart, 0), 0u) << message;
        EXPECT_EQ(dataOf(result), "");
    }
}

// Unlabelled one-slice pies as a document, and as a data file (a column
// each, unnamed: titles and labels would leave 10,000 pies no room).
const std::string kUnlabelled = R"({"labels": {"name": false, "value": false, "percent": false}})";

std::string piesDocument(int pies) {
    std::string text = kUnlabelled.substr(0, kUnlabelled.size() - 1) + R"(, "categories": ["a"], "series": [)";
    for (int i = 0; i < pies; ++i) text += i ? R"(, {"values": [1]})" : R"({"values": [1]})";
    return text + "]}";
}

std::string piesTable(int pies) {
    std::string values = "a";
    for (int i = 0; i < pies; ++i) values += ",1";
    return values + "\n";
}

// The bound on pies, through pie-render and the library alike: at it every
// pie is drawn; one past it is refused before anything is drawn, naming the
// count and the bound (exit 2, a document error).
TEST(RenderApi, PiesUpToTheBoundAreDrawnOnePastItIsRefused) {
    struct Case {
        const char* file;
        std::string text;
        std::string refusal;  // after the file's name; empty when drawn
        const char* path;
    };
    const Case cases[] = {
        {"chart.json", piesDocument(10000), "", ""},
        {"chart.json", piesDocument(10001), ": series: 10001 series make more than the 10000 pies a chart may have",
         "series"},
        {"chart.csv", piesTable(10000), "", ""},
        // The place is the first value past the bound ("a," then "1," a pie).
        {"chart.csv", piesTable(10001),
         ":1:20003: 10001 columns of values make more than the 10000 pies a chart may have", ""},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        const std::string document = folder.file(c.file);
        SCOPED_TRACE(c.refusal.empty() ? std::string(c.file) + " drawn" : c.refusal);
        pie_render_test::writeFile(document, c.text);
        const bool table = std::string(c.file) == "chart.csv";
        pie_render_test::writeFile(folder.file("style.json"), kUnlabelled);
        std::vector<std::string> arguments{document, "-o", folder.file("tool.svg")};
        if (table) arguments.insert(arguments.end(), {"--style", folder.file("style.json")});
        const auto tool = pie_render_test::runTool(arguments);
        dorna_render_options options = optionsFor(DORNA_RENDER_FORMAT_SVG, document.c_str());
        if (table) options.style = kUnlabelled.c_str();
        const Result drawn = draw(c.text, options);
        if (c.refusal.empty()) {
            ASSERT_EQ(tool.exitStatus, 0) << tool.err;
            ASSERT_EQ(dorna_render_result_status(drawn.get()), DORNA_RENDER_OK);
            const std::string svg = dataOf(drawn);
            EXPECT_TRUE(svg == readFile(folder.file("tool.svg")));
            std::size_t pies = 0;
            for (std::size_t at = 0; (at = svg.find("<path", at)) != std::string::npos; ++at) ++pies;
            EXPECT_EQ(pies, 10000u);
            continue;
        }
        EXPECT_EQ(tool.exitStatus, 2);
        EXPECT_EQ(tool.err, document + c.refusal + "\n");
        EXPECT_FALSE(pie_render_test::fileExists(folder.file("tool.svg")));
        EXPECT_EQ(dorna_render_result_status(drawn.get()), DORNA_RENDER_DOCUMENT_ERROR);
        EXPECT_EQ(dorna_render_result_message(drawn.get()), document + c.refusal);
        EXPECT_STREQ(dorna_render_result_path(drawn.get()), c.path);
        EXPECT_EQ(dataOf(drawn), "");
    }
}

// Pies the layout leaves no room draw nothing: a picture drawn without
// them says so, pie-render and the library alike, and names the first.
TEST(RenderApi, PiesLeftNoRoomAreSaidWhenThePictureIsDrawn) {
    struct Case {
        const char* what;
        std::string text;
        std::string warning;  // empty: none
    };
    std::string titled = R"({"titles": "above", "categories": ["a", "b"], "series": [)";
    for (int i = 0; i < 2500; ++i) titled += std::string(i ? ", " : "") + R"({"title": "Q)" + std::to_string(i) + R"(", "values": [1, 2]})";
    titled += "]}";
    const Case cases[] = {
        {"titles leave no room", titled,
         "2500 of 2500 pies have no room at 640 x 480 and are not drawn (the first: pie 0); a larger picture, "
         "fewer pies or fewer labels and titles give them room"},
        {"room for every pie", piesDocument(400), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::string document = folder.file("chart.json");
        pie_render_test::writeFile(document, c.text);
        const auto tool = pie_render_test::runTool({document, "-o", folder.file("chart.png")});
        ASSERT_EQ(tool.exitStatus, 0) << tool.err;
        const Result drawn = draw(c.text, optionsFor(DORNA_RENDER_FORMAT_PNG));
        ASSERT_EQ(dorna_render_result_status(drawn.get()), DORNA_RENDER_OK);
        const std::vector<std::string> expected =
            c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning};
        EXPECT_EQ(warningsOf(drawn), expected);
        EXPECT_EQ(toolWarnings(tool.err), expected);
    }
}

// Stores a number the enum does not name, as C code can. Converting one outside the enum's range,
// such as -1 for the unit, would be undefined in C++, so the bytes are copied instead.
template <class Enum>
void setEnum(Enum& field, int value) {
    // The copy writes sizeof value bytes; into a smaller enum it would run over the field after
    // it.
    static_assert(sizeof field == sizeof value, "a C enum is an int here");
    std::memcpy(&field, &value, sizeof value);
}

TEST(RenderApi, OptionsThatCannotBeAreRefusedBeforeTheDocumentIsRead) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(dorna_render_options&);
    };
    // Each case spoils options that are otherwise good. NaN needs its own: it compares false with
    // any number, so a test for "below the least or above the most" would let it through. The last
    // two hold values that pass by themselves and fail against kSmall: 32000 at scale 2 would be
    // 64000 device pixels wide, and 30 pixels are used up by the margin. They too must come back
    // as faults of the options, not of the document.
    const Case cases[] = {
        // As a C caller may pass them.
        {"an unknown format", [](dorna_render_options& o) { setEnum(o.format, 3); }},
        {"an unknown unit", [](dorna_render_options& o) { setEnum(o.svg_unit, -1); }},
        {"a width below the least", [](dorna_render_options& o) { o.width = 15; }},
        {"a negative height", [](dorna_render_options& o) { o.height = -480; }},
        {"a height beyond the most", [](dorna_render_options& o) { o.height = 32768; }},
        {"a scale below the least", [](dorna_render_options& o) { o.scale = 0.05; }},
        {"a scale that is no number", [](dorna_render_options& o) { o.scale = std::nan(""); }},
        {"negative threads", [](dorna_render_options& o) { o.encode_threads = -1; }},
        {"options never initialised", [](dorna_render_options& o) { o.struct_size = 0; }},
        // Possible alone, impossible for this document's picture.
        {"a scale past the largest picture",
         [](dorna_render_options& o) { o.width = 32000, o.scale = 2; }},
        {"a width the margin leaves no room in", [](dorna_render_options& o) { o.width = 30; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dorna_render_options options = optionsFor(DORNA_RENDER_FORMAT_PNG);
        c.change(options);
        const Result result = draw(kSmall, options);
        EXPECT_EQ(dorna_render_result_status(result.get()), DORNA_RENDER_OPTIONS_ERROR);
        EXPECT_STRNE(dorna_render_result_message(result.get()), "");
    }
    // A bad option wins over a bad document; no text at all is refused too.
    dorna_render_options options = optionsFor(DORNA_RENDER_FORMAT_PNG);
    options.width = 1;
    // "{" alone would be a document error, so this status shows that the options are looked at
    // first. The temporary result lives to the end of the full expression, long enough for get().
    EXPECT_EQ(dorna_render_result_status(draw("{", options).get()), DORNA_RENDER_OPTIONS_ERROR);
    // The pointer is NULL and the length is not 0; the NULL options are allowed and not the cause.
    const Result none(dorna_render_document(nullptr, 3, nullptr));
    EXPECT_EQ(dorna_render_result_status(none.get()), DORNA_RENDER_OPTIONS_ERROR);
    const Result noPath(dorna_render_document_to_file(kSmall.data(), kSmall.size(), nullptr, nullptr));
    EXPECT_EQ(dorna_render_result_status(noPath.get()), DORNA_RENDER_OPTIONS_ERROR);
    // Options left NULL are the initial ones: a PNG at the document's size.
    const Result initial(dorna_render_document(kSmall.data(), kSmall.size(), nullptr));
    ScratchFolder folder;
    // That the bytes decode shows the default format to be PNG, and 320 that neither a size nor a
    // scale was applied to kSmall.
    EXPECT_EQ(decodedPng(dataOf(initial), folder).width, 320);
}

// A caller built against a newer header, with a field this library lacks:
// left at its initial value (zero) it asks nothing new and the call runs;
// set, it is refused rather than ignored.
TEST(RenderApi, ANewerCallersOptionsRunUnlessTheyAskForAFieldThisLibraryLacks) {
    struct NewerOptions {
        dorna_render_options known;
        std::int32_t later;
    };
    NewerOptions newer;
    // What dorna_render_options_init expands to under that header.
    dorna_render_options_init_sized(&newer.known, sizeof newer);
    ASSERT_EQ(newer.known.struct_size, sizeof newer);
    newer.known.width = 200;
    ScratchFolder folder;
    const Result drawn(dorna_render_document(kSmall.data(), kSmall.size(), &newer.known));
    ASSERT_EQ(dorna_render_result_status(drawn.get()), DORNA_RENDER_OK);
    EXPECT_EQ(decodedPng(dataOf(drawn), folder).width, 200);

    newer.later = 1;
    const Result refused(dorna_render_document(kSmall.data(), kSmall.size(), &newer.known));
    EXPECT_EQ(dorna_render_result_status(refused.get()), DORNA_RENDER_OPTIONS_ERROR);
    EXPECT_NE(std::string(dorna_render_result_message(refused.get())).find("a field this library"),
              std::string::npos);
    // A size no struct of options has is a struct never initialised.
    newer.later = 0;
    newer.known.struct_size = 1 << 20;
    const Result stray(dorna_render_document(kSmall.data(), kSmall.size(), &newer.known));
    EXPECT_EQ(dorna_render_result_status(stray.get()), DORNA_RENDER_OPTIONS_ERROR);
}

TEST(RenderApi, APlugInThatCannotBeLoadedIsNamed) {
    // Two ways to fail: a path with no file behind it, and the system's maths library, which
    // exists but is no DORNA plug-in. Both must give the same status and name the plug-in as the
    // caller wrote it.
    for (const char* plugin : {"/nonexistent/libDORNA.so", "libm.so.6"}) {
        SCOPED_TRACE(plugin);
        dorna_render_options options = optionsFor(DORNA_RENDER_FORMAT_PNG);
        options.plugin_path = plugin;
        const Result result = draw(kSmall, options);
        EXPECT_EQ(dorna_render_result_status(result.get()), DORNA_RENDER_PLUGIN_ERROR);
        const std::string message = dorna_render_result_message(result.get());
        EXPECT_EQ(message.rfind(std::string("cannot load the plug-in ") + plugin + ": ", 0), 0u) << message;
        // Tried again on the next call, and failing the same way.
        EXPECT_EQ(dorna_render_result_status(draw(kSmall, options).get()), DORNA_RENDER_PLUGIN_ERROR);
    }
}

TEST(RenderApi, APictureThatCannotBeWrittenLeavesNoFile) {
    ScratchFolder folder;
    // A plain file, so that a path leading through it as if it were a folder cannot be created.
    pie_render_test::writeFile(folder.file("plain"), "");
    // The missing family draws one warning while the chart is laid out, before the writing fails.
    const std::string missingFont =
        R"({"categories": ["A", "B"], "titles": "above", "titleFont": {"family": "No Such Family Here"},
            "series": [{"name": "S", "values": [1, 2]}]})";
    // The three paths fail for different reasons: the parent folder does not exist, the parent is
    // a file, and the target is itself a folder.
    for (const std::string& path :
         {folder.file("missing/a.png"), folder.file("plain/a.png"), folder.path()}) {
        SCOPED_TRACE(path);
        const dorna_render_options options = optionsFor(DORNA_RENDER_FORMAT_PNG);
        const Result result(dorna_render_document_to_file(missingFont.data(), missingFont.size(),
                                                          &options, path.c_str()));
        EXPECT_EQ(dorna_render_result_status(result.get()), DORNA_RENDER_OUTPUT_ERROR);
        const std::string message = dorna_render_result_message(result.get());
        EXPECT_EQ(message.rfind("cannot write " + path + ": ", 0), 0u) << message;
        // What was said before the failure stays said.
        const auto warnings = warningsOf(result);
        // An ASSERT, because the next line reads warnings[0], which must exist.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("\"No Such Family Here\""), std::string::npos) << warnings[0];
    }
    // Checked after the three failures: no picture and no half-written file beside it, just the
    // file made above.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"plain"});
}

// A fifo or a device at the path is written in place, never replaced.
TEST(RenderApi, AFifoOrADeviceIsWrittenInPlace) {
    ScratchFolder folder;
    const std::string kSmallChart = R"({"categories": ["A", "B"], "series": [{"values": [1, 2]}]})";
    const std::string fifo = folder.file("node");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string read;
    std::thread reader([&] { read = readFile(fifo); });
    const dorna_render_options options = optionsFor(DORNA_RENDER_FORMAT_PNG);
    const Result toFifo(dorna_render_document_to_file(kSmallChart.data(), kSmallChart.size(), &options, fifo.c_str()));
    reader.join();
    EXPECT_EQ(dorna_render_result_status(toFifo.get()), DORNA_RENDER_OK) << dorna_render_result_message(toFifo.get());
    EXPECT_EQ(read.rfind("\x89PNG\r\n", 0), 0u);
    struct stat status {};
    EXPECT_TRUE(stat(fifo.c_str(), &status) == 0 && S_ISFIFO(status.st_mode));
    const Result full(dorna_render_document_to_file(kSmallChart.data(), kSmallChart.size(), &options, "/dev/full"));
    EXPECT_EQ(dorna_render_result_status(full.get()), DORNA_RENDER_OUTPUT_ERROR);
    EXPECT_STREQ(dorna_render_result_message(full.get()), "cannot write /dev/full: No space left on device");
    EXPECT_TRUE(stat("/dev/full", &status) == 0 && S_ISCHR(status.st_mode));
}

TEST(RenderApi, TheCheckCountsItsFaults) {
    // Labels kept as the plug-in places them, so that they crowd.
    const std::string crowded = R"({"width": 300, "height": 300, "labelLayout": "placed", "insideLabels": "asPlaced",
      "categories": ["A", "B", "C", "D", "E", "F"],
      "labels": {"name": false, "percent": {"placement": "inside", "font": {"size": 30}}},
      "series": [{"name": "Crowded", "values": [1, 1, 1, 1, 1, 1]}]})";
    // The format does not matter to the two checks but does to the last call, which draws the
    // crowded chart as SVG.
    const dorna_render_options options = optionsFor(DORNA_RENDER_FORMAT_SVG, "crowded.json");
    const Result checked(dorna_check_document(crowded.data(), crowded.size(), &options));
    ASSERT_EQ(dorna_render_result_status(checked.get()), DORNA_RENDER_OK);
    const auto report = nlohmann::json::parse(dataOf(checked));
    EXPECT_EQ(report["chart"], "crowded.json");
    EXPECT_EQ(report["clean"], false);
    int overlaps = 0, outside = 0;
    for (const auto& finding : report["findings"]) {
        // Each comparison is a bool and adds 1 or 0.
        overlaps += finding["kind"] == "label-overlap";
        outside += finding["kind"] == "outside-bounds";
    }
    EXPECT_GT(overlaps, 0);
    EXPECT_EQ(outside, 2);
    // In this chart none of the findings is information, so the count equals their number. The
    // chart below covers the opposite case.
    EXPECT_EQ(dorna_render_result_fault_count(checked.get()), int(report["findings"].size()));
    // A chart whose findings are all information has none.
    const std::string zero = R"({"categories": ["A", "B"], "series": [{"name": "S", "values": [5, 0]}]})";
    const Result informed(dorna_check_document(zero.data(), zero.size(), &options));
    ASSERT_EQ(dorna_render_result_status(informed.get()), DORNA_RENDER_OK);
    // One finding has to be there; with an empty list the count of 0 below would say nothing about
    // information being left out.
    EXPECT_EQ(nlohmann::json::parse(dataOf(informed))["findings"].size(), 1u);
    EXPECT_EQ(dorna_render_result_fault_count(informed.get()), 0);
    // A picture has none either.
    EXPECT_EQ(dorna_render_result_fault_count(draw(crowded, options).get()), 0);
}

// The kinds a caller learns from the library are those its reports name:
// each finding's kind is listed, as a fault or information as the finding says.
TEST(RenderApi, ListsTheKindsItsChecksReport) {
    std::map<std::string, int32_t> listed;
    for (size_t i = 0; i < dorna_check_kind_count(); ++i) {
        ASSERT_NE(dorna_check_kind_summary(i), nullptr);
        EXPECT_NE(*dorna_check_kind_summary(i), '\0');
        EXPECT_TRUE(listed.emplace(dorna_check_kind_name(i), dorna_check_kind_information(i)).second);
    }
    EXPECT_EQ(dorna_check_kind_name(dorna_check_kind_count()), nullptr);
    EXPECT_EQ(dorna_check_kind_summary(dorna_check_kind_count()), nullptr);
    EXPECT_EQ(dorna_check_kind_information(dorna_check_kind_count()), -1);
    const std::string document = std::string(PIE_RENDER_EXAMPLES) + "/03-other-slice.json";
    const std::string json = pie_render_test::readFile(document);
    const dorna_render_options options = optionsFor(DORNA_RENDER_FORMAT_PNG, "other.json");
    const std::string crowded = R"({"width": 300, "height": 300, "labelLayout": "placed", "insideLabels": "asPlaced",
      "categories": ["A", "B", "C", "D", "E", "F"], "labels": {"percent": {"placement": "inside", "font": {"size": 30}}},
      "series": [{"name": "Crowded", "values": [1, 1, 1, 1, 0, 1]}]})";
    std::set<bool> seen;
    for (const std::string& chart : {json, crowded}) {
        const Result checked(dorna_check_document(chart.data(), chart.size(), &options));
        ASSERT_EQ(dorna_render_result_status(checked.get()), DORNA_RENDER_OK);
        const auto report = nlohmann::json::parse(dataOf(checked));
        for (const auto& finding : report["findings"]) {
            const auto at = listed.find(finding["kind"].get<std::string>());
            ASSERT_NE(at, listed.end()) << finding["kind"];
            EXPECT_EQ(at->second, finding["information"].get<bool>() ? 1 : 0) << finding["kind"];
            seen.insert(finding["information"].get<bool>());
        }
    }
    EXPECT_EQ(seen, (std::set<bool>{false, true}));
}

// Every gallery picture drawn by several threads at once, each in its own
// order, alternating between the plug-in found by itself and the plug-in
// named: byte for byte what one thread drew.
TEST(RenderApi, CallsOnSeveralThreadsAtOnceGiveWhatOneThreadGives) {
    const auto documents = pie_render_test::galleryDocuments();
    // Three lists in step: index i is the same document's text, PNG and SVG. They are filled by
    // this thread before any other starts and only read afterwards, so the threads share them
    // without a lock.
    std::vector<std::string> texts, pngs, svgs;
    for (const std::string& document : documents) {
        texts.push_back(readFile(document));
        pngs.push_back(dataOf(draw(texts.back(), optionsFor(DORNA_RENDER_FORMAT_PNG))));
        svgs.push_back(dataOf(draw(texts.back(), optionsFor(DORNA_RENDER_FORMAT_SVG))));
        // An empty reference would equal the empty data of a failed call, and the threads'
        // failures would pass unseen.
        ASSERT_FALSE(pngs.back().empty() || svgs.back().empty()) << document;
    }
    constexpr int kThreads = 8;
    // One slot per thread. Different elements of a vector<int> may be written at the same time
    // without a lock; a vector<bool> packs its elements and would not allow that.
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    const std::string plugin = PIE_RENDER_PLUGIN;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (std::size_t k = 0; k < texts.size(); ++k) {
                // The 7 steps through the documents and the 5 shifts each thread's start. With 10
                // documents thread 0 takes 0, 7, 4, ... and thread 1 takes 5, 2, 9, ... Each
                // thread meets each document once as long as their number is not a multiple of 7;
                // with 14, a thread would keep returning to the same two.
                const std::size_t i = (k * 7 + std::size_t(t) * 5) % texts.size();
                dorna_render_options png = optionsFor(DORNA_RENDER_FORMAT_PNG);
                dorna_render_options svg = optionsFor(DORNA_RENDER_FORMAT_SVG);
                // At the same step neighbouring threads differ, and each thread changes over from
                // one document to the next: thread 0 names the plug-in for its first document,
                // thread 1 for its second. `plugin` outlives the threads, which are joined below.
                if ((t + int(k)) % 2 == 0) png.plugin_path = svg.plugin_path = plugin.c_str();
                mismatches[std::size_t(t)] += dataOf(draw(texts[i], png)) != pngs[i];
                mismatches[std::size_t(t)] += dataOf(draw(texts[i], svg)) != svgs[i];
            }
        });
    // Must come before mismatches is read, and before the vectors the threads hold by reference go
    // out of scope.
    for (std::thread& thread : threads) thread.join();
    // Comparing the whole vector shows on failure which threads differed and how often.
    EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

TEST(RenderApi, TheVersionIsTheProjects) {
    // DORNA_VERSION is the version this test was compiled with; the string comes from the library.
    EXPECT_STREQ(dorna_render_version(), DORNA_VERSION);
}

}  // namespace
