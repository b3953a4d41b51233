// The opposite numbering of every element type.
#include "element/renumber.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "element/element.h"
#include "element/shape.h"

namespace {

// The parametric point of a node reflected: r and s swapped on the square, s and the third
// area coordinate on the triangle.
void mirrored(const ElementType& t, int k, double* r, double* s) {
    const double r0 = t.nodes[k][0], s0 = t.nodes[k][1];
    *r = t.family == 1 ? r0 : s0;
    *s = t.family == 1 ? 1.0 - r0 - s0 : r0;
}

// Per row of shpTypes, read from its parametric nodes: new node k is the old node at the place
// of node k reflected, so that corner 1 stays, the other corners go round the other way and
// each side's nodes follow their side. A row whose reflected nodes are not its nodes has none.
struct Orders {
    std::vector<std::array<int, kShpMaxNodes>> order;
    std::vector<int> ok;
    Orders() : order(shpNumTypes), ok(shpNumTypes, 1) {
        for (int row = 0; row < shpNumTypes; ++row) {
            const ElementType& t = shpTypes[row];
            for (int k = 0; k < t.count; ++k) {
                double r, s;
                mirrored(t, k, &r, &s);
                int from = -1;
                for (int i = 0; i < t.count; ++i)
                    if (std::fabs(t.nodes[i][0] - r) < 1e-9 && std::fabs(t.nodes[i][1] - s) < 1e-9)
                        from = i;
                order[row][k] = from;
                ok[row] = ok[row] && from >= 0;
            }
        }
    }
};

}  // namespace

const int* rnbOrder(const ElementType* type) {
    if (type == nullptr) return nullptr;
    static const Orders orders;
    for (int row = 0; row < shpNumTypes; ++row)
        if (std::strcmp(shpTypes[row].name, type->name) == 0)
            return orders.ok[row] ? orders.order[row].data() : nullptr;
    return nullptr;
}

int rnbReverse(const ElementType* type, const Node* in, Node* out) {
    const int* order = rnbOrder(type);
    if (order == nullptr) return 0;
    for (int k = 0; k < type->count; ++k) out[k] = in[order[k]];
    return 1;
}
