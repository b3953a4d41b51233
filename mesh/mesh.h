// A mesh read from a file: its nodes, and its plane elements of the program's types (T3, Q4,
// T6, Q8, Q9, T10) with the file's own element and node numbers, their nodes in the program's
// order (element/shape.h). Everything else in the file is counted and skipped: points, lines,
// solids, plane elements of other types, and elements whose nodes do not share one z.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "element/element.h"

class MeshInput;

struct MeshNode {
    std::int64_t number;   // the file's node number
    double x, y, z;
    std::int64_t offset;   // where its coordinates begin in the file (byte offset)
};

struct MeshElement {
    std::int64_t number;   // the file's element number
    int type;              // index into shpTypes
    int first;             // its first node in Mesh::refs
};

enum MeshFormat { kMshNone, kMshGmsh2, kMshGmsh4, kMshInp };

struct Mesh {
    std::string path;
    MeshFormat format = kMshNone;
    bool binary = false;
    bool swapped = false;                // binary data in the other byte order than this machine's
    std::vector<MeshNode> nodes;         // in the file's order
    std::vector<MeshElement> elements;   // the elements taken, in the file's order
    std::vector<std::int32_t> refs;      // their nodes (indices into nodes), element by element
    // What was skipped.
    std::int64_t points = 0, lines = 0, solids = 0;
    std::int64_t otherPlane = 0;         // plane elements of types the program does not have
    std::string otherPlaneTypes;         // their type names, comma separated
    std::vector<std::int64_t> offPlane;  // numbers of elements whose nodes differ in z
};

// Reads the mesh at path by its extension: .msh (gmsh 2.2 or 4.1, text or binary) or .inp
// (Abaqus/CalculiX). Returns 1 with the mesh in *out; else 0 with the fault in *error
// ("linha 12: ..." or "byte 4096: ...", Portuguese) and *out untouched.
int mshRead(const std::string& path, Mesh* out, std::string* error);
// The same for the bytes of a file named name, whose extension chooses the reader.
int mshReadBytes(const std::string& name, const char* data, std::size_t size, Mesh* out,
                 std::string* error);
// 1 for a path whose extension names a mesh format (.msh or .inp, in any case).
int mshIsMeshPath(const std::string& path);

// The nodes of element k, in the program's order, into nodes (kShpMaxNodes entries).
void mshElementNodes(const Mesh& mesh, std::size_t k, Node* nodes);
// The type of element k (a row of shpTypes).
const ElementType& mshType(const Mesh& mesh, std::size_t k);

// Inside the readers: node numbers to node indices, and the elements taken. ------------------

// Finds nodes by number once all are read: a direct table where the numbers are dense, a
// sorted one where they are not.
class MeshNodeIndex {
public:
    // Builds the index; returns 0 with the repeated number in *repeated when one is.
    int build(const std::vector<MeshNode>& nodes, std::int64_t* repeated);
    // The index of the node with that number, or -1.
    std::int32_t find(std::int64_t number) const;

private:
    std::int64_t min_ = 0;
    std::vector<std::int32_t> dense_;
    std::vector<std::pair<std::int64_t, std::int32_t>> sorted_;
};

// Takes one element of shpTypes[type] with the file's node numbers (in the program's order)
// into mesh, or counts it in offPlane. Returns 0 after in.fail for a node number that is not
// a node of the file (at the offset given).
int mshAddElement(Mesh* mesh, const MeshNodeIndex& index, std::int64_t number, int type,
                  const std::int64_t* nodeNumbers, MeshInput& in, std::int64_t at, bool binary);
// The last checks of a mesh read whole: no element number twice. Returns 0 after in.fail.
int mshFinish(Mesh* mesh, MeshInput& in);
// Counts a skipped element of dimension dim (0 point, 1 line, 2 plane, 3 solid); name is the
// plane type's name, kept once in otherPlaneTypes.
void mshCountSkipped(Mesh* mesh, int dim, std::int64_t count, const std::string& name);
