// One chart document made into a picture, as a single run and each thread of
// a batch do it: read and sized, served to the plug-in, painted, written.
#ifndef PIE_RENDER_CHART_RENDER_H
#define PIE_RENDER_CHART_RENDER_H

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/chart_document.h"
#include "document/chart_input.h"
#include "session/chart_session.h"
#include "paint/picture_file.h"
#include "paint/record_paint.h"
#include "picture/picture_layout.h"
#include "paint/svg_writer.h"
#include "text/text_layout.h"

namespace pie_render {

// What was asked of a picture cannot be done (a size, scale or format the
// document makes impossible, or a command line that does not hold).
class UsageError : public ShownError {
public:
    using ShownError::ShownError;
};

// What the command line asks of every picture.
struct PictureRequest {
    std::optional<int> width, height;
    std::optional<double> scale;
    std::optional<PictureFormat> format;  // none for --check and --dump alone
    DataFileOptions data;  // how CSV and TSV files become charts
};

// Sizes the document read from `fileName` as asked; messages name it so.
// Throws DocumentError (a picture too large) or UsageError (a picture the
// command line made impossible).
void sizeDocument(ChartDocument& document, const std::string& fileName,
                  const PictureRequest& request);

// Everything to tell the reader of a document that is drawn all the same:
// its fields without effect, the font families this machine lacks and,
// when `drawing` (--check lists it as information), sizes on a compressed
// scale.
std::vector<std::string> documentWarnings(const ChartDocument& document, const TextEngine& text,
                                          bool drawing);
// The same, the families this machine lacks already looked up
// (missingFontWarnings).
std::vector<std::string> documentWarnings(const ChartDocument& document, std::vector<std::string> missingFonts,
                                          bool drawing);

// The document served to the plug-in: the picture laid out around the plot,
// the records pulled through `create` (measured with `text`), and the text
// placed on the pies.
struct ServedDocument {
    PictureLayout layout;
    // The model the session answers from when it is not the document's (pies
    // spaced apart); it outlives the session.
    std::unique_ptr<const refhost::ChartModel> ownModel;
    std::unique_ptr<ChartSession> session;
    // What the host knows of the session (gatherFacts), as the text was
    // placed from it; dropped (none) by a run that will not read it again.
    std::optional<std::vector<PieFacts>> facts;
};
// The served chart's facts as kept, else gathered anew into `gathered`.
const std::vector<PieFacts>& factsOf(const ChartDocument& document, const ServedDocument& served,
                                     std::vector<PieFacts>& gathered);
// Throws SessionError when the plug-in refuses the chart.
ServedDocument serveDocument(const ChartDocument& document, CreatePiePlotFn create,
                             const TextEngine& text);

// Paints the records (the plug-in's, then pie-render's own) on a context
// whose surface is the document's device size, by the document's rules
// (paintRules).
void paintChart(cairo_t* cr, const ChartDocument& document,
                const std::vector<const DisplayRecord*>& records, const TextEngine& text,
                const PaintRules& rules);

// A picture pixel is a CSS pixel: a PNG at scale S states 96 x S dots per
// inch, so that it is placed on a page at the size it shows on a screen.
constexpr double kScreenDotsPerInch = 96;

struct PictureOutput {
    std::string path;  // "-": standard output
    PictureFormat format = PictureFormat::png;
    SvgUnit svgUnit = SvgUnit::px;
    int encodeThreads = 1;  // a PNG is encoded on up to this many threads
};

// Paints and writes the picture of the document read from `fileName` (a
// PDF's title falls back on the file's name). Throws PictureError.
void writeChartPicture(const ChartDocument& document, const std::string& fileName,
                       const ServedDocument& served, const TextEngine& text,
                       const PictureOutput& output);
// The same picture's bytes, made in memory (output.path unused).
std::string drawChartPicture(const ChartDocument& document, const std::string& fileName,
                             const ServedDocument& served, const TextEngine& text,
                             const PictureOutput& output);

}  // namespace pie_render

#endif
