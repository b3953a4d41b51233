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

// Reads an element from an open stream: the count, then x and y per node, numbers with a
// point as the decimal mark whatever the user's locale. Returns 1 and replaces the loaded
// element on success. A missing count, or one that is no element type's, leaves the loaded
// element as it was; a file that ends early, or a coordinate that is not a finite number,
// leaves no element loaded. Does not close the stream.
int elmRead(std::FILE* in);

// Writes the loaded element ("%d\n", then "%g %g\n" per node, as in the C locale, whatever
// the user's). Returns 0 and writes nothing when no element is loaded, else 1. Does not close
// the stream.
int elmWrite(std::FILE* out);

// Results of elmSaveFile and elmSaveStream.
constexpr int kElmSaved = 1;
constexpr int kElmNothingToSave = 0;
constexpr int kElmCannotOpen = -1;   // the file may not be written, or cannot be opened at all
constexpr int kElmSaveFailed = -2;   // a write step failed

// Saves the loaded element into path; writes nothing without an element. Symbolic links at
// the end of path are followed and the file they lead to is saved; the links stay.
// - An existing file that the user may not write is refused (kElmCannotOpen), untouched.
// - Normally the element goes into a temporary file ".zemlo-XXXXXX" beside the file, which
//   takes the old file's permissions, owner and group (a new file's permissions when there
//   is none), is synced to the disk and then renamed over it, and the folder is synced: a
//   failure at any step (kElmSaveFailed) leaves the old content whole.
// - Where that cannot keep what the user owns, the file is written in place, as a plain open
//   for writing does, and a failed write may leave it damaged: when no temporary file can be
//   made beside it (a folder the user cannot write), when its owner or group cannot be given
//   to a new file (a file of another user), when it has other names (hard links), or when it
//   is no regular file. kElmCannotOpen when it cannot be opened then either.
int elmSaveFile(const std::string& path);
// The last step of the replacement: writes the element into the open temporary stream tmp,
// flushes, syncs and closes it, renames tmpPath over path and syncs the folder. On any
// failure tmpPath is removed and path is left alone.
int elmSaveStream(std::FILE* tmp, const std::string& tmpPath, const std::string& path);

// The family of the loaded element's type: 1 triangular, 0 quadrilateral, -1 when no element
// is loaded.
int elmFamily();
