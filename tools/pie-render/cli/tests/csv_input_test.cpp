// Charts drawn straight from CSV and TSV files: the picture is the one the
// same chart document draws, pixel for pixel, whether styled by options or
// by a document beside the data; batches take data files too; every
// complaint names its file and place, and leaves no picture.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/dorna_render.h"
#include "testing/test_support.h"

namespace {

using pie_render_test::fileExists;
using pie_render_test::readPng;
using pie_render_test::runTool;
using pie_render_test::ScratchFolder;
using pie_render_test::writeFile;

// Semicolons, decimal commas, a quoted name with a separator, a byte order
// mark, CR LF and a blank line, as a spreadsheet in a comma locale saves it.
const char* const kEnergy =
    "\xEF\xBB\xBF" "Source;2014;2024\r\n"
    "Coal;41,2;35,5\r\n"
    "Gas;21,6;22,5\r\n"
    "\r\n"
    "\"Wind; offshore\";3,1;7,8\r\n"
    "Hydro;16,4;14,3\r\n";

// What kEnergy has to amount to: its header names the two series, its first column gives the
// categories, 41,2 is read as 41.2 and the blank line is passed over. "titles" is stated here
// although the CSV runs give no such option, so a table with two series must get titles above by
// itself.
const char* const kEnergyDocument = R"({
  "categories": ["Coal", "Gas", "Wind; offshore", "Hydro"],
  "titles": "above",
  "series": [{"name": "2014", "values": [41.2, 21.6, 3.1, 16.4]},
             {"name": "2024", "values": [35.5, 22.5, 7.8, 14.3]}]})";

// A failed ASSERT returns from this helper only, and the calling test goes on. The pixels are
// compared inside EXPECT_TRUE so that a difference reports the two file names and not a run of
// pixel values.
void expectSamePicture(const std::string& a, const std::string& b) {
    const auto left = readPng(a), right = readPng(b);
    ASSERT_EQ(left.width, right.width);
    ASSERT_EQ(left.height, right.height);
    EXPECT_TRUE(left.pixels == right.pixels) << a << " and " << b << " differ";
}

// The drawn chart has ink: not every pixel is the background.
std::size_t inkedPixels(const std::string& png) {
    const auto image = readPng(png);
    std::size_t inked = 0;
    // The first pixel stands for the background, so the count makes sense only while the chart
    // leaves that corner bare. Each comparison adds 0 or 1; an image without pixels gives 0, as
    // front() is then not reached.
    for (uint32_t pixel : image.pixels) inked += pixel != image.pixels.front();
    return inked;
}

TEST(CsvInput, DrawsWhatTheSameDocumentDraws) {
    ScratchFolder folder;
    writeFile(folder.file("energy.csv"), kEnergy);
    writeFile(folder.file("energy.json"), kEnergyDocument);
    ASSERT_EQ(runTool({folder.file("energy.json"), "-o", folder.file("document.png")}).exitStatus, 0);
    const auto drawn = runTool({folder.file("energy.csv"), "-o", folder.file("data.png")});
    ASSERT_EQ(drawn.exitStatus, 0) << drawn.err;
    EXPECT_EQ(drawn.err, "");
    expectSamePicture(folder.file("document.png"), folder.file("data.png"));
    // Two blank pictures would be equal as well, so this makes sure that something was drawn.
    EXPECT_GT(inkedPixels(folder.file("data.png")), 20000u);
}

TEST(CsvInput, OptionsSetTheCommonFields) {
    ScratchFolder folder;
    writeFile(folder.file("energy.csv"), kEnergy);
    nlohmann::json document = nlohmann::json::parse(kEnergyDocument);
    document["chartTitle"] = "Electricity by source, %";
    document["kind"] = "3d";
    document["hole"] = 40;
    document["legend"] = {{"position", "bottom"}};
    // The file writes decimal commas, and so do its labels.
    document["labels"] = {{"name", {{"show", false}}}, {"value", {{"show", false}}},
                          {"percent", {{"show", true}, {"format", {{"percent", true}, {"decimals", 1}, {"decimalPoint", ","}}}}}};
    writeFile(folder.file("energy.json"), document.dump());
    ASSERT_EQ(runTool({folder.file("energy.json"), "-o", folder.file("document.png")}).exitStatus, 0);
    const auto drawn = runTool({folder.file("energy.csv"), "-o", folder.file("data.png"), "--title",
                                "Electricity by source, %", "--kind", "3d", "--hole", "40", "--legend",
                                "bottom", "--labels", "percent"});
    ASSERT_EQ(drawn.exitStatus, 0) << drawn.err;
    expectSamePicture(folder.file("document.png"), folder.file("data.png"));
}

