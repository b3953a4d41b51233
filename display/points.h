// The points where a finite element program checks det J, on the picture on request ("Vista →
// Pontos de integração"): the points of an integration rule or the nodes, marked on the element
// and in the parent view by the sign of det J there, the readout's sentence on what a program
// that checks only there concludes (element/pointcheck.h), and the probe that snaps to a point
// within a few pixels of the pointer.
#pragma once

#include <string>

#include "element/pointcheck.h"
#include "element/quadrature.h"

// The rule shown, by its name ("2x2", "6", "nos"; element/quadrature.h); "" while none is (the
// start). Written by iptSetRule, read by the drawing, the parent view and the readout.
const std::string& iptRuleName();
// Shows the rule of that name, or none for "". Does not redraw.
void iptSetRule(const std::string& name);

// The shown rule for the loaded element and det J at its points, into *rule and *result.
// Returns 0 while none is shown, without an element, or when the rule is not one of the
// element's family (a rule of quadrilaterals on a triangle).
int iptCurrent(QdrRule* rule, PchResult* result);

// The mark of one point on the active canvas at the world point (x, y): a black square with a
// white ring and a green centre for det J > 0, a larger red centre with a black core for det
// J <= 0 (or not a number), so that both read on every band and apart without colour.
void iptDrawMark(double x, double y, double det);
// The marks on the element (the full drawing calls it, so print, export and the clipboard show
// them), and in the parent element (the parent view's drawing calls it, its window being the
// parent plane). Nothing while no rule is shown or applies.
void iptDraw();
void iptDrawParent();

// What the readout adds after the verdict while a rule is shown: " · " and the sentence of
// pchConclusion, or " · regra 2×2: só para quadriláteros" for a rule of the other family; ""
// while none is shown.
std::string iptReadoutText();

// The point of the shown rule nearest to the world point (x, y) within kIptSnapPixels screen
// pixels of it (pixel is the world size of one pixel on the screen canvas): its index into
// *index. Returns 0 when none is that near, or none is shown.
constexpr double kIptSnapPixels = 6.0;
int iptSnap(double x, double y, double pixel, int* index);

// The parametric point the probe stands on at the world point (x, y): the shown rule's point
// that iptSnap finds (its index into *index), else the one point of the parent element that
// maps there, the first of them where the element folds (*index -1). Returns 0 off the
// element, where that is undecided, or without an element.
int iptProbePoint(double x, double y, double pixel, double* r, double* s, int* index);
