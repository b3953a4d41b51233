// What a hard copy makes of its drawing: an SVG document, a PDF page or a PNG image.
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <memory>

#include "base/memory.h"
#include "draw/picture_impl.h"

namespace draw {
namespace detail {
namespace {

// The resolution at which a pixel of the canvas is a CSS pixel, the unit of an SVG document
// without units: a PDF page gets the same physical size as the SVG document.
constexpr int kPixelsPerInch = 96;

// Gives the root element of an SVG document a width and height in pixels, which the
// generator writes in millimetres at its own resolution; the view box stays as it is.
void sizeInPixels(QByteArray& svg, int w, int h) {
    const int start = svg.indexOf("<svg");
    const int stop = start < 0 ? -1 : svg.indexOf('>', start);
    if (stop < 0) return;
    QByteArray root = svg.mid(start, stop - start);
    const QByteArray sizes[2][2] = {{"width=\"", QByteArray::number(w)},
                                    {"height=\"", QByteArray::number(h)}};
    for (const auto& s : sizes) {
        const int at = root.indexOf(" " + s[0]);
        const int valueEnd = at < 0 ? -1 : root.indexOf('"', at + 1 + s[0].size());
        if (valueEnd < 0) continue;
        root.replace(at + 1, valueEnd + 1 - (at + 1), s[0] + s[1] + "\"");
    }
    svg.replace(start, stop - start, root);
}

// Bytes a vector writer holds at its peak for each byte of the recording it plays: the
// document being written and its copies. Measured on SVG and PDF exports of distorted Q8s
// (a clipboard copy of a distorted Q8 at n = 300 and 500 held some 8 bytes a recorded byte
// at its peak, the recording, its SVG document and image together); the figure keeps some
// room above that.
constexpr double kVectorBytesPerRecordedByte = 10.0;

// The memory a vector document of the recording needs while it is written.
double vectorNeed(const QPicture& picture) {
    return kVectorBytesPerRecordedByte * static_cast<double>(picture.size());
}

// Plays the recording onto the device with a painter that is ended here, never by its
// destructor, which must not throw: a writer that runs out of memory throws std::bad_alloc
// from the play or the end. The painter of a failed play is then let go without being
// destroyed (its writer's state is lost with the failure; the writer itself is destroyed
// by its owner) and the failure goes on to the action, which it ends.
bool play(const QPicture& picture, QPaintDevice* device, double sx, double sy) {
    auto p = std::make_unique<QPainter>();
    if (!p->begin(device)) return false;
    try {
        p->setRenderHint(QPainter::Antialiasing, false);
        p->scale(sx, sy);
        p->drawPicture(0, 0, picture);
        return p->end();
    } catch (...) {
        static_cast<void>(p.release());
        throw;
    }
}

bool writePdf(const QPicture& picture, int w, int h, QIODevice& out) {
    QPdfWriter pdf(&out);
    pdf.setCreator("zemlo");
    pdf.setResolution(kPixelsPerInch);
    const QPageSize page(QSizeF(static_cast<double>(w) / kPixelsPerInch,
                                static_cast<double>(h) / kPixelsPerInch),
                         QPageSize::Inch, QString(), QPageSize::ExactMatch);
    if (!pdf.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF())))
        return false;
    return play(picture, &pdf, static_cast<double>(picture.logicalDpiX()) / pdf.logicalDpiX(),
                static_cast<double>(picture.logicalDpiY()) / pdf.logicalDpiY());
}

}  // namespace

double imageBytes(int w, int h) {
    return 4.0 * std::max(w, 0) * std::max(h, 0);
}

// A picture played back is scaled by the device's resolution over the recording's (an SVG
// generator of 72 dots per inch would show a recording made at 96 at three quarters of its
// size); the painter's own scale undoes that.
bool replay(const QPicture& picture, QPaintDevice* device) {
    return play(picture, device, static_cast<double>(picture.logicalDpiX()) / device->logicalDpiX(),
                static_cast<double>(picture.logicalDpiY()) / device->logicalDpiY());
}

QByteArray svgOf(const QPicture& picture, int w, int h) {
    memNeed(vectorNeed(picture));
    QByteArray svg;
    {
        QBuffer out(&svg);
        out.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&out);
        generator.setSize(QSize(w, h));
        generator.setViewBox(QRect(0, 0, w, h));
        if (!replay(picture, &generator)) return QByteArray();
    }
    sizeInPixels(svg, w, h);
    return svg;
}

bool pngBytes(const QImage& image, std::string* bytes) {
    QByteArray png;
    QBuffer out(&png);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG")) return false;
    bytes->assign(png.constData(), static_cast<std::size_t>(png.size()));
    return true;
}

bool vectorBytes(const QPicture& picture, int w, int h, FileFormat format, std::string* bytes) {
    QByteArray data;
    if (format == FileFormat::Svg) {
        data = svgOf(picture, w, h);
        if (data.isEmpty()) return false;
    } else if (format == FileFormat::Pdf) {
        memNeed(vectorNeed(picture));
        QBuffer out(&data);
        if (!out.open(QIODevice::WriteOnly) || !writePdf(picture, w, h, out)) return false;
    } else {
        return false;
    }
    bytes->assign(data.constData(), static_cast<std::size_t>(data.size()));
    return true;
}

}  // namespace detail
}  // namespace draw
