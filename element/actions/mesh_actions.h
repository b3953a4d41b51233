// The window's mesh commands: open a mesh and choose one of its elements from the list of its
// elements worst first, step to the next or previous element of that list, and the option of
// the neighbours' outlines. The chosen element becomes the loaded element, as a load of an
// element file does: every feature works on it, undo goes back to the element before, and a
// save writes an element file (proposed as the mesh's name and the element's number,
// malha-193.dat, in the mesh's folder). Only "Salvar na malha" writes the mesh file.
#pragma once

#include <string>

#include "gui/gui.h"

// "Arquivo → Abrir malha...": the file dialog for .msh and .inp, then the list. A mesh that
// cannot be read is reported in a message box ("linha 12: ...") and changes nothing; one
// without plane elements of the program's types says so.
int drvOpenMesh(gui::Handle);
// Opens the mesh at path and shows its list, as drvOpenMesh after the file dialog (the
// command line's "zemlo MALHA"). Returns 1 when an element was chosen and loaded.
int mshaOpenPath(const std::string& path);
// "Arquivo → Próximo elemento da malha" and "Elemento anterior da malha": the next (or
// previous) element of the list, worst first; at either end the message line says so.
int drvNextMeshElement(gui::Handle);
int drvPreviousMeshElement(gui::Handle);
// "Arquivo → Salvar na malha": the nodes of the element shown that are not where the open
// mesh has them written back into the mesh file (mesh/meshwrite.h), after a question that
// lists them and the verdict of every element holding one of them with them moved; the open
// mesh then holds them too. Without an element of the mesh shown, or with no node moved, the
// message line says so; a mesh that cannot be written back, or a write that fails, is
// reported in a message box and changes nothing.
int drvSaveIntoMesh(gui::Handle);
// "Vista → Vizinhos na malha": the option of display/meshneighbours.h.
int drvMeshNeighbours(gui::Handle item);
