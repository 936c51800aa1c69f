#include "document/category_order.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>
#include <vector>


namespace pie_render {

namespace {

struct SeriesShares {
    std::vector<double> values;  // by the document's category index
    double total = 0;
};

std::vector<SeriesShares> seriesShares(const nlohmann::json& root) {
    std::vector<SeriesShares> all;
    for (const nlohmann::json& series : root.at("series")) {
        SeriesShares shares;
        for (const nlohmann::json& value : series.at("values")) shares.values.push_back(value.get<double>());
        const double sum = std::accumulate(shares.values.begin(), shares.values.end(), 0.0);
        shares.total = series.contains("total") ? series.at("total").get<double>() : sum;
        all.push_back(shares);
    }
    return all;
}

// The categories ranked by their share summed over every pie, largest
// first; ties keep the document's order. With one pie this is its values'.
std::vector<int> rankByShare(const std::vector<SeriesShares>& all, std::size_t count) {
    std::vector<double> score(count, 0);
    for (const SeriesShares& series : all)
        for (std::size_t k = 0; k < count; ++k) score[k] += series.values[k] / series.total;
    std::vector<int> rank(count);
    std::iota(rank.begin(), rank.end(), 0);
    std::stable_sort(rank.begin(), rank.end(), [&](int a, int b) { return score[a] > score[b]; });
    return rank;
}

// The grouping count the plug-in would apply to the series as written.
int writtenGrouping(const nlohmann::json& root, const nlohmann::json& series, int count) {
    for (const nlohmann::json* at : {&series, &root}) {
        const int n = at->value("otherAfter", 0);
        if (n > 0 && n < count) return n;
    }
    return 0;
}

// otherBelow: the categories at or above the share are shown, at least one;
// grouping a single category would only rename it, so that case shows all.
// A total above the values' sum leaves a remainder only an other slice can
// show: then the other slice is always made, gathering the last category
// when none is under the share.
int groupingBelow(const SeriesShares& series, const std::vector<int>& rank, double percent) {
    const int count = int(rank.size());
    int lastShown = 0;
    for (int j = 0; j < count; ++j)
        if (100 * series.values[std::size_t(rank[std::size_t(j)])] / series.total >= percent) lastShown = j;
    const int shown = lastShown + 1;
    const double sum = std::accumulate(series.values.begin(), series.values.end(), 0.0);
    if (series.total > sum + 1e-9 * series.total) return std::min(shown, count - 1);
    return shown >= count - 1 ? 0 : shown;
}

// A series' order as category indices (it names them by index or name; the
// reader has checked it).
std::vector<int> writtenOrder(const nlohmann::json& root, const nlohmann::json& order) {
    const nlohmann::json& categories = root.at("categories");
    std::vector<int> indices;
    for (const nlohmann::json& entry : order) {
        if (entry.is_number()) {
            indices.push_back(entry.get<int>());
            continue;
        }
        for (std::size_t k = 0; k < categories.size(); ++k) {
            const nlohmann::json& category = categories[k];
            const nlohmann::json& name = category.is_object() ? category.at("name") : category;
            if (name == entry) indices.push_back(int(k));
        }
    }
    return indices;
}

nlohmann::json permuted(const nlohmann::json& list, const std::vector<int>& rank) {
    nlohmann::json out = nlohmann::json::array();
    for (int written : rank) out.push_back(list.at(std::size_t(written)));
    return out;
}

}  // namespace

bool ordersCategories(const nlohmann::json& root) {
    return root.is_object() && (root.contains("sort") || root.contains("otherBelow") ||
                                root.value("direction", std::string()) == "clockwise");
}

nlohmann::json withCategoriesByValue(const nlohmann::json& root) {
    const std::size_t count = root.at("categories").size();
    const std::vector<SeriesShares> shares = seriesShares(root);
    const bool byValue = root.value("sort", std::string("none")) == "value";
    // Clockwise alone reorders nothing but the turn: no renumbering.
    const bool renumbers = root.contains("sort") || root.contains("otherBelow");
    std::vector<int> rank(count);
    std::iota(rank.begin(), rank.end(), 0);
    if (renumbers) rank = rankByShare(shares, count);
    const bool clockwise = root.value("direction", std::string("counterClockwise")) == "clockwise";

    nlohmann::json out = root;
    out.erase("sort");
    out.erase("direction");
    out.erase("otherBelow");
    out["categories"] = permuted(root.at("categories"), rank);
    if (root.contains("otherBelow")) out["otherAfter"] = 0;

    std::optional<double> firstOtherShare;
    for (std::size_t s = 0; s < shares.size(); ++s) {
        nlohmann::json& series = out["series"][s];
        const int grouping = root.contains("otherBelow")
                                 ? groupingBelow(shares[s], rank, root.at("otherBelow").get<double>())
                                 : writtenGrouping(root, root.at("series")[s], int(count));
        series["otherAfter"] = grouping;
        for (const char* key : {"values", "fills", "explode", "sliceLabels"})
            if (series.contains(key) && series[key].is_array()) series[key] = permuted(series[key], rank);
        // Shown slots: 0 .. grouping - 1 (or all); then the other slice's.
        const int shown = grouping > 0 ? grouping : int(count);
        std::vector<int> order(count);
        std::iota(order.begin(), order.end(), 0);
        if (!renumbers && series.contains("order")) order = writtenOrder(root, series.at("order"));
        const std::vector<double>& values = shares[s].values;
        if (renumbers && byValue)
            std::stable_sort(order.begin(), order.begin() + shown, [&](int a, int b) {
                return values[std::size_t(rank[std::size_t(a)])] > values[std::size_t(rank[std::size_t(b)])];
            });
        else if (renumbers)
            std::sort(order.begin(), order.begin() + shown,
                      [&](int a, int b) { return rank[std::size_t(a)] < rank[std::size_t(b)]; });
        if (clockwise) std::reverse(order.begin(), order.begin() + shown);
        series["order"] = order;
        if (grouping > 0 && !firstOtherShare) {
            double shownSum = 0;
            for (int j = 0; j < grouping; ++j)
                shownSum += values[std::size_t(rank[std::size_t(order[std::size_t(j)])])];
            firstOtherShare = (shares[s].total - shownSum) / shares[s].total;
        }
    }
    // Clockwise, the other slice should come last too, just before the
    // first angle; the plug-in closes the counter-clockwise turn with it, so
    // the turn starts one other slice further on (the first pie's, to the
    // whole degree the description holds).
    if (clockwise && firstOtherShare) {
        const int first = root.value("firstSliceAngle", 90);
        const int moved = first + int(std::lround(360 * *firstOtherShare));
        out["firstSliceAngle"] = moved > 3600 ? moved - 360 : moved;
    }
    return out;
}

}  // namespace pie_render
