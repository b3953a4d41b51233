// The band palette and the fill of the element's cells through the band-fill engine.
#include <cmath>

#include "display/bands.h"
#include "element/element.h"
#include "element/subdiv.h"

const double bndPalette[9][3] = {
    {0.0, 0.0, 1.0}, {0.0, 0.6, 1.0}, {0.0, 1.0, 1.0}, {0.0, 1.0, 0.6}, {0.0, 1.0, 0.0},
    {0.6, 1.0, 0.0}, {1.0, 1.0, 0.0}, {1.0, 0.6, 0.0}, {1.0, 0.0, 0.0},
};
draw::Color bndColors[9];

namespace {

// A fraction of full intensity as a byte, truncated (0.6 gives 153).
unsigned char toByte(double fraction) { return static_cast<unsigned char>(fraction * 255.0); }

void addSample(const Sample& s) { bndAddVertex(s.x, s.y, s.detJ); }

void fillCell3(const Sample& a, const Sample& b, const Sample& c) {
    bndBeginPolygon();
    addSample(a);
    addSample(b);
    addSample(c);
    bndEndPolygon();
    bndDrawBands();
}

void fillCell4(const Sample& a, const Sample& b, const Sample& c, const Sample& d) {
    bndBeginPolygon();
    addSample(a);
    addSample(b);
    addSample(c);
    addSample(d);
    bndEndPolygon();
    bndDrawBands();
}

// Cells listed counter-clockwise in the parent plane, row after row.
void fillQuadCells(int n) {
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            fillCell4(sdvGrid[i][j], sdvGrid[i + 1][j], sdvGrid[i + 1][j + 1], sdvGrid[i][j + 1]);
        }
    }
}

// Strip i lies between rows i - 1 and i and holds 2i - 1 triangles.
void fillTriangleCells(int n) {
    for (int i = 1; i <= n; ++i) {
        const Sample* lo = sdvGrid[i - 1];
        const Sample* hi = sdvGrid[i];
        for (int t = 1; t <= i - 1; ++t) {
            fillCell3(lo[t - 1], hi[t - 1], hi[t]);
            fillCell3(lo[t - 1], hi[t], lo[t]);
        }
        fillCell3(lo[i - 1], hi[i - 1], hi[i]);
    }
}

// The straight-sided polygon of the corner nodes in the first band colour.
void fillCornerPolygon() {
    const int m = elmFamily() == 1 ? 3 : 4;
    draw::setForeground(bndColors[0]);
    draw::begin(draw::Figure::Fill);
    for (int i = 0; i < m; ++i) draw::vertex(elmNodes[i].x, elmNodes[i].y);
    draw::end();
}

}  // namespace

void bndInit() {
    for (int i = 0; i < 9; ++i) {
        bndColors[i] = draw::encodeColor(toByte(bndPalette[i][0]), toByte(bndPalette[i][1]),
                                         toByte(bndPalette[i][2]));
    }
    bndSetNumBands(9);
    bndSetColors(bndColors);
}

// A determinant range below 0.00001 (absolute) counts as constant: the engine would have no
// bands to tell apart, so the element is filled as one polygon.
void bndFillElement() {
    if (elmNumNodes == 0) return;
    const double d = sdvDetMax - sdvDetMin;
    if (std::isnan(d) || std::fabs(d) < 0.00001) {
        fillCornerPolygon();
        return;
    }
    if (sdvGrid == nullptr) return;
    bndSetLevels(sdvLevels);
    if (elmFamily() == 1) {
        fillTriangleCells(sdvNumDiv);
    } else {
        fillQuadCells(sdvNumDiv);
    }
}
