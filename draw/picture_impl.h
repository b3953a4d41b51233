// Inside the drawing layer: what a hard copy makes of its drawing once the routine has run,
// an SVG document, a PDF page, a PNG image.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPicture>
#include <QString>

#include <string>

#include "draw/draw.h"

namespace draw {
namespace detail {

// The bytes of a w x h image of 32 bits a pixel, for the check of its memory (memNeed).
double imageBytes(int w, int h);

// Plays a recorded drawing onto a device, one pixel of the recording onto one unit of the
// device whatever the two resolutions are. Returns false when the device cannot be painted.
// A lack of memory throws std::bad_alloc, never out of a painter's destructor.
bool replay(const QPicture& picture, QPaintDevice* device);

// The recording as an SVG document that declares w x h pixels and fills them exactly; empty
// when it cannot be made. Throws std::bad_alloc, before writing, when the document would not
// fit in the memory the process may still take (memNeed), or when writing runs out of it.
QByteArray svgOf(const QPicture& picture, int w, int h);

// The image as a PNG file, or the recording as an SVG document or a one-page PDF of w x h
// pixels, into *bytes. Returns false, bytes untouched, on any failure but a lack of memory,
// which throws std::bad_alloc (checked first, as svgOf does).
bool pngBytes(const QImage& image, std::string* bytes);
bool vectorBytes(const QPicture& picture, int w, int h, FileFormat format, std::string* bytes);

}  // namespace detail
}  // namespace draw
