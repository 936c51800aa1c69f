// A PDF carries a Title viewers show: the chart's title, else the document's
// file name.
#include <gtest/gtest.h>

#include "paint/pdf_title.h"
#include "testing/test_support.h"

namespace {

// Checks the title first as pdfTitle() works it out from a document and a path, then in the bytes
// of PDFs the tool writes. A title's runs are joined and its line break becomes a space.
TEST(PdfTitle, IsTheChartTitleElseTheFileName) {
    pie_render::ChartDocument document;
    EXPECT_EQ(pie_render::pdfTitle(document, "reports/2024/budget.json"), "budget.json");
    EXPECT_EQ(pie_render::pdfTitle(document, "budget.json"), "budget.json");
    document.extras.title = refhost::RichText{{std::nullopt, "Budget "}, {std::nullopt, "2024\nby month"}};
    EXPECT_EQ(pie_render::pdfTitle(document, "reports/budget.json"), "Budget 2024 by month");
}

TEST(PdfTitle, IsWrittenIntoThePdf) {
    pie_render_test::ScratchFolder folder;
    const std::string document = folder.file("budget.json");
    pie_render_test::writeFile(document, R"({"categories": ["A", "B"], "series": [{"values": [1, 2]}]})");
    ASSERT_EQ(pie_render_test::runTool({document, "-o", folder.file("chart.pdf")}).exitStatus, 0);
    const std::string pdf = pie_render_test::readFile(folder.file("chart.pdf"));
    // Searching the raw bytes works because the title is stored as a plain, uncompressed string.
    EXPECT_NE(pdf.find("/Title (budget.json)"), std::string::npos);

    // The document keeps its file name, so a title still taken from the name would fail the next
    // check.
    pie_render_test::writeFile(document, R"({"chartTitle": "Budget 2024", "categories": ["A", "B"],
      "series": [{"values": [1, 2]}]})");
    ASSERT_EQ(pie_render_test::runTool({document, "-o", folder.file("chart.pdf")}).exitStatus, 0);
    EXPECT_NE(pie_render_test::readFile(folder.file("chart.pdf")).find("/Title (Budget 2024)"), std::string::npos);
}

}  // namespace
