// Hard copies: the picture drawn by a routine of the program onto a printer page, the
// clipboard, a file or an image, with the screen canvas's world window.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrinterInfo>

#include "base/memory.h"
#include "draw/canvas_impl.h"
#include "draw/fill_merge.h"
#include "draw/picture_impl.h"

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

// A canvas that records its drawing, to be played onto the clipboard's or a file's picture.
std::unique_ptr<Canvas> makeRecording(int w, int h) {
    auto c = std::make_unique<Canvas>();
    c->kind = CanvasKind::Recording;
    c->picture = std::make_unique<QPicture>();
    c->w = w;
    c->h = h;
    if (!beginTarget(*c, c->picture.get())) return nullptr;
    return c;
}

std::unique_ptr<Canvas> makeClipboard(const std::string& data) {
    int w = 0, h = 0;
    if (!parseSize(data, &w, &h) || !qGuiApp) return nullptr;
    return makeRecording(w, h);
}

// A file target of the screen's size: an image for PNG, a recording for the vector formats.
std::unique_ptr<Canvas> makeFile(const std::string& path, const Canvas& screen) {
    const FileFormat format = fileFormatOf(path);
    if (format == FileFormat::None || screen.w <= 0 || screen.h <= 0) return nullptr;
    if (format != FileFormat::Png) {
        std::unique_ptr<Canvas> c = makeRecording(screen.w, screen.h);
        if (c) c->mergeFills = true;   // fills merged, lines thinned (draw/fill_merge.h)
        return c;
    }
    memNeed(detail::imageBytes(screen.w, screen.h));
    auto c = std::make_unique<Canvas>();
    c->kind = CanvasKind::Image;
    c->image = QImage(screen.w, screen.h, QImage::Format_RGB32);
    c->image.fill(Qt::white);
    c->w = screen.w;
    c->h = screen.h;
    return c;
}

// Puts the recording on the clipboard as SVG, with a PNG of it beside.
bool publish(const Canvas& c) {
    const QByteArray svg = detail::svgOf(*c.picture, c.w, c.h);
    if (svg.isEmpty()) return false;
    memNeed(2.0 * detail::imageBytes(c.w, c.h));   // the image and the clipboard's copy of it
    QImage image(c.w, c.h, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!detail::replay(*c.picture, &image)) return false;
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
    return true;
}

// While it lives, the target's drawing is under way: however the drawing ends, a failed
// allocation included, the target's held fills are let go and the screen is active again,
// so that nothing is left pointing at a target that is about to go.
class Drawing {
public:
    Drawing(Canvas& target, Canvas* screen) : target_(target), screen_(screen) {
        activate(&target);
    }
    ~Drawing() {
        detail::dropHeldFills(target_);
        activate(screen_);
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

private:
    Canvas& target_;
    Canvas* screen_;
};

// Runs draw, the drawing onto target. When it fails (a lack of memory) on a printer, the
// printer's painter is let go without being ended, and the failure goes on: ending it would
// write the rest of the printer's document, which may fail again, and the painter's
// destructor, which ends it, must not throw. A recording or an image ends at no cost.
template <class Draw>
void drawOrLetGo(Canvas& target, Draw draw) {
    try {
        draw();
    } catch (...) {
        if (target.kind == CanvasKind::Printer) static_cast<void>(target.painter.release());
        throw;
    }
}

// Makes a canvas active again when it goes, however the drawing between ended.
class ActiveAgain {
public:
    explicit ActiveAgain(Canvas* canvas) : canvas_(canvas) {}
    ~ActiveAgain() {
        if (canvas_) activate(canvas_);
    }
    ActiveAgain(const ActiveAgain&) = delete;
    ActiveAgain& operator=(const ActiveAgain&) = delete;

private:
    Canvas* canvas_;
};

// Runs the routine with the target active, then makes the screen active again. The target's
// painter is still open afterwards.
void drawWith(Canvas& target, Canvas* screen, void (*routine)()) {
    const Drawing drawing(target, screen);
    routine();
    detail::writeHeldFills(target);
}

// Gives the target the screen's window, the centred viewport and a clip to it, and draws.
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
    drawWith(target, screen, routine);
}

// Gives a target of the screen's size everything of the screen that drawing depends on.
void copyAttributes(Canvas& target, const Canvas* screen) {
    target.wxmin = screen->wxmin;
    target.wxmax = screen->wxmax;
    target.wymin = screen->wymin;
    target.wymax = screen->wymax;
    target.vxmin = screen->vxmin;
    target.vxmax = screen->vxmax;
    target.vymin = screen->vymin;
    target.vymax = screen->vymax;
    target.cxmin = screen->cxmin;
    target.cxmax = screen->cxmax;
    target.cymin = screen->cymin;
    target.cymax = screen->cymax;
    target.clipping = screen->clipping;
    target.background = screen->background;
    target.markType = screen->markType;
    target.markSize = screen->markSize;
    target.lineWidth = screen->lineWidth;
    target.face = screen->face;
    target.style = screen->style;
    target.points = screen->points;
    detail::updateScale(target);
    if (target.painter && target.clipping) detail::applyClip(target);
}

// Gives a target of the screen's size everything of the screen that drawing depends on, and
// draws: the routine draws there exactly what it draws on the screen.
void copyOnto(Canvas& target, Canvas* screen, void (*routine)()) {
    copyAttributes(target, screen);
    drawWith(target, screen, routine);
}

