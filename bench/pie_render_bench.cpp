// pie-render's stages, one benchmark each, for the gallery's documents and
// for one pie of 1,000, 2,000, 10,000 and 100,000 slices:
//   parse   the document's text read into the chart model
//   serve   the chart created, laid out and drained through the plug-in
//           (label frames measured with pango)
//   paint   the records painted on a cairo image of the picture's size
//   facts   what the host knows of the chart from its records (what the
//           SVG's descriptions and --check read)
//   svg     the records written as SVG text
//   encode  the painted image encoded as PNG (one thread), to /dev/null
// and, for one pie of 1,000, 10,000 and 100,000 slices each named outside:
//   labels  the outside labels laid out in their columns (the chart served
//           once; the layout alone, from the host's knowledge of it)
// and, for the gallery, the charts of bench/charts (what people commonly
// draw: one pie at 800 x 600, a doughnut with a legend, a slice pulled out,
// twelve months, a 3D pie, a grid of four) and one pie of 10,000 slices
// with and without percents inside:
//   chart-png, chart-svg  the whole chart in process, document text to
//           the picture's bytes, as one call of the library makes it (PNG
//           on one thread)
// Every benchmark fails if a stage fails or the host saw the plug-in leak.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/chart_render.h"
#include "engine/chart_run.h"
#include "picture/label_spread.h"
#include "session/host_knowledge.h"
#include "document/json_reader.h"
#include "document/picture_size.h"
#include "paint/png_encoder.h"
#include "paint/svg_writer.h"

namespace {

using pie_render::ChartDocument;

// The text is kept unparsed so that the parse stage has the whole reading to do; the name becomes
// the part of the benchmark's name after the slash.
struct Document {
    std::string name;
    std::string text;
};

// The chart documents of a folder, by name.
std::vector<Document> documentsIn(const char* folder) {
    std::vector<Document> result;
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".json") paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        result.push_back({path.stem().string(), text.str()});
    }
    return result;
}

std::vector<Document> documents() {
    std::vector<Document> result = documentsIn(PIE_RENDER_EXAMPLES);
    for (int slices : {1000, 2000, 10000, 100000}) {
        std::string categories, values;
        for (int i = 0; i < slices; ++i) {
            categories += (i ? ",\"c" : "\"c") + std::to_string(i) + "\"";
            values += (i ? "," : "") + std::to_string(1 + (i * 7919) % 97);
        }
        result.push_back({std::to_string(slices) + "-slices",
                          "{\"width\": 1200, \"height\": 900, \"labels\": {\"name\": false}, "
                          "\"categories\": [" + categories + "], \"series\": [{\"values\": [" + values + "]}]}"});
    }
    return result;
}

// The library is loaded on the first call and stays loaded until the program exits, so the
// returned function stays valid. main makes that first call, which keeps loading out of the timed
// loops; null means loading failed.
CreatePiePlotFn plugin() {
    static refhost::PluginLibrary library(refhost::PluginLibrary::defaultPath());
    return library.loaded() ? library.createPiePlot() : nullptr;
}

ChartDocument parsed(const Document& document) {
    return pie_render::readChartDocument(pie_render::parseDocument(document.text));
}

void paint(const ChartDocument& chart, const pie_render::ServedDocument& served,
           const pie_render::TextEngine& text, cairo_surface_t* surface) {
    cairo_t* cr = cairo_create(surface);
    const auto records = pie_render::pictureRecords(*served.session, served.layout);
    std::vector<pie_render::PieFacts> gathered;
    const auto rules = pie_render::paintRules(chart, records, [&]() -> const auto& {
        return pie_render::factsOf(chart, served, gathered);
    });
    pie_render::paintChart(cr, chart, records, text, rules);
    cairo_destroy(cr);
}

// The caller owns the image and must give it to cairo_surface_destroy.
cairo_surface_t* imageFor(const ChartDocument& chart) {
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pie_render::deviceWidth(chart.picture),
                                      pie_render::deviceHeight(chart.picture));
}

