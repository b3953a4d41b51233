// The readout line under the canvas, the optional label `readout` of the layout: what the
// picture means in figures. For the loaded element: n, the smallest and largest det J of the
// grid's samples, the certified bounds over the whole element, their ratio and the verdict in
// words (in red when det J < 0 somewhere for certain). While the pointer moves over the canvas with no
// button held, the probe: the world point, its parametric point and det J there. The readout
// never touches the message line.
//
// The element's line: "válido · certificado 5.25 a 15.75 · mín/máx = 0.3333 · JE mín 0.724
// (aceitável) · ICN mín 0.724 (aceitável) · n = 10: amostras 5.25 a 15.75" (the certified minima
// of the quality, element/certify/quality.h), followed by the colour scale when it is not the
// element's (" · escala centrada em zero", " · escala fixa -5 a 20"). The probe's: "(x, y) = (6.5, 3.2) · (r, s) =
// (0.375, -0.45) · det J = 16"; where the element folds, "... · 2 pontos do elemento pai:
// (r, s) = (...) · det J = ...; (r, s) = ..."; "(x, y) = (9.5, 3.2) · fora do elemento" only
// when no point of the parent element maps there (proven), and "indeterminado: ..." when that
// could not be decided ("indeterminado: limite atingido" when the probe's work budget ended
// first; points found before it ended are listed, followed by " · limite atingido").
//
// With the layout's optional label `readoutDetail` the readout has two lines: the element's
// line stays in `readout` at all times, and the second line takes the probe, the dragged
// node's number and coordinates during a drag ("nó 5: (2.99, 1)", with the verdict of that
// position while the colours follow the drag), and what a print, a copy, an export or a save
// did ("Salvo em q8.dat"). Without it the probe takes the readout's place, as before.
#pragma once

#include <string>

#include "gui/gui.h"

struct QualityBounds;

// The readout label and the second line's; null when the layout has none.
extern gui::Handle rdoLabel;
extern gui::Handle rdoDetailLabel;

// Takes the layout's readout label (null for none) and its second line (null for none) and
// shows the element's line.
void rdoOpen(gui::Handle label, gui::Handle detail = nullptr);
// Forgets the labels; nothing is shown until the next rdoOpen.
void rdoClose();
// The second line says text (what a command did), until the next probe, drag or note.
// Nothing without a second line.
void rdoNote(const std::string& text);
// The note of a file written: "Salvo em " and the file's name without its folder.
void rdoNoteSaved(const std::string& path);
// During a drag: the second line shows node (0-based) at (x, y) as it will be stored, and,
// while the colours follow the drag, the verdict of the element with the node there. Nothing
// without a second line.
void rdoDragNode(int node, double x, double y, bool coloursFollow);
// Brings the readout up to date with the element, its grid and its bounds (rfsFiguresChanged
// calls it after every rebuild of the grid). Nothing without a readout label.
void rdoRefresh();
// The probe at the world point (x, y): shows in the readout where the point lies in the parent
// element and det J there, or that it lies outside. Within a few pixels of a point of the rule
// shown (display/points.h) it names that point instead, "(x, y) = (5, 5) · regra 2×2, ponto 3:
// (r, s) = (0.5774, 0.5774) · det J = 16", and with the Jacobian matrix on (display/jacview.h)
// it adds J at the point it stands on. Nothing without a readout label or an element.
void rdoProbe(double x, double y);

// 1 when the element's line is shown in red: the element is invalid or clockwise, det J < 0
// somewhere for certain.
int rdoRedVerdict();
// The element's line: "" without an element.
std::string rdoSummaryText();
// The quality's part of the element's line from certified minima: "JE mín 0.42 (aceitável) ·
// ICN mín 0.31 (fora do intervalo aceitável)"; a minimum whose search ended at its budget shows
// its range, "JE mín entre -1 e 0.12, limite atingido (...)"; "" when q holds none.
std::string rdoQualityText(const QualityBounds& q);
// The probe's line for the world point (x, y); "" without an element.
std::string rdoProbeText(double x, double y);
// The pointer has left the canvas: the readout shows the element's line again (the second
// line is emptied).
void rdoProbeLeft();
