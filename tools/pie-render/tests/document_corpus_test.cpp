// The document fuzzer's seed corpus (fuzz/document-corpus/) through the
// plug-in as pie-render loads it, on every build: the same run and the same
// judgement as the fuzzer's.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "document_run.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(DocumentCorpus, EverySeedRunsClean) {
    refhost::PluginLibrary plugin;
    ASSERT_TRUE(plugin.loaded()) << plugin.error();
    const pie_render::TextEngine text;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(PIE_RENDER_DOCUMENT_CORPUS))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The gallery is part of the corpus, beside the hostile documents.
    EXPECT_GE(std::count_if(names.begin(), names.end(),
                            [](const std::string& name) { return name.rfind("gallery-", 0) == 0; }),
              static_cast<long>(pie_render_test::galleryDocuments().size()));
    for (const std::string& name : names) {
        const std::string bytes =
            pie_render_test::readFile(std::string(PIE_RENDER_DOCUMENT_CORPUS) + "/" + name);
        for (const std::string& problem :
             dornafuzz::runDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                    plugin.createPiePlot(), text))
            ADD_FAILURE() << name << ": " << problem;
    }
}

}  // namespace
