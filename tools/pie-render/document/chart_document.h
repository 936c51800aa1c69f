// Chart documents: JSON files that state a chart and every answer the host
// gives the plug-in for it. The reader turns one into the reference host's
// ChartModel plus the picture's size; docs/chart-document.md is the schema.
#ifndef PIE_RENDER_CHART_DOCUMENT_H
#define PIE_RENDER_CHART_DOCUMENT_H

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "document/document_limits.h"
#include "document/label_layout_spec.h"
#include "document/picture_extras.h"
#include "refhost/ref_host.h"

namespace pie_render {

struct Picture {
    int32_t width = 640;  // pixels (points in SVG and PDF)
    int32_t height = 480;
    int32_t margin = 16;  // empty border around the plot
    double scale = 1;     // device pixels (points) per pixel of the picture
    bool scaleFonts = true;  // fonts follow a size given on the command line
    int32_t pieGap = 6;      // the least room between two pies of a grid
};

struct ChartDocument {
    Picture picture;
    std::string description;  // free text, not drawn; the SVG's description begins with it
    refhost::ChartModel model;
    PictureExtras extras;  // drawn by pie-render around the plug-in's chart
    LabelLayoutSpec labelLayout;  // how outside labels are spread
    // "direction": "clockwise": the pies read clockwise from the first slice
    // angle (the categories are handed over so that they draw that way), so
    // the legend and descriptions list them in that order.
    bool clockwise = false;
    // "rimShading": a 3D chart's rim walls painted lighter where they face
    // the light and darker at the sides, rather than in one colour.
    bool rimShading = false;
    // The fields that have no effect in this chart, one warning each
    // naming its field (fields_without_effect.h).
    std::vector<std::string> warnings;
};

// Throws DocumentError naming the JSON path of the first fault.
ChartDocument readChartDocument(const nlohmann::json& root);
// Reads, parses and checks the file ("-": standard input); the error message
// starts with the file name as given, or "standard input" ("chart.json:
// series[1].values[2]: expected a number..."). At most kMaxDocumentBytes are
// read.
ChartDocument loadChartDocument(const std::string& fileName);
// The file's text alone, as loadChartDocument reads it (and refuses it).
std::string readDocumentText(const std::string& fileName);
// Parses and checks a document's text (at most kMaxDocumentBytes); the error
// message starts with `name` as loadChartDocument's with the file's.
ChartDocument parseChartDocument(const std::string& text, const std::string& name);
// How messages name the document: the file name, or "standard input" for "-".
std::string documentName(const std::string& fileName);

// The plot rectangle, in logical units, for a picture.
PlotRect plotBounds(const Picture& picture);

}  // namespace pie_render

#endif
