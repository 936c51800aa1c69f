/*
 * Turns the records a solid renderer queued into short wall names that a test can compare. The
 * fixture hangs a plot on a reference host; a test draws into that plot, then drains its pending
 * list, printing and freeing one record at a time. The printed lines pass through a small reader
 * that recovers polygon points and classifies each by geometry alone: which points lie on the rim
 * or hole ellipse, and which lie exactly one depth under another. Fill lines carry state, since
 * the colour last seen decides whether the next polygon is read as a wall or as the top face.
 */
#include "solid_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace solidtest {
namespace {

const char* const kShadeColour = "c1=160,80,40,255";  // two thirds of the style's colour 1
const char* const kOwnColour = "c1=240,120,60,255";

refhost::ChartModel modelWithHole(int32_t holePercent) {
    refhost::ChartModel model;
    model.chartKind = CHART_KIND_3D;
    model.holePercent = holePercent;
    model.categories = {"a"};
    model.series = {{"s", {1.0}}};
    return model;
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// "POLYGON n=3 (0,0) (10,0) (10,10)" to its points.
bool parsePolygon(const std::string& line, std::vector<PlotPoint>* points) {
    // Starting at -1 lets a line without a readable count fail, while "n=0" succeeds with no
    // points.
    int count = -1;
    if (std::sscanf(line.c_str(), "POLYGON n=%d", &count) != 1 || count < 0) return false;
    std::istringstream in(line.substr(line.find('(') == std::string::npos ? line.size()
                                                                          : line.find('(')));
    points->clear();
    for (int i = 0; i < count; ++i) {
        char open = 0, comma = 0, close = 0;
        PlotPoint p{};
        // A count larger than the printed points fails here, possibly after some points were
        // stored, so the output is only meaningful on true.
        if (!(in >> open >> p.x >> comma >> p.y >> close)) return false;
        points->push_back(p);
    }
    return true;
}

double dx(PlotPoint p) { return (p.x - kCentre.x) / kRx; }
double dy(PlotPoint p) { return (p.y - kCentre.y) / kRy; }

// Share of the radii at which the point lies: 1 on the rim, 0 at the centre.
double radiusShare(PlotPoint p) { return std::sqrt(dx(p) * dx(p) + dy(p) * dy(p)); }
// The tolerance absorbs whole-number coordinates: half a unit on the 600 radius shifts the share
// by under 0.001, far from confusing the rim at 1 with a hole at 0.5.
bool onEllipse(PlotPoint p, double share) { return std::fabs(radiusShare(p) - share) < 0.01; }

// The ellipse angle of the point, degrees in [0, 360).
double angleOf(PlotPoint p) {
    double a = std::atan2(dy(p), dx(p)) * 180.0 / dorna::kPi;
    return a < 0.0 ? a + 360.0 : a;
}

// The y axis points up here, so lower means a smaller y; the match is exact, with no rounding
// slack.
bool isBelow(PlotPoint lower, PlotPoint upper) {
    return lower.x == upper.x && lower.y == upper.y - static_cast<int32_t>(kDepth);
}

// "A-B" for points running counter-clockwise along an ellipse.
std::string arcName(const std::vector<PlotPoint>& arc) {
    double sweep = 0.0;
    for (size_t i = 1; i < arc.size(); ++i) {
        double step = angleOf(arc[i]) - angleOf(arc[i - 1]);
        // Unwraps a step across 0: from 350 to 10 the raw step is -340, which becomes 20.
        // Neighbouring points must therefore be less than half a turn apart.
        if (step < -180.0) step += 360.0;
        if (step > 180.0) step -= 360.0;
        sweep += step;
    }
    long from = std::lround(angleOf(arc[0]));
    long to = std::lround(angleOf(arc[0]) + sweep);
    // A start of 359.8 rounds to 360, so both ends drop a turn and the name starts at 0.
    if (from >= 360) {
        from -= 360;
        to -= 360;
    }
    return std::to_string(from) + "-" + std::to_string(to);
}

bool isSideWall(const std::vector<PlotPoint>& p, double holeScale) {
    // Corner order is inner top, inner bottom, outer bottom, outer top. Without a hole the inner
    // top must be the centre exactly; with one it must sit on the hole's edge at the outer
    // corner's angle.
    if (p.size() != 4 || !isBelow(p[1], p[0]) || !isBelow(p[2], p[3])) return false;
    if (!onEllipse(p[3], 1.0)) return false;
    if (holeScale <= 0.0) return p[0].x == kCentre.x && p[0].y == kCentre.y;
    return onEllipse(p[0], holeScale) && std::fabs(angleOf(p[0]) - angleOf(p[3])) < 0.5;
}

// The upper edge of a band whose lower edge is the upper one reversed and
// lowered by the depth, or nothing.
bool bandUpperEdge(const std::vector<PlotPoint>& p, std::vector<PlotPoint>* upper) {
    if (p.empty() || p.size() % 2 != 0) return false;
    const size_t n = p.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        // With six points this pairs 3 with 2, 4 with 1 and 5 with 0.
        if (!isBelow(p[n + i], p[n - 1 - i])) return false;
    }
    upper->assign(p.begin(), p.begin() + static_cast<long>(n));
    return true;
}

bool allOn(const std::vector<PlotPoint>& points, double share) {
    for (const PlotPoint& p : points) {
        if (!onEllipse(p, share)) return false;
    }
    return true;
}

std::string nameWall(const std::vector<PlotPoint>& p, double holeScale) {
    if (isSideWall(p, holeScale)) return "side " + std::to_string(std::lround(angleOf(p[3])) % 360);
    std::vector<PlotPoint> upper;
    if (bandUpperEdge(p, &upper)) {
        if (allOn(upper, 1.0)) return "rim " + arcName(upper);
        if (holeScale > 0.0 && allOn(upper, holeScale)) return "hole " + arcName(upper);
    }
    return "polygon?";
}

std::string nameTop(const std::vector<PlotPoint>& p) {
    std::vector<PlotPoint> rim;
    for (const PlotPoint& q : p) {
        // Dropping the centre and the hole's edge leaves the rim points in drawing order, ready
        // for the sweep sum.
        if (onEllipse(q, 1.0)) rim.push_back(q);
    }
    return rim.empty() ? "top?" : "top " + arcName(rim);
}

}  // namespace

