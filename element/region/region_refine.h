// The refinement of the region of a node (element/region/region.h), shared by its parts: the outer
// polygon and the samples that cut it (region_outer.cpp), the valid positions whose hull is the
// inner polygon (region_inner.cpp), and the rounds that join them (region.cpp). Everything is
// in the scaled units of the expansion of det J with the node's position as a parameter.
// Inside the model.
#pragma once

#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "element/certify/bezier.h"
#include "element/region/region.h"
#include "element/region/region_search.h"

struct RgnRefinement {
    BezNodeDetJ det;
    double gx = 0.0, gy = 0.0;   // rgnSlopes
    double world = 0.0;          // the largest |centre coordinate|, scaled
    double reach = 0.0;          // the largest |coordinate| of the outer polygon
    double gap = 0.0;            // the searches' own tolerance, in units of det J
    double size = 0.0;           // the element's size
    std::vector<RgnAffine> samples;
    std::vector<std::pair<double, double>> points;   // the parent point of each sample
    std::vector<double> widened;                    // how far each sample was widened at q = 0
    std::set<std::pair<double, double>> seen;       // the parent points of the samples
    std::set<std::pair<double, double>> searched;   // the vertices searched
    std::map<std::pair<double, double>, double> near;   // vertices found near the inner
                                                        // polygon, and how near
    RgnPolygon outer, valid, inner;                 // valid: the points certified valid
    double anchorX = 0.0, anchorY = 0.0, anchorLower = -std::numeric_limits<double>::infinity();
    int searches = 0, cuts = 0;
};

// The largest |coordinate| of a polygon.
double rgnReachOf(const RgnPolygon& poly);

// Cuts the outer polygon by det J at the parent point (r, s) > 0, widened by its rounding, once
// for each point.
void rgnAddSample(RgnRefinement& w, double r, double s);

// Cuts the outer polygon again by the samples set when it was far wider than it is now, and
// updates the reach.
void rgnTighten(RgnRefinement& w);

// What a certified lower bound of det J at q must clear for the point to stay valid when
// carried to world coordinates and back (it moves by a few units of the last place of
// world + |q|, or of extra when it was computed from points of that magnitude).
double rgnPointMargin(const RgnRefinement& w, double qx, double qy, double extra = 0.0);

// Looks for a first valid position, the anchor of the steps toward the vertices: the node's
// own (x0, y0), else the centroid of a polygon cut toward larger m.
void rgnFindAnchor(RgnRefinement& w, double x0, double y0);

// A vertex (vx, vy) of the outer polygon: valid, or a valid point between the anchor and it
// within the tolerance of the region's edge; the parent points whose tangents cut it off go to
// cutAt, r and s one after the other.
void rgnResolve(RgnRefinement& w, double vx, double vy, double tolerance,
                std::vector<double>* cutAt);
