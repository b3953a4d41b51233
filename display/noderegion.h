// The valid region of a node on the picture, on request: where the node picked last may go,
// the other nodes kept where they are, for det J to stay positive over the whole element
// (element/region/region.h). The region's edge is a dashed black line with a white halo, drawn along
// the certified inner polygon, and the plane beyond the outer polygon is hatched in light grey,
// so that both read on every band. While that node is dragged only it moves: its region stays the
// one computed when it was picked.
#pragma once

#include <string>

// The view option: 1 while the region is shown; 0 at start-up. Written by its menu command.
extern int nrgShown;

// The node whose region is shown (0-based): the one picked last, set by every pick; -1 before
// any. A node beyond the loaded element's count shows nothing.
extern int nrgNode;

// Every pick names its node here. Computes the node's region at once when the option is on
// and it is not already known for the element as it stands. Returns 1 when the picture must
// be redrawn to show it (the option is on and the node or the other nodes changed).
int nrgSetNode(int k);

// The region of nrgNode for the loaded element, computed when the other nodes changed since
// the last call; null without an element, with nrgNode out of range, or when the region could
// not be computed. The pointer holds until the next call.
const struct NodeRegion* nrgRegion();

// Over a mesh whose elements holding the node leave it no common position: the region of the
// loaded element alone, drawn in a second style (grey dashes), or null when it has none too
// or the region is not over a mesh.
const struct NodeRegion* nrgAloneRegion();

// Draws the region of nrgNode on the active canvas when the option is on (the full drawing
// calls it, so print, clipboard and export show it too).
void nrgDraw();

// The readout's words for the region, while the option is on and a node is picked, each led
// by " · ": " · nó 5 dentro da região válida" (certified), " · nó 5 fora da região válida",
// " · nó 5 na borda da região válida" (within the refinement's tolerance of the edge), or
// " · nenhuma posição do nó 5 torna o elemento válido"; after the best position (see
// nrgNoteBest), while the element stays as it left it, " · nó 5 na melhor posição: mín/máx
// 0.25 → 0.5", or, when the work budget ended the search for it first, " · nó 5 na melhor
// posição aproximada (limite atingido): mín/máx 0.25 → 0.5". "" otherwise.
std::string nrgReadoutText();

// Remembers that node k was just moved to its best position, the ratio having been `before`
// (NaN when the element was not valid) and being `after` now, limited 1 when the position is
// the best certified before the work budget ended the search; the readout shows both until
// the element changes.
void nrgNoteBest(int k, double before, double after, int limited = 0);

// Back to start-up: option off, no node, nothing computed or noted.
void nrgReset();
