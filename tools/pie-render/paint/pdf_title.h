// The Title a PDF carries in its metadata, which viewers show in place of
// the file's name: the chart's own title, else the document's file name.
#ifndef PIE_RENDER_PDF_TITLE_H
#define PIE_RENDER_PDF_TITLE_H

#include <string>

#include <cairo.h>

#include "document/chart_document.h"

namespace pie_render {

// The title's runs as one line of text (line breaks become spaces), or the
// file name without its folder when the document has no chart title.
std::string pdfTitle(const ChartDocument& document, const std::string& fileName);

// Sets the Title of the PDF the context draws on; other surfaces are left
// alone.
void setPdfTitle(cairo_t* cr, const std::string& title);

}  // namespace pie_render

#endif
