// Documents that cannot be drawn: one message naming the file and the place,
// exit status 2, and no picture, not even a half-written one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "document/utf8_text.h"
#include "testing/test_support.h"

namespace {

using pie_render_test::runTool;
using pie_render_test::ScratchFolder;

// One refused document. The message is compared as a prefix of what follows the file's path, so a
// row may stop early and leave the rest of the wording open.
struct BadDocument {
    const char* errorClass;
    const char* text;
    const char* message;  // after "FILE"
};

const BadDocument kBadDocuments[] = {
    {"syntax", "{\n  \"categories\": [\"A\", \"B\"],\n  \"series\": [{\"values\": [1, 2,]}]\n}\n",
     ":3:31: syntax error while parsing value - unexpected ']'"},
    {"wrong type", R"({"categories": ["A", "B"], "elevation": "steep", "series": [{"values": [1, 2]}]})",
     ": elevation: expected a number, found a string"},
    {"unknown chart kind", R"({"kind": "donut", "categories": ["A"], "series": [{"values": [1]}]})",
     ": kind: unknown chart kind \"donut\" (expected flat, 3d)"},
    {"value not a number",
     R"({"categories": ["A", "B", "C"], "series": [{"values": [1, 2, 3]}, {"values": [1, 2, "three"]}]})",
     ": series[1].values[2]: expected a number, found a string"},
    {"counts that disagree",
     R"({"categories": ["A", "B", "C", "D", "E"], "series": [{"values": [1, 2, 3, 4]}]})",
     ": series[0].values: 4 values for 5 categories"},
    {"order counts that disagree",
     R"({"categories": ["A", "B", "C"], "series": [{"values": [1, 2, 3], "order": [2, 1]}]})",
     ": series[0].order: 2 entries for 3 categories"},
    {"duplicate key", "{\"kind\": \"flat\",\n \"kind\": \"3d\", \"categories\": [\"A\"], \"series\": [{\"values\": [1]}]}",
     ":2:2: duplicate key \"kind\" (first given at 1:2)"},
    {"duplicate key with an escape",
     R"({"categories": ["A"], "series": [{"values": [1], "name": "a", "n\u0061me": "b"}]})",
     ":1:63: duplicate key \"name\" (first given at 1:50)"},
    {"total above the sum",
     R"({"categories": ["A", "B", "C", "D"], "series": [{"name": "2014", "values": [24, 14, 28, 34], "total": 110}]})",
     ": series[0].total: the total 110 differs from the sum of the values of series \"2014\", 100: "},
    {"total far below the sum",
     R"({"categories": ["A", "B", "C"], "series": [{"values": [1e15, 1e15, 1e15], "total": 1}]})",
     ": series[0].total: the total 1 differs from the sum of the values of series without a name, 3000000000000000: "},
    {"grouped total below the sum",
     R"({"otherAfter": 1, "categories": ["A", "B", "C"], "series": [{"name": "N", "values": [5, 3, 2], "total": 9}]})",
     ": series[0].total: the total 9 is below the sum of the values of series \"N\", 10: "},
    {"control character", R"({"categories": ["A", "Ctrl\u0001char"], "series": [{"values": [1, 2]}]})",
     ": categories[1]: control character U+0001 at character 5 "},
    // U+009B opens a terminal's control sequence as ESC [ does.
    {"C1 control character", R"({"categories": ["A", "B"], "chartTitle": "x\u009b31m", "series": [{"values": [1, 2]}]})",
     ": chartTitle: control character U+009B at character 2 "},
    // Noncharacters: no font draws them and a PDF's text cannot hold them.
    {"noncharacter FDD0", R"({"categories": ["A\uFDD0"], "series": [{"values": [1]}]})",
     ": categories[0]: noncharacter U+FDD0 at character 2 "},
    {"noncharacter FFFE", R"({"categories": ["\uFFFE"], "series": [{"values": [1]}]})",
     ": categories[0]: noncharacter U+FFFE at character 1 "},
    {"noncharacter 1FFFE", R"({"categories": ["A"], "series": [{"name": "\uD83F\uDFFE", "values": [1]}]})",
     ": series[0].name: noncharacter U+1FFFE at character 1 "},
    {"noncharacter 10FFFF", R"({"categories": ["A"], "footnote": "ab\uDBFF\uDFFF", "series": [{"values": [1]}]})",
     ": footnote: noncharacter U+10FFFF at character 3 "},
};

// Carries one table row as its parameter, so each row runs and is reported as a test of its own.
class BadDocuments : public ::testing::TestWithParam<BadDocument> {};

// Runs one document through all three output formats, since a refusal must not depend on which of
// them was asked for.
TEST_P(BadDocuments, AreRefusedWithOneMessageAndNoPicture) {
    const BadDocument& bad = GetParam();
    ScratchFolder folder;
    const std::string document = folder.file("chart.json");
    pie_render_test::writeFile(document, bad.text);
    for (const char* extension : {"png", "svg", "pdf"}) {
        const std::string output = folder.file(std::string("chart.") + extension);
        const auto result = runTool({document, "-o", output});
        EXPECT_EQ(result.exitStatus, 2) << bad.errorClass;
        // rfind with position 0 can match only at the start, so this tests for a prefix: the
        // file's path followed at once by the row's message.
        EXPECT_EQ(result.err.rfind(document + bad.message, 0), 0u) << result.err;
        // Exactly one line break means one message: a second error reported after the first would
        // fail here.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_TRUE(result.out.empty());
        // The folder may hold nothing but the input, so a partial picture or a temporary file left
        // beside it shows up too. The folder is shared by the three formats, and the check follows
        // each run.
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"chart.json"}) << bad.errorClass;
    }
}

