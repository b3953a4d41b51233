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

// The loaded element, owned by this module: written by elmRead, by the history (hstApply)
// and by the drag and the form through their moves, each of which then ends in a rebuild.
// 0 while no element is loaded, else the node count of one of the element types (shpTypes).
extern int elmNumNodes;
// The node coordinates; only the first elmNumNodes entries are meaningful.
extern Node elmNodes[kShpMaxNodes];

// Reads an element from an open stream: the count, then x and y per node, numbers with a
// point as the decimal mark whatever the user's locale. Returns 1 and replaces the loaded
// element on success. A missing count, or one that is no element type's, leaves the loaded
// element as it was; a file that ends early, a coordinate that is not a finite number, or
// coordinates so large that the map or det J overflows a double (bdsFiniteElement) leave no
// element loaded. Does not close the stream.
int elmRead(std::FILE* in);

// Reads an element as elmRead does, into *count and nodes (room for kShpMaxNodes), without
// touching the loaded element: safe on any thread. Returns 1 when elmRead would load it; 0
// otherwise, with *count 0 when the file names no element type and the type's node count when
// it does (the data then failed).
int elmReadNodes(std::FILE* in, int* count, Node* nodes);

// Opens path for reading an element: only a regular file (or a link to one) is opened, and
// without waiting, so that a pipe nobody writes or a device never blocks the program.
// Returns null when path cannot be opened or is no regular file.
std::FILE* elmOpenForReading(const std::string& path);

// Writes the loaded element ("%d\n", then "%g %g\n" per node, as in the C locale, whatever
// the user's). Returns 0 and writes nothing when no element is loaded, else 1. Does not close
// the stream.
int elmWrite(std::FILE* out);

// Results of elmSaveFile.
constexpr int kElmSaved = 1;
constexpr int kElmNothingToSave = 0;
constexpr int kElmCannotOpen = -1;   // the file may not be written, or cannot be opened at all
constexpr int kElmSaveFailed = -2;   // a write step failed (sflFailureText and sflAfterText
                                     // of element/safefile.h say why and what it left)
constexpr int kElmNotSynced = -3;    // saved, but not yet safe from a crash (kSflNotSynced)

// The text elmWrite writes; "" when no element is loaded.
std::string elmText();
// A node's coordinate as the element file writes it: six significant digits, a point as
// decimal mark ("2.99", "1").
std::string elmCoordinateText(double v);

// Saves the loaded element into path; writes nothing without an element. The file is
// replaced safely as sflWrite does it (element/safefile.h): links written through, the old
// content kept on any failure of the replacement, the owner and permissions kept, and a
// write in place only where a replacement cannot keep what the user owns.
int elmSaveFile(const std::string& path);

// 1 when the loaded element with node index (0-based) moved to (x, y) can still be evaluated
// in doubles (bdsFiniteElement): what a typed coordinate and a drag must keep. 0 without an
// element or for an index out of range.
int elmFiniteWith(int index, double x, double y);

// The family of the loaded element's type: 1 triangular, 0 quadrilateral, -1 when no element
// is loaded.
int elmFamily();
