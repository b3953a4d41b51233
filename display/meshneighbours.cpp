/*
 * Draws the mesh elements around the loaded one as closed polylines, each with a centre mark
 * coloured by its verdict. For each neighbour, mnbDraw copies the nodes into a local array,
 * overwrites those shared with the loaded element, picks a verdict, then maps boundaryPoint's
 * parametric points through the type's position function. The mesh's own coordinates and stored
 * results are only read.
 */
#include "display/meshneighbours.h"

#include <algorithm>

#include "draw/draw.h"
#include "element/certify/bounds.h"
#include "element/history.h"
#include "mesh/meshsession.h"

int mnbShown = 0;

namespace {

constexpr int kSteps = 12;   // points per side of a curved outline

// The parametric boundary of a type at step k of kSteps * sides, counter-clockwise.
void boundaryPoint(const ElementType& type, int k, double* r, double* s) {
    // k must stay below kSteps * sides, or side runs past the corner table. t stops at 11/12, so
    // each corner appears once, as the start of its side. For a triangle, k = 17 gives side 1 and
    // t = 5/12, the point (0, 7/12).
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
    // A node the mesh shares is one node: the neighbours hold the element's nodes where the
    // element has them now (dragged, typed, undone), and a neighbour so moved is judged anew.
    const std::int32_t shown = mssElementAt(mssPosition);
    // A negative index must not reach the cast below, which would turn it into a huge subscript.
    if (shown < 0) return;
    const MeshElement& me = mssMesh.elements[static_cast<std::size_t>(shown)];
    const std::int32_t* mine = &mssMesh.refs[static_cast<std::size_t>(me.first)];
    // mine[j] and elmNodes[j] are paired by position, so j has to stay within both node lists.
    const int own = std::min(shpTypes[me.type].count, elmNumNodes);
    Node nodes[kShpMaxNodes];
    for (std::int32_t e : mssNeighbours()) {
        const std::size_t k = static_cast<std::size_t>(e);
        const ElementType& type = mshType(mssMesh, k);
        mshElementNodes(mssMesh, k, nodes);
        const std::int32_t* theirs = &mssMesh.refs[static_cast<std::size_t>(mssMesh.elements[k].first)];
        bool moved = false;
        // Nodes are matched by mesh reference, and coordinates are compared exactly, without
        // tolerance.
        for (int i = 0; i < type.count; ++i)
            for (int j = 0; j < own; ++j)
                if (theirs[i] == mine[j] && (nodes[i].x != elmNodes[j].x || nodes[i].y != elmNodes[j].y)) {
                    nodes[i] = elmNodes[j];
                    moved = true;
                }
        // The stored verdict holds only for the mesh's own coordinates; bdsDecide runs just for
        // neighbours with a replaced node.
        const int verdict =
            moved ? static_cast<int>(bdsDecide(&type, nodes)) : mssResults[k].verdict;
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
        // The mark sits at the image of the parametric centre, which on a distorted element need
        // not be its centroid.
        double x, y;
        if (type.family == 1) type.position(nodes, 1.0 / 3, 1.0 / 3, &x, &y);
        else type.position(nodes, 0.0, 0.0, &x, &y);
        draw::setForeground(mnbVerdictColor(verdict));
        draw::setMarkSize(5);
        draw::mark(x, y);
    }
    draw::setMarkSize(7);   // the element's own node marks (dspSetupCanvas)
}
