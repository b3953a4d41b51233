// The opposite numbering of every element type.
#include "element/renumber.h"

#include <cstring>

#include "element/element.h"
#include "element/shape.h"

namespace {

// Per type: corners 1, 4, 3, 2 (quadrilaterals) or 1, 3, 2 (triangles); then each new side's
// nodes walked from its new first corner. T10's sides hold two nodes each, the first one
// nearer the side's first corner.
struct Order {
    const char* name;
    int order[kShpMaxNodes];
};
const Order kOrders[] = {
    {"T3", {0, 2, 1}},
    {"Q4", {0, 3, 2, 1}},
    {"T6", {0, 2, 1, 5, 4, 3}},
    {"Q8", {0, 3, 2, 1, 7, 6, 5, 4}},
    {"Q9", {0, 3, 2, 1, 7, 6, 5, 4, 8}},
    {"T10", {0, 2, 1, 8, 7, 6, 5, 4, 3, 9}},
};

}  // namespace

const int* rnbOrder(const ElementType* type) {
    if (type == nullptr) return nullptr;
    for (const Order& o : kOrders)
        if (std::strcmp(o.name, type->name) == 0) return o.order;
    return nullptr;
}

int rnbReverse(const ElementType* type, const Node* in, Node* out) {
    const int* order = rnbOrder(type);
    if (order == nullptr) return 0;
    for (int k = 0; k < type->count; ++k) out[k] = in[order[k]];
    return 1;
}