TEST(CsvInput, AStyleBesideTheDataGivesTheRestAndOptionsWin) {
    ScratchFolder folder;
    writeFile(folder.file("energy.csv"), kEnergy);
    // The outer list becomes an object because each element is a pair that starts with a string,
    // while the palette's four plain strings become an array.
    const nlohmann::json style = {{"width", 800}, {"height", 420}, {"background", "#1e1e2e"},
                                  {"titles", "below"}, {"chartTitle", "from the style"},
                                  {"palette", {"#e76f51", "#2a9d8f", "#e9c46a", "#264653"}}};
    writeFile(folder.file("style.json"), style.dump());
    nlohmann::json document = nlohmann::json::parse(kEnergyDocument);
    // update() replaces the fields both have, so "titles" goes from "above" to "below", and adds
    // the others. The title is set afterwards, because the command line has to win over the style;
    // in the other order the style's title would remain.
    document.update(style);
    document["chartTitle"] = "from the command line";
    writeFile(folder.file("energy.json"), document.dump());
    ASSERT_EQ(runTool({folder.file("energy.json"), "-o", folder.file("document.png")}).exitStatus, 0);
    const auto drawn = runTool({folder.file("energy.csv"), "--style", folder.file("style.json"), "--title",
                                "from the command line", "-o", folder.file("data.png")});
    ASSERT_EQ(drawn.exitStatus, 0) << drawn.err;
    expectSamePicture(folder.file("document.png"), folder.file("data.png"));
    // The equal pictures above would not show by themselves that the style's size was used; its
    // width of 800 does.
    EXPECT_EQ(readPng(folder.file("data.png")).width, 800);
}

TEST(CsvInput, TsvAndUnnamedDataFilesAreFoundByTheirText) {
    ScratchFolder folder;
    // The reference for both data files. The 1,200 of the tab-separated one has to be read as
    // 1200, not as 1.2, next to a 450.5 that uses the point.
    writeFile(folder.file("one.json"), R"({"categories": ["Rent", "Food", "Travel"],
                                           "series": [{"name": "Spent", "values": [1200, 450.5, 220]}]})");
    ASSERT_EQ(runTool({folder.file("one.json"), "-o", folder.file("document.png")}).exitStatus, 0);
    // A .tsv is split by tabs even where a comma would split every line alike.
    writeFile(folder.file("budget.tsv"), "Item\tSpent\nRent\t1,200\nFood\t450.5\nTravel\t220\n");
    // No extension: data, as its text does not open with "{".
    writeFile(folder.file("budget"), "Item,Spent\nRent,1200\nFood,450.5\nTravel,220\n");
    for (const char* data : {"budget.tsv", "budget"}) {
        const auto drawn = runTool({folder.file(data), "-o", folder.file("data.png")});
        // Both rounds write the same data.png, so the test stops here on a failure; otherwise the
        // second round could compare the picture left by the first.
        ASSERT_EQ(drawn.exitStatus, 0) << data << ": " << drawn.err;
        expectSamePicture(folder.file("document.png"), folder.file("data.png"));
    }
}

TEST(CsvInput, BatchesTakeDataFilesAndDocumentsTogether) {
    ScratchFolder folder;
    writeFile(folder.file("energy.csv"), kEnergy);
    // A batch names each picture after its input, so this document must not be called energy.json:
    // it and energy.csv would both be drawn to energy.png.
    writeFile(folder.file("energy-document.json"), kEnergyDocument);
    writeFile(folder.file("bad.csv"), "Source,2014\nCoal,x\n");
    const auto run = runTool({folder.file("energy.csv"), folder.file("energy-document.json"),
                              folder.file("bad.csv"), "--out-dir", folder.file("out"), "-j", "2"});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.err, folder.file("bad.csv") + ":2:6: \"x\" is not a number (category \"Coal\", pie \"2014\")\n");
    expectSamePicture(folder.file("out/energy.png"), folder.file("out/energy-document.png"));
    EXPECT_FALSE(fileExists(folder.file("out/bad.png")));
}

