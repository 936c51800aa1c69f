/* Points, point lists, the plot rectangle and the arc request. */
#ifndef DORNA_HOST_GEOMETRY_H
#define DORNA_HOST_GEOMETRY_H

#include "boundary.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Integer logical units, y axis pointing up. */
typedef struct PlotPoint {
    int32_t x;
    int32_t y;
} PlotPoint;

/* A count followed by that many points, allocated by the host. */
typedef struct PointList {
    int32_t count;
    PlotPoint points[];
} PointList;

/* The plot's rectangle; the first two words are the host's. */
typedef struct PlotRect {
    uint32_t hostWord0;
    uint32_t hostWord1;
    int32_t left;
    int32_t bottom;
    int32_t width;
    int32_t height;
} PlotRect;

/* Request for an elliptical arc; angles in degrees counter-clockwise from +x.
   The end may exceed 360 or lie below the start (the arc then passes 0). */
typedef struct ArcSpec {
    int32_t centreX;
    int32_t centreY;
    int32_t radiusX;
    int32_t radiusY;
    double startDegrees;
    double endDegrees;
    double closing; /* always 0.0 */
} ArcSpec;

DORNA_ASSERT_SIZE(PlotPoint, 8);
DORNA_ASSERT_OFFSET(PlotPoint, y, 4);
DORNA_ASSERT_OFFSET(PointList, points, 4);
DORNA_ASSERT_SIZE(PlotRect, 24);
DORNA_ASSERT_OFFSET(PlotRect, hostWord1, 4);
DORNA_ASSERT_OFFSET(PlotRect, left, 8);
DORNA_ASSERT_OFFSET(PlotRect, bottom, 12);
DORNA_ASSERT_OFFSET(PlotRect, width, 16);
DORNA_ASSERT_OFFSET(PlotRect, height, 20);
DORNA_ASSERT_SIZE(ArcSpec, 40);
DORNA_ASSERT_OFFSET(ArcSpec, centreY, 4);
DORNA_ASSERT_OFFSET(ArcSpec, radiusX, 8);
DORNA_ASSERT_OFFSET(ArcSpec, radiusY, 12);
DORNA_ASSERT_OFFSET(ArcSpec, startDegrees, 16);
DORNA_ASSERT_OFFSET(ArcSpec, endDegrees, 24);
DORNA_ASSERT_OFFSET(ArcSpec, closing, 32);

#ifdef __cplusplus
}
#endif

#endif