void parse(benchmark::State& state, const Document& document) {
    for (auto _ : state) benchmark::DoNotOptimize(parsed(document));
}

// An iteration covers a whole session, from serving the chart to closing it. Parsing and making
// the text engine stay outside the loop.
void serve(benchmark::State& state, const Document& document) {
    const ChartDocument chart = parsed(document);
    const pie_render::TextEngine text;
    std::size_t records = 0;
    for (auto _ : state) {
        pie_render::ServedDocument served = pie_render::serveDocument(chart, plugin(), text);
        // The count is taken while the session is still open, before close() below; the counter
        // reports the last iteration's figure.
        records = served.session->records().size();
        // close() answers with the faults the host saw, so anything but an empty answer marks the
        // benchmark as failed.
        if (!served.session->close().empty()) state.SkipWithError("the host saw a fault");
    }
    state.counters["records"] = double(records);
}

// The chart is served once, untimed, and the same records are painted again and again.
void paintStage(benchmark::State& state, const Document& document) {
    const ChartDocument chart = parsed(document);
    const pie_render::TextEngine text;
    const pie_render::ServedDocument served = pie_render::serveDocument(chart, plugin(), text);
    for (auto _ : state) {
        // A new image starts fully transparent, so no iteration paints over the last one's result.
        // Its allocation and release count towards the time.
        cairo_surface_t* surface = imageFor(chart);
        paint(chart, served, text, surface);
        cairo_surface_destroy(surface);
    }
}

void factsStage(benchmark::State& state, const Document& document) {
    const ChartDocument chart = parsed(document);
    const pie_render::TextEngine text;
    const pie_render::ServedDocument served = pie_render::serveDocument(chart, plugin(), text);
    for (auto _ : state) benchmark::DoNotOptimize(pie_render::gatherFacts(chart.model, *served.session));
}

// Records and facts are gathered before the loop, which leaves the text writing alone to be timed.
void svgStage(benchmark::State& state, const Document& document) {
    const ChartDocument chart = parsed(document);
    const pie_render::TextEngine text;
    const pie_render::ServedDocument served = pie_render::serveDocument(chart, plugin(), text);
    const auto records = pie_render::pictureRecords(*served.session, served.layout);
    const auto pies = pie_render::gatherFacts(chart.model, *served.session);
    for (auto _ : state)
        benchmark::DoNotOptimize(pie_render::writeSvg(chart, pies, records, text, pie_render::SvgUnit::px));
}

// The image is painted once beforehand, and the null device takes the output so that disk speed
// stays out of the figure.
void encode(benchmark::State& state, const Document& document) {
    const ChartDocument chart = parsed(document);
    const pie_render::TextEngine text;
    const pie_render::ServedDocument served = pie_render::serveDocument(chart, plugin(), text);
    cairo_surface_t* surface = imageFor(chart);
    paint(chart, served, text, surface);
    std::FILE* sink = std::fopen("/dev/null", "wb");
    for (auto _ : state)
        if (!pie_render::encodePng(surface, sink, 1)) state.SkipWithError("encoding failed");
    std::fclose(sink);
    cairo_surface_destroy(surface);
}

// Builds the same names and values as the generated charts in documents(), with other label
// settings. Change the two together if their figures are to stay comparable.
Document labelledSlices(int slices) {
    std::string categories, values;
    for (int i = 0; i < slices; ++i) {
        categories += (i ? ",\"c" : "\"c") + std::to_string(i) + "\"";
        values += (i ? "," : "") + std::to_string(1 + (i * 7919) % 97);
    }
    return {std::to_string(slices) + "-labelled",
            "{\"width\": 1200, \"height\": 900, \"labels\": {\"font\": {\"size\": 9}}, "
            "\"categories\": [" + categories + "], \"series\": [{\"values\": [" + values + "]}]}"};
}

