// Inside the drawing layer: what a hard copy makes of its drawing once the routine has run,
// an SVG document, a PDF page, a PNG image, and the safe writing of them to files.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPicture>
#include <QString>

#include "draw/draw.h"

namespace draw {
namespace detail {

// Plays a recorded drawing onto a device, one pixel of the recording onto one unit of the
// device whatever the two resolutions are.
void replay(const QPicture& picture, QPaintDevice* device);

// The recording as an SVG document that declares w x h pixels and fills them exactly.
QByteArray svgOf(const QPicture& picture, int w, int h);

// Writes the image as PNG, or the recording as an SVG document or a one-page PDF of w x h
// pixels, to path in the manner of hardcopy's file target. Returns false on any failure,
// leaving path as it was.
bool writePng(const QImage& image, const QString& path);
bool writeVector(const QPicture& picture, int w, int h, FileFormat format, const QString& path);

}  // namespace detail
}  // namespace draw
