// The probe's index: the pieces of the parent element for the loaded element (see
// invmap_piece.h) and a grid of bins over their boxes. It depends on the element's nodes
// alone, never on the grid's n, and holds at most about a thousand pieces.
#pragma once

#include <vector>

#include "element/probe/invmap_piece.h"

// Makes the index belong to the loaded element (elmNodes, of that type): built again when
// the type or any node differs, to the last bit, from those it was built for. Returns 0 when
// the element's map is not finite (coordinates near the limit of doubles); the index then
// holds no piece.
int invIndexUpdate(const ElementType* type);

// The map of the element indexed.
const InvMap& invIndexMap();

// Appends to out the pieces of the index whose enclosures hold the point (x, y), relative
// to the map's reference. None for a point beyond every box or not a number.
void invIndexCandidates(double x, double y, std::vector<InvPiece>* out);
