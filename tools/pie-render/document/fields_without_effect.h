// Fields a document may state that change nothing in this chart: an
// elevation on a flat chart, a title font without titles, a legend's
// formats for pieces it does not show. They are accepted (a document can
// be switched between kinds by one field), but the reader is told which,
// since a field that seems to be ignored reads as a fault.
#ifndef PIE_RENDER_FIELDS_WITHOUT_EFFECT_H
#define PIE_RENDER_FIELDS_WITHOUT_EFFECT_H

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pie_render {

// One warning for each such field of a document that reads as written:
// "elevation: has no effect on a flat chart", the field named by its path.
std::vector<std::string> fieldsWithoutEffect(const nlohmann::json& root);

}  // namespace pie_render

#endif
