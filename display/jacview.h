// The Jacobian matrix at the probe, on request ("Vista → Matriz jacobiana"): while the pointer
// stands on a point of the element, the readout adds J = [x_r x_s; y_r y_s], its inverse and
// its condition number (element/jacobian.h), the drawing canvas shows the tangent vectors
// dx/dr and dx/ds as arrows from the point, and the parent view the r and s directions from
// its parametric point. The arrows are drawn in XOR, as the linked pointer's crosses are:
// drawing them again erases them, and once the pointer leaves both pictures are exactly as
// before. The arrow of r has one head, the arrow of s two.
#pragma once

#include <string>

// The view option: 1 while the matrix is shown; 0 at start-up. Written by its menu command,
// read by the probe.
extern int jcvShown;

// What the readout adds for the parametric point (r, s) of the loaded element while the option
// is on: " · J = [3 0.5; 0.4 2.5] · J⁻¹ = [0.3425 -0.06849; -0.05479 0.411] · cond(J) = 1.622";
// for a singular J "J⁻¹: não existe (det J = 0)". "" while the option is off or without an
// element.
std::string jcvReadoutText(double r, double s);

// The probe stands on the world point (x, y) of the drawing canvas (the screen canvas active):
// the old arrows are erased, and new ones are drawn at the point the probe stands on
// (iptProbePoint), none off the element. Nothing while the option is off.
void jcvShowElementPoint(double x, double y);
// The pointer has left the drawing canvas: the arrows are erased.
void jcvPointerLeft();
// The drawing canvas, or the parent view, has been drawn anew: its arrows went with the old
// picture and must not be erased (dspRedraw and prnDraw call these).
void jcvElementRedrawn();
void jcvParentRedrawn();
// Forgets every arrow without drawing, as when the option is turned off after a redraw or the
// canvases close.
void jcvForget();
