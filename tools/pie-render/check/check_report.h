// The wording --check's findings share: how pies, slices, frames and boxes
// are named in the report's lines and JSON, and the list of findings that
// lists each kind up to a bound and counts the rest. Every stage of checks
// (check/frame_checks.h, check/drawing_checks.h) adds its findings here.
#ifndef PIE_RENDER_CHECK_REPORT_H
#define PIE_RENDER_CHECK_REPORT_H

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "check/chart_check.h"
#include "check/check_kinds.h"
#include "session/chart_facts.h"

namespace pie_render {

// "(left,top,right,bottom)" and its JSON.
std::string boxText(const TextBeginFields& f);
nlohmann::json boxJson(const TextBeginFields& f);
// The plot rectangle in a frame's fields, as the report writes boxes.
TextBeginFields plotBox(const PlotRect& r);
const char* frameKindName(FrameKind kind);
std::string quoted(const std::string& text);
// A measure with two decimals, as "%.2f" writes it in the C locale, in any
// locale the host process has set.
std::string twoDecimals(double value);

// The findings of one check, in the order they are added.
class FindingList {
public:
    // Whether another finding of the kind is listed; past the limit the
    // findings are only counted.
    bool listing(CheckKind kind);
    bool countingStopped(CheckKind kind) const;
    // The line that says how many findings of the kind were not listed.
    void endKind(CheckKind kind);
    // A finding's line is its kind's heading, then what it says.
    void add(CheckKind kind, const std::string& said, nlohmann::json details);
    std::vector<Finding> take() { return std::move(findings_); }

private:
    static std::size_t index(CheckKind kind) { return static_cast<std::size_t>(kind); }
    std::vector<Finding> findings_;
    std::array<std::size_t, kCheckKindCount> listed_{}, unlisted_{};
};

// What a stage of checks shares: the pies, their words, and the list its
// findings go to.
class CheckStage {
protected:
    using json = nlohmann::json;

    CheckStage(const std::vector<PieFacts>& pies, FindingList& findings) : pies_(pies), findings_(findings) {}

    bool listing(CheckKind kind) { return findings_.listing(kind); }
    bool countingStopped(CheckKind kind) const { return findings_.countingStopped(kind); }
    void endKind(CheckKind kind) { findings_.endKind(kind); }
    void add(CheckKind kind, const std::string& said, json details) { findings_.add(kind, said, std::move(details)); }

    const PieFacts& pie(int32_t index) const { return pies_[static_cast<std::size_t>(index)]; }
    const SliceFacts& slice(const PieFacts& p, int32_t slot) const {
        return p.slices[static_cast<std::size_t>(slot)];
    }

    static json pieJson(const PieFacts& p) { return {{"index", p.index}, {"series", p.series}}; }
    static json sliceJson(const SliceFacts& s) {
        return {{"slot", s.slot}, {"category", s.category}, {"value", s.value},
                {"percent", s.fraction * 100}};
    }

    // "pie 0 \"2024\", slice \"Rent\"".
    std::string sliceWords(const PieFacts& p, const SliceFacts& s) const {
        return pieName(p) + ", slice " + quoted(s.category);
    }

    std::string frameWords(const PlacedFrame& f) const {
        const PieFacts& p = pie(f.pie);
        const std::string owner = f.slot >= 0 ? sliceWords(p, slice(p, f.slot)) : pieName(p);
        return owner + ": " + frameKindName(f.kind) + " " + quoted(f.text) + " box=" + boxText(f.box);
    }

    json frameJson(const PlacedFrame& f) const {
        const PieFacts& p = pie(f.pie);
        json j = {{"pie", pieJson(p)}, {"frame", frameKindName(f.kind)}, {"text", f.text},
                  {"box", boxJson(f.box)}};
        j["slice"] = f.slot >= 0 ? sliceJson(slice(p, f.slot)) : json(nullptr);
        return j;
    }

    const std::vector<PieFacts>& pies_;

private:
    FindingList& findings_;
};

}  // namespace pie_render

#endif
