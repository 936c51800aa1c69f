// The command line's options for data files (CSV, TSV): how to read them,
// the style, and the common chart fields, which it lays over the style's.
#ifndef PIE_RENDER_DATA_OPTIONS_H
#define PIE_RENDER_DATA_OPTIONS_H

#include <cstddef>
#include <string>
#include <vector>

#include "document/chart_input.h"

namespace pie_render {

// Reads the option at arguments[i], and its value (i moves onto it); false
// when the argument is none of these options. Throws UsageError.
bool readDataOption(const std::vector<std::string>& arguments, std::size_t& i,
                    DataFileOptions& data);

}  // namespace pie_render

#endif
