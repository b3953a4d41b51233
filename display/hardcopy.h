// Copies of the picture: to the default printer and to the clipboard.
#pragma once

#include <string>

// Results of hcpPrint and hcpClipboard.
constexpr int kHcpDone = 1;        // printed, or put on the clipboard
constexpr int kHcpNothing = 0;     // no element, or a grid too large (said in a message box)
constexpr int kHcpNoPrinter = -1;  // there is no default printer: nothing was printed
constexpr int kHcpFailed = -2;     // the printer or the clipboard could not take the picture

// Prints the element as the screen shows it. Without an element nothing happens; a grid too
// large for the memory of pictures is refused with a message box; without a default printer
// nothing is printed. Returns one of the results above.
int hcpPrint();
// The name of the printer hcpPrint prints on; "" when there is no default printer.
std::string hcpPrinterName();
// Puts the picture, at the screen canvas's size, on the clipboard; as hcpPrint for an element
// that is not there or too large. Returns kHcpDone, kHcpNothing or kHcpFailed.
int hcpClipboard();
