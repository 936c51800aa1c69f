// pie-render learns a chart only from what crosses the boundary, so it draws
// and checks every example alike with the plug-in beside it, with a copy of
// it loaded from elsewhere, and with a build whose private records are laid
// out differently.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/test_support.h"

namespace {

using pie_render_test::readFile;
using pie_render_test::runTool;
using pie_render_test::ScratchFolder;

// Everything pie-render makes of a document: its PNG, its SVG and both
// --check reports, with their exit statuses.
struct Outputs {
    std::string png, svg, check, checkJson, statuses;
};

Outputs outputsOf(const std::string& document, const std::vector<std::string>& plugin) {
    ScratchFolder folder;
    auto run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), plugin.begin(), plugin.end());
        const auto result = runTool(arguments);
        EXPECT_EQ(result.err, "") << document;
        return result;
    };
    Outputs outputs;
    for (const char* format : {"png", "svg"}) {
        const std::string picture = folder.file(std::string("chart.") + format);
        const auto drawn = run({document, "-o", picture});
        outputs.statuses += std::to_string(drawn.exitStatus) + " ";
        (std::string(format) == "png" ? outputs.png : outputs.svg) = readFile(picture);
    }
    const auto check = run({"--check", document});
    const auto checkJson = run({"--check", document, "--json"});
    outputs.check = check.out;
    outputs.checkJson = checkJson.out;
    outputs.statuses += std::to_string(check.exitStatus) + " " + std::to_string(checkJson.exitStatus);
    return outputs;
}

TEST(Independence, AnyBuildOfThePlugInDrawsAndChecksTheGalleryAlike) {
    ScratchFolder elsewhere;
    const std::string copy = elsewhere.file("copy-of-the-plug-in.so");
    std::filesystem::copy_file(PIE_RENDER_PLUGIN, copy);
    // The reordered build really is another build.
    ASSERT_NE(readFile(PIE_RENDER_PLUGIN), readFile(PIE_RENDER_REORDERED_PLUGIN));

    for (const std::string& document : pie_render_test::galleryDocuments()) {
        const Outputs beside = outputsOf(document, {});
        ASSERT_FALSE(beside.png.empty()) << document;
        ASSERT_FALSE(beside.svg.empty()) << document;
        ASSERT_FALSE(beside.checkJson.empty()) << document;
        for (const std::string& plugin : {copy, std::string(PIE_RENDER_REORDERED_PLUGIN)}) {
            const Outputs other = outputsOf(document, {"--plugin", plugin});
            EXPECT_EQ(other.statuses, beside.statuses) << document << " with " << plugin;
            EXPECT_TRUE(other.png == beside.png) << document << " with " << plugin;
            EXPECT_TRUE(other.svg == beside.svg) << document << " with " << plugin;
            EXPECT_EQ(other.check, beside.check) << document << " with " << plugin;
            EXPECT_EQ(other.checkJson, beside.checkJson) << document << " with " << plugin;
        }
    }
}

}  // namespace
