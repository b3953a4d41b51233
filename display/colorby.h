// What the colour bands paint, on the element and in the parent view: det J (the start), or
// another quantity of the parametric point, the shape function N_k of one node. The legend
// names and labels the quantity shown; the readout says which it is. The verdict, the
// certified bounds, the zero level and the node's region stay about det J whatever is painted;
// so does the minimum's marker, but for the two measures of the quality (below).
//
// Each quantity other than det J is one row of a table in colorby.cpp: its names and its value
// at a parametric point; the grid of its values is built from the subdivision grid when a view
// asks for it and kept until the element, n or the choice changes. det J is painted from the
// subdivision grid itself, with the colour scale of display/scale.h; the scaled Jacobian and
// the inverse condition number, which lie in [-1, 1] whatever the element, with ten fixed bands
// from -1 to 1, 0 a level (the lower five inverted, the upper five of a fifth each); every other
// quantity with nine even bands from its own smallest to its largest value on the grid. While
// one of the two measures is painted, the minimum's marker stands at its certified minimum
// (cbyMinimum) instead of det J's.
#pragma once

#include <string>

#include "display/scale.h"
#include "element/shape.h"

enum CbyQuantity {
    kCbyDetJ,               // the Jacobian determinant (the start)
    kCbyShape,              // the shape function N_k of node k (cbyNode)
    kCbyScaledJacobian,     // the scaled Jacobian (element/certify/measure.h)
    kCbyInverseCondition,   // the inverse condition number
};

// The quantity painted.
CbyQuantity cbyQuantity();
// The node of the shape function shown (0-based), within the loaded element's nodes: a node
// chosen beyond them (a Q9's node 9, then a Q4 loaded) counts as the last node.
int cbyNode();
// Chooses what is painted; node is the 0-based node of N_k, ignored for det J. Does not redraw.
void cbySet(CbyQuantity quantity, int node);
// Back to det J, as at start-up.
void cbyReset();

// The grid the bands are painted from, with the quantity in each sample's detJ and the
// samples' own x and y: sdvGrid itself for det J. Null when there is no grid. Should the
// memory for another quantity's grid be lacking, the choice goes back to det J.
Sample** cbyGrid();
// The smallest and largest value of the quantity on the grid (sdvDetMin, sdvDetMax for det J).
void cbyRange(double* lo, double* hi);
// The bands the legend shows (sclBands for det J), those the fill clips with (sclFillBands),
// and the band of a constant quantity (sclConstantBand): for another quantity, nine even bands
// from its smallest to its largest value (sclEvenBands), the first band when it is constant.
// Their colours are the palette's (bndBandColor).
void cbyBands(SclBands* bands);
void cbyFillBands(SclBands* bands);
int cbyConstantBand();
// 1 when the legend's levels span the quantity's own range: the element's colour scale of det
// J, or any other quantity but the two measures of fixed bands (a constant one is then shown
// as one swatch).
int cbyOwnRange();

// The certified minimum of the measure painted when it is the scaled Jacobian or the inverse
// condition number (element/certify/quality.h): its parametric point and the value found there,
// returning 1; 0 for det J and the shape functions, or without certified minima.
int cbyMinimum(double* r, double* s, double* value);

// What the readout adds to name a quantity that is not det J: " · cores: função de forma N_5";
// "" for det J.
std::string cbyReadoutText();
// The legend's title for a quantity that is not det J: "N_5"; "" for det J.
std::string cbyLegendTitle();
