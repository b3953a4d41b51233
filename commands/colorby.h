// "Vista → Colorir por": what the bands paint (display/colorby.h), det J, the shape function
// of a node chosen in a small form, the scaled Jacobian or the inverse condition number. Each choice marks its item, the others off, and redraws
// the picture, the parent view, the legend and the readout.
#pragma once

#include "gui/gui.h"

// "det J": the bands paint det J again, in the colour scale chosen.
int drvColorDetJ(gui::Handle);
// "função de forma N_k...": a form asks for the node k (1 to the node count), offered the node
// picked last or the one shown before; OK paints N_k. A number that does not serve is refused
// with a message box and the form comes back; Cancel, or no element, changes nothing.
int drvColorShape(gui::Handle);
// "Jacobiano escalado" and "ICN": the bands paint that measure of the quality in ten fixed bands
// from -1 to 1, the minimum's marker at its certified minimum.
int drvColorScaledJacobian(gui::Handle);
int drvColorInverseCondition(gui::Handle);
