// The figure: panels composed onto one file target. A sheet of the figure's size with the
// texts, the screen canvas's picture drawn by the same routine as the export, the parent view
// drawn by its own routine on a canvas of its own at the picture's height, and the legend
// drawn by the legend's own routine on a canvas of its own. Every size but the pictures' is
// a base size times the figure's scale, which grows with the figure's height; so do the
// pictures' lines, one pixel wide at the base size.
#include <cmath>
#include "display/figure.h"

#include <algorithm>

#include "display/colorby.h"
#include "display/display.h"
#include "display/export.h"
#include "display/legend.h"
#include "display/parent.h"
#include "display/readout.h"
#include "display/view.h"
#include "display/workload.h"
#include "element/certify/bounds.h"
#include "element/element.h"
#include "element/history.h"
#include "element/safefile.h"
#include "element/grid/subdiv.h"

namespace {

// Base sizes, in pixels: white around everything; rows above the pictures for the file's
// name and the legend's title, whose base lines lie that far below the top and above the
// pictures; the gap between panels; the legend's size.
constexpr int kMargin = 24;
constexpr int kHeadRows = 40;
constexpr int kNameDrop = 14;
constexpr int kTitleRise = 8;
constexpr int kGap = 16;
constexpr int kLegendW = 140;
constexpr int kLegendMinH = 200;
// The readout's lines: the first base line below the pictures, the pitch, the room below the
// last base line for descenders.
constexpr int kReadoutDrop = 22;
constexpr int kLineRows = 16;
constexpr int kDescent = 6;
// Where the legend's bar begins inside its panel, so that its title stands over the bar.
constexpr int kLegendBarLeft = 16;
// The legend's labels in points at its base size (display/legend.cpp).
constexpr int kLegendPoints = 9;

constexpr int kNamePoints = 12;
constexpr int kTitlePoints = 10;
constexpr int kReadoutPoints = 10;

// The smallest text's size (the readout's and the legend's labels), as a share of the
// figure's height: a text of p points is p * 4 / 3 pixels high, and its digits, the shortest
// glyphs it holds, about 0.7 of that; so that even they stand at least 1.6 % of the height,
// the text's size is at least 2.3 % of it.
constexpr double kSmallestTextShare = 0.023;
// The smallest pictures a figure of a given size makes room for.
constexpr int kMinPicture = 64;

const char* const kLegendTitle = "det J";
// The readout's separator, where its line is broken when it is wider than the pictures.
const std::string kSep = " · ";

// The sizes of a figure: the base sizes times its scale, the readout's points over the
// base's.
struct Metrics {
    double scale;
    int margin, headRows, nameDrop, titleRise, gap, legendW, legendMinH, readoutDrop;
    int lineRows, descent, legendBarLeft;
    int namePoints, titlePoints, readoutPoints;
};

Metrics metricsFor(int figureHeight) {
    const double needed = kSmallestTextShare * figureHeight * 0.75;   // points
    const int readout = std::max(kReadoutPoints, static_cast<int>(std::ceil(needed)));
    const double s = static_cast<double>(readout) / kReadoutPoints;
    auto at = [s](int base) { return static_cast<int>(std::lround(base * s)); };
    return {s,      at(kMargin),      at(kHeadRows), at(kNameDrop),   at(kTitleRise),
            at(kGap), at(kLegendW),   at(kLegendMinH), at(kReadoutDrop), at(kLineRows),
            at(kDescent), at(kLegendBarLeft), at(kNamePoints), at(kTitlePoints), readout};
}

// One text of the sheet: where its base line begins (rows from the top) and how it is drawn.
struct SheetText {
    std::string text;
    int x, y;
    draw::FontStyle style;
    int points;
    draw::Color color;
};

// The figure being drawn, set by plan and drawn by drawSheet (a drawing routine takes no
// arguments). Owned here.
struct Sheet {
    FigLayout layout{};
    double legendScale = 1.0;   // for lgdSetupScaled
    int lineWidth = 1;          // of every panel's lines, in pixels
    std::vector<SheetText> texts;
};
Sheet sheet;
// The size asked for the figures (figSetSize); 0 x 0 for the screen canvas's.
int askedW = 0, askedH = 0;
std::vector<draw::TextRecord> lastTexts;

// The file's name without its folders; "" before any file.
std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The readout's line cut at its separators into lines no wider than width in the active
// canvas's font; a part wider than width alone stands on a line of its own.
std::vector<std::string> wrap(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string current;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t to = text.find(kSep, from);
        if (to == std::string::npos) to = text.size();
        const std::string part = text.substr(from, to - from);
        const std::string joined = current.empty() ? part : current + kSep + part;
        if (current.empty() || draw::textWidth(joined) <= width) {
            current = joined;
        } else {
            lines.push_back(current);
            current = part;
        }
        from = to + kSep.size();
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

// The file's name for the figure's head: its base name, "(modificado)" after it while the
// element differs from the file; "" before any file.
std::string headName() {
    const std::string name = baseName(hstFilePath());
    if (name.empty()) return name;
    return hstModified() != 0 ? name + " (modificado)" : name;
}

// The readout's lines for a content width, in the readout's font, measured on a canvas of
// their own; the screen canvas is active afterwards.
std::vector<std::string> readoutLines(const Metrics& m, int content, int* widest) {
    draw::Canvas* measure = draw::createImageCanvas(1, 1);
    draw::activate(measure);
    draw::setFont(draw::Typeface::Helvetica, draw::FontStyle::Bold, m.namePoints);
    *widest = std::max(content, draw::textWidth(headName()));
    draw::setFont(draw::Typeface::Helvetica, draw::FontStyle::Plain, m.readoutPoints);
    std::vector<std::string> lines = wrap(rdoSummaryText(), content);
    for (const std::string& line : lines) *widest = std::max(*widest, draw::textWidth(line));
    draw::killCanvas(measure);
    draw::activate(dspCanvas);
    return lines;
}

// Places the panels and the texts for pictures of cw x ch and pw x ch (no parent view when pw
// is 0) at the metrics m, with the readout in `lines`; the figure at least `widest` wide.
void place(Sheet* s, const Metrics& m, int cw, int ch, int pw,
           const std::vector<std::string>& lines, int widest) {
    FigLayout& L = s->layout;
    L = FigLayout{};
    L.canvasX = m.margin;
    L.canvasY = m.margin + m.headRows;
    L.canvasW = cw;
    L.canvasH = ch;
    int right = L.canvasX + cw;
    if (pw > 0) {
        L.parentX = right + m.gap;
        L.parentY = L.canvasY;
        L.parentW = pw;
        L.parentH = ch;
        right = L.parentX + pw;
    }
    L.legendX = right + m.gap;
    L.legendY = L.canvasY;
    L.legendW = m.legendW;
    L.legendH = std::max(ch, m.legendMinH);
    const int bottom = L.canvasY + std::max(ch, L.legendH);
    // At the base size the legend is the legend view's; grown, its labels are the readout's
    // size, since they are the figure's smallest texts.
    s->legendScale = m.scale > 1.0 ? static_cast<double>(m.readoutPoints) / kLegendPoints : 1.0;
    s->lineWidth = std::max(1, static_cast<int>(std::lround(m.scale)));
    s->texts.clear();
    const std::string name = headName();
    if (!name.empty())
        s->texts.push_back({name, m.margin, m.margin + m.nameDrop, draw::FontStyle::Bold,
                            m.namePoints, draw::kBlack});
    // The legend is named by the quantity painted: det J, or the one chosen instead.
    const std::string painted = cbyLegendTitle();
    s->texts.push_back({painted.empty() ? kLegendTitle : painted, L.legendX + m.legendBarLeft,
                        L.legendY - m.titleRise, draw::FontStyle::Bold, m.titlePoints,
                        draw::kBlack});
    // An invalid or clockwise element's figures are red, as in the readout on the screen.
    const draw::Color color = rdoRedVerdict() ? draw::kRed : draw::kBlack;
    int y = bottom + m.readoutDrop;
    for (const std::string& line : lines) {
        s->texts.push_back({line, m.margin, y, draw::FontStyle::Plain, m.readoutPoints, color});
        y += m.lineRows;
    }
    L.w = std::max(widest, L.legendX + L.legendW - m.margin) + 2 * m.margin;
    L.h = y - m.lineRows + m.descent + m.margin;
}

// The parent view's width beside an element picture cw x ch: the parent element is a square
// or a triangle drawn at one scale on both axes, so no wider than tall; and no wider than two
// thirds of the element's picture, which stays the larger.
int parentWidth(int cw, int ch) { return std::min(ch, cw * 2 / 3); }

// The figure around the screen canvas at its own size, the parent view beside it when the
// window has one. Its scale follows its height, which follows its scale: a few rounds settle
// both.
bool planAroundScreen(Sheet* s, int cw, int ch) {
    const int pw = prnCanvas != nullptr ? parentWidth(cw, ch) : 0;
    int height = ch;
    for (int round = 0; round < 4; ++round) {
        const Metrics m = metricsFor(height);
        const int content = cw + (pw > 0 ? pw + m.gap : 0) + m.gap + m.legendW;
        int widest = 0;
        const std::vector<std::string> lines = readoutLines(m, content, &widest);
        place(s, m, cw, ch, pw, lines, widest);
        if (s->layout.h == height) break;
        height = s->layout.h;
    }
    return true;
}

// The figure of W x H pixels asked for, with the parent view: the pictures take what the
// texts, the legend and the margins leave. False when that is less than kMinPicture.
bool planForSize(Sheet* s, int W, int H) {
    Metrics m = metricsFor(H);
    m.legendMinH = 0;   // the legend as tall as the pictures, whatever room they have
    const int content = W - 2 * m.margin;
    int widest = 0;
    const std::vector<std::string> lines = readoutLines(m, content, &widest);
    const int below = m.readoutDrop + (static_cast<int>(lines.size()) - 1) * m.lineRows +
                      m.descent + m.margin;
    const int ch = H - m.margin - m.headRows - below;
    const int pictures = content - 2 * m.gap - m.legendW;   // the element's and the parent's
    // The element gets three fifths, the parent view the rest, within parentWidth.
    const int pw = std::min(ch, pictures - pictures * 3 / 5);
    const int cw = pictures - pw;
    if (ch < kMinPicture || cw < kMinPicture || pw < kMinPicture) return false;
    place(s, m, cw, ch, pw, lines, 0);
    s->layout.w = W;   // a longer name or line is cut at the edge
    s->layout.h = H;
    return true;
}

// Lays the figure out for the element on the screen canvas; false without one of them, or
// when the size asked for leaves no room for the pictures.
bool plan(Sheet* s) {
    if (elmNumNodes == 0 || dspCanvas == nullptr) return false;
    draw::activate(dspCanvas);
    if (askedW > 0 && askedH > 0) return planForSize(s, askedW, askedH);
    int cw = 0, ch = 0;
    draw::getCanvasSize(&cw, &ch);
    if (cw <= 0 || ch <= 0) return false;
    return planAroundScreen(s, cw, ch);
}

// The sheet's routine: the white page and its texts, in pixel units.
void drawSheet() {
    draw::setWriteMode(draw::WriteMode::Replace);
    draw::setBackground(draw::kWhite);
    draw::clear();
    int w = 0, h = 0;
    draw::getCanvasSize(&w, &h);
    for (const SheetText& t : sheet.texts) {
        draw::setFont(draw::Typeface::Helvetica, t.style, t.points);
        draw::setForeground(t.color);
        draw::text(t.x, h - 1 - t.y, t.text);
    }
}

// An image canvas of w x h pixels whose world window is its pixel grid, active afterwards.
draw::Canvas* pixelCanvas(int w, int h) {
    draw::Canvas* c = draw::createImageCanvas(w, h);
    draw::activate(c);
    draw::clipArea(0, w - 1, 0, h - 1);
    draw::setViewport(0, w - 1, 0, h - 1);
    draw::setWindow(0, w - 1, 0, h - 1);
    return c;
}

// The canvases of a figure's panels besides the screen's, killed when it goes.
struct PanelCanvases {
    draw::Canvas* page = nullptr;
    draw::Canvas* legend = nullptr;
    draw::Canvas* parent = nullptr;
    PanelCanvases() = default;
    PanelCanvases(const PanelCanvases&) = delete;
    PanelCanvases& operator=(const PanelCanvases&) = delete;
    ~PanelCanvases() {
        draw::activate(dspCanvas);   // the screen's marks, font, numbers and lines as they were
        dspSetTextScale(1.0);
        draw::setLineWidth(1);
        if (parent != nullptr) {   // the parent view's sizes back at the window's
            draw::activate(parent);
            prnSetupCanvas();
        }
        draw::killCanvas(page);
        draw::killCanvas(legend);
        draw::killCanvas(parent);
        draw::activate(dspCanvas);
    }
};

}  // namespace

FigLayout figLayout() {
    Sheet s;
    return plan(&s) ? s.layout : FigLayout{};
}

namespace {

// The figure's bytes for a file of path's format: kExpWritten with them, or the result that
// says why there are none.
int compose(const std::string& path, std::string* bytes) {
    if (elmNumNodes == 0) return kExpNothing;
    const draw::FileFormat format = draw::fileFormatOf(path);
    if (format == draw::FileFormat::None) return kExpUnknownFormat;
    if (format != draw::FileFormat::Png && !wklPictureFits(sdvNumDiv)) return kExpTooLarge;
    if (!plan(&sheet)) return kExpNotMade;
    const FigLayout& L = sheet.layout;
    draw::activate(dspCanvas);
    int cw = 0, ch = 0;
    draw::getCanvasSize(&cw, &ch);
    if (cw != L.canvasW || ch != L.canvasH) return kExpNotMade;   // see figSetSize
    // The canvases of the panels go however the drawing ends, a lack of memory included,
    // and the screen canvas is active again.
    PanelCanvases own;
    own.page = pixelCanvas(L.w, L.h);
    own.legend = draw::createImageCanvas(L.legendW, L.legendH);
    draw::activate(own.legend);
    lgdSetupScaled(L.legendW, L.legendH, sheet.legendScale);
    draw::setLineWidth(sheet.lineWidth);
    draw::activate(dspCanvas);
    dspSetTextScale(sheet.legendScale);   // the marks and numbers on the picture grow too
    draw::setLineWidth(sheet.lineWidth);
    std::vector<draw::Panel> panels = {{own.page, drawSheet, 0, 0},
                                       {dspCanvas, dspRedraw, L.canvasX, L.canvasY}};
    if (L.parentW > 0) {
        own.parent = draw::createImageCanvas(L.parentW, L.parentH);
        draw::activate(own.parent);
        draw::clipArea(0, L.parentW - 1, 0, L.parentH - 1);
        draw::setViewport(0, L.parentW - 1, 0, L.parentH - 1);
        prnSetupCanvasScaled(sheet.legendScale);
        draw::setLineWidth(sheet.lineWidth);
        panels.push_back({own.parent, prnRedraw, L.parentX, L.parentY});
    }
    panels.push_back({own.legend, lgdPaint, L.legendX, L.legendY});
    draw::activate(dspCanvas);
    std::vector<draw::TextRecord> texts;
    const int made = draw::hardcopyPanels(path, L.w, L.h, panels, bytes, &texts);
    if (!made) return kExpNotMade;
    lastTexts = std::move(texts);
    return kExpWritten;
}

}  // namespace

void figSetSize(int w, int h) {
    askedW = w > 0 && h > 0 ? w : 0;
    askedH = w > 0 && h > 0 ? h : 0;
}

int figWriteFile(const std::string& path) {
    std::string bytes;
    const int made = compose(path, &bytes);
    return made == kExpWritten ? expResultOf(sflWrite(path, bytes)) : made;
}

int figCopy() {
    std::string svg, png;
    int made = compose("figura.svg", &svg);
    if (made == kExpWritten) made = compose("figura.png", &png);
    if (made != kExpWritten) return made;
    return draw::clipboardPicture(svg, png) ? kExpWritten : kExpNotMade;
}

const std::vector<draw::TextRecord>& figTexts() { return lastTexts; }
