// What a hard copy makes of its drawing: an SVG document, a PDF page or a PNG image.
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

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

bool writePdf(const QPicture& picture, int w, int h, QIODevice& out) {
    QPdfWriter pdf(&out);
    pdf.setCreator("zemlo");
    pdf.setResolution(kPixelsPerInch);
    const QPageSize page(QSizeF(static_cast<double>(w) / kPixelsPerInch,
                                static_cast<double>(h) / kPixelsPerInch),
                         QPageSize::Inch, QString(), QPageSize::ExactMatch);
    if (!pdf.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF())))
        return false;
    QPainter p;
    if (!p.begin(&pdf)) return false;
    p.setRenderHint(QPainter::Antialiasing, false);
    p.scale(static_cast<double>(picture.logicalDpiX()) / pdf.logicalDpiX(),
            static_cast<double>(picture.logicalDpiY()) / pdf.logicalDpiY());
    p.drawPicture(0, 0, picture);
    return p.end();
}

}  // namespace

// A picture played back is scaled by the device's resolution over the recording's (an SVG
// generator of 72 dots per inch would show a recording made at 96 at three quarters of its
// size); the painter's own scale undoes that.
void replay(const QPicture& picture, QPaintDevice* device) {
    QPainter p(device);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.scale(static_cast<double>(picture.logicalDpiX()) / device->logicalDpiX(),
            static_cast<double>(picture.logicalDpiY()) / device->logicalDpiY());
    p.drawPicture(0, 0, picture);
}

QByteArray svgOf(const QPicture& picture, int w, int h) {
    QByteArray svg;
    {
        QBuffer out(&svg);
        out.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&out);
        generator.setSize(QSize(w, h));
        generator.setViewBox(QRect(0, 0, w, h));
        replay(picture, &generator);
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
    } else if (format == FileFormat::Pdf) {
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