TEST(CsvInput, ComplaintsNameTheFileAndPlaceAndDrawNothing) {
    ScratchFolder folder;
    writeFile(folder.file("energy.csv"), kEnergy);
    writeFile(folder.file("negative.csv"), "Source,Share\nCoal,4\nGas,-1\n");
    writeFile(folder.file("style.json"), R"({"legend": {"position": "middle"}})");
    writeFile(folder.file("full.json"), kEnergyDocument);
    writeFile(folder.file("broken.json"), "{\"kind\": }");
    const std::string out = folder.file("out.png");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{folder.file("negative.csv")},
         folder.file("negative.csv") + ":3:5: expected a number from 0 to 10^15, found -1"},
        {{folder.file("energy.csv"), "--style", folder.file("style.json")},
         folder.file("style.json") + ": legend.position: unknown legend position \"middle\""},
        {{folder.file("energy.csv"), "--style", folder.file("full.json")},
         folder.file("full.json") + ": categories: the data gives the categories and series"},
        {{folder.file("energy.csv"), "--style", folder.file("broken.json")},
         folder.file("broken.json") + ":1:10: syntax error"},
        {{folder.file("energy.csv"), "--title", "a\x01"},
         folder.file("energy.csv") + ": chartTitle: control character U+0001"},
        {{folder.file("energy.csv"), "--separator", "tab"},
         folder.file("energy.csv") + ":5:17: text after the closing quote"},
        {{folder.file("full.json"), "--title", "Mine"},
         folder.file("full.json") + ": a chart document states its own style and data"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"-o", out});
        const auto run = runTool(arguments);
        EXPECT_EQ(run.exitStatus, 2) << c.message;
        EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << run.err;
        EXPECT_FALSE(fileExists(out));
    }
}

TEST(CsvInput, OptionValuesAreCheckedOnTheCommandLine) {
    ScratchFolder folder;
    writeFile(folder.file("energy.csv"), kEnergy);
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--hole", "120"}, "--hole expects a whole number from 0 to 95, not \"120\""},
        {{"--kind", "donut"}, "--kind expects flat, 3d, not \"donut\""},
        {{"--legend", "middle"}, "--legend expects right, left, top, bottom, none, not \"middle\""},
        {{"--labels", "name,share"}, "--labels expects name, value and percent"},
        {{"--separator", "|"}, "--separator expects \",\", \";\" or tab"},
        {{"--decimal-mark", ";"}, "--decimal-mark expects \".\" or \",\""},
        {{"--style"}, "--style needs a value"},
        {{"--decimals", "11"}, "--decimals expects a whole number from 0 to 10, not \"11\""},
        {{"--decimals", "1.5"}, "--decimals expects a whole number from 0 to 10"},
        {{"--other-below", "101"}, "--other-below expects a number from 0 to 100, not \"101\""},
        {{"--other-below", "nan"}, "--other-below expects a number from 0 to 100"},
        {{"--column"}, "--column needs a value"},
        {{"--column", "2030"}, "--column \"2030\": no such column (the columns are \"2014\", \"2024\")"},
        {{"--exclude", "Oil"}, "--exclude \"Oil\": no category of that name"},
    };
    for (const auto& [options, message] : cases) {
        std::vector<std::string> arguments{folder.file("energy.csv"), "-o", folder.file("out.png")};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const auto run = runTool(arguments);
        EXPECT_EQ(run.exitStatus, 2) << message;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
}

// Each option for data draws what the document field it stands for draws;
// a bank export's total row is left out with a warning unless kept.
TEST(CsvInput, DataOptionsDrawWhatTheirFieldsDraw) {
    ScratchFolder folder;
    writeFile(folder.file("bank.csv"), "Item,Jan,Feb\nRent,1200,1200\nFood,450.5,380\nFees,3,2\nTravel,90,410\n"
                                       "Total,1743.5,1992\n");
    nlohmann::json document = {
        {"categories", {"Rent", "Food", "Travel"}},
        {"series", {{{"name", "Feb"}, {"values", {1200, 380, 410}}}}},
        {"subtitle", "Household"}, {"footnote", "Source: the bank"}, {"sort", "value"}, {"otherBelow", 25},
        {"labels", {{"name", {{"show", true}}}, {"value", {{"show", true}, {"format", {{"decimals", 2}}}}},
                    {"percent", {{"show", false}, {"format", {{"percent", true}, {"decimals", 2}}}}}}}};
    writeFile(folder.file("bank.json"), document.dump());
    ASSERT_EQ(runTool({folder.file("bank.json"), "-o", folder.file("document.png")}).exitStatus, 0);
    const auto drawn = runTool({folder.file("bank.csv"), "-o", folder.file("data.png"), "--column", "Feb",
                                "--exclude", "Fees", "--subtitle", "Household", "--footnote", "Source: the bank",
                                "--sort", "--other-below", "25", "--decimals", "2", "--labels", "name,value"});
    ASSERT_EQ(drawn.exitStatus, 0) << drawn.err;
    EXPECT_EQ(drawn.err, "pie-render: warning: 6:1: the last row \"Total\" is the sum of the rows above and is "
                         "left out (--keep-total-row draws it as a slice)\n");
    expectSamePicture(folder.file("document.png"), folder.file("data.png"));

    const auto kept = runTool({folder.file("bank.csv"), "--keep-total-row", "-o", folder.file("kept.svg")});
    EXPECT_EQ(kept.err, "");
    EXPECT_NE(pie_render_test::readFile(folder.file("kept.svg")).find("Feb: Total, 1992"), std::string::npos);
}