// Draws one panel onto a target of its source's size and then into the composed picture at
// its place, adding its texts there. A recording is clipped to its own size: played into the
// composition, it could otherwise reach into the panels and margins around it.
bool drawPanel(const Panel& panel, const std::string& path, QPainter& out,
               std::vector<TextRecord>* texts) {
    if (!panel.source || !panel.routine) return false;
    std::unique_ptr<Canvas> c = makeFile(path, *panel.source);
    if (!c) return false;
    copyAttributes(*c, panel.source);
    if (c->kind == CanvasKind::Recording && !c->clipping) {
        c->clipping = true;
        c->cxmin = 0;
        c->cxmax = c->w - 1;
        c->cymin = 0;
        c->cymax = c->h - 1;
        if (c->painter) detail::applyClip(*c);
    }
    drawOrLetGo(*c, [&] { drawWith(*c, panel.source, panel.routine); });
    const bool ended = !c->painter || c->painter->end();
    detail::endPainter(*c);
    if (!ended) return false;
    if (texts)
        for (const TextRecord& t : c->texts)
            texts->push_back({t.text, t.x + panel.x, t.y + panel.y});
    if (c->kind == CanvasKind::Image) out.drawImage(panel.x, panel.y, c->image);
    else out.drawPicture(panel.x, panel.y, *c->picture);
    return true;
}

}  // namespace

int hardcopyPanels(const std::string& path, int W, int H, const std::vector<Panel>& panels,
                   std::string* bytes, std::vector<TextRecord>* texts) {
    const FileFormat format = fileFormatOf(path);
    if (format == FileFormat::None || W <= 0 || H <= 0 || !bytes) return 0;
    Canvas* const before = activeCanvas();
    if (format == FileFormat::Png) memNeed(detail::imageBytes(W, H));
    const ActiveAgain restore(before);
    QImage image;
    QPicture picture;
    QPainter out;
    if (format == FileFormat::Png) {
        image = QImage(W, H, QImage::Format_RGB32);
        image.fill(Qt::white);
        if (!out.begin(&image)) return 0;
    } else {
        if (!out.begin(&picture)) return 0;
        out.fillRect(QRect(0, 0, W, H), Qt::white);
    }
    out.setRenderHint(QPainter::Antialiasing, false);
    out.setRenderHint(QPainter::TextAntialiasing, false);
    std::vector<TextRecord> drawn;
    bool ok = true;
    for (const Panel& panel : panels) {
        ok = drawPanel(panel, path, out, &drawn);
        if (!ok) break;
    }
    ok = out.end() && ok;
    if (!ok) return 0;
    const bool encoded = format == FileFormat::Png
                             ? detail::pngBytes(image, bytes)
                             : detail::vectorBytes(picture, W, H, format, bytes);
    if (!encoded) return 0;
    if (texts) *texts = std::move(drawn);
    return 1;
}

int hardcopy(Target target, const std::string& data, Canvas* screen, void (*routine)()) {
    if (!screen || !routine) return 0;
    std::unique_ptr<Canvas> c;
    switch (target) {
        case Target::Printer: c = makePrinter(data); break;
        case Target::Clipboard: c = makeClipboard(data); break;
    }
    if (!c) return 0;
    drawOrLetGo(*c, [&] { drawOnto(*c, screen, routine); });
    // Ends the printer's page and job, or the recording, or the image's painter.
    const bool ended = !c->painter || c->painter->end();
    detail::endPainter(*c);
    if (!ended) return 0;
    switch (target) {
        case Target::Printer: return 1;
        case Target::Clipboard: return publish(*c) ? 1 : 0;
    }
    return 0;
}

int clipboardPicture(const std::string& svg, const std::string& png) {
    if (!qGuiApp) return 0;
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(png.data()),
                            static_cast<int>(png.size()), "PNG"))
        return 0;
    auto mime = std::make_unique<QMimeData>();
    mime->setData("image/svg+xml", QByteArray(svg.data(), static_cast<int>(svg.size())));
    mime->setData("image/png", QByteArray(png.data(), static_cast<int>(png.size())));
    mime->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(mime.release());   // the clipboard owns it
    return 1;
}

int hardcopyFile(const std::string& path, Canvas* screen, void (*routine)(), std::string* bytes) {
    if (!screen || !routine || !bytes) return 0;
    std::unique_ptr<Canvas> c = makeFile(path, *screen);
    if (!c) return 0;
    drawOrLetGo(*c, [&] { copyOnto(*c, screen, routine); });
    const bool ended = !c->painter || c->painter->end();
    detail::endPainter(*c);
    if (!ended) return 0;
    if (c->kind == CanvasKind::Image) return detail::pngBytes(c->image, bytes) ? 1 : 0;
    return detail::vectorBytes(*c->picture, c->w, c->h, fileFormatOf(path), bytes) ? 1 : 0;
}

FileFormat fileFormatOf(const std::string& path) {
    const QString name = QString::fromStdString(path);
    const std::pair<const char*, FileFormat> known[] = {
        {".png", FileFormat::Png}, {".svg", FileFormat::Svg}, {".pdf", FileFormat::Pdf}};
    for (const auto& k : known)
        if (name.endsWith(k.first, Qt::CaseInsensitive)) return k.second;
    return FileFormat::None;
}

void setPrintFile(const std::string& pdfPath) { printFile = pdfPath; }

std::string printerName() {
    if (!printFile.empty()) return printFile;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    return info.isNull() ? std::string() : info.printerName().toStdString();
}

QImage hardcopyToImage(int W, int H, Canvas* screen, void (*routine)()) {
    if (!screen || !routine || W <= 0 || H <= 0) return QImage();
    memNeed(detail::imageBytes(W, H));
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
