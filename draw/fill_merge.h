// Inside the drawing layer: compact vector files. A picture of a fine grid is made of a great
// many small filled polygons (the pieces of the cells in each colour band) and of long
// polylines through every grid point. A vector file writes them as few paths: the pieces of
// one colour merged into the outlines of their union, polylines without the points a
// renderer cannot tell from the chord. Points are device points, whole pixels.
#pragma once

#include <QPoint>

#include <cstddef>
#include <vector>

#include "draw/draw.h"

namespace draw {

struct Canvas;

namespace detail {

// Polygons stored one after another: polygon k has the points points[ends[k - 1]] ..
// points[ends[k] - 1] (from points[0] for k = 0).
struct Polygons {
    std::vector<QPoint> points;
    std::vector<std::size_t> ends;
    void add(const QPoint* p, std::size_t n);
    void clear();
};

// Whether a polygon's boundary crosses itself: two of its sides that do not follow one
// another cross at a point inside both. A polygon that does not is filled the same by the
// even-odd and the nonzero rule, whichever way it turns.
bool crossesItself(const QPoint* p, std::size_t n);

// The outlines of the union of polygons that do not cross themselves, as loops to be filled
// together by the nonzero rule: every polygon is turned one way, the sides shared by two of
// them (in opposite directions) cancel, and what is left is chained into closed loops without
// points in line with their neighbours. The covered area is the polygons' union; a hole
// enclosed by the polygons comes out as a loop turned the other way. Polygons of no area add
// nothing.
void mergePolygons(const Polygons& pieces, Polygons* loops);

// Drops from the open polyline p[0] .. p[n - 1] the points that lie within `tolerance` pixels
// of the chord that replaces them (Douglas and Peucker's method); the ends stay. Returns the
// number of points kept, in place at the start of p.
std::size_t simplifyPolyline(QPoint* p, std::size_t n, double tolerance);

// Largest distance, in pixels, of a dropped point of a polyline in a vector file from the
// chord that replaces it.
constexpr double kLineTolerance = 0.05;

// ---- The fills of a vector file's recording ------------------------------------------------
// Fills on a canvas that merges them (Canvas::mergeFills) are held back and written in groups:
// a group takes fills in drawing order as long as no fill of it covers a pixel centre that a
// fill of another colour of the same group covers, so each colour of a group can be written
// as one path and the groups in order still show what the fills in order would. A fill that
// crosses itself is written alone, by the even-odd rule, inside its group.

// Holds back a fill of n device points in the canvas's foreground colour.
void holdFill(Canvas& c, const QPoint* p, std::size_t n);
// Writes the fills held back for the canvas onto its painter: before anything else is drawn
// there, the clip changes, or the drawing ends.
void writeHeldFills(Canvas& c);
// Forgets the fills held back for the canvas, written or not (the canvas is being closed).
void dropHeldFills(const Canvas& c);

}  // namespace detail
}  // namespace draw
