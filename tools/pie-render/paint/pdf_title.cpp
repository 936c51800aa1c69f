/*
 * Picks a PDF's title and stores it in the surface's metadata; a title with no text counts as
 * missing.
 */
#include "paint/pdf_title.h"

#include <cairo-pdf.h>

namespace pie_render {

std::string pdfTitle(const ChartDocument& document, const std::string& fileName) {
    const std::string title = document.extras.title ? plainText(*document.extras.title) : "";
    if (!title.empty()) return title;
    const std::size_t slash = fileName.find_last_of('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

void setPdfTitle(cairo_t* cr, const std::string& title) {
    cairo_surface_t* target = cairo_get_target(cr);
    // Cairo puts a surface of another type into an error state when handed PDF metadata.
    if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_PDF)
        cairo_pdf_surface_set_metadata(target, CAIRO_PDF_METADATA_TITLE, title.c_str());
}

}  // namespace pie_render
