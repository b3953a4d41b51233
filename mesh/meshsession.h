// The mesh the window has open, and which of its elements is the loaded element: the mesh as
// read, every element's verdict, the elements worst first and the place in that order of the
// one shown. The window's commands write it (element/actions/mesh_actions.h); the title and
// the neighbours' outlines read it. The mesh file itself is never written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/meshcheck.h"
#include "mesh/meshnode.h"

extern Mesh mssMesh;
extern std::vector<MeshVerdict> mssResults;   // one per element of mssMesh
extern std::vector<std::int32_t> mssOrder;    // the elements, worst first
// The place in mssOrder of the element shown, or -1 while none is.
extern int mssPosition;
// The element file proposed for the element shown (its mesh's folder, "malha-193.dat"): the
// history's file while the loaded element is still that element as taken from the mesh.
extern std::string mssElementFile;

// Reads and checks the mesh at path and makes it the open mesh, no element shown. Returns 0
// with the fault in *error, the open mesh as it was, when it cannot be read.
int mssOpen(const std::string& path, std::string* error);
// Forgets the open mesh.
void mssClose();

// The element at a place of mssOrder (worst first), or -1 for a place outside it.
std::int32_t mssElementAt(int position);
// Makes the element at that place the one shown and returns its proposed element file, or ""
// (nothing changed) for a place outside mssOrder.
std::string mssShow(int position);
// 1 while the history's file (historyFile) is the proposed file of an element of the mesh
// shown in this session: the loaded element is that element, as taken from the mesh or edited
// since. The element shown follows the history's file, so that undo and redo walk back and
// forth through the elements shown as through loads of element files.
int mssShowing(const std::string& historyFile);

// "malha.msh: elemento 193" for the element shown; "" when none is.
std::string mssElementName();
// One row of the list of elements: number, type, verdict, mín/máx and the certified range.
std::string mssRowText(int position);
// Node k of the element shown as the open mesh shares it: a site for every element of the mesh
// that holds it, the shown one first, each with the shown element's nodes at `nodes` (the
// element as it is edited). Returns the count of sites; 0 while no element is shown, for k out
// of range, or an element holding the node twice.
int mssNodeSites(int k, const Node* nodes, MeshNodeSites* out);
// The file's number of node k of the element shown; 0 while none is.
std::int64_t mssNodeNumber(int k);
// The elements other than the one shown that share a node with it, in the mesh's order.
const std::vector<std::int32_t>& mssNeighbours();
