#include "display/meshneighbours.h"

#include "draw/draw.h"
#include "element/history.h"
#include "mesh/meshsession.h"

int mnbShown = 0;

namespace {

constexpr int kSteps = 12;   // points per side of a curved outline

// The parametric boundary of a type at step k of kSteps * sides, counter-clockwise.
void boundaryPoint(const ElementType& type, int k, double* r, double* s) {
    const int side = k / kSteps;
    const double t = static_cast<double>(k % kSteps) / kSteps;
    if (type.family == 1) {   // nodes 1 (1, 0), 2 (0, 1), 3 (0, 0)
        const double from[3][2] = {{1, 0}, {0, 1}, {0, 0}};
        const double* a = from[side];
        const double* b = from[(side + 1) % 3];
        *r = a[0] + t * (b[0] - a[0]);
        *s = a[1] + t * (b[1] - a[1]);
    } else {
        const double from[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        const double* a = from[side];
        const double* b = from[(side + 1) % 4];
        *r = a[0] + t * (b[0] - a[0]);
        *s = a[1] + t * (b[1] - a[1]);
    }
}

}  // namespace

draw::Color mnbVerdictColor(int verdict) {
    switch (verdict) {
        case kBdsValid: return 0x1A9641;
        case kBdsInvalid: return 0xD7191C;
        case kBdsClockwise: return 0x7B3294;
        case kBdsDegenerate: return 0xF28E2B;
        default: return 0x808080;
    }
}

void mnbDraw() {
    if (!mnbShown || !mssShowing(hstFilePath()) || elmNumNodes == 0) return;
    Node nodes[kShpMaxNodes];
    for (std::int32_t e : mssNeighbours()) {
        const std::size_t k = static_cast<std::size_t>(e);
        const ElementType& type = mshType(mssMesh, k);
        mshElementNodes(mssMesh, k, nodes);
        draw::setForeground(draw::encodeColor(0xC8, 0xC8, 0xC8));
        draw::begin(draw::Figure::ClosedLines);
        const int sides = type.family == 1 ? 3 : 4;
        for (int i = 0; i < sides * kSteps; ++i) {
            double r, s, x, y;
            boundaryPoint(type, i, &r, &s);
            type.position(nodes, r, s, &x, &y);
            draw::vertex(x, y);
        }
        draw::end();
        double x, y;
        if (type.family == 1) type.position(nodes, 1.0 / 3, 1.0 / 3, &x, &y);
        else type.position(nodes, 0.0, 0.0, &x, &y);
        draw::setForeground(mnbVerdictColor(mssResults[k].verdict));
        draw::setMarkSize(5);
        draw::mark(x, y);
    }
    draw::setMarkSize(7);   // the element's own node marks (dspSetupCanvas)
}
