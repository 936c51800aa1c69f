// Data files read as spreadsheets write them: each reading rule, the
// numbers, what is found (separator, header, decimal mark), and every
// complaint placed at its line and column.
#include <gtest/gtest.h>

#include "document/csv_chart.h"
#include "document/csv_number.h"
#include "document/csv_table.h"

namespace {

using pie_render::CsvError;
using pie_render::CsvReading;
using pie_render::readCsvNumber;
using pie_render::readCsvRecords;

// The records as cells joined by "|", records by "/".
std::string cellsOf(const std::string& text, char separator = ',') {
    std::string out;
    for (const auto& record : readCsvRecords(text, separator)) {
        if (!out.empty()) out += "/";
        // The bar is added in front of every cell but the first, so empty cells stay visible:
        // "a,,c" becomes "a||c", and an empty first cell leaves a leading bar.
        for (std::size_t i = 0; i < record.cells.size(); ++i) out += (i ? "|" : "") + record.cells[i].text;
    }
    return out;
}

// Turns an expected CsvError into text to compare. When nothing is thrown, the fallback text makes
// the comparison fail legibly; an exception of another type passes through and fails the test.
std::string csvComplaint(const std::function<void()>& read) {
    try {
        read();
    } catch (const CsvError& error) {
        return error.what();
    }
    return "(no complaint)";
}

struct RecordCase {
    const char* rule;
    std::string text;
    char separator;
    std::string cells;
};

TEST(CsvRecords, ReadEachRuleAsSpreadsheetsWriteIt) {
    const RecordCase cases[] = {
        {"cells split by the separator", "a,b,c\n1,2,3\n", ',', "a|b|c/1|2|3"},
        {"a last record without a line break", "a,b\n1,2", ',', "a|b/1|2"},
        {"CR LF, LF and a lone CR end records", "a,b\r\n1,2\n3,4\r5,6", ',', "a|b/1|2/3|4/5|6"},
        {"a quoted cell holds separators", "\"North, East\",2\n", ',', "North, East|2"},
        {"a doubled quote is one quote", "\"the \"\"big\"\" one\",2\n", ',', "the \"big\" one|2"},
        {"a quoted cell holds line breaks, read as \\n", "\"two\r\nlines\",2\n", ',', "two\nlines|2"},
        {"an empty quoted cell", "\"\",2\n", ',', "|2"},
        {"empty cells are kept", "a,,c\n", ',', "a||c"},
        {"blank lines and lines of separators alone are skipped", "a,b\n\n,,\r\n\n1,2\n\n", ',', "a|b/1|2"},
        {"a byte order mark is not text", "\xEF\xBB\xBF" "a,b\n", ',', "a|b"},
        {"spaces around cells, quoted or not, are dropped", "  a , \"b\"  ,c\n", ',', "a|b|c"},
        {"semicolons", "a;1,5\n", ';', "a|1,5"},
        {"tabs; spaces inside stay", "North East\t1\t 2\n", '\t', "North East|1|2"},
        {"UTF-8 text", "Zürich,東京\n", ',', "Zürich|東京"},
    };
    for (const RecordCase& c : cases) EXPECT_EQ(cellsOf(c.text, c.separator), c.cells) << c.rule;
}

TEST(CsvRecords, CellsKnowWhereTheyStart) {
    const auto records = readCsvRecords("\xEF\xBB\xBF" "a, \"b\"\n\n\"x\ny\",Zürich,z\n", ',');
    ASSERT_EQ(records.size(), 2u);
    // Columns in characters, after the byte order mark; lines counted in quoted cells too.
    EXPECT_EQ(records[0].cells[1].at.line, 1u);
    // Counting from 1, the a, the comma and the space take columns 1 to 3. The cell starts at its
    // opening quote, in column 4, and not at the b inside.
    EXPECT_EQ(records[0].cells[1].at.column, 4u);
    EXPECT_EQ(records[1].cells[0].at.line, 3u);
    EXPECT_EQ(records[1].cells[2].at.line, 4u);
    EXPECT_EQ(records[1].cells[2].at.column, 11u);
}

struct ComplaintCase {
    std::string text;
    std::string complaint;  // its start
};

TEST(CsvRecords, RefuseWhatNoSpreadsheetWritesAtItsPlace) {
    const std::string longCell(pie_render::kMaxStringBytes + 1, 'x');
    const ComplaintCase cases[] = {
        {"a,b\nc,\"open\n", "2:3: the quote opened here is never closed"},
        {"a,\"b\"c\n", "1:6: text after the closing quote"},
        {"a,b\"c\n", "1:4: a quote inside a cell that does not start with one"},
        {"a,b\nZ\xFCrich,2\n", "2:2: byte 0xFC is not UTF-8 text"},
        {"a,b\n\xE2\x82,2\n", "2:1: byte 0xE2 is not UTF-8"},  // cut short
        {"a,\xED\xA0\x80\n", "1:3: byte 0xED is not UTF-8"},     // a surrogate
        {std::string("a,b\nc,d\0e\n", 10), "2:4: a NUL byte"},
        {"a," + longCell + "\n", "1:3: a cell of more than 65536 bytes"},
    };
    for (const ComplaintCase& c : cases) {
        const std::string complaint = csvComplaint([&] { readCsvRecords(c.text, ','); });
        EXPECT_EQ(complaint.substr(0, c.complaint.size()), c.complaint) << complaint;
    }
}

// What a table would cost is bounded while it is read, before a chart is
// built from it: a line of separators alone costs and counts nothing, a
// line with more values than a chart has slices and a table whose lines of
// data times its values pass the slices are refused where they pass.
TEST(CsvRecords, BoundsAreCountedWhileReading) {
    const auto line = [](std::size_t cells, const char* cell) {
        std::string text = "n";
        for (std::size_t i = 1; i < cells; ++i) text += std::string(",") + cell;
        return text + "\n";
    };
    // Padding lines longer than the whole cell bound, between and after the data.
    const std::string padding(pie_render::kMaxCsvCells + 10, ',');
    const auto padded = readCsvRecords("a,b\n" + padding + "\nc,1\n" + padding + "\n" + padding, ',');
    ASSERT_EQ(padded.size(), 2u);
    EXPECT_EQ(padded[1].cells.size(), 2u);
    // Empty cells inside a line of data are kept, each at its own place.
    const auto inner = readCsvRecords("a, ,\t, x\n", ',');
    ASSERT_EQ(inner.size(), 1u);
    ASSERT_EQ(inner[0].cells.size(), 4u);
    EXPECT_EQ(inner[0].cells[1].at.column, 4u);
    EXPECT_EQ(inner[0].cells[2].at.column, 6u);
    EXPECT_EQ(inner[0].cells[3].at.column, 8u);
    const ComplaintCase cases[] = {
        // One line of three million values (6 MB): refused at the value past a million.
        {line(3000000, "1"), "1:2000003: more than 1000000 values on one line"},
        // 1,002 lines of 1,001 columns: 1,001 lines of data of 1,000 values.
        {[&] {
             std::string text;
             for (int i = 0; i < 1002; ++i) text += line(1001, "2");
             return text;
         }(),
         "1002:1: more than 1000000 slices: at least 1001 lines of data of 1000 values"},
        // The widest line found late counts for the lines before it.
        {line(3, "1") + std::string(600000, 'x').replace(0, 600000, [] {
             std::string rows;
             for (int i = 0; i < 100000; ++i) rows += "r,1\n";
             return rows;
         }()) + line(12, "1"),
         "100002:1: more than 1000000 slices: at least 100001 lines of data of 11 values"},
    };
    for (const ComplaintCase& c : cases) {
        const std::string complaint = csvComplaint([&] { readCsvRecords(c.text, ','); });
        EXPECT_EQ(complaint.substr(0, c.complaint.size()), c.complaint) << complaint;
    }
    // Empty cells of lines that hold something still meet the cell bound.
    const std::string complaint = csvComplaint([&] {
        std::string text;
        for (int i = 0; i < 3; ++i) text += line(1000001, "");
        readCsvRecords(text, ',');
    });
    EXPECT_EQ(complaint.rfind("3:", 0), 0u) << complaint;
    EXPECT_NE(complaint.find("more than 3000000 cells"), std::string::npos) << complaint;
}

// A separator must split the lines alike: above "Apples;12,5" the header has no comma, while the
// semicolon occurs once in each line. Where both split every line once, as with "Share, in %", the
// semicolon wins; with nothing to split the answer is the comma.
TEST(CsvSeparator, IsTheOneTheFirstLinesAgreeOn) {
    const std::pair<std::string, char> cases[] = {
        {"Region,2014,2024\nNorth,1,2\n", ','},
        {"Fruit;Share\nApples;12,5\nPears;7\n", ';'},  // decimal commas
        {"Fruit;Share, in %\nApples;12,5\nPears;7,25\n", ';'},
        {"Region\t2014\nNorth\t1,5\n", '\t'},
        {"\"a;b\",1\n\"c;d\",2\n", ','},  // semicolons in quoted cells
        {"Region,Sales\nNorth,\"1,5\"\n", ','},
        {"nothing to split\n", ','},
    };
    for (const auto& [text, separator] : cases) EXPECT_EQ(pie_render::detectSeparator(text), separator) << text;
}

// The mark given is the decimal one; the other mark and spaces, no-break ones included, may group
// thousands. A percent sign is dropped without dividing, so "12.5%" is 12.5, not 0.125.
TEST(CsvNumber, ReadsWhatSpreadsheetsWrite) {
    const std::tuple<const char*, char, double> cases[] = {
        {"1234.5", '.', 1234.5},     {"1,234.5", '.', 1234.5},   {"1,234,567", '.', 1234567},
        {"1.234,5", ',', 1234.5},    {"12,5", ',', 12.5},         {"1 234,5", ',', 1234.5},
        {"1\xC2\xA0" "234", ',', 1234}, {"1\xE2\x80\xAF" "234.5", '.', 1234.5},
        {"12.5%", '.', 12.5},        {"12,5 %", ',', 12.5},       {"-2", '.', -2},
        {"+4", '.', 4},              {"3e6", '.', 3e6},           {"2.5E-3", '.', 0.0025},
        {".5", '.', 0.5},            {"0", '.', 0},               {" 7 ", '.', 7},
    };
    for (const auto& [text, mark, value] : cases) {
        const auto read = readCsvNumber(text, mark);
        ASSERT_TRUE(read) << text;
        EXPECT_DOUBLE_EQ(*read, value) << text;
    }
}

// Groups after the first need exactly three digits, which rules out "1,23" and "1,2345", and one
// number may not mix two grouping marks, as "1,234 567" does. A grouping mark cannot follow the
// decimal mark, and "1e999" is refused because it overflows a double.
TEST(CsvNumber, RefusesWhatIsNoNumber) {
    const std::pair<const char*, char> cases[] = {
        {"", '.'},      {"abc", '.'},     {"12x", '.'},      {"1,23", '.'},     {"1,2345", '.'},
        {"12,345,67", '.'}, {"1.2.3", '.'}, {"1,234.5", ','}, {"1,234 567", '.'}, {"1e", '.'},
        {"--1", '.'},   {"%", '.'},       {"$12", '.'},      {"1e999", '.'},    {"1234,5", '.'},
        {",5", '.'},    {"1.", ','},
    };
    for (const auto& [text, mark] : cases) EXPECT_FALSE(readCsvNumber(text, mark)) << text;
}

// Gives the JSON document before it is read as a chart, so tests can look at the keys built from
// the data. The checks of the chart itself are exercised through readCsvChart further down.
nlohmann::json chartOf(const std::string& text, const CsvReading& reading = {},
                       const nlohmann::json& style = nlohmann::json::object()) {
    return pie_render::csvChartDocument(text, reading, style);
}

TEST(CsvChart, FirstColumnNamesCategoriesEachFurtherOneIsAPie) {
    const auto chart = chartOf("Region,North sales,South sales\nWest,10,20\nEast,\"1,234.5\",30\n");
    EXPECT_EQ(chart["categories"], nlohmann::json({"West", "East"}));
    ASSERT_EQ(chart["series"].size(), 2u);
    EXPECT_EQ(chart["series"][0], nlohmann::json({{"name", "North sales"}, {"values", {10, 1234.5}}}));
    EXPECT_EQ(chart["series"][1]["values"], nlohmann::json({20, 30}));
    // Several pies are told apart by their titles.
    EXPECT_EQ(chart["titles"], "above");
}

TEST(CsvChart, FindsTheHeader) {
    // A count of 0 marks the case that must be refused: told that there is no header, the reader
    // takes "Share" as a value, at column 7, and can name the pie only by its number.
    struct Case {
        std::string text;
        CsvReading reading;
        std::size_t categories;
        nlohmann::json firstName;  // null: none
    };
    CsvReading header, noHeader;
    header.header = true;
    noHeader.header = false;
    const Case cases[] = {
        {"Fruit,Share\nApples,3\nPears,2\n", {}, 2, "Share"},       // a word above numbers
        {",Share\nApples,3\n", {}, 1, "Share"},                        // an empty corner
        {"Apples,3\nPears,2\n", {}, 2, nullptr},                        // data from the first line
        {"Apples,3,4\nPears,2,1\n", {}, 2, nullptr},
        {"Region,2014,2024\nNorth,1990,2000\n", header, 1, "2014"},    // stated
        {"Region,2014,2024\nNorth,1990,2000\n", noHeader, 2, nullptr},
        {"Fruit,Share\nApples,3\n", noHeader, 0, nullptr},             // refused below
    };
    for (const Case& c : cases) {
        if (c.categories == 0) {
            EXPECT_EQ(csvComplaint([&] { chartOf(c.text, c.reading); }),
                      "1:7: \"Share\" is not a number (category \"Fruit\", pie 1)");
            continue;
        }
        const auto chart = chartOf(c.text, c.reading);
        EXPECT_EQ(chart["categories"].size(), c.categories) << c.text;
        // A missing name gives null, which equals the nullptr of the cases without a header.
        EXPECT_EQ(chart["series"][0].value("name", nlohmann::json()), c.firstName) << c.text;
    }
    // Years above numbers that are not all years name the pies.
    EXPECT_EQ(chartOf("Region,2014,2024\nNorth,1,2\nSouth,1950,7\n")["series"][1]["name"], "2024");
    // A table of years alone may be either: it must be said.
    EXPECT_EQ(csvComplaint([] { chartOf("Region,2014,2024\nNorth,1990,2000\n"); }),
              "1:1: the first line may name the pies (2014, 2024 read as years) or hold data: state "
              "which (a header or none)");
}

// Where only one mark makes the cells numbers, that mark is used. "1,234" reads with either:
// between semicolons the comma is decimal and gives 1.234; between commas the point is the decimal
// mark and the comma groups, giving 1234.
TEST(CsvChart, ChoosesTheDecimalMarkTheNumbersUse) {
    struct Case {
        std::string text;
        nlohmann::json values;
    };
    const Case cases[] = {
        {"Fruit;Share\nApples;12,5\nPears;7\n", {12.5, 7}},          // semicolons: comma
        {"Fruit;Share\nApples;1.234,5\nPears;7\n", {1234.5, 7}},
        {"Fruit;Share\nApples;1,234\n", {1.234}},                     // either reads: comma
        {"Fruit,Share\nApples,\"1,234\"\n", {1234}},                   // either reads: point
        {"Fruit,Share\nApples,\"12,5\"\nPears,7\n", {12.5, 7}},       // only a comma reads
        {"Fruit\tShare\nApples\t12,5\n", {12.5}},
        {"Fruit\tShare\nApples\t12.5\n", {12.5}},
    };
    for (const Case& c : cases) EXPECT_EQ(chartOf(c.text)["series"][0]["values"], c.values) << c.text;
    CsvReading point;
    point.decimalMark = '.';
    // A stated mark overrides the choice: the same text that gave 1.234 above now gives 1234, and
    // "12,5" is refused because two digits are no group.
    EXPECT_EQ(chartOf("Fruit;Share\nApples;1,234\n", point)["series"][0]["values"], nlohmann::json({1234}));
    EXPECT_EQ(csvComplaint([&] { chartOf("Fruit;Share\nApples;12,5\n", point); }),
              "2:8: \"12,5\" is not a number with the decimal mark \".\" (category \"Apples\", pie \"Share\")");
}

// The two trailing columns are empty on every line, so they are neither pies without names nor
// missing values, and the shorter last line lacks nothing.
TEST(CsvChart, PaddingAtTheRightIsNoColumn) {
    const auto chart = chartOf("Fruit,Share,,\nApples,3,,\nPears,2\n");
    EXPECT_EQ(chart["series"].size(), 1u);
    EXPECT_EQ(chart["categories"].size(), 2u);
}

TEST(CsvChart, TheStyleGivesTheRest) {
    const nlohmann::json style = {{"kind", "3d"}, {"titles", "below"}, {"legend", {{"position", "left"}}}};
    const auto chart = chartOf("Region,A,B\nNorth,1,2\n", {}, style);
    EXPECT_EQ(chart["kind"], "3d");
    EXPECT_EQ(chart["titles"], "below");  // the style's, not the default for several pies
    EXPECT_EQ(chart["legend"]["position"], "left");
    for (const char* key : {"categories", "series"}) {
        try {
            chartOf("Region,A\nNorth,1\n", {}, {{key, nlohmann::json::array()}});
            ADD_FAILURE() << key;
        } catch (const pie_render::StyleError& error) {
            // Searching backwards from position 0 can match only at the start, so this checks a
            // prefix.
            EXPECT_EQ(std::string(error.what()).rfind(std::string(key) + ": the data gives", 0), 0u) << error.what();
        }
    }
}

// Every check of the document applies, and names the cell it concerns.
TEST(CsvChart, DocumentComplaintsNameTheirCell) {
    const ComplaintCase cases[] = {
        {"Region,A,B\nNorth,1,2\nSouth,-3,4\n", "3:7: expected a number from 0 to 10^15, found -3"},
        {"Region,A,B\nNorth,1,2\nNorth,3,4\n", "3:1: duplicate category name \"North\""},
        {"Region,A,B\nother,1,2\n", "2:1: \"other\" names the other slice"},
        {"Region,A,B\nNorth,0,2\nSouth,0,4\n", "1:8: the values add up to 0"},
        {"Region,A,B\nNorth,1,\nSouth,3,4\n", "2:9: an empty cell (category \"North\", pie \"B\"): every "
                                              "category needs a value in every pie, 0 for none"},
        {"Region,A,B\nNorth,1,2\nSouth,3\n", "3:8: no value for category \"South\", pie \"B\": the line "
                                             "has 2 cells of 3"},
        {"Region,A\nNorth,two\n", "2:7: \"two\" is not a number (category \"North\", pie \"A\")"},
        {"Region,A\nNo\x01rth,2\n", "2:1: control character U+0001 at character 3"},
        {"Region\nNorth\n", "1:1: one column only"},
        {"", "1:1: no data"},
        {"Region,A\n", "1:9: no line of data after the header"},
        {"Region,A\nNorth,1\n\"\",2\n", "3:1: a category needs a name: this one is blank"},
    };
    for (const ComplaintCase& c : cases) {
        const std::string complaint =
            csvComplaint([&] { pie_render::readCsvChart(c.text, {}, nlohmann::json::object()); });
        EXPECT_EQ(complaint.substr(0, c.complaint.size()), c.complaint) << complaint;
    }
    // The style's own faults are the style's.
    try {
        pie_render::readCsvChart("Region,A\nNorth,1\n", {}, {{"hole", 120}});
        ADD_FAILURE();
    } catch (const pie_render::StyleError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("hole: expected a whole number", 0), 0u) << error.what();
    }
}