// GoogleTest does not accept spaces in test names, so "wrong type" becomes wrong_type. A new row
// needs an errorClass that is unique and made of letters, digits and spaces.
std::string errorClassName(const ::testing::TestParamInfo<BadDocument>& info) {
    std::string name = info.param.errorClass;
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EachErrorClass, BadDocuments, ::testing::ValuesIn(kBadDocuments),
                         errorClassName);

// Whatever user text a message echoes (the bytes the JSON parser last read,
// a key, a cell, a file name, an option) it is UTF-8 with every control
// character escaped: nothing a terminal would act on.
bool isPlainUtf8Line(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = pie_render::decodeUtf8(text, i);
        if (c.length == 0) return false;
        if (c.codePoint != '\n' && pie_render::isControlForDisplay(c.codePoint)) return false;
        i += c.length;
    }
    return true;
}

TEST(BadRuns, MessagesShowUserTextAsPlainUtf8) {
    ScratchFolder folder;
    const std::string good = R"({"categories": ["A"], "series": [{"values": [1]}]})";
    struct Case {
        const char* what;
        std::string name, text;  // the document's file name and text
        std::vector<std::string> more;
        std::string expected;  // the whole of standard error, after the document's name
    };
    const std::vector<Case> cases = {
        {"a character cut by the parser's echo", "cut.json", "{\"chartTitle\": \xE6\x97\xA5\xE6\x9C\xAC}", {},
         ":1:16: syntax error while parsing value - invalid literal; last read: '\"chartTitle\": \xE6\x97\xA5'\n"},
        {"invalid bytes in the echo", "bytes.json", "{\"a\": \xFF\xFE}", {},
         ":1:7: syntax error while parsing value - invalid literal; last read: '\"a\": \xEF\xBF\xBD'\n"},
        {"an escape in a key", "key.json", "{\"x\\u001b[31m\": 1}", {},
         ": x\\u001B[31m: unknown field (expected one of:"},
        {"an escape in a CSV cell quoted in the message", "cell.csv", "Region,A\nNorth,\"\x1B[31m\xC2\x9B" "2J\"\n", {},
         ":2:7: \"\\u001B[31m\\u009B2J\" is not a number (category \"North\", pie \"A\")\n"},
        {"a file name", "\x1B]0;title\x07\xC2\x9B.json", "{", {},
         ":1:2: syntax error while parsing object key - unexpected end of input; expected string literal\n"},
    };
    for (const Case& c : cases) {
        const std::string document = folder.file(c.name);
        pie_render_test::writeFile(document, c.text);
        std::vector<std::string> arguments{document, "-o", folder.file("out.png")};
        arguments.insert(arguments.end(), c.more.begin(), c.more.end());
        const auto result = runTool(arguments);
        EXPECT_EQ(result.exitStatus, 2) << c.what;
        EXPECT_TRUE(isPlainUtf8Line(result.err)) << c.what << ": " << result.err;
        const std::string shownName = pie_render::shownText(document);
        EXPECT_EQ(result.err.rfind(shownName + c.expected, 0), 0u) << c.what << ": " << result.err;
        std::remove(document.c_str());
    }
    // The file name shown, its escapes spelt out.
    EXPECT_EQ(pie_render::shownText("\x1B]0;title\x07\xC2\x9B.json"), "\\u001B]0;title\\u0007\\u009B.json");
    // An option echoed back, and a missing file's name.
    const auto option = runTool({folder.file("a.json"), "-o", "x.png", "--\x1B[2J"});
    EXPECT_EQ(option.err.rfind("pie-render: unknown option --\\u001B[2J\n", 0), 0u) << option.err;
    const auto missing = runTool({folder.file("\xC2\x9B\xFF.json"), "-o", folder.file("out.png")});
    EXPECT_EQ(missing.err, folder.file("\\u009B\xEF\xBF\xBD.json") + ": cannot read: No such file or directory\n");
}

