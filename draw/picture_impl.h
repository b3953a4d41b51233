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

// Plays a recorded drawing onto a device, one pixel of the recording onto one unit of the
// device whatever the two resolutions are.
void replay(const QPicture& picture, QPaintDevice* device);

// The recording as an SVG document that declares w x h pixels and fills them exactly.
QByteArray svgOf(const QPicture& picture, int w, int h);

// The image as a PNG file, or the recording as an SVG document or a one-page PDF of w x h
// pixels, into *bytes. Returns false, bytes untouched, on any failure.
bool pngBytes(const QImage& image, std::string* bytes);
bool vectorBytes(const QPicture& picture, int w, int h, FileFormat format, std::string* bytes);

}  // namespace detail
}  // namespace draw
