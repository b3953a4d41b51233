// The drawing layer: canvases that are drawn in world coordinates. One canvas is active at a
// time; every call below works on the active canvas and does nothing when there is none.
//
// A canvas has a size in pixels, a world window mapped linearly onto a viewport of pixels
// (rows counted from the bottom), a clip area, background and foreground colours, a write
// mode, a mark type and size, and a font. Drawing is never antialiased.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "gui/gui.h"

class QImage;

namespace draw {

struct Canvas;  // opaque

using Color = long;
// Packs bytes as red in bits 16-23, green in bits 8-15, blue in bits 0-7.
Color encodeColor(unsigned char red, unsigned char green, unsigned char blue);
constexpr Color kBlack = 0x000000;
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kRed = 0xFF0000;

enum class WriteMode { Replace, Xor, Query };
enum class Figure { Fill, OpenLines, ClosedLines };
enum class MarkType { Plus, Star, Circle, X, Box, Diamond };
enum class Typeface { System, Courier, Times, Helvetica };
enum class FontStyle { Plain, Bold, Italic, BoldItalic };

// ---- Canvases ----------------------------------------------------------------------------

// A canvas on a canvas element of the window layer: draws into the element's image and
// flushes it to the window. Null when the handle is not a mapped canvas.
Canvas* createScreenCanvas(gui::Handle canvasElement);
// A canvas on an image of its own, w x h pixels, white (tests and benchmarks). Throws
// std::bad_alloc, making nothing, when the image does not fit in the memory the process may
// still take (base/memory.h).
Canvas* createImageCanvas(int w, int h);
// Releases a canvas. If it was active, no canvas is active afterwards.
void killCanvas(Canvas* canvas);

// Makes a canvas the active one and measures its size anew. Returns 1, or 0 for null.
int activate(Canvas* canvas);
Canvas* activeCanvas();

// The image of a screen or image canvas, with everything drawn so far; null otherwise.
const QImage* canvasImage(Canvas* canvas);
// Shows the active screen canvas's drawing in the window now.
void flush();

// A text drawn on a canvas, and the device pixel where its base line begins (column, and row
// counted from the top).
struct TextRecord {
    std::string text;
    int x, y;
};
// The texts drawn on a canvas since it was last cleared, in drawing order: what the canvas
// says, read without reading glyphs. Empty for null.
const std::vector<TextRecord>& canvasTexts(Canvas* canvas);

// ---- Attributes of the active canvas ----------------------------------------------------

void getCanvasSize(int* w, int* h);              // pixels, as measured at the last activation
void clipArea(int xmin, int xmax, int ymin, int ymax);
void setViewport(int xmin, int xmax, int ymin, int ymax);   // pixel rows from the bottom
void setWindow(double xmin, double xmax, double ymin, double ymax);
void getWindow(double* xmin, double* xmax, double* ymin, double* ymax);
void setBackground(Color color);
void setForeground(Color color);
// Sets the write mode and returns the previous one; Query only returns the current one.
WriteMode setWriteMode(WriteMode mode);
void setMarkType(MarkType type);
void setMarkSize(int pixels);
// The width of the lines drawn afterwards on the active canvas, in pixels, 1 to 64 (values
// outside are taken as the nearest): polylines, grid lines and line marks; fills and box marks
// are not lines. A canvas starts at 1. In XOR lines are drawn one pixel wide whatever the
// width: a wider line would invert its own overlaps back.
void setLineWidth(int pixels);
// The active canvas's line width; 1 without an active canvas.
int lineWidth();
void setFont(Typeface face, FontStyle style, int points);

// ---- Drawing on the active canvas, in world coordinates ---------------------------------
// Coordinates that are not finite, or that map far outside the canvas, are clamped or the
// figure is skipped; they never crash.

void clear();                                    // the whole canvas in the background colour
void begin(Figure figure);                       // starts a polygon or polyline
void vertex(double x, double y);
void end();                                      // draws it in the foreground colour
void mark(double x, double y);
void text(double x, double y, const std::string& utf8);   // base-left aligned
// The width in pixels that text would take in the active canvas's font; 0 without one.
int textWidth(const std::string& utf8);

// ---- Figures through points mapped once ----------------------------------------------------
// A grid's point lies on several figures: the cells around it, the lines through it. These
// calls map each point once and then draw figures through the mapped points, with exactly the
// pixels that begin, vertex and end give for the same world points.

// A world point as a pixel of the active canvas (rows from the top), or out of reach: not
// finite, or mapped so far from the canvas that figures through it must be clipped first.
struct MappedPoint {
    int x;
    int y;
};
constexpr int kOutOfReach = -2147483647 - 1;   // x of a point out of reach

// What mapping a world point onto the active canvas depends on: its size, window and
// viewport. Equal states map every point to the same pixel. All zero without an active canvas.
struct MapState {
    int w = 0, h = 0;
    double wxmin = 0, wymin = 0, sx = 0, sy = 0;
    int vxmin = 0, vymin = 0;
    bool operator==(const MapState& o) const {
        return w == o.w && h == o.h && wxmin == o.wxmin && wymin == o.wymin && sx == o.sx &&
               sy == o.sy && vxmin == o.vxmin && vymin == o.vymin;
    }
};
MapState mapState();
// Whether the active canvas draws figures through mapped points: a screen or image canvas.
// Hard-copy targets draw only through the general calls.
bool drawsMapped();
// Maps count world points onto the active canvas: point k is (x[k * stride], y[k * stride]).
void mapPoints(const double* x, const double* y, std::size_t stride, std::size_t count,
               MappedPoint* out);
// Fills polygons through mapped points one after another: polygon k has the m points
// points[index[k * m]] .. points[index[k * m + m - 1]] and the colour colors[k]. The pixels,
// and the foreground left behind, are those of setForeground(colors[k]), begin(Fill), a vertex
// per point and end() for each polygon in turn. Returns false, changing nothing, when one of
// the points is out of reach or the canvas does not draw mapped; the caller then draws these
// polygons through the general calls.
bool fillMapped(const MappedPoint* points, const int* index, int m, const Color* colors,
                std::size_t count);
// The cells of one strip of a quadrilateral grid of mapped points, between the rows top and
// bottom of count + 1 points each, in the order fillMapped would take them: cell j has the
// corners top[j], bottom[j], bottom[j + 1] and top[j + 1]. Each point carries a label
// (topLabels[j], bottomLabels[j]). From cell `from` on, every cell whose four corners carry one
// label l other than 0 and lie within reach is filled in colors[l - 1], with the pixels, and
// the foreground left behind, of fillMapped for those cells; the call stops at the first cell
// that does not qualify and returns its index, or count when every cell from `from` on does.
// Returns `from`, drawing nothing, when the canvas does not draw mapped.
std::size_t fillMappedStrip(const MappedPoint* top, const MappedPoint* bottom,
                            const unsigned char* topLabels, const unsigned char* bottomLabels,
                            std::size_t from, std::size_t count, const Color* colors);
// An open polyline in the foreground colour through the n mapped points points[index[0]] ..
// points[index[n - 1]], as begin(OpenLines), a vertex per point and end() would; false,
// drawing nothing, as for fillMapped.
bool polylineMapped(const MappedPoint* points, const int* index, std::size_t n);
// Every line of a grid of mapped points in the foreground colour: rows 0..n, row i holding
// n + 1 points (a quadrilateral grid) or i + 1 (a triangular grid) from points[rowStarts[i]].
// The pixels are those of polylineMapped for each line that grid lines draw, in that order:
// every row and then every column of a quadrilateral grid; of a triangular grid rows 1..n,
// then the lines of fixed j and of fixed i - j, each beginning at its point of least i. In
// XOR a pixel is inverted as often as those lines put it, so that drawing the grid again
// erases it. False, drawing nothing, when a point is out of reach or the canvas does not draw
// mapped; the caller then draws the lines one by one.
bool gridLinesMapped(const MappedPoint* points, const int* rowStarts, int n, bool triangle);

// Turns a window-layer row (counted from the top) into a row counted from the bottom.
int flipRow(int y);
// Canvas pixel (rows from the bottom) to world coordinates, through the window and viewport.
void canvasToWorld(int px, int py, double* x, double* y);

// ---- Hard copy ---------------------------------------------------------------------------

enum class Target { Printer, Clipboard };

// Draws `routine` onto a new canvas of the given kind: Printer with data text "name" prints
// one page to the system's default printer under that document name; Clipboard with data
// text "<w>x<h>" puts an SVG picture of w x h pixels and a PNG of it on the clipboard.
// Returns at once, drawing nothing, when the target cannot be made. Otherwise the target gets
// the screen canvas's world window, a centred viewport of the screen's proportions (see
// hardcopyViewport) and a clip to it; routine runs with the target active; then `screen` is
// active again and the target is closed.
//
// Returns 1 when the target was made, drawn and closed (the job printed, the clipboard set),
// else 0.
//
// Memory: every large buffer of a hard copy (an image, the held fills of a vector file, the
// document of a vector writer) is checked against the memory the process may still take
// before it is made, and a lack of memory, checked or not, throws std::bad_alloc out of the
// call, never out of a destructor: the target is let go, `screen` (or the canvas active
// before) is active again, and the caller's action ends with the failure. hardcopyFile and
// hardcopyPanels do the same.
int hardcopy(Target target, const std::string& data, Canvas* screen, void (*routine)());

// Draws `routine` as the content of a file of the format of path's extension (see
// fileFormatOf) into *bytes; the path itself is not touched, writing the bytes is the
// caller's. The target copies the screen canvas itself: it has the screen's size, window,
// viewport and drawing attributes (background, marks, font), so a PNG holds exactly the
// pixels routine draws on the screen, and an SVG or a PDF holds the same picture as vector
// graphics of the same size. Returns 1 with the bytes, or 0 (bytes untouched) for an unknown
// format, a screen of no area or a failure to encode.
int hardcopyFile(const std::string& path, Canvas* screen, void (*routine)(), std::string* bytes);

// One part of a picture composed of several routines: routine drawn onto a copy of the canvas
// source, as hardcopyFile draws onto a copy of the screen (the source's size, window, viewport
// and drawing attributes), with the copy's top-left pixel at column x, row y (from the top) of
// the composed picture. Nothing the routine draws reaches beyond the copy's size.
struct Panel {
    Canvas* source;
    void (*routine)();
    int x, y;
};
// Draws the panels, in order, into one picture of W x H pixels on white, as the content of a
// file of the format of path's extension into *bytes; the path itself is not touched. A PNG
// holds in each panel's place exactly the pixels hardcopyFile makes for its source and
// routine; an SVG or a PDF holds the same pictures as vector graphics of W x H pixels. When
// texts is not null it receives the texts the panels drew, at their places in the composed
// picture. The canvas active before the call is active again afterwards. Returns 1 with the
// bytes, or 0 (bytes untouched) for an unknown format, a picture or a source of no area, a
// panel without source or routine, or a failure to encode.
int hardcopyPanels(const std::string& path, int W, int H, const std::vector<Panel>& panels,
                   std::string* bytes, std::vector<TextRecord>* texts = nullptr);

// Puts a picture on the system clipboard as the SVG and the PNG given (the bytes of files of
// those formats, as hardcopyPanels makes them), with the PNG's image beside for programs that
// take images only. Returns 0, leaving the clipboard as it was, without an application or
// when the PNG cannot be read; else 1.
int clipboardPicture(const std::string& svg, const std::string& png);

enum class FileFormat { None, Png, Svg, Pdf };
// The format of a file target by the path's extension: ".png", ".svg" or ".pdf" in any case;
// None for any other name.
FileFormat fileFormatOf(const std::string& path);

// While pdfPath is not empty, Printer hard copies are written as a PDF file of that name
// instead of going to the default printer; "" gives the printer back (tests).
void setPrintFile(const std::string& pdfPath);
// The name of the printer a Printer hard copy goes to: the system's default printer, or the
// file of setPrintFile while one is set; "" when there is no default printer.
std::string printerName();

// The same, onto an image canvas of its own of W x H pixels, returned as an image (tests).
QImage hardcopyToImage(int W, int H, Canvas* screen, void (*routine)());

struct PixelBox { int xmin, xmax, ymin, ymax; };
// The centred viewport of a W x H target for a w x h screen: when H / W > h / w the full
// width and rows yc - k .. yc + k (yc = H / 2, k = W * (h / w) / 2, both truncated), otherwise
// the full height and columns xc - k .. xc + k (xc = W / 2, k = H / (h / w) / 2).
PixelBox hardcopyViewport(int W, int H, int w, int h);

}  // namespace draw