// The pie of 10,000 slices, with percents inside (most of which the label
// layout moves out to its columns, measuring each) or with no labels.
Document tenThousandSlices(bool percents) {
    std::string categories, values;
    for (int i = 0; i < 10000; ++i) {
        categories += (i ? ",\"c" : "\"c") + std::to_string(i) + "\"";
        values += (i ? "," : "") + std::to_string(1 + (i * 7919) % 97);
    }
    const std::string labels = percents ? R"({"name": false, "percent": {"placement": "inside",
                                              "format": {"percent": true, "decimals": 1}}})"
                                        : R"({"name": false})";
    return {percents ? "10000-slices-percents" : "10000-slices",
            "{\"width\": 1200, \"height\": 900, \"labels\": " + labels + ", \"categories\": [" + categories +
                "], \"series\": [{\"values\": [" + values + "]}]}"};
}

// The whole chart in process: read, served, painted or written, encoded.
void inProcess(benchmark::State& state, const Document& document, pie_render::PictureFormat format) {
    pie_render::ChartJob job;
    job.fileName = document.name + ".json";
    job.request.format = format;
    std::size_t bytes = 0;
    for (auto _ : state) {
        pie_render::ChartRun run(document.text, job, [](const std::string&) {});
        bytes = run.drawPicture({"", format, pie_render::SvgUnit::px, 1}).size();
        run.close();
    }
    state.counters["bytes"] = double(bytes);
}

void labels(benchmark::State& state, const Document& document) {
    const ChartDocument chart = parsed(document);
    const pie_render::TextEngine text;
    const pie_render::ServedDocument served = pie_render::serveDocument(chart, plugin(), text);
    const auto pies = pie_render::gatherFacts(chart.model, *served.session);
    std::size_t leftOut = 0;
    for (auto _ : state) {
        // Both outputs are made anew so that an iteration doesn't add to what the one before it
        // left.
        pie_render::FrameEdits edits;
        pie_render::HostRecords drawn;
        leftOut = pie_render::spreadLabels(chart.labelLayout, pies, served.session->records(), served.layout.plot,
                                           text, edits, drawn)
                      .leftOut;
    }
    state.counters["leftOut"] = double(leftOut);
}

}  // namespace

int main(int argc, char** argv) {
    if (plugin() == nullptr) {
        std::fprintf(stderr, "pie_render_bench: the plug-in did not load\n");
        return 1;
    }
    static const std::vector<Document> all = documents();
    const std::pair<const char*, void (*)(benchmark::State&, const Document&)> stages[] = {
        {"parse", parse}, {"serve", serve}, {"paint", paintStage},
        {"facts", factsStage}, {"svg", svgStage}, {"encode", encode}};
    for (const auto& [stage, run] : stages)
        for (const Document& document : all)
            benchmark::RegisterBenchmark((std::string(stage) + "/" + document.name).c_str(), run, document)
                ->Unit(benchmark::kMillisecond);
    static const std::vector<Document> labelled = {labelledSlices(1000), labelledSlices(10000), labelledSlices(100000)};
    for (const Document& document : labelled)
        benchmark::RegisterBenchmark(("labels/" + document.name).c_str(), labels, document)->Unit(benchmark::kMillisecond);
    static std::vector<Document> charts = documentsIn(PIE_RENDER_EXAMPLES);
    for (Document& chart : documentsIn(PIE_RENDER_BENCH_CHARTS)) charts.push_back(std::move(chart));
    charts.push_back(tenThousandSlices(false));
    charts.push_back(tenThousandSlices(true));
    for (const Document& document : charts)
        for (const auto& [name, format] : {std::pair{"chart-png", pie_render::PictureFormat::png},
                                           std::pair{"chart-svg", pie_render::PictureFormat::svg}})
            benchmark::RegisterBenchmark((std::string(name) + "/" + document.name).c_str(), inProcess, document, format)
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
