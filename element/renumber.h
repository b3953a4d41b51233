// The nodes numbered in the opposite sense: node 1 stays, the other corners are taken in the
// reverse order, the side nodes follow their sides in the new order and the inner nodes stay
// inner. The element covers the same points of the plane; its map is the old one composed
// with a reflection of the parent element (r and s swapped for quadrilaterals, s and the third
// area coordinate for triangles), so det J changes sign at every point: a clockwise element
// becomes the counter-clockwise one it mirrors, and doing it twice gives the nodes back.
#pragma once

struct Node;
struct ElementType;

// Where each new node comes from: new node k is old node rnbOrder(type)[k] (0-based), the node
// at the parametric place of node k reflected, read from the type's row. Null for a null type,
// one that is not a row of shpTypes, or a row whose reflected nodes are not its own.
const int* rnbOrder(const ElementType* type);

// The nodes of an element of that type renumbered, into out (which must not overlap in).
// Returns 0 and writes nothing for a type rnbOrder does not know.
int rnbReverse(const ElementType* type, const Node* in, Node* out);