// No warning, or one that starts with `expected`.
void expectWarning(const std::vector<std::string>& warnings, const std::string& expected, const std::string& text) {
    if (expected.empty()) {
        EXPECT_TRUE(warnings.empty()) << text << ": " << warnings.front();
        return;
    }
    ASSERT_EQ(warnings.size(), 1u) << text;
    EXPECT_EQ(warnings[0].substr(0, expected.size()), expected);
}

nlohmann::json chartWarned(const std::string& text, std::vector<std::string>& warnings,
                           const CsvReading& reading = {}, const nlohmann::json& style = nlohmann::json::object()) {
    return pie_render::csvChartDocument(text, reading, style, &warnings);
}

// --column picks pies by header, in the order named; --exclude leaves
// categories out; the cells keep their places in complaints.
TEST(CsvChart, ColumnsAndExcludedCategoriesChooseWhatIsDrawn) {
    const std::string table = "Region,2023,2024,2025\nNorth,1,2,3\nSouth,4,5,-6\nWest,7,8,9\n";
    CsvReading reading;
    reading.columns = {"2025", "2023", "2025"};
    reading.excluded = {"South"};
    const auto chart = chartOf(table, reading);
    EXPECT_EQ(chart["categories"], nlohmann::json({"North", "West"}));
    ASSERT_EQ(chart["series"].size(), 2u);
    EXPECT_EQ(chart["series"][0], nlohmann::json({{"name", "2025"}, {"values", {3, 9}}}));
    EXPECT_EQ(chart["series"][1], nlohmann::json({{"name", "2023"}, {"values", {1, 7}}}));

    CsvReading south;
    south.columns = {"2024", "2025"};
    south.excluded = {"North"};
    struct Case {
        CsvReading reading;
        std::string text, complaint;
    };
    CsvReading unknownColumn, unknownRow, noHeader, everyRow;
    unknownColumn.columns = {"2026"};
    unknownRow.excluded = {"East"};
    noHeader.columns = {"A"};
    everyRow.excluded = {"North", "South", "West"};
    const Case cases[] = {
        {south, table, "3:11: expected a number from 0 to 10^15, found -6"},
        {unknownColumn, table, "1:1: --column \"2026\": no such column (the columns are \"2023\", \"2024\", \"2025\")"},
        {unknownRow, table, "1:1: --exclude \"East\": no category of that name"},
        {noHeader, "North,1\nSouth,2\n", "1:1: --column \"A\": the table has no header line naming its columns"},
        {everyRow, table, "1:1: --exclude leaves no category to draw"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csvComplaint([&] { pie_render::readCsvChart(c.text, c.reading, nlohmann::json::object()); })
                      .substr(0, c.complaint.size()),
                  c.complaint);
}

// A last row named as a total that holds the sum of the rows above is left
// out, with a warning naming it; anything short of that is data.
TEST(CsvChart, ALastRowSummingTheOthersIsLeftOutAndSaid) {
    CsvReading keep;
    keep.keepTotalRow = true;
    const struct {
        std::string text;
        CsvReading reading;
        std::size_t categories;
        std::string warning;  // empty: none
    } cases[] = {
        {"Item,Amount\nRent,1200\nFood,450.50\nTotal,1650.50\n", {}, 2,
         "4:1: the last row \"Total\" is the sum of the rows above and is left out (--keep-total-row draws it "
         "as a slice)"},
        {"Posten;Betrag\nMiete;1.200,00\nEssen;450,50\nGesamt:;1.650,50\n", {}, 2, "4:1: the last row \"Gesamt:\""},
        {"Статья,Сумма\nА,1\nБ,2\nИтого,3\n", {}, 2, "4:1: the last row \"Итого\""},
        {"Q,A,B\nx,33.3%,1\ny,33.3%,2\nz,33.3%,3\nGRAND TOTAL,100%,6\n", {}, 3, "5:1: the last row \"GRAND TOTAL\""},
        {"Item,Amount\nRent,1200\nFood,450\nTotal,100\n", {}, 3, ""},       // not the sum
        {"Item,A,B\nRent,1,2\nFood,2,2\nTotal,3,5\n", {}, 3, ""},           // the sum in one pie only
        {"Item,Amount\nTotal,3\nRent,1\nFood,2\n", {}, 3, ""},              // not the last row
        {"Item,Amount\nRent,1200\nFood,450\nSubtotal,1650\n", {}, 3, ""},   // no total's name
        {"Item,Amount\nRent,1200\nFood,450\nTotal,1650\n", keep, 3, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> warnings;
        const auto chart = chartWarned(c.text, warnings, c.reading);
        EXPECT_EQ(chart["categories"].size(), c.categories) << c.text;
        expectWarning(warnings, c.warning, c.text);
    }
}

// Values in percent that do not add up to about 100 are drawn as parts of
// their sum: said, with the factor and what the largest becomes.
TEST(CsvChart, PercentColumnsNotSummingTo100AreSaidToBeRescaled) {
    const struct {
        std::string text;
        std::string warning;  // empty: none
    } cases[] = {
        {"Answer,Share\nYes,78%\nNo,60%\nMaybe,56%\n",
         "1:8: \"Share\" is written in percent but sums to 194%: its shares are rescaled by 100/194 to fill "
         "the pie, so 78% is drawn as 40.2%"},
        {"Answer,Share\nYes,48%\nNo,50%\n", "1:8: \"Share\" is written in percent but sums to 98%"},
        {"Answer,Share\nYes,40.2%\nNo,60.2%\n", ""},  // 100.4: rounding
        {"Answer,Share\nYes,78\nNo,60\n", ""},        // no percent sign
        {"Answer,Share\nYes,78%\nNo,60\n", ""},       // not a percent column
    };
    for (const auto& c : cases) {
        std::vector<std::string> warnings;
        chartWarned(c.text, warnings);
        expectWarning(warnings, c.warning, c.text);
    }
}

// A decimal mark one cell decides, where another cell reads otherwise with
// the other mark, is said with both cells.
TEST(CsvChart, ADecimalMarkOneCellDecidesIsSaid) {
    std::vector<std::string> warnings;
    EXPECT_EQ(chartWarned("Item,Amount\nA,\"1,234\"\nB,\"2,5\"\n", warnings)["series"][0]["values"],
              nlohmann::json({1.234, 2.5}));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "2:3: \"1,234\" reads as 1.234, not 1234: the decimal mark is \",\" because \"2,5\" at "
                           "3:3 reads with no other (--decimal-mark states it)");
    CsvReading stated;
    stated.decimalMark = ',';
    for (const auto& [text, reading] : {std::pair<std::string, CsvReading>{"Item,Amount\nA,\"1,234\"\nB,\"2,5\"\n", stated},
                                        {"Item,Amount\nA,\"1,5\"\nB,\"2,5\"\n", {}},        // nothing reads otherwise
                                        {"Item;Amount\nA;1,234\nB;2\n", {}}}) {  // no cell decides
        warnings.clear();
        chartWarned(text, warnings, reading);
        EXPECT_TRUE(warnings.empty()) << text;
    }
}

// The labels write numbers as the file did, under whatever the style says.
TEST(CsvChart, LabelsWriteNumbersAsTheFileDid) {
    const struct {
        std::string text;
        nlohmann::json style, value, percent;
    } cases[] = {
        {"Item,Amount\nRent,1 204\nFood,186.4\nTravel,412.35\n", {}, {{"thousands", " "}, {"decimals", 2}},
         {{"percent", true}, {"decimals", 1}}},
        {"Source;2014\nCoal;41,2\nGas;1.021,6\n", {},
         {{"decimalPoint", ","}, {"thousands", "."}, {"decimals", 1}},
         {{"percent", true}, {"decimals", 1}, {"decimalPoint", ","}}},
        {"Answer,Share\nYes,40%\nNo,60%\n", {}, {{"suffix", "%"}}, {{"percent", true}, {"decimals", 1}}},
        {"A,1\nB,2\n", {}, nlohmann::json::object(), {{"percent", true}, {"decimals", 1}}},
        {"A,3e6\nB,1.5\n", {}, nlohmann::json::object(), {{"percent", true}, {"decimals", 1}}},
        {"Item,Amount\nRent,\"1,204.50\"\n", {{"labels", {{"value", {{"format", {{"decimals", 0}}}}}}}},
         {{"thousands", ","}, {"decimals", 0}}, {{"percent", true}, {"decimals", 1}}},
        {"Item,Amount\nRent,\"1,204.50\"\n", {{"labels", {{"value", {{"format", nullptr}}}}}}, nullptr,
         {{"percent", true}, {"decimals", 1}}},
    };
    for (const auto& c : cases) {
        const auto labels = chartOf(c.text, {}, c.style.is_null() ? nlohmann::json::object() : c.style)["labels"];
        EXPECT_EQ(labels["value"]["format"], c.value) << c.text;
        EXPECT_EQ(labels["percent"]["format"], c.percent) << c.text;
    }
    // A piece the style gives is shown unless it says otherwise.
    for (const nlohmann::json& value : {nlohmann::json(true), nlohmann::json({{"placement", "outside"}})}) {
        const auto labels = chartOf("A,1\nB,2\n", {}, {{"labels", {{"value", value}}}})["labels"];
        EXPECT_EQ(labels["value"]["show"], true) << value;
        EXPECT_EQ(labels["percent"]["show"], false);
    }
    EXPECT_EQ(chartOf("A,1\nB,2\n", {}, {{"labels", {{"value", false}}}})["labels"]["value"]["show"], false);
}

}  // namespace
