// Hard copies: the picture drawn by a routine of the program onto a printer page, the
// clipboard or an image, with the screen canvas's world window.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrinterInfo>
#include <QSvgGenerator>

#include "draw/canvas_impl.h"

namespace draw {
namespace {

constexpr int kMaxClipboardSide = 32767;

// Reads "<w>x<h>": digits, an 'x', digits, nothing else, both sides positive and of a size
// an image can have.
bool parseSize(const std::string& text, int* w, int* h) {
    long v[2] = {0, 0};
    size_t i = 0;
    for (int k = 0; k < 2; ++k) {
        const size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            v[k] = v[k] * 10 + (text[i] - '0');
            if (v[k] > kMaxClipboardSide) return false;
            ++i;
        }
        if (i == start || v[k] <= 0) return false;
        if (k == 0) {
            if (i >= text.size() || text[i] != 'x') return false;
            ++i;
        }
    }
    if (i != text.size()) return false;
    *w = static_cast<int>(v[0]);
    *h = static_cast<int>(v[1]);
    return true;
}

// Begins the painter of a hard-copy target at once: a printer job or a recording starts here
// and stays open until the target is closed.
bool beginTarget(Canvas& c, QPaintDevice* device) {
    auto p = std::make_unique<QPainter>();
    if (!p->begin(device)) return false;
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setRenderHint(QPainter::TextAntialiasing, false);
    c.painter = std::move(p);
    return true;
}

// Where printer hard copies go instead of the default printer, when not empty.
std::string printFile;

std::unique_ptr<Canvas> makePrinter(const std::string& docName) {
    auto c = std::make_unique<Canvas>();
    c->kind = CanvasKind::Printer;
    if (printFile.empty()) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) return nullptr;
        c->printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    } else {
        c->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        c->printer->setOutputFormat(QPrinter::PdfFormat);
        c->printer->setOutputFileName(QString::fromStdString(printFile));
    }
    c->printer->setDocName(QString::fromStdString(docName));
    c->printer->setFullPage(false);
    c->w = c->printer->width();
    c->h = c->printer->height();
    if (c->w <= 0 || c->h <= 0 || !beginTarget(*c, c->printer.get())) return nullptr;
    return c;
}

std::unique_ptr<Canvas> makeClipboard(const std::string& data) {
    int w = 0, h = 0;
    if (!parseSize(data, &w, &h) || !qGuiApp) return nullptr;
    auto c = std::make_unique<Canvas>();
    c->kind = CanvasKind::Clipboard;
    c->picture = std::make_unique<QPicture>();
    c->w = w;
    c->h = h;
    if (!beginTarget(*c, c->picture.get())) return nullptr;
    return c;
}

// Plays the recorded picture onto a device.
void replay(const QPicture& picture, QPaintDevice* device) {
    QPainter p(device);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawPicture(0, 0, picture);
}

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

// Puts the recording on the clipboard as SVG, with a PNG of it beside.
void publish(const Canvas& c) {
    QByteArray svg;
    {
        QBuffer out(&svg);
        out.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&out);
        generator.setSize(QSize(c.w, c.h));
        generator.setViewBox(QRect(0, 0, c.w, c.h));
        replay(*c.picture, &generator);
    }
    sizeInPixels(svg, c.w, c.h);
    QImage image(c.w, c.h, QImage::Format_RGB32);
    image.fill(Qt::white);
    replay(*c.picture, &image);
    QByteArray png;
    {
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        image.save(&out, "PNG");
    }
    auto mime = std::make_unique<QMimeData>();
    mime->setData("image/svg+xml", svg);
    mime->setData("image/png", png);
    mime->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(mime.release());   // the clipboard owns it
}

// Gives the target the screen's window, the centred viewport and a clip to it, draws, and
// makes the screen active again. The target's painter is still open afterwards.
void drawOnto(Canvas& target, Canvas* screen, void (*routine)()) {
    detail::resetMapping(target);
    target.wxmin = screen->wxmin;
    target.wxmax = screen->wxmax;
    target.wymin = screen->wymin;
    target.wymax = screen->wymax;
    const PixelBox v = hardcopyViewport(target.w, target.h, screen->w, screen->h);
    target.vxmin = target.cxmin = v.xmin;
    target.vxmax = target.cxmax = v.xmax;
    target.vymin = target.cymin = v.ymin;
    target.vymax = target.cymax = v.ymax;
    detail::updateScale(target);
    target.clipping = true;
    if (target.painter) detail::applyClip(target);
    activate(&target);
    routine();
    activate(screen);
}

}  // namespace

void hardcopy(Target target, const std::string& data, Canvas* screen, void (*routine)()) {
    if (!screen || !routine) return;
    std::unique_ptr<Canvas> c = target == Target::Printer ? makePrinter(data) : makeClipboard(data);
    if (!c) return;
    drawOnto(*c, screen, routine);
    detail::endPainter(*c);   // ends the printer's page and job, or the recording
    if (c->kind == CanvasKind::Clipboard) publish(*c);
}

void setPrintFile(const std::string& pdfPath) { printFile = pdfPath; }

QImage hardcopyToImage(int W, int H, Canvas* screen, void (*routine)()) {
    if (!screen || !routine || W <= 0 || H <= 0) return QImage();
    Canvas target;
    target.kind = CanvasKind::Image;
    target.image = QImage(W, H, QImage::Format_RGB32);
    target.image.fill(Qt::white);
    target.w = W;
    target.h = H;
    drawOnto(target, screen, routine);
    detail::endPainter(target);
    return target.image;
}

PixelBox hardcopyViewport(int W, int H, int w, int h) {
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return {0, W, 0, H};
    const double a = static_cast<double>(h) / w;
    if (static_cast<double>(H) / W > a) {
        const int yc = H / 2;
        const int k = static_cast<int>(W * a / 2);
        return {0, W, yc - k, yc + k};
    }
    const int xc = W / 2;
    const int k = static_cast<int>(H / a / 2);
    return {xc - k, xc + k, 0, H};
}

}  // namespace draw
