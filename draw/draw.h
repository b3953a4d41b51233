// The drawing layer: canvases that are drawn in world coordinates. One canvas is active at a
// time; every call below works on the active canvas and does nothing when there is none.
//
// A canvas has a size in pixels, a world window mapped linearly onto a viewport of pixels
// (rows counted from the bottom), a clip area, background and foreground colours, a write
// mode, a mark type and size, and a font. Drawing is never antialiased.
#pragma once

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
// A canvas on an image of its own, w x h pixels, white (tests and benchmarks).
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
void hardcopy(Target target, const std::string& data, Canvas* screen, void (*routine)());

// While pdfPath is not empty, Printer hard copies are written as a PDF file of that name
// instead of going to the default printer; "" gives the printer back (tests).
void setPrintFile(const std::string& pdfPath);

// The same, onto an image canvas of its own of W x H pixels, returned as an image (tests).
QImage hardcopyToImage(int W, int H, Canvas* screen, void (*routine)());

struct PixelBox { int xmin, xmax, ymin, ymax; };
// The centred viewport of a W x H target for a w x h screen: when H / W > h / w the full
// width and rows yc - k .. yc + k (yc = H / 2, k = W * (h / w) / 2, both truncated), otherwise
// the full height and columns xc - k .. xc + k (xc = W / 2, k = H / (h / w) / 2).
PixelBox hardcopyViewport(int W, int H, int w, int h);

}  // namespace draw
