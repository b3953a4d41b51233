// Moved nodes written back into the mesh file they were read from, in its own format and
// version, every other byte of the file as it was: in binary data the node's 8-byte x and y
// in the file's byte order; in text the node's x and y, each the shortest decimal that reads
// back as the same double, in place of the old ones on the node's line (the columns after them
// kept where the new numbers fit in the old ones' room). The file is written by the one safe
// writer (element/safefile.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Mesh;

struct MeshMove {
    std::int32_t node;   // index into Mesh::nodes
    double x, y;         // its new coordinates
    double fromX, fromY; // those the file holds, as read
};

// 1 when the mesh's format can be written back (every format the readers take); else 0 with
// the reason in *why (Portuguese, lower case).
int mwrCanWrite(const Mesh& mesh, std::string* why);

// The bytes of the file as read (original) with the moves made, into *out. Returns 0 with the
// fault in *error, *out untouched, when the format cannot be written back, a node index is out
// of range or a coordinate not finite, or the bytes at a moved node's place do not hold the
// move's fromX and fromY (the file changed since it was read).
int mwrPatch(const Mesh& mesh, const std::string& original, const std::vector<MeshMove>& moves,
             std::string* out, std::string* error);

// Reads the mesh's file (mesh.path), patches it (mwrPatch) and writes the result to path (the
// mesh's own file, or another) with sflWrite. Returns 1 when written (*error then "", or
// sflMessage's words when the new content is in place but the folder could not be synced);
// else 0 with the fault in *error (for a failed write, sflMessage's words), the file at path
// unchanged where the safe writer can keep it so.
int mwrWrite(const Mesh& mesh, const std::vector<MeshMove>& moves, const std::string& path,
             std::string* error);

// The shortest decimal text that reads back as v (v finite).
std::string mwrNumber(double v);
