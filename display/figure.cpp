// The figure: three panels composed onto one file target. A sheet of the figure's size with
// the texts, the screen canvas's picture drawn by the same routine as the export, and the
// legend drawn by the legend's own routine on a canvas of its own.
#include "display/figure.h"

#include <algorithm>

#include "display/colorby.h"
#include "display/display.h"
#include "display/export.h"
#include "display/legend.h"
#include "display/readout.h"
#include "display/view.h"
#include "display/workload.h"
#include "element/certify/bounds.h"
#include "element/element.h"
#include "element/history.h"
#include "element/safefile.h"
#include "element/grid/subdiv.h"

namespace {

// Pixels: white around everything; rows above the pictures for the file's name and the
// legend's title, whose base lines lie that far below the top and above the pictures; the gap
// between the canvas picture and the legend; the legend's size.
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

constexpr int kNamePoints = 12;
constexpr int kTitlePoints = 10;
constexpr int kReadoutPoints = 10;

const char* const kLegendTitle = "det J";
// The readout's separator, where its line is broken when it is wider than the pictures.
const std::string kSep = " · ";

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
    std::vector<SheetText> texts;
};
Sheet sheet;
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

// Lays the figure out for the element on the screen canvas; false without one of them. The
// texts are measured on a canvas of their own; the screen canvas is active afterwards.
bool plan(Sheet* s) {
    if (elmNumNodes == 0 || dspCanvas == nullptr) return false;
    draw::activate(dspCanvas);
    int cw = 0, ch = 0;
    draw::getCanvasSize(&cw, &ch);
    if (cw <= 0 || ch <= 0) return false;
    FigLayout& L = s->layout;
    L.canvasX = kMargin;
    L.canvasY = kMargin + kHeadRows;
    L.canvasW = cw;
    L.canvasH = ch;
    L.legendX = L.canvasX + cw + kGap;
    L.legendY = L.canvasY;
    L.legendW = kLegendW;
    L.legendH = std::max(ch, kLegendMinH);
    const int content = cw + kGap + kLegendW;
    const int bottom = L.canvasY + std::max(ch, L.legendH);

    draw::Canvas* measure = draw::createImageCanvas(1, 1);
    draw::activate(measure);
    const std::string name = baseName(hstFilePath());
    draw::setFont(draw::Typeface::Helvetica, draw::FontStyle::Bold, kNamePoints);
    int widest = std::max(content, draw::textWidth(name));
    draw::setFont(draw::Typeface::Helvetica, draw::FontStyle::Plain, kReadoutPoints);
    const std::vector<std::string> readout = wrap(rdoSummaryText(), content);
    for (const std::string& line : readout) widest = std::max(widest, draw::textWidth(line));
    draw::killCanvas(measure);
    draw::activate(dspCanvas);

    s->texts.clear();
    if (!name.empty())
        s->texts.push_back({name, kMargin, kMargin + kNameDrop, draw::FontStyle::Bold,
                            kNamePoints, draw::kBlack});
    // The legend is named by the quantity painted: det J, or the one chosen instead.
    const std::string painted = cbyLegendTitle();
    s->texts.push_back({painted.empty() ? kLegendTitle : painted, L.legendX + kLegendBarLeft, L.legendY - kTitleRise,
                        draw::FontStyle::Bold, kTitlePoints, draw::kBlack});
    // An invalid or clockwise element's figures are red, as in the readout on the screen.
    const draw::Color color = rdoRedVerdict() ? draw::kRed : draw::kBlack;
    int y = bottom + kReadoutDrop;
    for (const std::string& line : readout) {
        s->texts.push_back({line, kMargin, y, draw::FontStyle::Plain, kReadoutPoints, color});
        y += kLineRows;
    }
    L.w = widest + 2 * kMargin;
    L.h = y - kLineRows + kDescent + kMargin;
    return true;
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
    PanelCanvases() = default;
    PanelCanvases(const PanelCanvases&) = delete;
    PanelCanvases& operator=(const PanelCanvases&) = delete;
    ~PanelCanvases() {
        draw::killCanvas(page);
        draw::killCanvas(legend);
        draw::activate(dspCanvas);
    }
};

}  // namespace

FigLayout figLayout() {
    Sheet s;
    return plan(&s) ? s.layout : FigLayout{};
}

int figWriteFile(const std::string& path) {
    if (elmNumNodes == 0) return kExpNothing;
    const draw::FileFormat format = draw::fileFormatOf(path);
    if (format == draw::FileFormat::None) return kExpUnknownFormat;
    if (format != draw::FileFormat::Png && !wklPictureFits(sdvNumDiv)) return kExpTooLarge;
    if (!plan(&sheet)) return kExpNotMade;
    const FigLayout& L = sheet.layout;
    // The sheet's and the legend's canvases go however the drawing ends, a lack of memory
    // included, and the screen canvas is active again.
    PanelCanvases own;
    own.page = pixelCanvas(L.w, L.h);
    own.legend = draw::createImageCanvas(L.legendW, L.legendH);
    draw::activate(own.legend);
    lgdSetup(L.legendW, L.legendH);
    draw::activate(dspCanvas);
    const std::vector<draw::Panel> panels = {{own.page, drawSheet, 0, 0},
                                             {dspCanvas, dspRedraw, L.canvasX, L.canvasY},
                                             {own.legend, lgdPaint, L.legendX, L.legendY}};
    std::string bytes;
    std::vector<draw::TextRecord> texts;
    const int made = draw::hardcopyPanels(path, L.w, L.h, panels, &bytes, &texts);
    if (!made) return kExpNotMade;
    lastTexts = std::move(texts);
    return expResultOf(sflWrite(path, bytes));
}

const std::vector<draw::TextRecord>& figTexts() { return lastTexts; }
