// Qt's AVX routines for filling images return with the upper halves of the AVX registers
// dirty. Until they are cleared, every SSE instruction of the program (all of its double
// arithmetic: the grid, the band engine, the mapping of points) runs several times slower on
// many x86 processors; a drag step measured four times slower after one screen clear. Both
// layers call this after filling an image through Qt.
#pragma once

namespace gui {

void clearUpperVectorState();

}  // namespace gui
