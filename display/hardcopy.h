// Copies of the picture: to the default printer and to the clipboard.
#pragma once

// Prints the element as the screen shows it; nothing without an element or a printer.
void hcpPrint();
// Puts the picture, at the screen canvas's size, on the clipboard; nothing without an element.
void hcpClipboard();
