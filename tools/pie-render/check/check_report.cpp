#include "check/check_report.h"

#include <charconv>
#include <utility>

namespace pie_render {

std::string boxText(const TextBeginFields& f) {
    return "(" + std::to_string(f.left) + "," + std::to_string(f.top) + "," + std::to_string(f.right) +
           "," + std::to_string(f.bottom) + ")";
}

nlohmann::json boxJson(const TextBeginFields& f) {
    return {{"left", f.left}, {"top", f.top}, {"right", f.right}, {"bottom", f.bottom}};
}

TextBeginFields plotBox(const PlotRect& r) {
    TextBeginFields f{};
    f.left = r.left;
    f.bottom = r.bottom;
    f.right = r.left + r.width;
    f.top = r.bottom + r.height;
    return f;
}

const char* frameKindName(FrameKind kind) {
    switch (kind) {
        case FrameKind::outsideLabel: return "outside label";
        case FrameKind::insideLabel: return "inside label";
        case FrameKind::title: return "title";
    }
    return "";
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string twoDecimals(double value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string("?");
}

bool FindingList::listing(CheckKind kind) {
    if (listed_[index(kind)] < kMaxListedPerKind) {
        ++listed_[index(kind)];
        return true;
    }
    ++unlisted_[index(kind)];
    return false;
}

bool FindingList::countingStopped(CheckKind kind) const {
    return listed_[index(kind)] + unlisted_[index(kind)] >= kMaxCountedPerKind;
}

void FindingList::endKind(CheckKind kind) {
    const std::size_t count = unlisted_[index(kind)];
    if (count == 0) return;
    if (!countingStopped(kind)) {
        add(kind, std::to_string(count) + " more not listed", {{"notListed", count}});
        return;
    }
    add(kind, std::to_string(count) + " or more not listed (counting stopped)",
        {{"notListed", count}, {"countingStopped", true}});
}

void FindingList::add(CheckKind kind, const std::string& said, nlohmann::json details) {
    const CheckKindRow& row = rowOf(kind);
    const std::string text = std::string(row.heading) + ": " + said;
    // One line a finding: names' line breaks read " / ", as frames' do.
    std::string line = row.information ? "information: " : "";
    for (char c : text) line += c == '\n' ? std::string(" / ") : std::string(1, c);
    details["kind"] = row.name;
    details["text"] = line;
    details["information"] = row.information;
    findings_.push_back({kind, line, row.information, std::move(details)});
}

}  // namespace pie_render
