// Small pieces shared by the test programs: a scratch folder of a test's own, an image
// canvas standing in for the screen canvas, the sample files, and the colours of pixels.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <QImage>

#include "display/bands.h"
#include "display/display.h"
#include "draw/draw.h"

// A new empty folder under the system's temporary folder, its name made from `name`
// ("zemlo-NAME-" and six random characters); the empty path when none could be made. The
// test removes it.
inline std::filesystem::path makeScratchFolder(const std::string& name) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("zemlo-" + name + "-XXXXXX")).string();
    return mkdtemp(pattern.data()) != nullptr ? std::filesystem::path(pattern)
                                              : std::filesystem::path();
}

// An image canvas of w x h pixels made the screen canvas (dspCanvas) and the active one, with
// the clip area, viewport and drawing attributes the program gives its screen canvas. The
// test kills it.
inline void openImageScreen(int w, int h) {
    dspCanvas = draw::createImageCanvas(w, h);
    draw::activate(dspCanvas);
    draw::clipArea(0, w - 1, 0, h - 1);
    draw::setViewport(0, w - 1, 0, h - 1);
    dspSetupCanvas();
}

// The path of a sample element file of the source tree (examples/NAME).
inline std::string example(const char* name) {
    return std::string(ZEMLO_SOURCE_DIR) + "/examples/" + name;
}

// The colour of a pixel of a picture, as the drawing layer writes colours.
inline draw::Color rgb(const QImage& img, int x, int y) {
    return static_cast<draw::Color>(img.pixel(x, y) & 0xFFFFFF);
}

// The band (0 to 8) whose colour c is, or -1 for any other colour.
inline int bandOf(draw::Color c) {
    for (int b = 0; b < 9; ++b)
        if (bndColors[b] == c) return b;
    return -1;
}

// The band of the colour scale in use (0 the lowest) whose colour, in the palette in use, c
// is; -1 for any other colour.
inline int bandNow(draw::Color c) {
    SclBands bands;
    sclBands(&bands);
    for (int b = 0; b < bands.count; ++b)
        if (bndBandColor(bands, b) == c) return b;
    return -1;
}
