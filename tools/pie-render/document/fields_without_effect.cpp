/*
 * Collects warnings, in a fixed order, for fields that the document states but its other settings
 * leave idle. The public function derives each condition from the root, such as the kind, the
 * titles, the grouping or the legend, and passes it to one collector, which adds a message when
 * the condition holds and the key is present. Absent fields are read as their defaults, so those
 * defaults decide the outcome for a short document. The root must already hold "categories" and
 * "series", because at() throws when either is missing.
 */
#include "document/fields_without_effect.h"

namespace pie_render {

namespace {

// A value of another type counts as absent, so the caller gets the fallback and not a type
// exception.
std::string text(const nlohmann::json& object, const char* key, const char* otherwise) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : otherwise;
}

class Findings {
public:
    explicit Findings(const nlohmann::json& root) : root_(root) {}

    // `path` has no effect when it is stated and `idle` holds.
    void unless(const nlohmann::json& object, const std::string& prefix, const char* key, bool idle,
                const std::string& why) {
        // Presence alone counts, so a key stated as null is reported too.
        if (idle && object.contains(key)) said_.push_back(prefix + key + ": has no effect " + why);
    }
    void unless(const char* key, bool idle, const std::string& why) { unless(root_, "", key, idle, why); }

    std::vector<std::string> said() const { return said_; }

private:
    // Held by reference, so the root has to outlive the collector.
    const nlohmann::json& root_;
    std::vector<std::string> said_;
};

bool grouped(const nlohmann::json& root, std::size_t categories) {
    if (root.contains("otherBelow")) return true;
    const auto applies = [&](const nlohmann::json& at) {
        const int n = at.value("otherAfter", 0);
        // With 5 categories, 4 groups and 5 does not. Without the n > 0 test, the default 0 would
        // count as grouping.
        return n > 0 && std::size_t(n) < categories;
    };
    if (applies(root)) return true;
    for (const nlohmann::json& series : root.at("series"))
        if (applies(series)) return true;
    return false;
}

void checkLegend(const nlohmann::json& legend, Findings& findings) {
    if (!legend.is_object()) return;
    const bool none = text(legend, "position", "right") == "none";
    const std::string without = "without a legend (\"position\": \"none\")";
    for (const char* key : {"show", "font", "valueFormat", "percentFormat"})
        findings.unless(legend, "legend.", key, none, without);
    // Going on would report the two formats a second time.
    if (none) return;
    bool value = false, percent = false;
    // A legend that states no "show" yields an empty list here, so both of its formats are then
    // reported.
    for (const nlohmann::json& piece : legend.value("show", nlohmann::json::array())) {
        value = value || piece == "value";
        percent = percent || piece == "percent";
    }
    findings.unless(legend, "legend.", "valueFormat", !value, "when \"show\" lists no \"value\"");
    findings.unless(legend, "legend.", "percentFormat", !percent, "when \"show\" lists no \"percent\"");
}

}  // namespace

std::vector<std::string> fieldsWithoutEffect(const nlohmann::json& root) {
    Findings findings(root);
    const std::size_t categories = root.at("categories").size();
    const nlohmann::json& seriesList = root.at("series");

    const bool flat = text(root, "kind", "flat") == "flat";
    for (const char* key : {"elevation", "depth"})
        findings.unless(key, flat, "on a flat chart (\"kind\": \"3d\" gives it one)");
    // A single pie with "sizeBy": "none" asks for nothing that is ignored, so it draws no warning.
    findings.unless("sizeBy", seriesList.size() == 1 && text(root, "sizeBy", "none") != "none",
                    "on a chart of one pie (it sizes pies against each other)");

    const bool titled = text(root, "titles", "none") != "none";
    const std::string untitled = "while the pies have no titles (\"titles\": \"none\")";
    findings.unless("titleFont", !titled, untitled);
    for (std::size_t i = 0; i < seriesList.size(); ++i)
        findings.unless(seriesList[i], "series[" + std::to_string(i) + "].", "title", !titled, untitled);

    findings.unless("otherFill", !grouped(root, categories), "when no pie is grouped into an other slice");
    findings.unless("otherAfter", root.contains("otherBelow"), "with \"otherBelow\", which takes its place");
    const int otherAfter = root.value("otherAfter", 0);
    // Excluding "otherBelow" here keeps one field from earning two warnings, as the line above has
    // already reported that case. With 4 categories, 4 is reported and 3 is not.
    findings.unless("otherAfter", !root.contains("otherBelow") && std::size_t(otherAfter) >= categories,
                    "when it is not below the number of categories (" + std::to_string(categories) + ")");
    for (std::size_t i = 0; i < seriesList.size(); ++i) {
        const nlohmann::json& series = seriesList[i];
        const int own = series.value("otherAfter", 0);
        // "otherBelow" is tested first in both the condition and the message, so a field that is
        // idle for both reasons gets one warning, which names "otherBelow".
        findings.unless(series, "series[" + std::to_string(i) + "].", "otherAfter",
                        root.contains("otherBelow") || std::size_t(own) >= categories,
                        root.contains("otherBelow") ? "with \"otherBelow\", which takes its place"
                                                    : "when it is not below the number of categories (" +
                                                          std::to_string(categories) + ")");
    }

    findings.unless("leaderLine", text(root, "labelLayout", "spread") == "placed",
                    "with \"labelLayout\": \"placed\" (no label is moved)");
    if (const auto legend = root.find("legend"); legend != root.end()) checkLegend(*legend, findings);
    // A centre text that is not an object has no format to check. A missing "text" is taken as
    // "{total}", so a format stated alone draws no warning.
    if (const auto centre = root.find("centreText"); centre != root.end() && centre->is_object())
        findings.unless(*centre, "centreText.", "format",
                        text(*centre, "text", "{total}").find("{total}") == std::string::npos,
                        "when the text has no {total}");
    return findings.said();
}

}  // namespace pie_render