// The bound on pies counts the columns drawn: a table wider than it draws
// the two --column picks.
TEST(CsvInput, ATableWiderThanThePieBoundDrawsTheColumnsPicked) {
    ScratchFolder folder;
    std::string header = "Item", values = "Rent";
    for (int i = 0; i < 10001; ++i) {
        header += ",p" + std::to_string(i);
        values += "," + std::to_string(1 + i % 7);
    }
    writeFile(folder.file("wide.csv"), header + "\n" + values + "\n");
    const auto picked = runTool({folder.file("wide.csv"), "--column", "p10000", "--column", "p3", "-o",
                                 folder.file("wide.svg")});
    ASSERT_EQ(picked.exitStatus, 0) << picked.err;
    const std::string svg = pie_render_test::readFile(folder.file("wide.svg"));
    EXPECT_NE(svg.find(">p10000: 1 slice: Rent 5 (100.0%).&#10;p3: 1 slice: Rent 4 (100.0%).<"), std::string::npos);
}

// Each option for data is told of where users look for it.
TEST(CsvInput, DataOptionsAreInTheHelpAndTheReadme) {
    const std::string help = runTool({"--help"}).out;
    const std::string readme = pie_render_test::readFile(std::string(PIE_RENDER_EXAMPLES) + "/../README.md");
    for (const char* option : {"--style", "--title", "--subtitle", "--footnote", "--kind", "--hole", "--legend",
                               "--labels", "--sort", "--other-below", "--decimals", "--column", "--exclude",
                               "--keep-total-row", "--header", "--no-header", "--separator", "--decimal-mark"}) {
        EXPECT_NE(help.find(std::string(" ") + option), std::string::npos) << option;
        EXPECT_NE(readme.find(std::string("`") + option), std::string::npos) << option;
    }
}

// A result's picture written to `path`; the result is freed.
void writePicture(dorna_render_result* drawn, const std::string& path) {
    ASSERT_EQ(dorna_render_result_status(drawn), DORNA_RENDER_OK) << dorna_render_result_message(drawn);
    std::size_t size = 0;
    const unsigned char* bytes = dorna_render_result_data(drawn, &size);
    writeFile(path, std::string(reinterpret_cast<const char*>(bytes), size));
    dorna_render_result_free(drawn);
}

// The library takes a table as the command line does: the same picture, and
// a fault at its line and column.
TEST(CsvInput, TheLibraryDrawsTablesToo) {
    ScratchFolder folder;
    writeFile(folder.file("energy.json"), kEnergyDocument);
    ASSERT_EQ(runTool({folder.file("energy.json"), "-o", folder.file("document.png")}).exitStatus, 0);
    dorna_render_options options;
    dorna_render_options_init(&options);
    options.format = DORNA_RENDER_FORMAT_PNG;
    options.document_name = "energy.csv";
    const std::string table = kEnergy;
    writePicture(dorna_render_document(table.data(), table.size(), &options), folder.file("library.png"));
    expectSamePicture(folder.file("document.png"), folder.file("library.png"));

    const std::string bad = "Source,2014\nCoal,4\nGas,x\n";
    dorna_render_result* refused = dorna_render_document(bad.data(), bad.size(), &options);
    EXPECT_EQ(dorna_render_result_status(refused), DORNA_RENDER_DOCUMENT_ERROR);
    EXPECT_STREQ(dorna_render_result_message(refused),
                 "energy.csv:3:5: \"x\" is not a number (category \"Gas\", pie \"2014\")");
    EXPECT_EQ(dorna_render_result_line(refused), 3);
    EXPECT_EQ(dorna_render_result_column(refused), 5);
    dorna_render_result_free(refused);
}

