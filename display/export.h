// Export of the picture to a file, for reports: PNG, SVG or PDF, chosen by the file's extension.
#pragma once

#include <string>

// Results of expWriteFile.
constexpr int kExpWritten = 1;
constexpr int kExpNothing = 0;          // no element loaded: nothing written
constexpr int kExpUnknownFormat = -1;   // the name ends in none of .png, .svg, .pdf
constexpr int kExpFailed = -2;          // the file could not be written (sflFailureText and
                                        // sflAfterText of element/safefile.h say why and what
                                        // it left; an old file is kept unless they say not)
constexpr int kExpTooLarge = -3;        // an SVG or PDF beyond the memory of pictures
                                        // (wklPictureFits): nothing written
constexpr int kExpNotMade = -4;         // the picture could not be made: nothing written
constexpr int kExpNotSynced = -5;       // written, but not yet safe from a crash (kSflNotSynced)

// The result of expWriteFile for a result of sflWrite.
int expResultOf(int sflResult);

// Writes the element's picture as the screen canvas shows it (bands, grid lines, node marks,
// whatever the screen shows at the moment) to path: a PNG of the screen's pixels, or an SVG
// or PDF of the same size. The file is written as element files are saved (sflWrite in
// element/safefile.h): links written through, owner and permissions kept, hard links kept,
// and on a failure of the replacement a file of that name keeps its former content.
int expWriteFile(const std::string& path);
// The same for the parent view alone (display/parent.h) at the screen canvas's size: the
// parent element with its bands, lines, nodes and numbers and the options it shows, as the
// parent view draws it on a canvas of that size. Results as for expWriteFile.
int expWriteParentFile(const std::string& path);
