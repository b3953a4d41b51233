// The one element the program holds, and its data file: the node count, then x and y of each
// node, corner nodes first, then mid-side nodes.
#pragma once

#include <cstdio>
#include <string>

#include "element/shape.h"

struct Node {
    double x;
    double y;
};

// 0 while no element is loaded, else the node count of one of the element types (shpTypes).
extern int elmNumNodes;
// The node coordinates; only the first elmNumNodes entries are meaningful.
extern Node elmNodes[kShpMaxNodes];

// Reads an element from an open stream: the count, then x and y per node. Returns 1 and
// replaces the loaded element on success. A missing count, or one that is no element type's,
// leaves the loaded element as it was; a file that ends early, or a coordinate that is not a
// finite number, leaves no element loaded. Does not close the stream.
int elmRead(std::FILE* in);

// Writes the loaded element ("%d\n", then "%g %g\n" per node). Returns 0 and writes nothing
// when no element is loaded, else 1. Does not close the stream.
int elmWrite(std::FILE* out);

// Results of elmSaveFile and elmSaveStream.
constexpr int kElmSaved = 1;
constexpr int kElmNothingToSave = 0;
constexpr int kElmCannotOpen = -1;   // the temporary file beside path could not be created
constexpr int kElmSaveFailed = -2;   // a write step failed; path keeps its previous content

// Saves the loaded element into path without ever losing path's previous content: writes a
// temporary file in the same folder (with path's permissions, or those of a new file), and
// renames it over path only when every write step succeeded. Writes nothing without an element.
int elmSaveFile(const std::string& path);
// The second half of elmSaveFile: writes the element into the open temporary stream tmp,
// flushes, syncs and closes it, then renames tmpPath over path. On any failure tmpPath is
// removed and path is left alone.
int elmSaveStream(std::FILE* tmp, const std::string& tmpPath, const std::string& path);

// The family of the loaded element's type: 1 triangular, 0 quadrilateral, -1 when no element
// is loaded.
int elmFamily();
