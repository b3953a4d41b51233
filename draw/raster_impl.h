// Direct drawing into the pixels of the 32-bit RGB image behind a screen or image canvas, with
// no painter in between: the figures the program draws by the hundred thousand (filled cells,
// grid lines, node marks) go through here. It earns its place over Qt's own drawing: the two
// XOR passes of a drag's preview of a Q8 grid into 800 x 600 take 4.5 to 9.5 times less time
// than the same polylines drawn by a QPainter in XOR (bench/drag_bench, BM_PreviewPasses
// against BM_PreviewPassesQtPainter, medians of CPU time on this two-core machine: n = 10
// 0.064 against 0.61 ms, n = 100 1.2 against 9.3 ms, n = 300 7.8 against 35 ms, n = 1000 50
// against 265 ms); and its XOR inverts each pixel of a polyline once, joints included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include <QPoint>

#include "draw/canvas_impl.h"

namespace draw {
namespace detail {

// The pixels a figure may touch and how it touches them. Coordinates are device pixels (rows
// from the top); the drawable rectangle is inclusive and empty when xmin > xmax or ymin > ymax.
struct Raster {
    std::uint32_t* bits = nullptr;   // first pixel of the top row
    std::ptrdiff_t stride = 0;       // pixels from one row to the next
    int xmin = 0, xmax = -1, ymin = 0, ymax = -1;
    std::uint32_t color = 0;         // the pixel written, or the bits flipped in XOR
    bool xorMode = false;
    int lineWidth = 1;               // of lines and line marks; 1 in XOR
};

// Readies a screen or image canvas for direct drawing in its foreground colour and write mode:
// opens its direct access to the pixels unless it is open (ending the painter), and limits
// drawing to the image and, when clipping is on, to the clip area. False for canvases drawn
// through a painter (hard-copy targets, an image of another format); they keep the painter.
bool beginRaster(Canvas& c, Raster* r);

// Paints the whole image of a screen or image canvas in its background colour, whatever the
// clip area and the write mode. False, painting nothing, where beginRaster is false.
bool clearRaster(Canvas& c);

// Fills a polygon by the even-odd rule: a pixel is filled when its centre lies inside. Polygons
// that share an edge cover its pixels once between them, leaving no gap.
void rasterFill(const Raster& r, const QPoint* pts, std::size_t n);
// Fills count polygons of m points one after another, polygon k through
// points[index[k * m]] .. points[index[k * m + m - 1]] (all within reach) in colors[k]: the
// pixels of rasterFill for each in turn, in the raster's write mode.
void rasterCells(const Raster& r, const MappedPoint* points, const int* index, int m,
                 const Color* colors, std::size_t count);
// The cells of one strip of a quadrilateral grid of mapped points, as draw::fillMappedStrip
// takes them, from cell `from` until the first that does not qualify (returned; count when all
// do); *label becomes the label of the last cell drawn, if any.
std::size_t rasterStrip(const Raster& r, const MappedPoint* top, const MappedPoint* bottom,
                        const std::uint8_t* topLabels, const std::uint8_t* bottomLabels,
                        std::size_t from, std::size_t count, const Color* colors, int* label);
// A polyline of 1-pixel lines, both end points included and every vertex drawn once, so that
// in XOR a polyline does not cancel its own joints. closed adds the edge back to the start.
// With a line width above 1 each of those pixels is painted as a square of that width.
void rasterLines(const Raster& r, const QPoint* pts, std::size_t n, bool closed);
// The lines of a grid of mapped points (all within reach) as draw::gridLinesMapped lists them,
// in either mode: the pixels of rasterLines for each line, in XOR as often as it puts them.
void rasterGridLines(const Raster& r, const MappedPoint* points, const int* rowStarts, int n,
                     bool triangle);
// A filled rectangle of w x h pixels whose top-left pixel is (x, y).
void rasterRect(const Raster& r, int x, int y, int w, int h);
// Single pixels, each drawn as often as it is listed; with a line width above 1, each a square
// of that width.
void rasterPixels(const Raster& r, const QPoint* pts, std::size_t n);

// The figure `thin` draws in one-pixel lines onto a blank mask of r's size and clip, painted
// into r in its colour with each of its pixels a square of r.lineWidth pixels, (w - 1) / 2
// before the pixel and w / 2 after it each way, within r's drawable rectangle. Every pixel
// thin draws lies within columns x0..x1 and rows y0..y1. For replace mode (draw/wide_lines.cpp).
void widen(const Raster& r, int x0, int x1, int y0, int y1,
           const std::function<void(const Raster&)>& thin);

}  // namespace detail
}  // namespace draw
