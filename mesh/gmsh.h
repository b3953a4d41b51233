// gmsh's MSH files, versions 2.2 and 4.1, text or binary in either byte order, as the format's
// published description gives them. Only the sections $MeshFormat, $Nodes and $Elements are
// read; every other section is passed over to its end line.
//
// The node orders of gmsh's 3-node and 6-node triangles (types 2, 9), 4-node, 8-node and 9-node
// quadrangles (3, 16, 10) and 10-node triangle (21) are the program's: vertices counter-
// clockwise, then each side's nodes from its first vertex on, sides 1-2, 2-3, ... in turn, then
// the interior node. Elements of every other type are counted by dimension and skipped.
#pragma once

#include <cstdint>

class MeshInput;
struct Mesh;

// Reads the file in into *mesh. Returns 0 after in.fail on any fault.
int gmsRead(MeshInput& in, Mesh* mesh);

// gmsh's element type: its dimension and node count, or 0 for a type this reader does not
// know (or one of a variable node count, which it cannot pass over).
int gmsTypeInfo(int type, int* dim, int* nodes);
// The row of shpTypes that a gmsh element type is, or -1.
int gmsProgramType(int type);