// The document is never created, so the folder must still be empty after the run.
TEST(BadRuns, AMissingDocumentIsRefused) {
    ScratchFolder folder;
    const auto result = runTool({folder.file("absent.json"), "-o", folder.file("out.png")});
    EXPECT_EQ(result.exitStatus, 2);
    // The system's own reason follows this prefix and is left unchecked.
    EXPECT_EQ(result.err.rfind(folder.file("absent.json") + ": cannot read: ", 0), 0u) << result.err;
    EXPECT_TRUE(folder.entries().empty());
}

// Three inputs that exist but cannot be read as a document, each with its own message, compared in
// full.
TEST(BadRuns, ADirectoryOrAnUnreadableFileIsSaidToBeSo) {
    ScratchFolder folder;
    const auto directory = runTool({folder.path(), "-o", folder.file("out.png")});
    EXPECT_EQ(directory.exitStatus, 2);
    // Compared whole, line break included, so that nothing may follow the message.
    EXPECT_EQ(directory.err, folder.path() + ": is a directory, not a chart document\n");
    // A file that opens but fails to read (the process's memory at address 0).
    const auto failing = runTool({"/proc/self/mem", "-o", folder.file("out.png")});
    EXPECT_EQ(failing.exitStatus, 2);
    EXPECT_EQ(failing.err, "/proc/self/mem: cannot read: Input/output error\n");
    // Checked before locked.json is written, while an empty folder still proves that neither run
    // left anything.
    EXPECT_TRUE(folder.entries().empty());
    if (geteuid() == 0) return;  // root opens any file
    const std::string locked = folder.file("locked.json");
    pie_render_test::writeFile(locked, R"({"categories": ["A"], "series": [{"values": [1]}]})");
    // The permissions go after the writing, because a file of mode 0 could not be opened to be
    // filled.
    chmod(locked.c_str(), 0);
    const auto unreadable = runTool({locked, "-o", folder.file("out.png")});
    EXPECT_EQ(unreadable.exitStatus, 2);
    EXPECT_EQ(unreadable.err, locked + ": cannot read: Permission denied\n");
}

// The document here is valid, so whatever is refused must come from the command line.
TEST(BadRuns, UnusableCommandLinesAreRefused) {
    ScratchFolder folder;
    const std::string document = folder.file("chart.json");
    pie_render_test::writeFile(document, R"({"categories": ["A"], "series": [{"values": [1]}]})");
    const std::vector<std::vector<std::string>> lines = {
        {document},                                                   // no output
        {document, "-o", folder.file("chart.gif")},                   // unknown format
        {document, "-o", folder.file("chart.png"), "--width", "0"},   // no picture
        {document, "-o", folder.file("chart.png"), "--frobnicate"},   // no such option
    };
    // line.back() labels a failure with the last argument, which is the offending one where an
    // argument is at fault.
    for (const auto& line : lines) {
        const auto result = runTool(line);
        EXPECT_EQ(result.exitStatus, 2) << line.back();
        // These messages start with the tool's name, whereas errors in a document start with the
        // document's path.
        EXPECT_EQ(result.err.rfind("pie-render: ", 0), 0u) << result.err;
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"chart.json"}) << line.back();
    }
}

// A good document with an output path inside a folder that does not exist.
TEST(BadRuns, AnUnwritableOutputLeavesNothingBehind) {
    ScratchFolder folder;
    const std::string document = folder.file("chart.json");
    pie_render_test::writeFile(document, R"({"categories": ["A"], "series": [{"values": [1]}]})");
    const auto result = runTool({document, "-o", folder.file("missing/chart.png")});
    // Status 1 marks a run that failed although the document and the command line were usable;
    // those two get 2.
    EXPECT_EQ(result.exitStatus, 1);
    // Looks for the path anywhere in the message, so the wording around it is free to change.
    EXPECT_NE(result.err.find("missing/chart.png"), std::string::npos) << result.err;
    // Also shows that the absent folder was not created on the way.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"chart.json"});
}

// The plug-in path points to a file that was never made, so loading has to fail while the document
// itself is fine.
TEST(BadRuns, APluginThatCannotBeLoadedIsReported) {
    ScratchFolder folder;
    const std::string document = folder.file("chart.json");
    pie_render_test::writeFile(document, R"({"categories": ["A"], "series": [{"values": [1]}]})");
    const auto result = runTool({document, "-o", folder.file("chart.png"), "--plugin", folder.file("none.so")});
    EXPECT_EQ(result.exitStatus, 1);
    // The message must name the path that was tried; what follows it is left open.
    EXPECT_EQ(result.err.rfind("pie-render: cannot load the plug-in " + folder.file("none.so"), 0), 0u)
        << result.err;
    // No picture may appear, though this output path could have been written.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"chart.json"});
}

}  // namespace