// A style beside the table draws what --style draws; its faults are the
// style's, a table's warnings come back in the result, and a chart document
// states its own style.
TEST(CsvInput, TheLibraryTakesAStyleBesideATable) {
    ScratchFolder folder;
    const std::string style = R"({"hole": 40, "legend": {"position": "bottom"}, "labels": {"value": true}})";
    writeFile(folder.file("energy.csv"), kEnergy);
    writeFile(folder.file("style.json"), style);
    ASSERT_EQ(runTool({folder.file("energy.csv"), "--style", folder.file("style.json"), "-o",
                       folder.file("command.png")})
                  .exitStatus,
              0);
    const auto draw = [](const std::string& text, const char* styleText, const char* name) {
        dorna_render_options options;
        dorna_render_options_init(&options);
        options.document_name = name;
        options.style = styleText;
        return dorna_render_document(text.data(), text.size(), &options);
    };
    writePicture(draw(kEnergy, style.c_str(), "energy.csv"), folder.file("library.png"));
    expectSamePicture(folder.file("command.png"), folder.file("library.png"));

    const struct {
        std::string text;
        const char* style;
        const char* name;
        dorna_render_status status;
        std::string message;  // its start; for OK, the one warning
    } cases[] = {
        {kEnergy, R"({"hole": 120})", "energy.csv", DORNA_RENDER_DOCUMENT_ERROR, "style: hole: expected a whole number"},
        {kEnergy, "{\"hole\": }", "energy.csv", DORNA_RENDER_DOCUMENT_ERROR, "style:1:10: syntax error"},
        {kEnergyDocument, "{}", "energy.json", DORNA_RENDER_DOCUMENT_ERROR,
         "energy.json: a chart document states its own style and data"},
        {"Item,Amount\nRent,1200\nFood,450\nTotal,1650\n", "{}", "bank.csv", DORNA_RENDER_OK,
         "4:1: the last row \"Total\" is the sum of the rows above"},
    };
    for (const auto& c : cases) {
        dorna_render_result* result = draw(c.text, c.style, c.name);
        EXPECT_EQ(dorna_render_result_status(result), c.status) << dorna_render_result_message(result);
        const char* said = c.status == DORNA_RENDER_OK ? dorna_render_result_warning(result, 0)
                                                      : dorna_render_result_message(result);
        ASSERT_NE(said, nullptr) << c.message;
        EXPECT_EQ(std::string(said).substr(0, c.message.size()), c.message);
        dorna_render_result_free(result);
    }
}

// The gallery's data files draw in their styles (examples/styles/NAME.json)
// in every format, say nothing, and check clean.
TEST(CsvInput, GalleryDataFilesDrawAndCheckClean) {
    std::size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PIE_RENDER_EXAMPLES)) {
        if (entry.path().extension() != ".csv") continue;
        ++seen;
        const std::string data = entry.path().string(), name = entry.path().stem().string();
        const std::string style = std::string(PIE_RENDER_EXAMPLES) + "/styles/" + name + ".json";
        std::vector<std::string> styled{data};
        // The style file is optional: a data file without one is drawn and checked with the
        // defaults.
        if (fileExists(style)) styled.insert(styled.end(), {"--style", style});
        ScratchFolder folder;
        for (const char* extension : {"png", "svg", "pdf"}) {
            // Copied for each format, so styled keeps no -o from an earlier one and can be used
            // again for the --check run below.
            std::vector<std::string> arguments = styled;
            arguments.insert(arguments.end(), {"-o", folder.file(name + "." + extension)});
            const auto drawn = runTool(arguments);
            EXPECT_EQ(drawn.exitStatus, 0) << name << "." << extension << ": " << drawn.err;
            EXPECT_EQ(drawn.err, "") << name << "." << extension;
        }
        EXPECT_GT(inkedPixels(folder.file(name + ".png")), 50000u) << name;
        styled.push_back("--check");
        const auto checked = runTool(styled);
        EXPECT_EQ(checked.exitStatus, 0) << name << ": " << checked.out << checked.err;
    }
    // With no .csv file in the examples folder the loop would check nothing and the test would
    // still pass; this makes that a failure.
    EXPECT_GE(seen, 1u);
}

}  // namespace