SliceStyle sliceStyle() {
    SliceStyle style;
    std::memset(&style, 0, sizeof style);
    style.fillKind = FILL_SOLID;
    const uint8_t colour[4] = {240, 120, 60, 255};
    std::memcpy(style.colour1, colour, sizeof colour);
    return style;
}

RendererFixture::RendererFixture(int32_t holePercent) : host_(modelWithHole(holePercent)) {
    plot_.services = host_.services();
    plot_.chart = host_.chart();
    plot_.chart->holePercent = holePercent;
    // Short arcs: a point every 10 degrees keeps the printed walls readable.
    host_.setArcStepDegrees(10.0);
}

RendererFixture::~RendererFixture() {
    // Runs before the host member is destroyed, so its services can still free what a test left
    // queued.
    if (plot_.pending != nullptr) host_.services()->freeRecordList(host_.services(), &plot_.pending);
}

std::vector<std::string> RendererFixture::drainPrinted() {
    RenderServices* services = host_.services();
    std::vector<std::string> lines;
    while (plot_.pending != nullptr) {
        DisplayRecord* record = services->popRecord(services, &plot_.pending, 0);
        if (record == nullptr) break;
        lines.push_back(refhost::printRecord(record));
        services->freeRecord(services, record);
    }
    return lines;
}

std::vector<std::string> RendererFixture::drainNamed() {
    return nameRecords(drainPrinted(), plot_.chart->holePercent * 0.01);
}

std::vector<std::string> nameRecords(const std::vector<std::string>& printed,
                                     double holeScale) {
    std::vector<std::string> names;
    bool topNext = false;
    for (const std::string& line : printed) {
        std::vector<PlotPoint> points;
        if (startsWith(line, "FILL")) {
            // Any other fill colour clears the flag, so polygons after it are read as walls.
            topNext = line.find(kOwnColour) != std::string::npos;
            names.push_back(line.find(kShadeColour) != std::string::npos ? "shade"
                            : topNext                                    ? "fill"
                                                                         : "fill?");
        } else if (parsePolygon(line, &points)) {
            names.push_back(topNext ? nameTop(points) : nameWall(points, holeScale));
        } else {
            names.push_back(line);
        }
    }
    return names;
}

}  // namespace solidtest
