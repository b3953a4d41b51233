// Convex polygons for the region of a node: a box cut by half-planes, distances and centroids.
// Vertices run counter-clockwise. A polygon of fewer than three vertices is empty.
// Inside the model: element/region/region.h uses them.
#pragma once

#include "element/region/region.h"

// The square of half-width half around the origin.
void rgnBox(double half, RgnPolygon* poly);

// Cuts poly down to where a + bx x + by y >= 0 (Sutherland and Hodgman's step for one edge).
// Returns 1 when the cut removed some of it, 0 when it kept the polygon whole. Its work is
// charged to the active budget (element/certify/search.h).
int rgnClip(RgnPolygon* poly, double a, double bx, double by);

// The distance from (x, y) to poly: 0 inside or on it; infinity for an empty polygon.
double rgnDistance(const RgnPolygon& poly, double x, double y);

// The area and the centroid of poly (0 and the mean of the vertices for a flat one).
double rgnCentroid(const RgnPolygon& poly, double* cx, double* cy);

// Where the line through (x, y) in direction (dx, dy) meets poly: the parameters t0 <= t1 of
// the points (x, y) + t (dx, dy) inside it. Returns 0 when it misses.
int rgnChord(const RgnPolygon& poly, double x, double y, double dx, double dy, double* t0,
             double* t1);

// The convex hull of the points of poly into poly itself, counter-clockwise, without points on
// its edges (Andrew's monotone chain).
void rgnHull(RgnPolygon* poly);

// 1 when (x, y) lies inside poly, 0 when outside, -1 within a few units in the last place of
// the largest coordinate of an edge, where rounding decides. An empty polygon holds nothing.
int rgnSide(const RgnPolygon& poly, double x, double y);
