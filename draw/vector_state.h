// A processor-state workaround of the drawing layer, kept where its cause lies: Qt's routines
// for filling and copying images (QImage::fill, QPainter's fills and image copies, used by
// the layer's clear and by the window's painting of a canvas) are built for AVX and return
// with the upper halves of the AVX registers dirty. Until they are cleared, every SSE
// instruction of the program (all of its double arithmetic: the grid, the band engine, the
// mapping of points) pays for a state transition on many x86 processors. Measured on this
// kind of machine when the workaround was added: a drag step ran four times slower after one
// screen clear, and at its normal speed again with the upper halves cleared.
#pragma once

namespace draw {
namespace detail {

// Clears the upper halves of the AVX registers, on processors that have them; else nothing.
void clearUpperVectorState();

}  // namespace detail
}  // namespace draw
