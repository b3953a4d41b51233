// Abaqus/CalculiX input files (.inp): the nodes of *NODE and the elements of *ELEMENT, as
// the format's published description gives them. Keywords and their parameters are read in
// any case; lines beginning with ** are comments; a data line that ends with a comma goes on
// in the next line. Every other keyword's data lines are passed over; *INCLUDE and a *NODE
// or *ELEMENT that takes its data from another file (INPUT=) are refused, since the mesh
// would not be whole.
//
// Taken plane element types, whose node orders are the program's (corners counter-clockwise,
// then the middles of sides 1-2, 2-3, ...): CPS3, CPE3, CAX3 (T3); CPS4, CPS4R, CPE4, CPE4R,
// CAX4, CAX4R (Q4); CPS6, CPS6M, CPE6, CPE6M, CAX6, CAX6M (T6); CPS8, CPS8R, CPE8, CPE8R,
// CAX8, CAX8R (Q8). Counted and skipped: lines and beams (T2D*, T3D*, B2*, B3*), solids
// (C3D*, DC3D*) and every other type as a plane type the program does not have.
#pragma once

class MeshInput;
struct Mesh;

// Reads the file in into *mesh. Returns 0 after in.fail on any fault.
int inpRead(MeshInput& in, Mesh* mesh);
