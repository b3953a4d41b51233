// The neighbours in the mesh, on request: while the loaded element is an element of the open
// mesh (mesh/meshsession.h), the outlines of the mesh's elements that share a node with it, in
// light grey, each with a small mark in its verdict's colour at its centre. A node the mesh
// shares is one node: the neighbours are drawn with the element's nodes where the element has
// them now, so that they follow a drag, a typed position, undo and redo, and the verdict of a
// neighbour so moved is decided anew at each drawing.
#pragma once

#include "draw/draw.h"

// The view option: 1 while the neighbours are drawn; 0 at start-up. Written by its menu
// command (drvMeshNeighbours), read by mnbDraw.
extern int mnbShown;

// The colour of a verdict's mark (a BdsVerdict): green valid, red invalid, purple clockwise,
// orange degenerate, grey undecided.
draw::Color mnbVerdictColor(int verdict);

// Draws the neighbours on the active canvas when the option is on and the element shown is
// the mesh's, under the element's own picture (dspRedraw calls it first). Nothing otherwise.
void mnbDraw();
