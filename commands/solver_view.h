// What a finite element program sees of the element: the points where it checks det J ("Vista
// → Pontos de integração", display/points.h) and the Jacobian matrix at the probe ("Vista →
// Matriz jacobiana", display/jacview.h).
#pragma once

#include "gui/gui.h"

// An item of the submenu of points: its RULE attribute names the rule ("2x2", "6", "nos"; "off"
// or none for no points). Marks the item of the rule shown, the others off, and redraws the
// picture, the parent view and the readout.
int drvPoints(gui::Handle item);
// The on/off item "Matriz jacobiana": takes the option from the item's VALUE ("ON" or "OFF"; a
// null handle or another value flips it); turned off, the arrows are erased.
int drvJacobianMatrix(gui::Handle item);
