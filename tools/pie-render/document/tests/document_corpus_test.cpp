// The document fuzzer's seeds (fuzz/document-corpus/ and the gallery) through the
// plug-in as pie-render loads it, on every build: the same run and the same
// judgement as the fuzzer's.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "document_run.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(DocumentCorpus, EverySeedRunsClean) {
    refhost::PluginLibrary plugin;
    ASSERT_TRUE(plugin.loaded()) << plugin.error();
    const pie_render::TextEngine text;
    // The hostile seeds and the gallery, the fuzzer's two seed folders.
    std::vector<std::string> paths = pie_render_test::galleryDocuments();
    for (const auto& entry : fs::directory_iterator(PIE_RENDER_DOCUMENT_CORPUS))
        paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    EXPECT_GT(paths.size(), pie_render_test::galleryDocuments().size() + 20);
    for (const std::string& path : paths) {
        const std::string bytes = pie_render_test::readFile(path);
        for (const std::string& problem :
             dornafuzz::runDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                    plugin.createPiePlot(), text))
            ADD_FAILURE() << path << ": " << problem;
    }
}

}  // namespace
